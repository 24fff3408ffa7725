/*
 * Builds trackside features from JSON descriptions onto a real track section and checks the
 * trigger volumes, the records kept by the section's pattern and the links between them. Several
 * tests go on to fire a trigger by hand and run the engine, to see that trains, cars and barriers
 * respond. The section may hold features of its own, so the tests count volumes before and after a
 * build and take the last entry as the new one. Positions are measured along the section's
 * straight opening stretch.
 */
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/anim/animator.h"
#include "engine/render/mesh_renderer.h"
#include "traffic_fixture.h"
#include "world/ai_way_point_movement.h"
#include "world/characters.h"
#include "world/line_features.h"
#include "world/pattern_manager.h"
#include "world/track_builder.h"
#include "world/trackside.h"
#include "world/train_collision_handler.h"
#include "world/trigger_properties_for_train.h"

namespace {

using testing_support::TrafficFixture;

class LineFeaturesTest : public TrafficFixture {
protected:
    // Section 0 runs straight for its first 300 m, where the features go.
    LineFeaturesTest() : builder(*engine), section(builder.Build(0, engine::TrackPose{}, nullptr)) {}

    /// The objects directly under the section root whose trigger has this kind.
    std::vector<engine::GameObject*> VolumesOf(eTRIGGER_STATE kind) const {
        std::vector<engine::GameObject*> out;
        for (TriggerPropertiesForTrain* t :
             section.root->GetComponentsInChildren<TriggerPropertiesForTrain>(true)) {
            if (t->mTriggerState == kind) {
                out.push_back(&t->gameObject());
            }
        }
        // Entries keep the order of the search through the section, and the tests rely on the
        // volume built last being at the back.
        return out;
    }
    /// Distance along the line of a volume from the section's start (the line is straight there).
    double Along(engine::GameObject* o) const {
        // Projects the offset from the section's start onto the direction of the line there. This
        // equals the distance along the track only while the track is straight.
        return glm::dot(o->transform().position() - TrackBuilder::PoseAlong(section, 0.0).position,
                        TrackBuilder::PoseAlong(section, 0.0).tangent);
    }

    // Declared before the section because members are initialised in this order and the section is
    // built by the builder.
    TrackBuilder builder;
    TrackBuilder::BuiltSection section;
};

TEST_F(LineFeaturesTest, SignalFeatureRegistersItsTrainAndWiresEveryVolume) {
    ASSERT_TRUE(section.root);
    ASSERT_GT(section.length, 300.0);
    const size_t trains = section.pattern->_AIWayPointMovement.size();
    const size_t signals = section.pattern->_AISignalHandler.size();
    const auto before = [&](eTRIGGER_STATE k) {
        return VolumesOf(k).size();
    };
    const size_t alerts = before(eTRIGGER_STATE::TrainSignalAlert);
    const size_t exits = before(eTRIGGER_STATE::TrainSignalAlertExit);
    const size_t starts = before(eTRIGGER_STATE::AITrainStart);

    LineFeatures::Build(builder, section, {{"kind", "signal"}, {"at", 280}, {"style", "lamp"}});

    ASSERT_EQ(section.pattern->_AIWayPointMovement.size(), trains + 1);
    ASSERT_EQ(section.pattern->_AISignalHandler.size(), signals + 1);
    ASSERT_EQ(VolumesOf(eTRIGGER_STATE::TrainSignalAlert).size(), alerts + 1);
    ASSERT_EQ(VolumesOf(eTRIGGER_STATE::TrainSignalAlertExit).size(), exits + 1);
    ASSERT_EQ(VolumesOf(eTRIGGER_STATE::AITrainStart).size(), starts + 1);

    TrainSignalHandler* signal = section.pattern->_AISignalHandler.back().get();
    AIWayPointMovement* ai = section.pattern->_AIWayPointMovement.back().get();
    engine::GameObject* approach = VolumesOf(eTRIGGER_STATE::TrainSignalAlert).back();
    engine::GameObject* exitVolume = VolumesOf(eTRIGGER_STATE::TrainSignalAlertExit).back();
    engine::GameObject* start = VolumesOf(eTRIGGER_STATE::AITrainStart).back();
    // The signal handler sits on the approach volume itself, so the object the player's train
    // enters is also the one that knows the signal.
    EXPECT_EQ(&signal->gameObject(), approach);
    EXPECT_EQ(signal->_trainAlertExitCollider.get(), exitVolume->GetComponent<engine::BoxCollider>());
    EXPECT_EQ(signal->_trainAlertEntryCollider.get(), approach->GetComponent<engine::BoxCollider>());
    // The link runs both ways: the signal holds the other train's collider, and the handler on
    // that collider leads back to the same signal.
    ASSERT_TRUE(signal->AISignalCollider);
    EXPECT_EQ(signal->AISignalCollider->gameObject()
                  .GetComponent<AITrainSignalHandler>()
                  ->_trainSignalHandler.get(),
              signal);
    EXPECT_EQ(start->GetComponent<TrainAIEnableOnTrigger>()->_TrainAIScript.get(), ai);
    // With the feature at 280 m, the approach volume is centred 150 m before it, the exit at the
    // feature and the start volume 250 m before it.
    EXPECT_NEAR(Along(approach), 130.0, 0.5);
    EXPECT_NEAR(Along(exitVolume), 280.0, 0.5);
    EXPECT_NEAR(Along(start), 30.0, 0.5);
    ASSERT_TRUE(signal->mg_signalRed);
    EXPECT_EQ(signal->mg_signalRed->transform().childCount(), 1);

    // A crash finds the train through its collider's parent.
    auto* hull = ai->gameObject().GetComponentInChildren<engine::BoxCollider>();
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->gameObject().tag, "Obstacle");
    EXPECT_EQ(hull->gameObject().transform().parent()->gameObject().GetComponent<AIWayPointMovement>(), ai);

