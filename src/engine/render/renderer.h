#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/font.h"
#include "engine/render/gl_program.h"
#include "engine/render/mesh_programs.h"
#include "engine/render/renderer_interface.h"
#include "engine/render/ui_batch.h"

namespace engine {

class Window;

/// The OpenGL 3.3 renderer. Needs the window's context current on the calling thread, and must be
/// destroyed before the window (its GL objects die with the context).
class Renderer final : public IRenderer {
public:
    /// Null, with a log line, when the shaders do not build or the font at `fontPath` is missing.
    static std::unique_ptr<Renderer> Create(Window& window, std::string fontPath);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    MeshHandle Upload(const MeshData& mesh) override;
    void Release(MeshHandle mesh) override;
    TextureHandle UploadTexture(const std::uint8_t* rgba, int width, int height) override;
    void ReleaseTexture(TextureHandle texture) override;

    void BeginFrame(const FrameSetup& setup) override;
    void Draw(MeshHandle mesh, const glm::mat4& model, const Material& material,
              float cullDistance = kNoCullDistance) override;
    void DrawUiRect(const Rect& rect, const glm::vec4& color, float cornerRadius = 0.0f,
                    const UiFill& fill = {}) override;
    void DrawUiImage(const Rect& rect, TextureHandle texture, const glm::vec4& color,
                     const UiFill& fill = {}) override;
    void DrawUiIcon(const IconDrawing& icon, const Rect& rect, const glm::vec4& color) override;
    void DrawText(std::string_view utf8, glm::vec2 position, float pixelSize, const glm::vec4& color,
                  TextAlign align = {}) override;
    TextSize MeasureText(std::string_view utf8, float pixelSize) override;
    void EndFrame() override;
    bool Screenshot(const std::string& path) override;

    const FrameStats& Stats() const override { return stats_; }
    UiSpace Ui() const override { return uiSpace_; }

private:
    struct GpuMesh {
        unsigned vao = 0;
        unsigned vertexBuffer = 0;
        unsigned indexBuffer = 0;
        int indexCount = 0;
    };
    struct AtlasTexture {
        unsigned texture = 0;
        std::uint32_t version = 0;
        int height = 0;
    };

    /// One specialised mesh program and where its uniforms are.
    struct MeshProgram {
        GlProgram program;
        int viewProjection = -1, toSun = -1, sunColor = -1, ambient = -1, cameraPosition = -1;
        int lightPosition = -1, lightColor = -1, fogColor = -1, fogParams = -1, texture = -1;
        int tint = -1, emissive = -1;
        long long setUpInFrame = -1; // the frame whose lights, fog and camera it holds
    };

    Renderer(Window& window, std::string fontPath);
    bool Init();
    /// The program for `key`, compiled on first use; null (logged once) when it does not build.
    MeshProgram* ProgramFor(const MeshProgramKey& key);
    void SetFrameUniforms(MeshProgram& p);
    void DrawSky();
    void DrawScene();
    void DrawMeshBatch(const DrawBatch& batch);
    void PointInstanceAttributes(std::uint32_t firstInstance);
    bool BuildUiPrograms();
    void DrawUi();
    unsigned AtlasTextureFor(const GlyphAtlas& atlas);
    unsigned GlTexture(TextureHandle texture) const;

    Window& window_;
    std::string fontPath_;
    GlProgram skyProgram_;
    std::array<std::unique_ptr<MeshProgram>, kMeshProgramCount> meshPrograms_;
    std::array<bool, kMeshProgramCount> meshProgramFailed_{};
    MeshProgram* currentMeshProgram_ = nullptr;
    std::vector<std::uint32_t> opaqueOrder_; // indices of the opaque batches, near to far
    long long frameNumber_ = 0;
    /// The UI programs, by [textured][fills] (see the UI shader).
    GlProgram uiPrograms_[2][2];
    unsigned emptyVao_ = 0;
    unsigned instanceBuffer_ = 0;
    // With a base instance a mesh's instance attributes point at the start of the instance buffer
    // once, when it is uploaded, and each batch names its first instance in the draw.
    bool baseInstance_ = false;
    unsigned uiVao_ = 0;
    unsigned uiBuffer_ = 0;
    unsigned whiteTexture_ = 0;

    std::vector<GpuMesh> meshes_; // by handle id; slot 0 unused
    std::vector<std::uint32_t> freeMeshes_;
    std::vector<unsigned> textures_; // by handle id; slot 0 unused
    std::vector<std::uint32_t> freeTextures_;
    std::unordered_map<const GlyphAtlas*, AtlasTexture> atlasTextures_;

    std::unique_ptr<Font> font_;
    std::vector<GlyphQuad> glyphScratch_;
    DrawList draws_;
    UiBatch ui_;
    UiSpace uiSpace_;
    FrameSetup setup_;
    glm::mat4 view_{1.0f};
    glm::mat4 projection_{1.0f};
    glm::ivec2 viewport_{0};
    std::chrono::steady_clock::time_point frameStart_;
    int uiElements_ = 0;
    bool frameDone_ = false;
    FrameStats stats_;
};

} // namespace engine
