// Race landscapes, their switch lists, menu backdrops and the baked light of scenery switched in.

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/null_renderer.h"
#include "engine/render/render_module.h"
#include "run/game_play_manager.h"
#include "run/run_policy.h"
#include "state/game_manager.h"
#include "state/global_variables.h"
#include "support/fixture.h"
#include "world/level_manager.h"
#include "world/light_map_script.h"
#include "world/models/scenery.h"
#include "world/themes_manager.h"
#include "world/track_change_handler.h"
#include "world/world_visuals.h"

namespace {

// The line has a straight of 1200 m along z and then a slanted leg of about 1237 m, the length of
// (300, 1200). A finish beyond 1200 therefore lies on the second leg.
const std::vector<glm::vec3> kRaceLine = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1200.0f}, {300.0f, 0.0f, 2400.0f}};

// Colours and positions count as equal when they lie less than 0.0001 apart, which absorbs
// rounding from parsing and blending.
bool Same(glm::vec3 a, glm::vec3 b) {
    return glm::length(a - b) < 1e-4f;
}

// Checks the records as a set: each must be usable in a race by itself, and no two may share a
// name, a sky top, a fog colour or a first ground colour.
TEST(ThemeRecordsTest, EveryRaceLandscapeIsCompleteAndLooksItsOwn) {
    const auto& looks = ThemeRecords::Landscapes();
    ASSERT_GE(looks.size(), 5u) << "the race picks a landscape from 0 to 4";
    std::set<std::string> names;
    std::set<std::string> scenery;
    for (size_t i = 0; i < looks.size(); ++i) {
        const LandscapeLook& a = looks[i];
        SCOPED_TRACE(a.name);
        names.insert(a.name);
        // The key joins the tree kind with a rocks mark, which is added above 0.3 and not at 0.3
        // itself. Two landscapes with the same trees still count as different scenery if just one
        // of them is rocky.
        scenery.insert(a.trees + (a.rocks > 0.3f ? "+rocks" : ""));
        EXPECT_EQ(a.sky.fog.mode, engine::FogMode::Linear);
        EXPECT_LT(a.sky.fog.start, a.sky.fog.end);
        EXPECT_GE(a.finish, 1000.0f) << "a race needs room to race";
        EXPECT_GE(a.ground.size(), 2u);
        // Its sky material is its own: asked for by name, the record's sky comes back.
        EXPECT_TRUE(Same(ThemeRecords::SkyNamed(a.name).gradient.horizon, a.sky.gradient.horizon));
        // Comparing with the earlier records alone meets each pair once; five landscapes give ten
        // comparisons.
        for (size_t j = 0; j < i; ++j) {
            const LandscapeLook& b = looks[j];
            EXPECT_FALSE(Same(a.sky.gradient.top, b.sky.gradient.top)) << "sky like " << b.name;
            EXPECT_FALSE(Same(a.sky.fog.color, b.sky.fog.color)) << "fog like " << b.name;
            EXPECT_FALSE(Same(glm::vec3(a.ground[0]), glm::vec3(b.ground[0]))) << "ground like " << b.name;
        }
    }
    // A set drops duplicates, so equal sizes mean that no name occurs twice.
    EXPECT_EQ(names.size(), looks.size());
    EXPECT_GE(scenery.size(), 4u) << "trees and rocks tell the landscapes apart too";
    // The campaign's sky names still mean the engine's skies.
    EXPECT_TRUE(Same(ThemeRecords::SkyNamed("evening").gradient.top,
                     engine::RenderModule::SkyNamed("evening").gradient.top));
}

