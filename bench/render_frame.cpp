// Frame cost of the renderer: a 2000-box instanced scene with a HUD on the real GL path (offscreen
// when there is no display), without and with 4x multisampling, timed to finished frames (each
// frame waits for the GL to finish the one before); and the CPU side alone (culling and
// batching, text layout).
#include <cstdlib>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include "app/identity.h"
#include "engine/core/log.h"
#include "engine/render/font.h"
#include "engine/render/null_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "ui_kit/icons.h"

namespace {

// Builds a unit cube centred on the origin with 24 vertices and 36 indices. Corners are not shared
// between faces, because each face needs its own flat normal.
engine::MeshData Cube() {
    engine::MeshData mesh;
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // The general formula would give a zero vector for the top and bottom faces, whose x and z
        // are both 0, so those take u along z. As v is n x u, u x v points back along n, and the
        // corners run counter-clockwise seen from outside on all six faces.
        const glm::vec3 u = glm::abs(n.y) > 0.5f ? glm::vec3(0, 0, n.y) : glm::vec3(-n.z, 0, n.x);
        const glm::vec3 v = glm::cross(n, u);
        // Taken before the face's corners are added, so it is the index of the first of them: 0,
        // 4, 8 and so on up to 20.
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        for (const glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
            engine::Vertex vertex;
            vertex.position = (n + u * c.x + v * c.y) * 0.5f;
            vertex.normal = n;
            mesh.vertices.push_back(vertex);
        }
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
            mesh.indices.push_back(base + i);
        }
    }
    return mesh;
}

engine::FrameSetup Setup() {
    engine::FrameSetup setup;
    setup.camera.position = {0.0f, 12.0f, 40.0f};
    setup.camera.target = {0.0f, 0.0f, 0.0f};
    setup.fog = {engine::FogMode::Linear, {0.75f, 0.85f, 0.95f}, 40.0f, 200.0f, 0.0f};
    // The count has to match the slots filled below.
    setup.pointLightCount = 2;
    setup.pointLights[0] = {{-2.0f, 1.0f, 20.0f}, {1.0f, 0.9f, 0.6f}, 15.0f};
    setup.pointLights[1] = {{2.0f, 1.0f, 20.0f}, {1.0f, 0.9f, 0.6f}, 15.0f};
    return setup;
}

// 2000 boxes on a grid in eight materials, some of them behind the camera or past a cull distance.
template <typename Renderer>
void SubmitScene(Renderer& renderer, engine::MeshHandle cube, const engine::Material (&materials)[8]) {
    for (int i = 0; i < 2000; ++i) {
        const float x = static_cast<float>(i % 50) * 2.0f - 50.0f;
        // Columns run from x = -50 to 48 and rows from z = 40, level with the camera, to z = -116.
        // The last two rows are more than 150 from the camera at z = 40, so they lie beyond the
        // cull distance passed to Draw.
        const float z = static_cast<float>(i / 50) * -4.0f + 40.0f;
        // Neighbouring boxes never share a material, so batching has to gather the 250 boxes of
        // each material from all over the submission order.
        renderer.Draw(cube, glm::translate(glm::mat4(1.0f), {x, 0.0f, z}), materials[i % 8], 150.0f);
    }
}

void MakeMaterials(engine::Material (&materials)[8]) {
    for (int i = 0; i < 8; ++i) {
        materials[i].color = {0.3f + 0.08f * static_cast<float>(i), 0.5f,
                              0.7f - 0.05f * static_cast<float>(i), 1.0f};
    }
}

// A hidden window without vsync (SDL's offscreen one without a display) and its renderer; both
// null, with the benchmark told why, when there is no GL.
struct GlTarget {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
};
GlTarget OpenGl(benchmark::State& state, int msaaSamples) {
    engine::SetLogLevel("warn");
    if (!std::getenv("DISPLAY")) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    engine::WindowOptions options;
    options.hidden = true;
    options.vsync = false;
    options.msaaSamples = msaaSamples;
    options.multisampling = engine::Multisampling::On; // exactly msaaSamples, whatever the GL
    GlTarget gl;
    gl.window = engine::Window::Create(options);
    gl.renderer = gl.window ? engine::Renderer::Create(*gl.window, app::FontPath()) : nullptr;
    if (!gl.renderer) {
        state.SkipWithError("no GL context");
    }
    return gl;
}

