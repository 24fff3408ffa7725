// Sky volumes: in the endless mode each one lays the next section, in a campaign level it puts up
// the sky of the section last laid.

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "support/fixture.h"
#include "world/level_manager.h"
#include "world/pattern_manager.h"
#include "world/route_marker.h"
#include "world/sky_box_controller.h"
#include "world/track_builder.h"
#include "world/train_factory.h"

namespace {

// The fixture gives the tests a chain of three sections, two colliders to send into a volume, and
// a way to read whether a volume is armed. OnTriggerEnter is called directly, so no train has to
// move.
class SkyBoxTest : public testing_support::EngineFixture {
protected:
    SkyBoxTest() {
        patterns = engine->CreateObject("Track")->AddComponent<PatternManager>();
        patterns->PatternsGeneration = ePATTERN_GENERATION::Queue;
        patterns->skyboxes = {"day", "evening", "day"};
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* root =
                engine->CreateObject("Section" + std::to_string(i), &patterns->transform());
            auto* section = root->AddComponent<PatternScript>();
            engine::GameObject* head = engine->CreateObject("Head", &root->transform());
            // The head sits 100 along z, the same as routeLength, so a section laid behind this
            // one moves on by 100 both in the scene and in route distance. The expected 100 and
            // 200 below rest on these two values agreeing.
            head->transform().localPosition = {0.0f, 0.0f, 100.0f};
            section->head = head;
            section->routeLength = 100.0;
            patterns->Patterns.emplace_back(section);
        }
        // Section 0 is the start of the chain. With its route start at 0, laying sections 1 and 2
        // gives them the starts 100 and 200.
        patterns->Pattern(0)->routeStart = 0.0;
        engine::GameObject* train = engine->CreateObject("Player-0");
        // The tag is on the parent while the collider is on a child, so passing trainCollider
        // covers a hit by a part of the train that does not carry the tag itself.
        train->tag = "TrainDriver";
        trainCollider =
            engine->CreateObject("Engine", &train->transform())->AddComponent<engine::BoxCollider>();
        engine::GameObject* bird = engine->CreateObject("Bird");
        strayCollider = bird->AddComponent<engine::BoxCollider>();
    }
    // LevelMode is static and outlives the fixture, so a test that cleared it would change the
    // mode for whichever test runs next.
    ~SkyBoxTest() override { levelManager::LevelMode = true; }

    /// A sky volume on section 0.
    SkyBoxController* Volume(const std::string& name) {
        engine::GameObject* o = engine->CreateObject(name, &patterns->Pattern(0)->transform());
        o->AddComponent<engine::BoxCollider>();
        return o->AddComponent<SkyBoxController>();
    }
    // Whether a volume is armed is read from its box collider: a volume that has done its work
    // switches the collider off, and being laid again switches it on. The object must have a
    // BoxCollider, as the result of GetComponent is not checked.
    static bool Armed(SkyBoxController* volume) {
        return volume->gameObject().GetComponent<engine::BoxCollider>()->enabled();
    }

    PatternManager* patterns = nullptr;
    engine::BoxCollider* trainCollider = nullptr;
    engine::BoxCollider* strayCollider = nullptr;
};

TEST_F(SkyBoxTest, EachVolumeInAnEndlessSectionLaysTheNextSectionOnce) {
    levelManager::LevelMode = false;
    SkyBoxController* first = Volume("Sky-A");
    SkyBoxController* second = Volume("Sky-B");

    // The stray collider goes first, while the volume is still armed. This shows that a wrong
    // collider neither lays a section nor uses up the volume.
    first->OnTriggerEnter(*strayCollider);
    EXPECT_EQ(patterns->sectionsLaid, 0) << "only the train counts";
    EXPECT_TRUE(Armed(first));

    first->OnTriggerEnter(*trainCollider);
    EXPECT_FALSE(Armed(first));
    EXPECT_EQ(patterns->sectionsLaid, 1);
    EXPECT_FLOAT_EQ(patterns->Pattern(1)->transform().position().z, 100.0f);

    // Both volumes are on section 0, yet the second lays section 2 behind section 1: 0 + 100 + 100
    // = 200. The chain moves on from the section last laid, not from the one that holds the
    // volume.
    second->OnTriggerEnter(*trainCollider);
    EXPECT_EQ(patterns->sectionsLaid, 2) << "a second volume advances the chain again";
    EXPECT_FLOAT_EQ(patterns->Pattern(2)->transform().position().z, 200.0f);
    EXPECT_DOUBLE_EQ(patterns->Pattern(2)->routeStart, 200.0);
}

TEST_F(SkyBoxTest, InACampaignLevelItPutsUpTheSkyAndFogOfTheLastLaidSection) {
    levelManager::LevelMode = true;
    auto* levels = patterns->gameObject().AddComponent<levelManager>();
    // The frame runs before the lists are filled and before laidBefore is read, so sections laid
    // during that frame are not counted against the volume.
    Run(1);
    levels->skyboxes = {"day", "evening"};
    levels->FogColors = {glm::vec3(0.1f), glm::vec3(0.6f, 0.4f, 0.3f)};
    // The number indexes both lists: 1 picks "evening" and the second fog colour. Starting from
    // "day" makes the change visible.
    levels->mydataNum = 1;
    patterns->currentSky = "day";
    const int laidBefore = patterns->sectionsLaid;

    SkyBoxController* volume = Volume("Sky");
    volume->OnTriggerEnter(*trainCollider);
    EXPECT_EQ(patterns->currentSky, "evening");
    EXPECT_EQ(patterns->fogColor, glm::vec3(0.6f, 0.4f, 0.3f));
    EXPECT_EQ(patterns->sectionsLaid, laidBefore) << "a campaign lays its sections itself";
    EXPECT_FALSE(Armed(volume));
}