TEST(ThemeRecordsTest, BrokenRecordsAreRefusedNamingTheField) {
    // This record leaves out the sky's horizon and the fog colour and still parses, so those two
    // are optional. The last case below reuses it, which leaves the backdrop as the one thing
    // wrong there.
    const std::string good =
        R"({"name": "x", "sky": {"top": [0.1, 0.2, 0.3]}, "fog": {"start": 10, "end": 100},
            "ground": [[0.1, 0.2, 0.3]], "finish": 900})";
    EXPECT_TRUE(ThemeRecords::Parse(R"({"landscapes": [)" + good + "]}").ok());
    struct Case {
        std::string text;
        std::string names;
    };
    // In order: a missing finish, a fog colour with two components, a ground colour with two
    // components, and a backdrop that points to landscape 1 when index 0 is the only one.
    const Case cases[] = {
        {R"({"landscapes": [{"name": "x", "sky": {}, "fog": {"start": 1, "end": 2}, "ground": [[0,0,0]]}]})",
         "/landscapes/0/finish"},
        {R"({"landscapes": [{"name": "x", "sky": {}, "fog": {"start": 1, "end": 2, "color": [1, 1]},
             "ground": [[0,0,0]], "finish": 900}]})",
         "/landscapes/0/fog/color"},
        {R"({"landscapes": [{"name": "x", "sky": {}, "fog": {"start": 1, "end": 2}, "ground": [[0,0]],
             "finish": 900}]})",
         "/landscapes/0/ground"},
        {R"({"landscapes": [)" + good + R"(], "backdrops": [{"name": "b", "landscape": 1}]})",
         "/backdrops/0/landscape"},
    };
    for (const Case& c : cases) {
        const content::Document doc = ThemeRecords::Parse(c.text);
        // The path is searched for inside the error text, so the rest of the message can be
        // reworded without touching this test. An input that parsed without an error would fail
        // here too.
        EXPECT_NE(doc.error.find(c.names), std::string::npos) << c.names << ": " << doc.error;
    }
}

// Vertices are compared in order and without a tolerance, by position and colour. That suits
// meshes generated from the same seed, where even a small difference means the shape has changed.
bool SameMesh(const engine::MeshData& a, const engine::MeshData& b) {
    // The size check also keeps the loop below from reading past the end of b.
    if (a.vertices.size() != b.vertices.size() || a.indices != b.indices) {
        return false;
    }
    for (size_t i = 0; i < a.vertices.size(); ++i) {
        if (a.vertices[i].position != b.vertices[i].position || a.vertices[i].color != b.vertices[i].color) {
            return false;
        }
    }
    return true;
}

TEST(LandscapePiecesTest, ForcedTreesKeepTheirSeedsShapeAndTheLinesideTreesAreUnchanged) {
    int pines = 0;
    for (std::uint32_t seed = 0; seed < 12; ++seed) {
        const engine::MeshData pine = models::Pine(seed);
        const engine::MeshData broadleaf = models::Broadleaf(seed);
        EXPECT_FALSE(SameMesh(pine, broadleaf)) << seed;
        // The campaign's trees are the same meshes as before: each is one of its seed's two kinds.
        const engine::MeshData tree = models::Tree(seed);
        // Pine and broadleaf differ for the seed, as checked above, so a tree can match one of
        // them at most and the count of pines is unambiguous.
        const bool isPine = SameMesh(tree, pine);
        EXPECT_TRUE(isPine || SameMesh(tree, broadleaf)) << seed;
        pines += isPine ? 1 : 0;
        for (const engine::MeshData& piece : {models::Rock(seed), models::Cactus(seed)}) {
            // The start value lies far below any real vertex. A piece without vertices keeps it
            // and fails the height check instead of passing unnoticed.
            float top = -1e9f;
            for (const auto& v : piece.vertices) {
                top = std::max(top, v.position.y);
            }
            EXPECT_GT(top, 0.5f) << "stands above the ground, seed " << seed;
        }
    }
    // Together the two bounds demand that twelve seeds give at least one pine and at least one
    // other tree. A Tree that ignored its seed would pass the checks in the loop but fail here.
    EXPECT_GT(pines, 0);
    EXPECT_LT(pines, 12);
}

class ThemesSceneTest : public testing_support::EngineFixture {
protected:
    // The render module is added before a test body runs, so the sky a theme puts up can be read
    // back through render->Sky().
    ThemesSceneTest() : renderer(STEELRAIL_TEST_FONT) {
        render = &engine->AddModule<engine::RenderModule>(renderer);
        gm = engine->CreateObject("GameManager")->AddComponent<GameManager>();
    }
    engine::NullRenderer renderer;
    engine::RenderModule* render = nullptr;
    GameManager* gm = nullptr;
};

