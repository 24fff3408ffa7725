#include "scenes/theme_preview_scene.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/rail_piece.h"
#include "engine/render/mesh_renderer.h"
#include "frontend/camera_touch_movement_control.h"
#include "world/themes_manager.h"
#include "world/world_visuals.h"

namespace {
constexpr float kLineLength = 2400.0f;
constexpr float kTrackGap = 4.5f; // the two race tracks' centrelines, either side of the middle
/// Where the free-look camera circles: between the tracks, a little way down the line.
constexpr glm::vec3 kOrbitCentre{0.0f, 2.0f, 100.0f};
constexpr float kOrbitDistance = 42.0f;
} // namespace

void BuildThemePreviewScene(engine::Engine& e) {
    const std::vector<glm::vec3> line = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, kLineLength}};
    engine::GameObject* holder = e.CreateObject("Themes");
    ThemesPathHandler& themes = WorldVisuals::RaceLandscapes(e, *holder, line);
    for (float side : {-0.5f, 0.5f}) {
        engine::GameObject* piece = e.CreateObject("Rails", &holder->transform());
        piece->transform().localPosition = {side * kTrackGap, 0.0f, 0.0f};
        piece->AddComponent<engine::RailPiece>(engine::RailKind::Straight, kLineLength);
        WorldVisuals::Track(e, *piece);
    }
    // Drag across the middle of the screen to walk round the landscape, pinch to zoom.
    engine::GameObject* centre = e.CreateObject("OrbitCentre", &holder->transform());
    centre->transform().localPosition = kOrbitCentre;
    engine::GameObject* camera = e.CreateObject("Main Camera");
    camera->transform().SetLocalEulerAngles({12.0f, -8.0f, 0.0f});
    camera->transform().localPosition =
        kOrbitCentre + camera->transform().localRotation * glm::vec3(0.0f, 0.0f, -kOrbitDistance);
    camera->AddComponent<engine::CameraLens>()->farClip = 1800.0f;
    auto* freeLook = camera->AddComponent<CameraTouchMovementControl>();
    freeLook->_tFreeHandPos = centre;
    freeLook->distance = kOrbitDistance;
    const int count = static_cast<int>(themes._themesInfo.size());
    themes.RequestToSetTheme(std::clamp(ThemesPathHandler::forcedTheme, 0, std::max(0, count - 1)));
}