    // Started as the player passes the start volume, the other train clears the signal after
    // some seconds, with its tail off the player's line by then.
    Run(1);
    signal->SetSignalToRed();
    start->GetComponent<TrainAIEnableOnTrigger>()->OnTriggerToEnableAIMovement();
    double waited = 0.0;
    // Looks every quarter of a second, and the 60 second cap ends the test if the signal never
    // clears.
    while (signal->mCurrentSignal == e_TRAIN_SIGNAL::Red && waited < 60.0) {
        RunFor(0.25);
        waited += 0.25;
    }
    EXPECT_EQ(signal->mCurrentSignal, e_TRAIN_SIGNAL::Green);
    // The window has two sides: the player must really have to wait, but not for longer than half
    // a minute.
    EXPECT_GT(waited, 15.0);
    EXPECT_LT(waited, 30.0);
    // Once the signal is green the exit volume is switched off. The reset below has to switch it
    // on again, or the next pass would run without it.
    EXPECT_FALSE(exitVolume->GetComponent<engine::BoxCollider>()->enabled());
    const engine::TrackPose crossing = TrackBuilder::PoseAlong(section, 320.0);
    const glm::vec3 tail = ai->transform().TransformPoint({0.0f, 0.0f, -29.5f});
    // The dot product with the line's sideways axis gives the tail's distance to that side, so the
    // whole train has to be more than 3 m clear.
    EXPECT_GT(glm::dot(tail - crossing.position, crossing.rotation * glm::vec3(1, 0, 0)), 3.0f);

    // The section comes round again: the train waits at its start and the signal is dark.
    section.pattern->ResetForReuse();
    // Reuse has to undo everything the run changed: the train's start flag, the signal's colour
    // and the exit collider.
    EXPECT_FALSE(ai->mb_IsStart);
    EXPECT_EQ(signal->mCurrentSignal, e_TRAIN_SIGNAL::Red);
    EXPECT_TRUE(exitVolume->GetComponent<engine::BoxCollider>()->enabled());
}