TEST_F(ThemesSceneTest, SettingAThemeShowsOnlyItsLandscapeWithItsSkyAndFinishThenStartsTheRace) {
    engine::GameObject* holder = engine->CreateObject("Themes");
    ThemesPathHandler& handler = WorldVisuals::RaceLandscapes(*engine, *holder, kRaceLine);
    ASSERT_EQ(handler._themesInfo.size(), ThemeRecords::Landscapes().size());
    std::vector<std::string> calls;
    engine::GameObject* finish = nullptr;
    // The callbacks stand in for the race. They note their names in one list, so the order between
    // them can be checked, and the finish object is kept to measure its position.
    handler.setFinalPosition = [&](engine::GameObject& at) {
        calls.push_back("finish");
        finish = &at;
    };
    handler.requestToStartRace = [&] {
        calls.push_back("start");
    };
    auto* switches = engine->CreateObject("ThemesManager")->AddComponent<ThemesManager>();
    for (size_t i = 0; i < handler._themesInfo.size(); ++i) {
        engine::GameObject* entry = engine->CreateObject("Entry" + std::to_string(i));
        // Each landscape gets one switch for player 1 and none for player 2. The track changer is
        // null, so the entry object is what tells the lists apart later.
        switches->themeSwitches.push_back({{TrackInfo{nullptr, entry}}, {}});
    }
    Run(1);
    EXPECT_EQ(ThemesPathHandler::Instance(), &handler);

    handler.RequestToSetTheme(3);
    EXPECT_EQ(gm->themesIndex, 3);
    for (size_t i = 0; i < handler._themesInfo.size(); ++i) {
        EXPECT_EQ(handler._themesInfo[i].theme->activeSelf(), i == 3) << i;
    }
    // Index 3 links four things that must stay in step: the record, the scene object, its finish
    // point and its switch list.
    const LandscapeLook& look = ThemeRecords::Landscapes()[3];
    EXPECT_TRUE(Same(render->Sky().gradient.top, look.sky.gradient.top));
    EXPECT_FLOAT_EQ(render->Sky().fog.end, look.sky.fog.end);
    EXPECT_EQ(finish, handler._themesInfo[3].finalPosition.get());
    ASSERT_NE(finish, nullptr);
    // The finish point lies `finish` metres along the race line (past its first 1200 m straight).
    const float along = 1200.0f + glm::length(finish->transform().position() - kRaceLine[1]);
    // The sum 1200 plus the distance from the second point holds for a finish on the second leg. A
    // finish of 1500, for example, lies 300 m past the corner and gives 1200 + 300. A record with
    // a finish below 1200 would need another formula.
    EXPECT_NEAR(along, look.finish, 0.5f);
    // The finish has to be placed before the start is requested, so that the race begins with its
    // end point known.
    EXPECT_EQ(calls, (std::vector<std::string>{"finish", "start"}));
    ASSERT_EQ(switches->trackChangePlayer1.size(), 1u);
    EXPECT_EQ(switches->trackChangePlayer1[0].startCollider.get(),
              switches->themeSwitches[3].player1[0].startCollider.get())
        << "the race throws the switches of the landscape on show";

    // The index 7 is unknown as long as there are at most seven landscapes, 0 to 6. With an eighth
    // record this number has to grow.
    handler.RequestToSetTheme(7);
    EXPECT_EQ(gm->themesIndex, 3) << "an unknown landscape changes nothing";
    EXPECT_TRUE(handler._themesInfo[3].theme->activeSelf());
    // Still two entries: the refused request neither moved the finish nor started the race again.
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ThemesSceneTest, ThemesHandlerShowsTheChosenRacesLandscapeAndLeavesTheOthers) {
    auto* handler = engine->CreateObject("ThemesHandler")->AddComponent<ThemesHandler>();
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* theme = engine->CreateObject("Theme" + std::to_string(i));
        // Theme 0 starts visible and theme 1 hidden, so both kinds of untouched state can be told
        // from a handler that hides or shows everything.
        theme->SetActive(i == 0);
        handler->Themes.emplace_back(theme);
    }
    // The choice is made before the first frame, in which the handler reads it.
    GameManager::pathIndex = 2;
    Run(1);
    EXPECT_TRUE(handler->Themes[2]->activeSelf());
    EXPECT_TRUE(handler->Themes[0]->activeSelf()) << "the others keep their state";
    EXPECT_FALSE(handler->Themes[1]->activeSelf());
}

