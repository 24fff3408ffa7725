#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/picture.h"
#include "engine/core/ref.h"
#include "engine/render/renderer_interface.h"

namespace engine {

class CameraLens;
struct UiDrawItem;

/// How the sky, the air and the light look: one per sky material ("day", "evening").
struct SkyStyle {
    SkyGradient gradient;
    Fog fog;
    Sun sun;
};

/// Draws the scene through the renderer at the end of every frame: the camera's view of every
/// active mesh renderer, lit by the sun and the nearest point lights, then the UI draw list.
/// Owns nothing of the scene; meshes and UI pictures are uploaded the first time they are seen and
/// released once nothing uses them any more.
class RenderModule : public EngineModule {
public:
    /// The renderer must outlive the module, or be let go first with DropRenderer.
    explicit RenderModule(IRenderer& renderer);
    ~RenderModule() override;
    RenderModule(const RenderModule&) = delete;
    RenderModule& operator=(const RenderModule&) = delete;

    void Render(Engine& engine) override;
    /// Releases every uploaded mesh and stops drawing: for when the window closes before the
    /// engine (which owns this module) goes away.
    void DropRenderer();

    /// Draws UI images whose sprite is `name` as this icon (in the image's colour) instead of as a
    /// plain rect; registering a name again replaces its drawing.
    void RegisterSprite(std::string name, IconDrawing drawing);

    /// The built-in look of a sky material; unknown names give the day sky.
    static SkyStyle SkyNamed(std::string_view name);
    void SetSky(const SkyStyle& sky) { sky_ = sky; }
    const SkyStyle& Sky() const { return sky_; }

    /// Skips drawing entirely (a headless run draws only the frames it photographs).
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool Enabled() const { return enabled_; }

    /// What the last drawn frame was set up with, for tests and the report.
    const FrameSetup& LastSetup() const { return setup_; }
    /// Milliseconds the last Render took on the CPU (scene walk, UI and the renderer's EndFrame).
    double LastRenderMilliseconds() const { return lastMilliseconds_; }
    /// Meshes uploaded and still held.
    int CachedMeshes() const { return static_cast<int>(meshes_.size()); }
    /// Frames drawn so far.
    long long FramesDrawn() const { return framesDrawn_; }
    /// Meshes the last drawn frame uploaded because it was the first to draw them.
    int LastFrameUploads() const { return lastUploads_; }
    /// UI pictures uploaded as textures and still held.
    int CachedPictures() const { return static_cast<int>(pictures_.size()); }

private:
    struct CachedMesh {
        std::shared_ptr<const MeshData> data; // keeps the key's address from being reused
        MeshHandle handle;
    };

    struct CachedPicture {
        std::weak_ptr<const Picture> picture; // expired once the last image lets it go
        TextureHandle handle;
        long long lastDrawn = 0; // the frame that last drew it
    };

    /// Points the frame's camera through the scene's camera lens; null when the scene has none.
    const CameraLens* SetUpCamera(Engine& engine);
    void CollectLights(Engine& engine);
    void DrawMeshes(Engine& engine, const CameraLens& lens);
    void DrawUi(Engine& engine);
    void DrawUiItem(const UiDrawItem& item);
    MeshHandle HandleFor(const std::shared_ptr<const MeshData>& mesh);
    TextureHandle TextureFor(const std::shared_ptr<const Picture>& picture);
    void ReleaseUnused();
    /// Hands back the textures of pictures that are gone; with `idleToo`, also of those no frame
    /// drew for a while (a popup's picture while the popup is closed).
    void ReleasePictures(bool idleToo);

    IRenderer* renderer_;
    SkyStyle sky_;
    FrameSetup setup_;
    bool enabled_ = true;
    std::unordered_map<const MeshData*, CachedMesh> meshes_;
    std::unordered_map<const Picture*, CachedPicture> pictures_;
    std::map<std::string, IconDrawing, std::less<>> sprites_;
    long long framesDrawn_ = 0;
    int uploads_ = 0; // in the frame being drawn
    int lastUploads_ = 0;
    double lastMilliseconds_ = 0.0;
    bool warnedNoCamera_ = false;
    /// The scene's "Main Camera", held between frames so a frame does not look it up by name.
    Ref<GameObject> mainCamera_;
};

} // namespace engine