TEST_F(SkyBoxTest, InACampaignLevelWithoutALevelManagerItOnlyDisablesItself) {
    levelManager::LevelMode = true;
    patterns->currentSky = "day";
    SkyBoxController* volume = Volume("Sky");
    volume->OnTriggerEnter(*trainCollider);
    EXPECT_FALSE(Armed(volume));
    EXPECT_EQ(patterns->currentSky, "day");
    EXPECT_EQ(patterns->sectionsLaid, 0);
}

TEST_F(SkyBoxTest, ASkyVolumeLaidAgainFurtherOnIsArmedForTheSecondPass) {
    levelManager::LevelMode = true;
    SkyBoxController* volume = Volume("Sky");
    volume->OnTriggerEnter(*trainCollider);
    Run(2);
    EXPECT_FALSE(Armed(volume)) << "still the same pass";
    // Section 2 was not laid in this test, so its start is set by hand. Section 0 then goes behind
    // it, further along the route than its first start at 0, and that is what makes this a new
    // pass.
    patterns->Pattern(2)->routeStart = 200.0;
    patterns->Pattern(0)->LayAfter(*patterns->Pattern(2)); // a level lays section 0 once more
    Run(1);
    EXPECT_TRUE(Armed(volume));
}

/// The sky volumes a built section carries, and the route distance of each.
struct SkyVolumes {
    // The two vectors run in parallel: at[i] is the route distance of volumes[i].
    std::vector<SkyBoxController*> volumes;
    std::vector<double> at;
};

SkyVolumes SkyVolumesOf(const TrackBuilder::BuiltSection& section) {
    SkyVolumes found;
    for (SkyBoxController* v : section.root->GetComponentsInChildren<SkyBoxController>(true)) {
        found.volumes.push_back(v);
        // The marker must be on the same object as the controller, since the pointer is used
        // without a check.
        found.at.push_back(v->gameObject().GetComponent<RouteMarker>()->routeDistance);
    }
    return found;
}

TEST_F(SkyBoxTest, EverySectionOutsideTheCampaignAdvancesTheChainThroughItsOneSkyVolume) {
    // The mode has to be set before Build. The same call gives a disarmed sky volume that is
    // itself the generator here, and in a campaign an armed one beside a separate
    // PatternController.
    levelManager::LevelMode = false;
    TrackBuilder builder(*engine);
    for (int i = 0; i < TrackBuilder::SectionCount(); ++i) {
        SCOPED_TRACE(i);
        const TrackBuilder::BuiltSection section = builder.Build(i, engine::TrackPose{}, nullptr);
        const SkyVolumes sky = SkyVolumesOf(section);
        ASSERT_EQ(sky.volumes.size(), 1u) << "a second would lay a second section per pass";
        EXPECT_EQ(&sky.volumes[0]->gameObject(), section.pattern->nextPatternGenerate.get());
        EXPECT_TRUE(section.root->GetComponentsInChildren<PatternController>(true).empty());
        EXPECT_FALSE(Armed(sky.volumes[0])) << "armed only once its section is laid ahead";
    }
}

TEST_F(SkyBoxTest, EveryCampaignSectionPutsUpItsSkyBeforeItLaysTheNext) {
    levelManager::LevelMode = true;
    // The longest model sets the bound, so the distance checked below holds for shorter trains as
    // well.
    float longestTrain = 0.0f;
    for (const TrainModel& model : TrainFactory::Models()) {
        longestTrain = std::max(longestTrain, TrainFactory::TotalLength(model));
    }
    TrackBuilder builder(*engine);
    for (int i = 0; i < TrackBuilder::SectionCount(); ++i) {
        SCOPED_TRACE(i);
        const TrackBuilder::BuiltSection section = builder.Build(i, engine::TrackPose{}, nullptr);
        const SkyVolumes sky = SkyVolumesOf(section);
        ASSERT_EQ(sky.volumes.size(), 1u);
        EXPECT_TRUE(Armed(sky.volumes[0]));
        ASSERT_TRUE(section.pattern->nextPatternGenerate);
        EXPECT_TRUE(section.pattern->nextPatternGenerate->GetComponent<PatternController>());
        const double generatorAt =
            section.pattern->nextPatternGenerate->GetComponent<RouteMarker>()->routeDistance;
        engine::Transform* start = section.root->transform().Find("PatternStart");
        ASSERT_NE(start, nullptr);
        // Every carriage passing the start volume puts up the endless chain's sky again.
        EXPECT_GT(sky.at[0], start->gameObject().GetComponent<RouteMarker>()->routeDistance + longestTrain)
            << "the whole train is past the start volume";
        // With a start volume at 10 and a longest train of 80, the sky volume must lie beyond 90
        // and before the generator. Past the generator, the section last laid would be the next
        // one, and its sky would go up too early.
        EXPECT_LT(sky.at[0], generatorAt) << "while the section is still the last laid";
    }
}

} // namespace
