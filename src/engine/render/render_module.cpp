/*
 * Each Render call turns the state of the scene into one run of renderer calls. It fills setup_
 * from the sky, the camera and then the lights, which are ranked by distance to that camera, and
 * passes it to BeginFrame before meshes and UI are submitted and EndFrame finishes the frame. Two
 * caches keyed by object address map meshes and pictures to renderer handles: a mesh entry shares
 * ownership of its data, while a picture entry only watches it. The release sweeps run after
 * EndFrame, when the frame no longer needs the handles. DropRenderer empties both caches and
 * clears the renderer pointer, which turns later Render calls into no-ops.
 */
#include "engine/render/render_module.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_module.h"

namespace engine {

namespace {

/// How often meshes nobody draws any more are handed back to the renderer.
constexpr long long kReleaseEveryFrames = 120;
/// How much darker a held button looks.
constexpr float kPressedShade = 0.62f;

FillKind ToFillKind(FillMethod method) {
    switch (method) {
    case FillMethod::Horizontal:
        return FillKind::Horizontal;
    case FillMethod::Vertical:
        return FillKind::Vertical;
    case FillMethod::Radial:
        return FillKind::Radial;
    // None leaves the switch and shares the final return, which also catches a value outside the
    // enum.
    case FillMethod::None:
        break;
    }
    return FillKind::None;
}

// The origin is chosen from the converted kind, so an image with no fill method gets Left, the
// same value a default UiFill has.
UiFill UiFillOf(const UiDrawItem& item) {
    UiFill fill;
    fill.kind = ToFillKind(item.fillMethod);
    fill.amount = item.fillAmount;
    // Horizontal fills grow from the left, vertical from the bottom, radial from twelve o'clock.
    fill.origin = fill.kind == FillKind::Vertical ? FillOrigin::Bottom
                  : fill.kind == FillKind::Radial ? FillOrigin::Top
                                                  : FillOrigin::Left;
    return fill;
}

/// The point of the rect a text anchor names, and how the text block hangs from it.
struct TextPlacement {
    glm::vec2 position{0.0f};
    TextAlign align;
};

// Reads the anchor's number as a cell of a 3 by 3 grid counted row by row from the top left, so
// the enum must keep that order. Anchor 5 gives column 2 and row 1: in a rect at (100, 50) sized
// 200 by 40 the position is (300, 70), aligned Right and Middle.
TextPlacement PlaceText(const Rect& r, TextAnchor anchor) {
    const int index = static_cast<int>(anchor);
    const int column = index % 3;
    const int row = index / 3;
    static constexpr HAlign kH[] = {HAlign::Left, HAlign::Center, HAlign::Right};
    static constexpr VAlign kV[] = {VAlign::Top, VAlign::Middle, VAlign::Bottom};
    TextPlacement p;
    p.position = {r.x + r.width * 0.5f * static_cast<float>(column),
                  r.y + r.height * 0.5f * static_cast<float>(row)};
    p.align = {kH[column], kV[row]};
    return p;
}

/// The largest rect of the picture's aspect ratio that fits in `r`, centred in it.
Rect FitPicture(const Rect& r, const Picture& picture) {
    // A side of zero or less has no usable ratio and would lead to a division by zero below, so
    // the rect is returned unchanged.
    if (picture.width <= 0 || picture.height <= 0 || r.width <= 0.0f || r.height <= 0.0f) {
        return r;
    }
    const float ratio = static_cast<float>(picture.width) / static_cast<float>(picture.height);
    Rect fitted = r;
    // The rect is wider than the picture, so height is the limit. A 100 by 100 picture in a 200 by
    // 100 rect becomes 100 wide and moves 50 to the right.
    if (r.width / r.height > ratio) {
        fitted.width = r.height * ratio;
        fitted.x = r.x + (r.width - fitted.width) * 0.5f;
    } else {
        // Here width is the limit: a 200 by 100 picture in a 100 by 100 rect becomes 50 high and
        // moves 25 down.
        fitted.height = r.width / ratio;
        fitted.y = r.y + (r.height - fitted.height) * 0.5f;
    }
    return fitted;
}

// Pressing darkens only the colour channels and being disabled lowers only alpha, so the two
// effects can be combined in either order. The result is also what DrawUiItem tests when it skips
// invisible images.
glm::vec4 Shade(glm::vec4 colour, const UiDrawItem& item) {
    if (item.pressed) {
        colour = glm::vec4(glm::vec3(colour) * kPressedShade, colour.a);
    }
    if (!item.interactable) {
        colour.a *= 0.45f;
    }
    return colour;
}

} // namespace

RenderModule::RenderModule(IRenderer& renderer) : renderer_(&renderer), sky_(SkyNamed("day")) {}

// Does nothing further if DropRenderer was already called, because the renderer pointer is null by
// then. Otherwise the renderer must still be alive here.
RenderModule::~RenderModule() {
    DropRenderer();
}

void RenderModule::RegisterSprite(std::string name, IconDrawing drawing) {
    sprites_.insert_or_assign(std::move(name), std::move(drawing));
}

void RenderModule::DropRenderer() {
    if (!renderer_) {
        return;
    }
    // The handles are handed back before the map is cleared, since the map holds the module's only
    // record of them.
    for (auto& [key, cached] : meshes_) {
        renderer_->Release(cached.handle);
    }
    meshes_.clear();
    for (auto& [key, cached] : pictures_) {
        renderer_->ReleaseTexture(cached.handle);
    }
    pictures_.clear();
    renderer_ = nullptr;
}

// The match is exact and case-sensitive. Fields not assigned here keep the defaults of SkyStyle's
// members.
SkyStyle RenderModule::SkyNamed(std::string_view name) {
    SkyStyle s;
    if (name == "evening") {
        s.gradient.top = {0.16f, 0.2f, 0.42f};
        s.gradient.horizon = {0.98f, 0.62f, 0.4f};
        s.gradient.bottom = {0.32f, 0.26f, 0.24f};
        // The values follow Fog's field order: mode, colour, start, end, density. Density is zero
        // because linear fog works from start and end alone.
        s.fog = {FogMode::Linear, {0.9f, 0.62f, 0.48f}, 120.0f, 900.0f, 0.0f};
        s.sun.direction = {-0.8f, -0.28f, 0.45f};
        s.sun.color = {1.0f, 0.72f, 0.48f};
        s.sun.ambient = {0.34f, 0.3f, 0.36f};
        return s;
    }
    s.gradient.top = {0.2f, 0.42f, 0.82f};
    s.gradient.horizon = {0.72f, 0.84f, 0.95f};
    s.gradient.bottom = {0.42f, 0.45f, 0.38f};
    // Fog the colour of the horizon, so far ground and hills melt into the sky instead of ending.
    s.fog = {FogMode::Linear, s.gradient.horizon, 180.0f, 1100.0f, 0.0f};
    s.sun.direction = {-0.35f, -0.85f, 0.4f};
    s.sun.color = {1.0f, 0.96f, 0.88f};
    s.sun.ambient = {0.4f, 0.43f, 0.48f};
    return s;
}

// When drawing is disabled or the renderer is gone, this returns before touching any state, so the
// counters, the timing and LastSetup still describe the last frame that was drawn.
void RenderModule::Render(Engine& engine) {
    if (!enabled_ || !renderer_) {
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    uploads_ = 0;
    // Starts from defaults so that no light or camera value of the previous frame carries over. If
    // no lens is found, the default camera stays in place for the sky.
    setup_ = FrameSetup{};
    setup_.sky = sky_.gradient;
    setup_.fog = sky_.fog;
    setup_.sun = sky_.sun;
    const CameraLens* lens = SetUpCamera(engine);
    CollectLights(engine);

    renderer_->BeginFrame(setup_);
    if (lens) {
        DrawMeshes(engine, *lens);
    }
    DrawUi(engine);
    renderer_->EndFrame();

    // Counted before the sweeps, while TextureFor stamped pictures with the earlier value. A
    // picture drawn in the frame just finished therefore has an age of 1 in ReleasePictures, not
    // 0.
    ++framesDrawn_;
    lastUploads_ = uploads_;
    if (framesDrawn_ % kReleaseEveryFrames == 0) {
        ReleaseUnused();
    }
    // Pictures whose owners are gone are released after every drawn frame; the search for idle
    // ones joins in on each 120th.
    ReleasePictures(framesDrawn_ % kReleaseEveryFrames == 0);
    lastMilliseconds_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Tries three sources in order: the held main camera, a lookup by name if that one is missing or
// inactive, and finally the first enabled lens in the scene. The camera in setup_ is written only
// when one of them succeeds.
const CameraLens* RenderModule::SetUpCamera(Engine& engine) {
    CameraLens* lens = nullptr;
    GameObject* main = mainCamera_.get();
    if (!main || !main->activeInHierarchy()) {
        main = engine.Find("Main Camera");
        mainCamera_ = Ref<GameObject>(main);
    }
    if (main && main->activeInHierarchy()) {
        // A main camera whose lens is absent or disabled is not an error; the scan below then
        // looks for another lens.
        if (CameraLens* l = main->GetComponent<CameraLens>(); l && l->enabled()) {
            lens = l;
        }
    }
    if (!lens) {
        for (CameraLens* l : engine.FindObjectsOfType<CameraLens>()) {
            if (l->enabled()) {
                lens = l;
                break;
            }
        }
    }
    if (!lens) {
        // Menus without a 3D view still show their UI over the sky.
        if (!warnedNoCamera_) {
            Log("render")->debug("no camera in scene '{}': drawing the UI only", engine.activeSceneName());
            // The flag is not reset, so the message appears once in the module's life and not on
            // every frame of a menu.
            warnedNoCamera_ = true;
        }
        return nullptr;
    }
    const Transform& t = lens->transform();
    Camera& camera = setup_.camera;
    camera.position = t.position();
    camera.target = camera.position + t.forward();
    camera.up = t.up();
    // The camera's aspect is left at 0, which makes the projection take the shape of the drawable.
    camera.fovY = lens->fieldOfView;
    camera.nearPlane = lens->nearClip;
    camera.farPlane = lens->farClip;
    return lens;
}

// Keeps the lights closest to the camera when there are more than a frame can hold. It reads the
// camera position from setup_, so SetUpCamera has to run first; without a lens the default
// position is used.
void RenderModule::CollectLights(Engine& engine) {
    struct Candidate {
        float distance = 0.0f;
        PointLight light;
    };
    std::vector<Candidate> candidates;
    for (PointLightSource* source : engine.FindObjectsOfType<PointLightSource>()) {
        if (!source->enabled()) {
            continue;
        }
        Candidate c;
        c.light.position = source->transform().position();
        c.light.color = source->color;
        c.light.range = source->range;
        c.distance = glm::length(c.light.position - setup_.camera.position);
        candidates.push_back(c);
    }
    const size_t count = std::min(candidates.size(), static_cast<size_t>(kMaxPointLights));
    // Only the first `count` places need to be in order, so the rest is left unsorted. With 12
    // enabled lights the nearest 8 are sorted to the front and used; with 3, all of them are.
    std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(count),
                      candidates.end(),
                      [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    for (size_t i = 0; i < count; ++i) {
        setup_.pointLights[i] = candidates[i].light;
    }
    setup_.pointLightCount = static_cast<int>(count);
}

// The pointer must not be null, because a cache miss reads the mesh to upload it. The cache is
// keyed by address and not by content, so two equal meshes in separate objects are uploaded
// separately.
MeshHandle RenderModule::HandleFor(const std::shared_ptr<const MeshData>& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end()) {
        return it->second.handle;
    }
    // Empty meshes get a null handle too; caching it keeps them from being uploaded every frame.
    CachedMesh cached{mesh, renderer_->Upload(*mesh)};
    ++uploads_;
    meshes_.emplace(mesh.get(), cached);
    return cached.handle;
}

void RenderModule::DrawMeshes(Engine& engine, const CameraLens& lens) {
    for (MeshRenderer* r : engine.FindObjectsOfType<MeshRenderer>()) {
        if (!r->enabled() || !r->mesh) {
            continue;
        }
        const glm::mat4 model = r->transform().localToWorldMatrix();
        // The distance runs from the camera to the object's origin, taken from the matrix's
        // translation column, and not to the mesh's surface. Without a far mesh the test is false
        // at any distance, so HandleFor is not given a null pointer.
        const bool far =
            r->farMesh && glm::length(glm::vec3(model[3]) - setup_.camera.position) > r->farDistance;
        const MeshHandle handle = HandleFor(far ? r->farMesh : r->mesh);
        if (!handle) {
            continue;
        }
        float cull = r->cullDistance;
        const int layer = r->gameObject().layer;
        // A layer outside the lens's list, or one with a limit of 0, leaves the mesh's own
        // distance alone. Otherwise the smaller wins: with a layer limit of 300, a mesh set to 150
        // keeps 150 and an unlimited one gets 300.
        if (layer >= 0 && layer < static_cast<int>(lens.layerCullDistances.size()) &&
            lens.layerCullDistances[static_cast<size_t>(layer)] > 0.0f) {
            cull = std::min(cull, lens.layerCullDistances[static_cast<size_t>(layer)]);
        }
        renderer_->Draw(handle, model, r->material, cull);
    }
}

void RenderModule::ReleaseUnused() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // A count of 1 means the cache's own reference is the last one, so no mesh renderer can
        // still ask for this mesh. Since the sweep is periodic, an unused mesh may stay uploaded
        // for up to 120 drawn frames.
        if (it->second.data.use_count() == 1) {
            renderer_->Release(it->second.handle);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

// UI ---------------------------------------------------------------------------------------------

TextureHandle RenderModule::TextureFor(const std::shared_ptr<const Picture>& picture) {
    // The entry does not keep its picture alive, so finding the address is not enough: an expired
    // entry belongs to an earlier picture and its texture shows the wrong pixels.
    auto it = pictures_.find(picture.get());
    if (it != pictures_.end() && !it->second.picture.expired()) {
        it->second.lastDrawn = framesDrawn_;
        return it->second.handle;
    }
    if (it != pictures_.end()) {
        // A new picture where a dropped one was.
        renderer_->ReleaseTexture(it->second.handle);
        // The old entry has to go before the emplace below, which would otherwise leave it in
        // place and store nothing.
        pictures_.erase(it);
    }
    // A picture the renderer refuses keeps its null handle, so it is not offered again each frame.
    CachedPicture cached{picture,
                         renderer_->UploadTexture(picture->rgba.data(), picture->width, picture->height),
                         framesDrawn_};
    pictures_.emplace(picture.get(), cached);
    return cached.handle;
}

void RenderModule::ReleasePictures(bool idleToo) {
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        // The comparison is strict. In the sweep at frame 240, a picture stamped 119 has an age of
        // 121 and is released, while one stamped 120 is kept. An idle picture that is shown again
        // is simply uploaded anew by TextureFor.
        const bool idle = idleToo && framesDrawn_ - it->second.lastDrawn > kReleaseEveryFrames;
        if (it->second.picture.expired() || idle) {
            renderer_->ReleaseTexture(it->second.handle);
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
}

void RenderModule::DrawUi(Engine& engine) {
    const UiModule* ui = engine.GetModule<UiModule>();
    if (!ui) {
        return;
    }
    // Items are submitted in list order, which decides what covers what.
    for (const UiDrawItem& item : ui->CollectDrawList()) {
        DrawUiItem(item);
    }
}

// Clipping is done by shrinking the rect before anything is drawn. Images and sliders use the
// shrunken `r`; text keeps working from item.rect so that a partly clipped label does not move.
void RenderModule::DrawUiItem(const UiDrawItem& item) {
    Rect r = item.rect;
    if (item.clipped) {
        r = r.Intersect(item.clip);
        if (r.width <= 0.0f || r.height <= 0.0f) {
            return;
        }
    }
    switch (item.kind) {
    case UiDrawKind::Image: {
        const glm::vec4 colour = Shade(item.color, item);
        if (colour.a <= 0.0f) {
            return;
        }
        // A picture with pixels comes first, then an icon registered for the sprite name. An empty
        // picture or an unregistered name ends in the plain rect below, so the image still shows
        // as its colour.
        if (item.picture && !item.picture->empty()) {
            const Rect shown = item.preserveAspect ? FitPicture(r, *item.picture) : r;
            renderer_->DrawUiImage(shown, TextureFor(item.picture), colour, UiFillOf(item));
            return;
        }
        if (!item.sprite.empty()) {
            if (const auto it = sprites_.find(item.sprite); it != sprites_.end()) {
                renderer_->DrawUiIcon(it->second, r, colour);
                return;
            }
        }
        renderer_->DrawUiRect(r, colour, item.cornerRadius, UiFillOf(item));
        return;
    }
    case UiDrawKind::Text: {
        if (item.text.empty() || item.color.a <= 0.0f) {
            return;
        }
        // Glyphs are not cut at the clip edge. The whole label is shown while its centre lies
        // inside the clip and dropped once it leaves.
        if (item.clipped && !item.clip.Contains(item.rect.Center())) {
            return;
        }
        // Like a best-fit label: a text wider than its rect shrinks rather than spilling out.
        float size = item.fontSize;
        const TextSize measured = renderer_->MeasureText(item.text, size);
        // Text of size 20 that measures 200 in a rect 150 wide is scaled by 0.75 to 15. The factor
        // stops at 0.4 to keep text legible, so a text more than 2.5 times too wide still runs
        // past its rect.
        if (measured.width > item.rect.width && measured.width > 0.0f && item.rect.width > 0.0f) {
            size *= std::max(0.4f, item.rect.width / measured.width);
        }
        const TextPlacement place = PlaceText(item.rect, item.alignment);
        renderer_->DrawText(item.text, place.position, size, Shade(item.color, item), place.align);
        return;
    }
    case UiDrawKind::Slider: {
        const float v = std::clamp(item.sliderValue, 0.0f, 1.0f);
        // Any direction other than BottomToTop is laid out as left to right.
        const bool vertical = item.sliderDirection == SliderDirection::BottomToTop;
        const float thickness = vertical ? r.width : r.height;
        const float radius = thickness * 0.5f;
        renderer_->DrawUiRect(r, Shade(item.color, item), radius);
        // A slider whose range spans zero (a left/right choice) fills from its zero point.
        float zero = 0.0f;
        // The cast gives null when the source is missing or is no Slider, and the fill then starts
        // at the track's beginning.
        if (const auto* slider = dynamic_cast<const Slider*>(item.source);
            slider && slider->minValue < 0.0f && slider->maxValue > 0.0f) {
            // A range of -1 to 3 puts zero at 0.25 of the track, so a value at 0.75 fills the part
            // from 0.25 to 0.75, and one at 0.1 fills from 0.1 to 0.25.
            zero = -slider->minValue / (slider->maxValue - slider->minValue);
        }
        const float from = std::min(zero, v);
        const float to = std::max(zero, v);
        // At or next to the zero point the part would be a sliver, so it is left out.
        if (to - from > 1e-3f) {
            Rect part = r;
            if (vertical) {
                // Screen y grows downwards, so the top edge comes from the upper end of the fill.
                // On a track 200 high filled from 0 to 0.25, the part starts 150 down and is 50
                // high.
                part.y = r.y + r.height * (1.0f - to);
                part.height = r.height * (to - from);
            } else {
                part.x = r.x + r.width * from;
                part.width = r.width * (to - from);
            }
            renderer_->DrawUiRect(part, Shade(item.sliderFillColor, item),
                                  std::min(radius, std::min(part.width, part.height) * 0.5f));
        }
        // The handle: a grip across the track, kept inside the track's ends.
        Rect handle;
        if (vertical) {
            handle.width = r.width + 14.0f;
            handle.height = std::max(28.0f, r.width * 0.5f);
            const float travel = std::max(0.0f, r.height - handle.height);
            handle.x = r.x - 7.0f;
            handle.y = r.y + travel * (1.0f - v);
        } else {
            handle.height = r.height + 10.0f;
            handle.width = handle.height;
            // Travel is the track length minus the handle, which keeps the handle within the ends.
            // A 200 by 20 track has a handle 30 wide and 170 of travel, so a value of 0.5 places
            // it at 85, centred on 100. A track shorter than its handle gives 0 and the handle
            // stays put.
            const float travel = std::max(0.0f, r.width - handle.width);
            handle.x = r.x + travel * v;
            handle.y = r.y - 5.0f;
        }
        const glm::vec4 handleColour = Shade(item.sliderHandleColor, item);
        // A dark shape of the handle's full size goes down first and the face is drawn 3 units
        // smaller on each side, leaving a rim. Its alpha follows the handle's, so both fade
        // together when the slider is disabled.
        renderer_->DrawUiRect(handle, {0.0f, 0.0f, 0.0f, 0.35f * handleColour.a},
                              std::min(handle.width, handle.height) * 0.5f);
        const Rect face{handle.x + 3.0f, handle.y + 3.0f, handle.width - 6.0f, handle.height - 6.0f};
        renderer_->DrawUiRect(face, handleColour, std::min(face.width, face.height) * 0.5f);
        return;
    }
    }
}

} // namespace engine