TEST_F(ThemesSceneTest, AMenuBackdropShowsWithItsWeatherAndSky) {
    const auto& backdrops = ThemeRecords::Backdrops();
    ASSERT_GE(backdrops.size(), 3u);
    std::vector<EnvironmentInfo> infos;
    for (int i = 0; i < static_cast<int>(backdrops.size()); ++i) {
        infos.push_back(WorldVisuals::MenuBackdrop(*engine, nullptr, i));
        // This has to be an ASSERT, since the next line goes through the reference.
        ASSERT_TRUE(infos.back().environmentObject);
        EXPECT_FALSE(infos.back().environmentObject->activeSelf()) << "built hidden";
        // Whether a particle object exists must agree with the record: there is none for the
        // effect "none" and one for every other value.
        EXPECT_EQ(static_cast<bool>(infos.back().particleEffect),
                  backdrops[static_cast<size_t>(i)].effect != "none");
    }
    // An index past the end gives back an info without an object, so a caller can test
    // environmentObject before using it.
    EXPECT_FALSE(WorldVisuals::MenuBackdrop(*engine, nullptr, 99).environmentObject);
    const size_t snowy = 1;
    // The backdrop is picked by its place in the records, so this guard reports a reordering
    // clearly before the weather is checked.
    ASSERT_EQ(backdrops[snowy].effect, "snow");
    infos[snowy].Enable(*engine);
    EXPECT_TRUE(infos[snowy].environmentObject->activeSelf());
    EXPECT_TRUE(infos[snowy].particleEffect->activeSelf());
    // The sky is found in two steps: the backdrop names a landscape by index, and that landscape's
    // record holds the sky.
    const LandscapeLook& look = ThemeRecords::Landscapes()[static_cast<size_t>(backdrops[snowy].landscape)];
    EXPECT_TRUE(Same(render->Sky().gradient.horizon, look.sky.gradient.horizon));
}

// Race switch lists -------------------------------------------------------------------------------

class RaceSwitchListsTest : public testing_support::EngineFixture {
protected:
    // The run kind is chosen before the managers are created, so they start up in a race. The
    // static mode flags this changes are put back in TearDown.
    void SetUp() override {
        levelManager::LevelMode = false;
        RunPolicy::Choose(*engine, RunKind::Race);
        gpm = engine->CreateObject("GamePlayManager")->AddComponent<GamePlayManager>();
        themes = engine->CreateObject("Themes")->AddComponent<ThemesManager>();
        for (int t = 0; t < 2; ++t) {
            RaceSwitchLists lists;
            // Each landscape gets two switches for player 1 and one for player 2. The names carry
            // the indexes, so "T1-P0" is the first switch of player 1 in landscape 1.
            for (int i = 0; i < 2; ++i) {
                lists.player1.push_back(Switch("T" + std::to_string(t) + "-P" + std::to_string(i)));
            }
            lists.player2.push_back(Switch("T" + std::to_string(t) + "-O0"));
            themes->themeSwitches.push_back(lists);
        }
    }
    void TearDown() override {
        GlobalVariables::isMultiPlayerMode = false;
        levelManager::LevelMode = true;
    }
    // Builds a switch with the parts the tests touch: a handler with a current and a new track,
    // and an entry object. The entry is a child of the switch but can be shown or hidden without
    // it.
    TrackInfo Switch(const std::string& name) {
        engine::GameObject* sw = engine->CreateObject(name);
        auto* handler = sw->AddComponent<TrackChangeHandler>();
        handler->_CurrentTrack = engine->CreateObject("Current", &sw->transform());
        handler->_NewTrack = engine->CreateObject("New", &sw->transform());
        return {handler, engine->CreateObject("Entry", &sw->transform())};
    }
    GamePlayManager* gpm = nullptr;
    ThemesManager* themes = nullptr;
};