void BM_GlFrame2000Boxes(benchmark::State& state) {
    auto [window, renderer] = OpenGl(state, static_cast<int>(state.range(0)));
    if (!renderer) {
        return;
    }
    const engine::MeshHandle cube = renderer->Upload(Cube());
    engine::Material materials[8];
    MakeMaterials(materials);
    const engine::FrameSetup setup = Setup();
    const engine::IconDrawing pause = GameIcons()[1].drawing;
    for (auto _ : state) {
        renderer->BeginFrame(setup);
        SubmitScene(*renderer, cube, materials);
        renderer->DrawUiRect({20, 20, 300, 80}, {0, 0, 0, 0.5f}, 12.0f);
        renderer->DrawText("Speed 87 km/h  Score 12345", {40, 45}, 28.0f, glm::vec4(1.0f));
        renderer->DrawUiIcon(pause, {1200, 20, 60, 60}, glm::vec4(1.0f));
        renderer->EndFrame();
        window->Swap();
    }
    window->WaitForSwappedFrame();
    state.counters["samples"] = window->Samples();
    state.counters["draw_calls"] = renderer->Stats().drawCalls;
    state.counters["instances"] = renderer->Stats().instances;
    state.counters["culled"] = renderer->Stats().culled;
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GlFrame2000Boxes)
    ->ArgName("samples")
    ->Arg(0)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What a software GL's submit costs per draw call against per triangle: the same 64,000 triangles
// of a strip of ground in front of the camera, as one mesh or cut into `meshes` meshes, each its
// own draw call (as distinct meshes are, however they are batched).
engine::MeshData Strip(int quads, float z0, float z1) {
    engine::MeshData mesh;
    for (int i = 0; i <= quads; ++i) {
        const float z = z0 + (z1 - z0) * static_cast<float>(i) / static_cast<float>(quads);
        for (const float x : {-20.0f, 20.0f}) {
            engine::Vertex v;
            v.position = {x, 0.0f, z};
            v.normal = {0.0f, 1.0f, 0.0f};
            mesh.vertices.push_back(v);
        }
        if (i > 0) {
            const auto b = static_cast<std::uint32_t>(2 * i - 2);
            for (const std::uint32_t k : {b, b + 2, b + 1, b + 1, b + 2, b + 3}) {
                mesh.indices.push_back(k);
            }
        }
    }
    return mesh;
}

void BM_GlSubmitTrianglesInDraws(benchmark::State& state) {
    auto [window, renderer] = OpenGl(state, 0);
    if (!renderer) {
        return;
    }
    const int meshes = static_cast<int>(state.range(0));
    constexpr int kTriangles = 64000;
    std::vector<engine::MeshHandle> handles;
    for (int m = 0; m < meshes; ++m) {
        const float z0 = 30.0f - 200.0f * static_cast<float>(m) / static_cast<float>(meshes);
        handles.push_back(
            renderer->Upload(Strip(kTriangles / 2 / meshes, z0, z0 - 200.0f / static_cast<float>(meshes))));
    }
    engine::Material material;
    const engine::FrameSetup setup = Setup();
    for (auto _ : state) {
        renderer->BeginFrame(setup);
        for (const engine::MeshHandle h : handles) {
            renderer->Draw(h, glm::mat4(1.0f), material);
        }
        renderer->EndFrame();
        window->Swap();
    }
    window->WaitForSwappedFrame();
    state.counters["draw_calls"] = renderer->Stats().drawCalls;
    state.counters["triangles"] = renderer->Stats().triangles;
}
BENCHMARK(BM_GlSubmitTrianglesInDraws)
    ->ArgName("meshes")
    ->Arg(1)
    ->Arg(16)
    ->Arg(128)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_CullAndBatch2000Draws(benchmark::State& state) {
    engine::SetLogLevel("warn");
    // Takes the same scene through the same calls as the GL benchmark but needs no window, so it
    // also runs where no GL context can be made.
    engine::NullRenderer renderer(app::FontPath());
    const engine::MeshHandle cube = renderer.Upload(Cube());
    engine::Material materials[8];
    MakeMaterials(materials);
    const engine::FrameSetup setup = Setup();
    for (auto _ : state) {
        renderer.BeginFrame(setup);
        SubmitScene(renderer, cube, materials);
        renderer.EndFrame();
        benchmark::DoNotOptimize(renderer.Stats().instances);
    }
    state.counters["draw_calls"] = renderer.Stats().drawCalls;
    state.counters["instances"] = renderer.Stats().instances;
}
BENCHMARK(BM_CullAndBatch2000Draws)->Unit(benchmark::kMicrosecond);

void BM_LayoutHudLine(benchmark::State& state) {
    auto font = engine::Font::Load(app::FontPath());
    std::vector<engine::GlyphQuad> quads;
    for (auto _ : state) {
        // Clearing keeps the vector's capacity, so later iterations reuse the storage and the
        // figure is not dominated by allocation.
        quads.clear();
        font->Layout("Station in 350 m  -  Passengers 12/40", 28.0f, {10, 10}, {}, quads);
        benchmark::DoNotOptimize(quads.data());
    }
}
BENCHMARK(BM_LayoutHudLine)->Unit(benchmark::kMicrosecond);

} // namespace