TEST_F(LineFeaturesTest, EachKindLaysItsVolumesAndRecords) {
    struct Case {
        nlohmann::json desc;
        // How many volumes of each kind the feature adds, not how many the section holds.
        std::map<eTRIGGER_STATE, int> volumes;
    };
    const Case cases[] = {
        {{{"kind", "road_crossing"}, {"at", 280}},
         {{eTRIGGER_STATE::Horn, 1}, {eTRIGGER_STATE::HornGateClose, 1}, {eTRIGGER_STATE::AICarStart, 1}}},
        {{{"kind", "pedestrian_crossing"}, {"at", 280}}, {{eTRIGGER_STATE::Horn, 1}}},
        {{{"kind", "tunnel"}, {"from", 100}, {"to", 250}},
         {{eTRIGGER_STATE::TunnelStaticCameraEntry, 1}, {eTRIGGER_STATE::TunnelStaticCameraExit, 1}}},
        {{{"kind", "camera_spot"}, {"at", 120}},
         {{eTRIGGER_STATE::StaticCameraEntry, 1}, {eTRIGGER_STATE::StaticCameraExit, 1}}},
    };
    for (const Case& c : cases) {
        std::map<eTRIGGER_STATE, size_t> before;
        for (const auto& [kind, n] : c.volumes) {
            // Counted anew for each case, since all the features are built onto the same section
            // and kinds such as Horn occur in more than one.
            before[kind] = VolumesOf(kind).size();
        }
        LineFeatures::Build(builder, section, c.desc);
        for (const auto& [kind, n] : c.volumes) {
            EXPECT_EQ(VolumesOf(kind).size(), before[kind] + static_cast<size_t>(n))
                << c.desc.dump() << " kind " << static_cast<int>(kind);
        }
    }
    ASSERT_FALSE(section.pattern->_RoadCrossingInfo.empty());
    const RoadCrossingInfo& road = section.pattern->_RoadCrossingInfo.back();
    ASSERT_TRUE(road.hornCollider);
    EXPECT_EQ(road.hornCollider->GetComponent<TriggerPropertiesForTrain>()->mTriggerState,
              eTRIGGER_STATE::Horn);
    ASSERT_TRUE(road.onTrigger);
    ASSERT_EQ(road.onTrigger->_ArrayOfGameObjects.size(), 2u);
    for (auto& arm : road.onTrigger->_ArrayOfGameObjects) {
        // 310 degrees is -50 wrapped into the positive range: the arms start raised and turn to 0
        // when they come down.
        EXPECT_NEAR(arm->transform().localEulerAngles().x, 310.0f, 0.01f);
    }
    ASSERT_FALSE(section.pattern->_CrowdCrossingInfo.empty());
    EXPECT_TRUE(section.pattern->_CrowdCrossingInfo.back().hornCollider);

    // The crossing's horn zone reaches from 200 m to 40 m before the road.
    engine::BoxCollider* hornBox = road.hornCollider->GetComponent<engine::BoxCollider>();
    // For a road at 280 m the zone runs from 80 m to 240 m. Its length is 240 - 80 = 160, and its
    // centre (80 + 240) / 2 happens to be 160 as well.
    EXPECT_NEAR(hornBox->size.z, 160.0f, 0.01f);
    EXPECT_NEAR(Along(road.hornCollider.get()), 160.0, 0.5);

    // The camera spot hands the camera a place beside the line, above it.
    auto spots = VolumesOf(eTRIGGER_STATE::StaticCameraEntry);
    auto* spot = spots.back()->GetComponent<TrainStaticCamera>();
    ASSERT_TRUE(spot && spot->_staticCameraTransform);
    EXPECT_NEAR(spot->_staticCameraTransform->transform().position().y -
                    spots.back()->transform().position().y,
                6.0f, 0.01f);

    // The cars wait for the train, then set off; the barriers come down once.
    auto* starter = VolumesOf(eTRIGGER_STATE::AICarStart).back()->GetComponent<TrainAIEnableOnTrigger>();
    ASSERT_GE(starter->_CarsAIScript.size(), 2u);
    RoadVehiclePath* car = starter->_CarsAIScript.front().get();
    const glm::vec3 parked = car->transform().position();
    // A second passes without the trigger to show that the cars do not set off by themselves.
    RunFor(1.0);
    EXPECT_EQ(car->transform().position(), parked);
    starter->OnTriggerToEnableAIMovement();
    RunFor(1.0);
    EXPECT_GT(glm::distance(car->transform().position(), parked), 5.0f);
    // The barriers have a trigger of their own, apart from the one that starts the cars, so each
    // is fired separately here.
    road.onTrigger->OnTriggered();
    RunFor(1.2);
    for (auto& arm : road.onTrigger->_ArrayOfGameObjects) {
        EXPECT_NEAR(arm->transform().localEulerAngles().x, 0.0f, 0.5f);
    }
}

TEST_F(LineFeaturesTest, UnknownKindIsSkipped) {
    // An unknown kind must neither fail nor leave a half-built object under the section root.
    const size_t children = section.root->transform().children().size();
    LineFeatures::Build(builder, section, {{"kind", "volcano"}, {"at", 100}});
    EXPECT_EQ(section.root->transform().children().size(), children);
}

TEST_F(LineFeaturesTest, PassengersGetAPoseByVariantOnAnAnimatedChild) {
    std::vector<std::string> states;
    for (int variant = 0; variant < 4; ++variant) {
        engine::GameObject* p = engine->CreateObject("Passenger");
        // The passenger starts with a mesh on its own object. Decorating hides that one and shows
        // a mesh on a new child instead, since the animator moves children and not the root.
        p->AddComponent<engine::MeshRenderer>();
        LineFeatures::DecoratePassenger(*p, variant);
        auto* s = p->GetComponent<CharacterAnimSelector>();
        ASSERT_NE(s, nullptr);
        ASSERT_NE(p->GetComponent<engine::Animator>(), nullptr);
        EXPECT_FALSE(p->GetComponent<engine::MeshRenderer>()->enabled());
        ASSERT_EQ(p->transform().childCount(), 1);
        EXPECT_TRUE(p->transform().GetChild(0)->gameObject().GetComponent<engine::MeshRenderer>()->enabled());
        // The pose flags reach the animator when a frame runs, so the state is read after one.
        Run(1);
        states.push_back(p->GetComponent<engine::Animator>()->state());
    }
    // Variants 0 and 2 both stand idle, while 1 talks on the phone and 3 chats.
    EXPECT_EQ(states, (std::vector<std::string>{"Idle", "TalkingOnPhone", "Idle", "GirlTalking"}));
}

} // namespace