TEST_F(RaceSwitchListsTest, TheChosenLandscapesSwitchesAreTheOnesShownAndThrown) {
    themes->UseSwitchesOfTheme(1);
    const RaceSwitchLists& chosen = themes->themeSwitches[1];
    const RaceSwitchLists& other = themes->themeSwitches[0];
    // The sizes are asserted before the elements are read. Comparing the handler pointers then
    // shows that the lists refer to the same switches in the scene, not to new ones.
    ASSERT_EQ(themes->trackChangePlayer1.size(), 2u);
    EXPECT_EQ(themes->trackChangePlayer1[0].trackChanger.get(), chosen.player1[0].trackChanger.get());
    EXPECT_EQ(themes->trackChangePlayer2[0].trackChanger.get(), chosen.player2[0].trackChanger.get());
    for (const auto* list : {&other.player1, &other.player2}) {
        for (const TrackInfo& info : *list) {
            EXPECT_FALSE(info.startCollider->activeSelf()) << "a hidden landscape's entries stay dark";
        }
    }
    EXPECT_TRUE(chosen.player1[1].startCollider->activeSelf());

    gpm->mDirectionToChange = eDIRECTION_TO_CHANGE::Left;
    // The direction change works on the lists in use at that moment, so the first switch of
    // landscape 1 diverges while its counterpart in landscape 0 stays as it was.
    gpm->CalculateDirectionChange(eDIRECTION_TO_CHANGE::Left, false);
    EXPECT_TRUE(chosen.player1[0].trackChanger->IsDiverging());
    EXPECT_FALSE(other.player1[0].trackChanger->IsDiverging());

    // Back to the first landscape: its entries come back, the second's go.
    themes->UseSwitchesOfTheme(0);
    EXPECT_TRUE(other.player1[0].startCollider->activeSelf());
    EXPECT_FALSE(chosen.player2[0].startCollider->activeSelf());
    EXPECT_EQ(themes->trackChangePlayer1[0].trackChanger.get(), other.player1[0].trackChanger.get());

    // There are two lists, so 5 is out of range. Landscape 0, chosen just before, has to stay in
    // use.
    themes->UseSwitchesOfTheme(5);
    EXPECT_EQ(themes->trackChangePlayer1[0].trackChanger.get(), other.player1[0].trackChanger.get())
        << "an unknown landscape keeps the lists";
}

// Baked light -----------------------------------------------------------------------------------

class LightMapTest : public testing_support::EngineFixture {};

