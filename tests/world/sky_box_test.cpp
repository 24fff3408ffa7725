// Sky volumes: in the endless mode each one lays the next section, in a campaign level it puts up
// the sky of the section last laid.

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "support/fixture.h"
#include "world/level_manager.h"
#include "world/pattern_manager.h"
#include "world/sky_box_controller.h"

namespace {

class SkyBoxTest : public testing_support::EngineFixture {
protected:
    SkyBoxTest() {
        PatternManager::ResetStatics();
        patterns = engine->CreateObject("Track")->AddComponent<PatternManager>();
        patterns->PatternsGeneration = ePATTERN_GENERATION::Queue;
        patterns->skyboxes = {"day", "evening", "day"};
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* root =
                engine->CreateObject("Section" + std::to_string(i), &patterns->transform());
            auto* section = root->AddComponent<PatternScript>();
            engine::GameObject* head = engine->CreateObject("Head", &root->transform());
            head->transform().localPosition = {0.0f, 0.0f, 100.0f};
            section->head = head;
            section->routeLength = 100.0;
            patterns->Patterns.emplace_back(section);
        }
        patterns->Pattern(0)->routeStart = 0.0;
        engine::GameObject* train = engine->CreateObject("Player-0");
        train->tag = "TrainDriver";
        trainCollider =
            engine->CreateObject("Engine", &train->transform())->AddComponent<engine::BoxCollider>();
        engine::GameObject* bird = engine->CreateObject("Bird");
        strayCollider = bird->AddComponent<engine::BoxCollider>();
    }
    ~SkyBoxTest() override { levelManager::LevelMode = true; }

    /// A sky volume on section 0.
    SkyBoxController* Volume(const std::string& name) {
        engine::GameObject* o = engine->CreateObject(name, &patterns->Pattern(0)->transform());
        o->AddComponent<engine::BoxCollider>();
        return o->AddComponent<SkyBoxController>();
    }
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

    first->OnTriggerEnter(*strayCollider);
    EXPECT_EQ(patterns->sectionsLaid, 0) << "only the train counts";
    EXPECT_TRUE(Armed(first));

    first->OnTriggerEnter(*trainCollider);
    EXPECT_FALSE(Armed(first));
    EXPECT_EQ(patterns->sectionsLaid, 1);
    EXPECT_FLOAT_EQ(patterns->Pattern(1)->transform().position().z, 100.0f);

    second->OnTriggerEnter(*trainCollider);
    EXPECT_EQ(patterns->sectionsLaid, 2) << "a second volume advances the chain again";
    EXPECT_FLOAT_EQ(patterns->Pattern(2)->transform().position().z, 200.0f);
    EXPECT_DOUBLE_EQ(patterns->Pattern(2)->routeStart, 200.0);
}

TEST_F(SkyBoxTest, InACampaignLevelItPutsUpTheSkyAndFogOfTheLastLaidSection) {
    levelManager::LevelMode = true;
    auto* levels = patterns->gameObject().AddComponent<levelManager>();
    Run(1);
    levels->skyboxes = {"day", "evening"};
    levels->FogColors = {glm::vec3(0.1f), glm::vec3(0.6f, 0.4f, 0.3f)};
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

} // namespace
