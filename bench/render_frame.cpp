// Frame cost of the renderer: a 2000-box instanced scene with a HUD on the real GL path (offscreen
// when there is no display), without and with 4x multisampling, timed to finished frames (each
// frame waits for the GL to finish the one before); and the CPU side alone (culling and
// batching, text layout).
#include <cstdlib>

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

void BM_GlFrame2000Boxes(benchmark::State& state) {
    engine::SetLogLevel("warn");
    // SDL reads this variable when its video starts, so it must be set before the window is
    // created.
    if (!std::getenv("DISPLAY")) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    engine::WindowOptions options;
    options.hidden = true;
    options.vsync = false;
    options.msaaSamples = static_cast<int>(state.range(0));
    options.multisampling = engine::Multisampling::On;
    auto window = engine::Window::Create(options);
    if (!window) {
        state.SkipWithError("no GL context");
        return;
    }
    // Declared after the window, so it is destroyed first, while the window it was created from
    // still exists.
    auto renderer = engine::Renderer::Create(*window, app::FontPath());
    if (!renderer) {
        state.SkipWithError("renderer failed");
        return;
    }
    // Mesh, materials and frame setup are prepared once, outside the loop, so only per-frame work
    // is timed.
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
    // No later frame follows to wait for the last swap, so it is finished here, outside the timed
    // loop.
    window->WaitForSwappedFrame();
    // The sample count is asked of the window, not copied from the benchmark's argument.
    state.counters["samples"] = window->Samples();
    state.counters["draw_calls"] = renderer->Stats().drawCalls;
    state.counters["instances"] = renderer->Stats().instances;
    state.counters["culled"] = renderer->Stats().culled;
    // A rate counter is divided by the elapsed time: 200 iterations in 4 s show as 50.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GlFrame2000Boxes)
    ->ArgName("samples")
    ->Arg(0)
    ->Arg(4)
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
