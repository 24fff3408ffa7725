// The race is run in its landscape: switching one in, and every landscape laid along the two
// tracks as they really run.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/rail_piece.h"
#include "engine/render/mesh_renderer.h"
#include "race/pointer_handler.h"
#include "race/race_content.h"
#include "race/race_scene_fixture.h"
#include "state/game_manager.h"
#include "world/light_map_script.h"
#include "world/themes_manager.h"
#include "world/train_movement_script.h"

namespace {

using testing_support::RaceSceneFixture;

/// Half the room a train needs over its track: nothing of the landscape may come nearer the rails.
constexpr float kHalfLoadingGauge = 2.5f;

glm::vec2 Flat(glm::vec3 p) {
    return {p.x, p.z};
}

/// Points every 2 m along every rail of both tracks, branches and sidings included.
std::vector<glm::vec3> LandscapeRailSamples(engine::Engine& e) {
    std::vector<glm::vec3> points;
    for (const char* lane : {"PlayerTrack", "OpponentTrack"}) {
        engine::GameObject* root = e.Find(lane);
        if (!root) {
            continue;
        }
        for (engine::RailPiece* piece : root->GetComponentsInChildren<engine::RailPiece>(true)) {
            for (float s = 0.0f; s < piece->length; s += 2.0f) {
                points.push_back(piece->PoseAt(s).position);
            }
            points.push_back(piece->worldEnd());
        }
    }
    return points;
}

/// How far the mesh of `o` reaches over the ground from its origin, as placed in the world.
float LandscapeFootprint(engine::GameObject& o, const engine::MeshData& mesh) {
    const glm::mat4 m = o.transform().localToWorldMatrix();
    const glm::vec2 centre = Flat(o.transform().position());
    float reach = 0.0f;
    for (const engine::Vertex& v : mesh.vertices) {
        reach = std::max(reach, glm::length(Flat(glm::vec3(m * glm::vec4(v.position, 1.0f))) - centre));
    }
    return reach;
}

class RaceLandscapeTest : public RaceSceneFixture {
protected:
    ThemesPathHandler& landscapes() { return *ThemesPathHandler::Instance(); }
    bool RunUntilTrainsMade() {
        return RunUntil(
            [] {
                auto* h = TrainMultiPlayerManager::Instance();
                return h && h->isAIEnabled;
            },
            20.0);
    }
};

TEST_F(RaceLandscapeTest, TheDrawnLandscapeAloneIsShownWithItsSkyLightAndFinishAndTheRaceStartsASecondLater) {
    StartRace(4);
    ASSERT_TRUE(RunUntilTrainsMade());
    const int chosen = GameManager::Instance()->themesIndex;
    ASSERT_EQ(landscapes()._themesInfo.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(landscapes()._themesInfo[static_cast<size_t>(i)].theme->activeSelf(), i == chosen) << i;
    }
    const LandscapeLook& look = ThemeRecords::Landscapes()[static_cast<size_t>(chosen)];
    auto* sky = eng().FindObjectOfType<SceneSky>();
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->skyBox, look.name) << "its sky, and with it its fog and sun";
    EXPECT_EQ(PointerHandler::Instance()->finalPosition.get(),
              landscapes()._themesInfo[static_cast<size_t>(chosen)].finalPosition.get());

    // Its trees and rocks were pointed at its own baked light among the scene's light maps (the
    // landscape shown while searching brought its own before).
    const auto& maps = LightmapSettings::Of(eng()).lightmaps;
    ASSERT_EQ(maps.size(), chosen == 0 ? 1u : 2u);
    int lit = 0;
    for (auto* tiling :
         landscapes()._themesInfo[static_cast<size_t>(chosen)].theme->GetComponentsInChildren<Tiling>()) {
        ASSERT_LT(tiling->LightMapIndexNumber, static_cast<int>(maps.size()));
        EXPECT_EQ(maps[static_cast<size_t>(tiling->LightMapIndexNumber)].tint, look.lightTint);
        lit += 1;
    }
    EXPECT_GT(lit, 20);

