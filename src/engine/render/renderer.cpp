/*
 * Records a frame's draws between BeginFrame and EndFrame, then issues them as OpenGL commands.
 * Meshes gather in draws_ and UI shapes in ui_, and EndFrame draws opaque batches, sky,
 * transparent batches and UI in that order. Handles are indices into meshes_ and textures_, where
 * slot 0 stands for none and freed slots are used again. Mesh shader variants are built when first
 * needed and then kept. A current GL context is needed from Create to the destructor, and
 * Screenshot reads the back buffer, so it belongs after EndFrame and before the buffers are
 * swapped.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>
#include <stb/stb_image_write.h>

#include "engine/core/log.h"
#include "engine/render/mesh_programs.h"
#include "engine/render/shaders.h"
#include "engine/render/ui_icons.h"
#include "engine/render/window.h"
#include "engine/ui/ui_layout.h"

namespace engine {

namespace {

// With a buffer bound, GL takes the attribute "pointer" as a byte offset into that buffer, hence
// the cast from a number.
const void* Offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

void SetVec3(int location, const glm::vec3& v) {
    glUniform3fv(location, 1, glm::value_ptr(v));
}

} // namespace

Renderer::Renderer(Window& window, std::string fontPath) : window_(window), fontPath_(std::move(fontPath)) {}

// The constructor only stores its arguments and Init does the work that can fail. If it does, the
// half-built renderer is destroyed here and the caller gets null.
std::unique_ptr<Renderer> Renderer::Create(Window& window, std::string fontPath) {
    std::unique_ptr<Renderer> renderer(new Renderer(window, std::move(fontPath)));
    if (!renderer->Init()) {
        return nullptr;
    }
    return renderer;
}

bool Renderer::Init() {
    font_ = Font::Load(fontPath_);
    if (!font_) {
        return false;
    }
    // The plainest mesh program is built now so a broken shader stops the start, not a frame.
    if (!skyProgram_.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment) ||
        !ProgramFor(MeshProgramKey{}) || !BuildUiPrograms()) {
        return false;
    }
    // The sky has no vertex data, but a core profile context still refuses to draw without a bound
    // vertex array, so an empty one is kept for it.
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceBuffer_);
    // Must be settled before the first Upload, which sets up a mesh's instance attributes
    // differently depending on this flag. Drawing with a base instance is core from GL 4.2 and an
    // extension before that.
    baseInstance_ = epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_base_instance");

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiBuffer_);
    glBindVertexArray(uiVao_);
    // Each glVertexAttribPointer call stores the buffer bound at that moment in the vertex array.
    // The UI buffer must therefore be bound first; DrawUi can later replace its contents without
    // describing the layout again.
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
    constexpr GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiVertex, local)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiVertex, shape)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiVertex, fill)));
    glBindVertexArray(0);

    // A single white texel, bound for UI ranges that have no texture of their own.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minification filter expects mipmaps, and a texture without them would count as
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Occupies slot 0 in both tables, so the first upload gets id 1 and id 0 keeps meaning "none".
    meshes_.resize(1);
    textures_.resize(1);
    // Also fails the start if one of the GL calls above raised an error.
    return glGetError() == GL_NO_ERROR;
}

Renderer::~Renderer() {
    // BeginFrame had set the UI screen to the part visible in this window. It goes back to the
    // reference size so that layouts made afterwards do not depend on a window that is gone.
    SetUiScreen({0.0f, 0.0f, UiSpace::kReferenceWidth, UiSpace::kReferenceHeight});
    // Every slot is visited, including freed ones, which Release recognises and skips.
    for (std::size_t id = 1; id < meshes_.size(); ++id) {
        Release(MeshHandle{static_cast<std::uint32_t>(id)});
    }
    for (std::size_t id = 1; id < textures_.size(); ++id) {
        ReleaseTexture(TextureHandle{static_cast<std::uint32_t>(id)});
    }
    for (auto& [atlas, texture] : atlasTextures_) {
        glDeleteTextures(1, &texture.texture);
    }
    glDeleteTextures(1, &whiteTexture_);
    glDeleteBuffers(1, &uiBuffer_);
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteVertexArrays(1, &emptyVao_);
}

// Creates the GL buffers and a vertex array that remembers how to read them, so drawing needs only
// that one bind. An empty mesh gets the null handle and no GL objects.
MeshHandle Renderer::Upload(const MeshData& mesh) {
    if (mesh.empty()) {
        return {};
    }
    GpuMesh gpu;
    gpu.indexCount = static_cast<int>(mesh.indices.size());
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vertexBuffer);
    glGenBuffers(1, &gpu.indexBuffer);
    // Bound before the index buffer because the element array binding is part of the vertex
    // array's state. In the other order the mesh would have no indices when drawn.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    constexpr GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Vertex, uv)));
    // Instance attributes (model matrix 4-7, normal matrix 8-10) point into the shared instance
    // buffer: at its start when the draw names its first instance, else at each batch's.
    for (GLuint location = 4; location <= 10; ++location) {
        glEnableVertexAttribArray(location);
        // A divisor of 1 advances the attribute once per instance instead of once per vertex,
        // giving each copy of the mesh its own matrices.
        glVertexAttribDivisor(location, 1);
    }
    // Pointing the attributes once is enough here, since every draw names its first instance. The
    // shared buffer keeps its name when DrawScene refills it, so these pointers stay valid.
    if (baseInstance_) {
        PointInstanceAttributes(0);
    }
    // Unbound so that a later index buffer bind cannot change this mesh's vertex array.
    glBindVertexArray(0);

    std::uint32_t id = 0;
    // Reuses the most recently freed slot: after mesh 3 is released, the next upload may be 3
    // again. A handle kept past its Release would then name the new mesh.
    if (!freeMeshes_.empty()) {
        id = freeMeshes_.back();
        freeMeshes_.pop_back();
        meshes_[id] = gpu;
    } else {
        id = static_cast<std::uint32_t>(meshes_.size());
        meshes_.push_back(gpu);
    }
    // The draw list knows the mesh by the same id, so the bounds must be replaced whenever a slot
    // gets a new mesh. Release removes them.
    draws_.SetMeshBounds(MeshHandle{id}, ComputeBoundingSphere(mesh));
    return MeshHandle{id};
}

void Renderer::Release(MeshHandle mesh) {
    // Ignores the null handle, unknown ids and slots already freed. Without the last check a
    // second Release would put the id on the free list twice, and two later meshes would share one
    // slot.
    if (mesh.id == 0 || mesh.id >= meshes_.size() || meshes_[mesh.id].vao == 0) {
        return;
    }
    GpuMesh& gpu = meshes_[mesh.id];
    glDeleteVertexArrays(1, &gpu.vao);
    glDeleteBuffers(1, &gpu.vertexBuffer);
    glDeleteBuffers(1, &gpu.indexBuffer);
    // The zeroed vertex array name is what marks the slot as free.
    gpu = {};
    draws_.RemoveMesh(mesh);
    freeMeshes_.push_back(mesh.id);
}

TextureHandle Renderer::UploadTexture(const std::uint8_t* rgba, int width, int height) {
    // Covers a missing pointer and sizes of zero or less. The caller gets the null handle, which
    // the drawing code treats as untextured.
    if (!rgba || width <= 0 || height <= 0) {
        Log("render")->warn("texture upload with no pixels ({}x{}) ignored", width, height);
        return {};
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Builds the smaller levels from the image just uploaded, so it has to follow glTexImage2D.
    // The minification filter set next reads between those levels.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Coordinates outside 0 to 1 repeat the image, which lets a mesh tile it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    std::uint32_t id = 0;
    if (!freeTextures_.empty()) {
        id = freeTextures_.back();
        freeTextures_.pop_back();
        textures_[id] = texture;
    } else {
        id = static_cast<std::uint32_t>(textures_.size());
        textures_.push_back(texture);
    }
    return TextureHandle{id};
}

void Renderer::ReleaseTexture(TextureHandle texture) {
    // As with meshes, null, unknown and already released handles are ignored, which keeps an id
    // from entering the free list twice.
    if (texture.id == 0 || texture.id >= textures_.size() || textures_[texture.id] == 0) {
        return;
    }
    glDeleteTextures(1, &textures_[texture.id]);
    textures_[texture.id] = 0;
    freeTextures_.push_back(texture.id);
}

// Gives 0 for the null handle, an unknown id and a released slot. Callers take 0 as "no texture",
// so a stale material draws in its plain colour.
unsigned Renderer::GlTexture(TextureHandle texture) const {
    return texture.id < textures_.size() ? textures_[texture.id] : 0;
}

// Fixes everything the recording calls depend on: viewport, UI scale and camera matrices. The UI
// calls convert to pixels at once, so they must come after this in the frame.
void Renderer::BeginFrame(const FrameSetup& setup) {
    frameStart_ = std::chrono::steady_clock::now();
    // Makes Screenshot refuse until EndFrame has completed the new frame.
    frameDone_ = false;
    setup_ = setup;
    // The count later bounds loops over arrays of kMaxPointLights entries, so a value outside 0 to
    // 8 would run past them.
    setup_.pointLightCount = std::clamp(setup.pointLightCount, 0, kMaxPointLights);
    // A minimised window can report a size of zero. One pixel as the minimum keeps the aspect
    // ratio below from dividing by zero.
    viewport_ = glm::max(window_.DrawableSize(), glm::ivec2(1));
    uiSpace_ = UiSpace(glm::vec2(viewport_));
    const Rect shown = uiSpace_.VisibleReference();
    SetUiScreen({shown.x, shown.y, shown.width, shown.height});
    view_ = setup.camera.View();
    projection_ = setup.camera.Projection(static_cast<float>(viewport_.x) / static_cast<float>(viewport_.y));
    // The combined matrix and the camera position go to the draw list before any draw is added, so
    // both matrices have to be computed first.
    draws_.Begin(projection_ * view_, setup.camera.position);
    ui_.Clear();
    uiElements_ = 0;
}

void Renderer::Draw(MeshHandle mesh, const glm::mat4& model, const Material& material, float cullDistance) {
    draws_.Add(mesh, model, material, cullDistance);
}

void Renderer::DrawUiRect(const Rect& rect, const glm::vec4& color, float cornerRadius, const UiFill& fill) {
    ++uiElements_;
    // The radius is scaled along with the rect: at a scale of 1.5, a corner of 8 reference units
    // becomes 12 pixels.
    ui_.AddRect(uiSpace_.RectToPixels(rect), color, cornerRadius * uiSpace_.Scale(), 0.0f, fill);
}

void Renderer::DrawUiImage(const Rect& rect, TextureHandle texture, const glm::vec4& color,
                           const UiFill& fill) {
    ++uiElements_;
    const unsigned gl = GlTexture(texture);
    if (gl == 0) {
        // A missing sprite shows as its tint, the way an image without a sprite does.
        ui_.AddRect(uiSpace_.RectToPixels(rect), color, 0.0f, 0.0f, fill);
        return;
    }
    ui_.AddImage(uiSpace_.RectToPixels(rect), gl, UiShade::Image, {0.0f, 0.0f}, {1.0f, 1.0f}, color, fill);
}

void Renderer::DrawUiIcon(const IconDrawing& icon, const Rect& rect, const glm::vec4& color) {
    ++uiElements_;
    AddIcon(ui_, icon, uiSpace_.RectToPixels(rect), color);
}

void Renderer::DrawText(std::string_view utf8, glm::vec2 position, float pixelSize, const glm::vec4& color,
                        TextAlign align) {
    // Counted before the checks, so an empty text still appears in the statistics as a UI call.
    ++uiElements_;
    if (utf8.empty() || pixelSize <= 0.0f) {
        return;
    }
    glyphScratch_.clear();
    // Laid out at the final pixel size, not drawn small and stretched, so text stays sharp at any
    // window size. Size 20 at a scale of 1.5 is laid out at 30 pixels.
    const GlyphAtlas& atlas = font_->Layout(utf8, pixelSize * uiSpace_.Scale(),
                                            uiSpace_.ReferenceToPixels(position), align, glyphScratch_);
    // Fetched after the layout, so that changes it made to the atlas are uploaded before the quads
    // are drawn.
    const unsigned texture = AtlasTextureFor(atlas);
    for (const GlyphQuad& quad : glyphScratch_) {
        const glm::vec2 size = quad.max - quad.min;
        ui_.AddImage({quad.min.x, quad.min.y, size.x, size.y}, texture, UiShade::Coverage, quad.uvMin,
                     quad.uvMax, color);
    }
}

// Works without the UI scale: a size in reference units gives a width in reference units, so
// layouts do not change with the window.
TextSize Renderer::MeasureText(std::string_view utf8, float pixelSize) {
    return font_->Measure(utf8, pixelSize);
}

// Keeps one texture per atlas, found by the atlas's address, and brings it up to date only when
// the atlas's version has moved on.
unsigned Renderer::AtlasTextureFor(const GlyphAtlas& atlas) {
    AtlasTexture& entry = atlasTextures_[&atlas];
    if (entry.texture == 0) {
        glGenTextures(1, &entry.texture);
        glBindTexture(GL_TEXTURE_2D, entry.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    if (entry.version != atlas.Version()) {
        glBindTexture(GL_TEXTURE_2D, entry.texture);
        // The atlas has one byte per pixel, so its rows need not be multiples of four bytes. With
        // GL's default alignment of 4 such rows would be read skewed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // A new height needs new storage; otherwise the pixels are overwritten in place. Width is
        // not compared, so an atlas must keep the width it started with.
        if (entry.height != atlas.Height()) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.Width(), atlas.Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                         atlas.Pixels().data());
            entry.height = atlas.Height();
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlas.Width(), atlas.Height(), GL_RED, GL_UNSIGNED_BYTE,
                            atlas.Pixels().data());
        }
        entry.version = atlas.Version();
    }
    return entry.texture;
}

// Returns the shader variant for a key, building it on first use. Both outcomes are remembered, so
// a variant that fails to build is tried and logged once and gives null from then on.
Renderer::MeshProgram* Renderer::ProgramFor(const MeshProgramKey& key) {
    const auto index = static_cast<std::size_t>(MeshProgramIndex(key));
    if (meshPrograms_[index]) {
        return meshPrograms_[index].get();
    }
    if (meshProgramFailed_[index]) {
        return nullptr;
    }
    const auto start = std::chrono::steady_clock::now();
    auto p = std::make_unique<MeshProgram>();
    const std::string defines = MeshProgramDefines(key);
    // GLSL wants the version line first, so the defines go between it and the shared body.
    const std::string fragment = std::string(shaders::kVersion) + defines + shaders::kMeshFragmentBody;
    if (!p->program.Build("mesh", shaders::kMeshVertex, fragment.c_str())) {
        Log("render")->error("the mesh program for {} does not build; its batches are skipped", defines);
        meshProgramFailed_[index] = true;
        return nullptr;
    }
    const GlProgram& g = p->program;
    // Locations are looked up once per variant. A variant may lack some of these uniforms; GL
    // reports -1 for them and ignores writes to that location.
    p->viewProjection = g.Uniform("uViewProjection");
    p->toSun = g.Uniform("uToSun");
    p->sunColor = g.Uniform("uSunColor");
    p->ambient = g.Uniform("uAmbient");
    p->cameraPosition = g.Uniform("uCameraPosition");
    p->lightPosition = g.Uniform("uLightPosition");
    p->lightColor = g.Uniform("uLightColor");
    p->fogColor = g.Uniform("uFogColor");
    p->fogParams = g.Uniform("uFogParams");
    p->texture = g.Uniform("uTexture");
    p->tint = g.Uniform("uTint");
    p->emissive = g.Uniform("uEmissive");
    meshPrograms_[index] = std::move(p);
    Log("render")->debug(
        "mesh program textured {} fog {} lights {} built in {:.1f} ms", key.textured,
        static_cast<int>(key.fog), key.lightCount,
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    return meshPrograms_[index].get();
}

// Writes the values that are the same for all batches of a frame. glUniform acts on the program in
// use, so the caller must have bound `p` already.
void Renderer::SetFrameUniforms(MeshProgram& p) {
    p.setUpInFrame = frameNumber_;
    const glm::mat4 viewProjection = projection_ * view_;
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    // The light's travel direction is turned round to point at the sun. It must not be zero, since
    // normalising would then divide by zero.
    SetVec3(p.toSun, -glm::normalize(setup_.sun.direction));
    SetVec3(p.sunColor, setup_.sun.color);
    SetVec3(p.ambient, setup_.sun.ambient);
    SetVec3(p.cameraPosition, setup_.camera.position);
    if (setup_.pointLightCount > 0) {
        glm::vec4 lightPositions[kMaxPointLights];
        glm::vec3 lightColors[kMaxPointLights];
        for (int i = 0; i < setup_.pointLightCount; ++i) {
            const PointLight& light = setup_.pointLights[i];
            // The range travels in the w component. Its minimum of 0.001 keeps w above zero even
            // for a light set up with no range.
            lightPositions[i] = glm::vec4(light.position, std::max(light.range, 1e-3f));
            lightColors[i] = light.color;
        }
        glUniform4fv(p.lightPosition, setup_.pointLightCount, glm::value_ptr(lightPositions[0]));
        glUniform3fv(p.lightColor, setup_.pointLightCount, glm::value_ptr(lightColors[0]));
    }
    SetVec3(p.fogColor, setup_.fog.color);
    SetVec3(p.fogParams, {setup_.fog.start, setup_.fog.end, setup_.fog.density});
    // The sampler reads texture unit 0, the unit DrawScene makes active before batches bind their
    // textures.
    glUniform1i(p.texture, 0);
}

void Renderer::EndFrame() {
    draws_.Build();
    // Makes the uniforms of every program out of date, because DrawMeshBatch compares this number
    // with the one stored in the program.
    ++frameNumber_;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, viewport_.x, viewport_.y);
    // glClear obeys the depth mask, so writing must be on or the old depth values would remain.
    glDepthMask(GL_TRUE);
    glClearColor(setup_.sky.horizon.r, setup_.sky.horizon.g, setup_.sky.horizon.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    stats_ = {};
    DrawScene();
    DrawUi();
    glBindVertexArray(0);
    // At most one frame in flight: the GL must be done with the last one before this one is
    // swapped. A software GL shades the vertices and bins the triangles of every draw call on
    // this thread, so this frame's commands go in while its threads still rasterise the last
    // frame; waiting before them would leave one side idle while the other works.
    window_.WaitForSwappedFrame();

    stats_.culled = draws_.Culled();
    stats_.uiElements = uiElements_;
    // The time includes the wait just above, so it can grow when GL is slow and not only when this
    // thread has more to do.
    stats_.cpuMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart_).count();
    frameDone_ = true;
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        Log("render")->warn("GL error 0x{:04X} in frame", error);
    }
}

void Renderer::DrawSky() {
    // Drawn after the opaque meshes at the far plane, so only the pixels they left uncovered pay
    // for the gradient; it writes no depth, and glass drawn after it still blends over it.
    glEnable(GL_DEPTH_TEST);
    // The sky lies at the far plane, where its depth equals the cleared value. The usual strict
    // comparison would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(skyProgram_.Id());
    // The sky program is now bound, so the next mesh batch has to bind its own again even if it
    // matches the last one used.
    currentMeshProgram_ = nullptr;
    // Takes positions on the screen back to world space, from which the view direction for the
    // gradient can be found.
    const glm::mat4 inverse = glm::inverse(projection_ * view_);
    glUniformMatrix4fv(skyProgram_.Uniform("uInverseViewProjection"), 1, GL_FALSE, glm::value_ptr(inverse));
    SetVec3(skyProgram_.Uniform("uCameraPosition"), setup_.camera.position);
    SetVec3(skyProgram_.Uniform("uTop"), setup_.sky.top);
    SetVec3(skyProgram_.Uniform("uHorizon"), setup_.sky.horizon);
    SetVec3(skyProgram_.Uniform("uBottom"), setup_.sky.bottom);
    glBindVertexArray(emptyVao_);
    // One triangle covers the screen. No attributes are bound, so the vertex shader has to produce
    // the three corners itself.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Puts back the strict comparison for the transparent batches that follow.
    glDepthFunc(GL_LESS);
}

void Renderer::DrawScene() {
    const std::vector<DrawBatch>& batches = draws_.Batches();
    if (!batches.empty()) {
        const std::vector<InstanceData>& instances = draws_.Instances();
        // The instances of all batches go up in one piece, and each batch then reads its own
        // stretch starting at firstInstance.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)),
                     instances.data(), GL_STREAM_DRAW);
    }
    // The UI of the previous frame left another program bound, so the remembered one cannot be
    // relied on.
    currentMeshProgram_ = nullptr;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Meshes wind counter-clockwise about their outward normals; the left-handed camera shows
    // those faces clockwise on screen. Set for blended batches too, which read gl_FrontFacing.
    glFrontFace(GL_CW);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Batches come opaque first. Those are drawn near to far: a software GL tests depth before
    // it shades, so what a near mesh hides (most of the ground behind the train) costs nothing.
    std::size_t i = 0;
    while (i < batches.size() && !batches[i].transparent) {
        ++i;
    }
    // Indices are sorted instead of the batches, which belong to the draw list. Batches whose
    // nearest distances are 40, 5 and 12 are drawn in the order 1, 2, 0.
    opaqueOrder_.resize(i);
    for (std::size_t k = 0; k < i; ++k) {
        opaqueOrder_[k] = static_cast<std::uint32_t>(k);
    }
    // The stable sort keeps batches at equal distance in the draw list's order, so the result does
    // not vary from frame to frame.
    std::stable_sort(opaqueOrder_.begin(), opaqueOrder_.end(), [&](std::uint32_t a, std::uint32_t b) {
        return batches[a].nearest < batches[b].nearest;
    });
    for (const std::uint32_t k : opaqueOrder_) {
        DrawMeshBatch(batches[k]);
    }
    DrawSky();
    if (i < batches.size()) {
        // Glass and fades: blended, seen from both sides, and never hiding what is behind.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        // Transparent batches keep the order of the draw list, since blending gives the right
        // result only from back to front.
        for (; i < batches.size(); ++i) {
            DrawMeshBatch(batches[i]);
        }
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
}

// Aims the instance attributes at one batch's stretch of the shared buffer. It changes whichever
// vertex array is bound, so the mesh's own must be bound first.
void Renderer::PointInstanceAttributes(std::uint32_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const std::size_t base = firstInstance * sizeof(InstanceData);
    constexpr GLsizei stride = sizeof(InstanceData);
    // An attribute holds at most four floats, so the 4 by 4 matrix takes four locations, one per
    // column. The normal matrix takes three more in the same way.
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, stride,
                              Offset(base + offsetof(InstanceData, model) + column * sizeof(glm::vec4)));
    }
    for (GLuint column = 0; column < 3; ++column) {
        glVertexAttribPointer(8 + column, 3, GL_FLOAT, GL_FALSE, stride,
                              Offset(base + offsetof(InstanceData, normal) + column * sizeof(glm::vec3)));
    }
}

void Renderer::DrawMeshBatch(const DrawBatch& batch) {
    const Material& material = draws_.Materials()[batch.material];
    const unsigned texture = GlTexture(material.texture);
    // The variant depends on whether the texture still exists, on the fog and on the number of
    // lights. In one frame only the texture can differ between batches, so program changes are
    // few.
    MeshProgram* p = ProgramFor(engine::MeshProgramFor(texture != 0, setup_.fog, setup_.pointLightCount));
    if (!p) {
        // The batch is left out and not counted in the statistics; the rest of the frame goes on.
        return;
    }
    if (p != currentMeshProgram_) {
        glUseProgram(p->program.Id());
        currentMeshProgram_ = p;
        // Uniform values stay with their program, so switching back to one already set up in this
        // frame needs no second upload.
        if (p->setUpInFrame != frameNumber_) {
            SetFrameUniforms(*p);
        }
    }
    glUniform4fv(p->tint, 1, glm::value_ptr(material.color));
    SetVec3(p->emissive, material.emissive * material.emissiveStrength);
    if (texture != 0) {
        glBindTexture(GL_TEXTURE_2D, texture);
    }

    // The mesh is looked up now and not when Draw was called, so it must not be released before
    // EndFrame.
    const GpuMesh& mesh = meshes_[batch.mesh.id];
    glBindVertexArray(mesh.vao);
    if (baseInstance_) {
        // The base instance shifts only the per-instance attributes, which lets the pointers set
        // at upload serve every batch.
        glDrawElementsInstancedBaseInstance(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                            static_cast<GLsizei>(batch.count), batch.firstInstance);
    } else {
        PointInstanceAttributes(batch.firstInstance);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.count));
    }
    ++stats_.drawCalls;
    stats_.instances += static_cast<int>(batch.count);
    // Three indices make a triangle: a mesh with 36 indices drawn 50 times adds 12 * 50 = 600.
    stats_.triangles += mesh.indexCount / 3 * static_cast<int>(batch.count);
}

// Builds the four combinations of textured and filled up front, indexed in that order. One failure
// makes Init fail.
bool Renderer::BuildUiPrograms() {
    for (int textured = 0; textured < 2; ++textured) {
        for (int fills = 0; fills < 2; ++fills) {
            const std::string fragment = std::string(shaders::kVersion) + "#define TEXTURED " +
                                         std::to_string(textured) + "\n#define FILLS " +
                                         std::to_string(fills) + "\n" + shaders::kUiFragmentBody;
            if (!uiPrograms_[textured][fills].Build("ui", shaders::kUiVertex, fragment.c_str())) {
                return false;
            }
        }
    }
    return true;
}

void Renderer::DrawUi() {
    const std::vector<UiVertex>& vertices = ui_.Vertices();
    if (vertices.empty()) {
        return;
    }
    // Without a depth test, later UI shapes cover earlier ones and the whole UI covers the scene.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Keeps the framebuffer's alpha at one so screenshots and compositors see an opaque frame.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Each program holds its own uniforms, so the viewport is set in all four before the ranges
    // are drawn.
    for (auto& row : uiPrograms_) {
        for (GlProgram& program : row) {
            glUseProgram(program.Id());
            glUniform2f(program.Uniform("uViewport"), static_cast<float>(viewport_.x),
                        static_cast<float>(viewport_.y));
            glUniform1i(program.Uniform("uTexture"), 0);
        }
    }
    const GlProgram* current = nullptr;
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    for (const UiDrawRange& range : ui_.Ranges()) {
        // A range picks the simplest program that can draw it, and consecutive ranges of the same
        // sort avoid a switch.
        const GlProgram* program = &uiPrograms_[range.texture != 0 ? 1 : 0][range.fills ? 1 : 0];
        if (program != current) {
            glUseProgram(program->Id());
            current = program;
        }
        glBindTexture(GL_TEXTURE_2D, range.texture != 0 ? range.texture : whiteTexture_);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(range.first), static_cast<GLsizei>(range.count));
        ++stats_.uiDrawCalls;
    }
    stats_.uiQuads = ui_.QuadCount();
    glDisable(GL_BLEND);
}

// Reads the finished frame back and writes it as a PNG. Each failing step logs its reason and
// returns false.
bool Renderer::Screenshot(const std::string& path) {
    auto log = Log("render");
    if (!frameDone_) {
        log->warn("screenshot {} skipped: no finished frame", path);
        return false;
    }
    const int w = viewport_.x;
    const int h = viewport_.y;
    // Widened before multiplying, so the byte count of a large window is not computed in int.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        log->error("screenshot {}: reading the frame failed (GL 0x{:04X})", path, error);
        return false;
    }
    // GL rows run bottom to top; PNG rows top to bottom.
    std::vector<std::uint8_t> flipped(pixels.size());
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        // In an image 3 rows high, output row 0 comes from GL row 2, row 1 from row 1 and row 2
        // from row 0.
        std::copy_n(pixels.data() + static_cast<std::size_t>(h - 1 - y) * row, row,
                    flipped.data() + static_cast<std::size_t>(y) * row);
    }
    // Starts at the first pixel's alpha and steps by pixel, making the picture opaque whatever
    // alpha the framebuffer holds.
    for (std::size_t i = 3; i < flipped.size(); i += 4) {
        flipped[i] = 255;
    }
    // stb's own file writer ignores short writes and a failing close (a full disk), so the PNG is
    // encoded to memory and written here, where every step is checked.
    std::vector<std::uint8_t> png;
    // The encoder may deliver the PNG in several pieces, which are joined in order. The lambda
    // captures nothing because it is passed as a plain C function pointer; the vector arrives
    // through the context argument.
    const auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &png, w, h, 4, flipped.data(), static_cast<int>(row))) {
        log->error("screenshot {}: cannot encode the PNG", path);
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        log->error("screenshot {}: cannot open the file: {}", path, std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // Saved at once because fclose may overwrite errno.
    const int writeError = errno;
    // Closed even after a failed write, so the file handle does not leak. Closing also flushes
    // buffered data, so a full disk may show up only here.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        // Reports the error of the step that failed first: the saved one if the write fell short,
        // otherwise the one from closing.
        log->error("screenshot {}: cannot write the PNG: {}", path,
                   std::strerror(written ? errno : writeError));
        return false;
    }
    log->info("screenshot {} ({}x{})", path, w, h);
    return true;
}

} // namespace engine