TEST_F(LightMapTest, ScenerySwitchedInLaterTakesItsLandscapesLightAfterTheScenesOwn) {
    const auto& looks = ThemeRecords::Landscapes();
    ThemesInfo first = WorldVisuals::RaceLandscape(*engine, nullptr, looks[2], kRaceLine, 1);
    ThemesInfo second = WorldVisuals::RaceLandscape(*engine, nullptr, looks[3], kRaceLine, 2);
    Run(1);
    // Scenery is recognised by its Tiling among the direct children; the ground has none and is
    // left out. A child with a Tiling must also have a MeshRenderer, because the callers use the
    // pointer unchecked.
    auto sceneryOf = [](engine::GameObject& landscape) {
        std::vector<engine::MeshRenderer*> out;
        for (engine::Transform* child : landscape.transform().children()) {
            if (child->gameObject().GetComponent<Tiling>()) {
                out.push_back(child->gameObject().GetComponent<engine::MeshRenderer>());
            }
        }
        return out;
    };
    const auto firstScenery = sceneryOf(*first.theme);
    // An empty list would let the loops below pass without checking anything.
    ASSERT_FALSE(firstScenery.empty());
    for (auto* r : firstScenery) {
        ASSERT_EQ(r->material.color, glm::vec4(1.0f)) << "hidden scenery is not lit yet";
    }

    first.theme->SetActive(true);
    Run(1);
    // The scenery starts out white, so after lighting its colour equals the tint itself: 1 times
    // the tint in each channel.
    const glm::vec3 tint = looks[2].lightTint;
    for (auto* r : firstScenery) {
        EXPECT_TRUE(Same(glm::vec3(r->material.color), tint));
        // The scene had no light maps before, so the first landscape's map takes index 0.
        EXPECT_EQ(r->gameObject().GetComponent<Tiling>()->LightMapIndexNumber, 0);
    }
    auto* ground = first.theme->transform().Find("Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->gameObject().GetComponent<engine::MeshRenderer>()->material.color, glm::vec4(1.0f))
        << "the ground keeps its record's colours";

    second.theme->SetActive(true);
    Run(1);
    const auto* settings = engine->FindObjectOfType<LightmapSettings>();
    ASSERT_NE(settings, nullptr);
    // One map came from each landscape. The second was added behind the first, so its own index 0
    // becomes 1 + 0 = 1 in the scene.
    ASSERT_EQ(settings->lightmaps.size(), 2u);
    EXPECT_TRUE(Same(settings->lightmaps[1].tint, looks[3].lightTint));
    for (auto* r : sceneryOf(*second.theme)) {
        EXPECT_EQ(r->gameObject().GetComponent<Tiling>()->LightMapIndexNumber, 1)
            << "indexes count on from the maps the scene already had";
        EXPECT_TRUE(Same(glm::vec3(r->material.color), looks[3].lightTint));
    }
    // Checked again after the second landscape is shown, because replacing the list or shifting
    // its indexes would have changed scenery that was already lit.
    for (auto* r : firstScenery) {
        EXPECT_TRUE(Same(glm::vec3(r->material.color), tint)) << "the first landscape keeps its light";
    }
}

TEST_F(LightMapTest, WithoutRenderersTheScenesLightMapsStayAsTheyWere) {
    LightmapSettings& settings = LightmapSettings::Of(*engine);
    settings.lightmaps.push_back({glm::vec3(0.5f), 0.0f});
    engine::GameObject* o = engine->CreateObject("Baked");
    // The object stays inactive until the script's map list is filled, so that switching it on
    // finds the data in place.
    o->SetActive(false);
    auto* script = o->AddComponent<LightMapScript>();
    script->J_Lightmap.push_back({glm::vec3(2.0f), 0.3f});
    o->SetActive(true);
    Run(1);
    // The script brings a map but no renderer records, so its map is not added, and the tint of
    // 0.5 already there is not overwritten by 2.0.
    ASSERT_EQ(settings.lightmaps.size(), 1u);
    EXPECT_TRUE(Same(settings.lightmaps[0].tint, glm::vec3(0.5f)));
}

TEST_F(LightMapTest, RecordsAreCollectedFromTilingsOnlyWhileFillDataIsSet) {
    engine::GameObject* root = engine->CreateObject("Baked");
    root->SetActive(false);
    engine::GameObject* tree = engine->CreateObject("Tree", &root->transform());
    tree->AddComponent<engine::MeshRenderer>();
    auto* tiling = tree->AddComponent<Tiling>();
    // The index and offset differ from zero and from each other, so a record left at its defaults
    // or filled from the wrong field would show up below.
    tiling->LightMapIndexNumber = 2;
    tiling->LightMapOffset = {0.5f, 0.5f, 0.25f, 0.0f};
    engine::GameObject* plain = engine->CreateObject("Plain", &root->transform());
    plain->AddComponent<engine::MeshRenderer>();
    auto* script = root->AddComponent<LightMapScript>();

    script->CollectTilings();
    EXPECT_TRUE(script->J_renderer.empty()) << "FillData not set";
    // The flag works once: the call that collects the records also clears it, and it must be set
    // again before another collection.
    script->FillData = true;
    script->CollectTilings();
    EXPECT_FALSE(script->FillData);
    ASSERT_EQ(script->J_renderer.size(), 1u) << "only renderers with a Tiling are light-mapped";
    EXPECT_EQ(script->J_renderer[0].lightmapIndex, 2);
    EXPECT_EQ(script->J_renderer[0].lightmapOffsetScale, glm::vec4(0.5f, 0.5f, 0.25f, 0.0f));
}

} // namespace