    // Trains made, landscape in place: they roll one second later, not before.
    auto* own = host().newPlayerObject->GetComponent<TrainMovementScript>();
    RunFor(0.9);
    EXPECT_FALSE(own->enabled());
    RunFor(0.2);
    EXPECT_TRUE(own->enabled());
}

TEST_F(RaceLandscapeTest, ForcedLandscapeWinsOverTheDrawAndAMissingOneIsIgnored) {
    for (int forced : {2, 9}) {
        SCOPED_TRACE(forced);
        StartRace(4, false, 60.0, forced);
        ASSERT_TRUE(RunUntilTrainsMade());
        const int shown = GameManager::Instance()->themesIndex;
        if (forced == 2) {
            EXPECT_EQ(shown, 2);
        }
        EXPECT_TRUE(landscapes()._themesInfo[static_cast<size_t>(shown)].theme->activeSelf());
        ASSERT_TRUE(RunUntilRacing()) << "a landscape the scene lacks still races";
    }
}

TEST_F(RaceLandscapeTest, EveryLandscapeLiesAlongBothTracksWithNothingOnThemAndTheFinishAtTheRacesFinish) {
    StartRace(4);
    Step(1);
    const std::vector<glm::vec3> rails = LandscapeRailSamples(eng());
    ASSERT_GT(rails.size(), 1000u);
    const glm::vec3 finishA = eng().Find("RaceWin-0")->transform().position();
    const glm::vec3 finishB = eng().Find("RaceWin-1")->transform().position();
    // The race's sections curve and branch off, so the rails wander wider than the two tracks'
    // gap: a landscape laid along a straight line would not fit them.
    const auto [minX, maxX] =
        std::minmax_element(rails.begin(), rails.end(), [](glm::vec3 a, glm::vec3 b) { return a.x < b.x; });
    ASSERT_GT(maxX->x - minX->x, RaceContent::Get().laneGap + 5.0f);

    const std::vector<std::string> names = {"meadow", "alpine", "autumn", "desert", "dusk moor"};
    ASSERT_EQ(landscapes()._themesInfo.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const ThemesInfo& info = landscapes()._themesInfo[i];
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(info.theme->name, "Landscape-" + names[i]);
        EXPECT_LT(glm::length(info.finalPosition->transform().position() - (finishA + finishB) * 0.5f), 0.5f);

        int pieces = 0;
        for (engine::Transform* child : info.theme->transform().children()) {
            engine::GameObject& o = child->gameObject();
            auto* renderer = o.GetComponent<engine::MeshRenderer>();
            if (!renderer || !renderer->mesh) {
                continue;
            }
            if (o.name == "Ground") {
                // Under every rail of both tracks, just below them.
                glm::vec3 lo(1e9f);
                glm::vec3 hi(-1e9f);
                for (const engine::Vertex& v : renderer->mesh->vertices) {
                    lo = glm::min(lo, v.position);
                    hi = glm::max(hi, v.position);
                }
                for (const glm::vec3& p : rails) {
                    ASSERT_TRUE(p.x > lo.x && p.x < hi.x && p.z > lo.z && p.z < hi.z) << p.x << "," << p.z;
                    ASSERT_LE(hi.y, p.y);
                    ASSERT_GT(hi.y, p.y - 1.0f);
                }
                continue;
            }
            pieces += 1;
            const float reach = LandscapeFootprint(o, *renderer->mesh);
            const glm::vec2 at = Flat(o.transform().position());
            float nearest = 1e9f;
            for (const glm::vec3& p : rails) {
                nearest = std::min(nearest, glm::length(Flat(p) - at));
            }
            EXPECT_GT(nearest - reach, kHalfLoadingGauge)
                << o.name << " at " << at.x << "," << at.y << " reaches " << reach << " m";
        }
        EXPECT_GT(pieces, 50) << "a landscape has trees and rocks along the whole race";
    }
}

} // namespace
