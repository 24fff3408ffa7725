#include "scenes/theme_preview_scene.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/rail_piece.h"
#include "engine/render/mesh_renderer.h"
#include "world/themes_manager.h"
#include "world/world_visuals.h"

namespace {
constexpr float kLineLength = 2400.0f;
constexpr float kTrackGap = 4.5f; // the two race tracks' centrelines, either side of the middle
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
    engine::GameObject* camera = e.CreateObject("Main Camera");
    camera->transform().localPosition = {7.5f, 4.0f, 60.0f};
    camera->transform().SetLocalEulerAngles({6.0f, -8.0f, 0.0f});
    camera->AddComponent<engine::CameraLens>()->farClip = 1800.0f;
    const int count = static_cast<int>(themes._themesInfo.size());
    themes.RequestToSetTheme(std::clamp(ThemesPathHandler::forcedTheme, 0, std::max(0, count - 1)));
}
