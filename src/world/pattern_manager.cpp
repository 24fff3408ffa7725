/*
 * Chains track sections into one line and looks after what stands on them. In the endless scene
 * PatternManager lays one section and parks the rest; when the engine reaches a PatternController
 * volume, SetToNextPattern moves another section to the head of the last one, arms its volume and
 * puts its contents back to their starting state. In a campaign level the same volume passes the
 * request to levelManager instead. The static section ids and each section's routeStart carry the
 * state from one step to the next.
 */
#include "world/pattern_manager.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/expect.h"
#include "engine/core/instance_slot.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "run/game_play_manager.h"
#include "run/level_data.h"
#include "state/game_random.h"
#include "state/process_state.h"
#include "world/ai_way_point_movement.h"
#include "world/level_manager.h"
#include "world/route_marker.h"
#include "world/trackside.h"
#include "world/train_collision_handler.h"

engine::Ref<PatternManager> PatternManager::_instance;
int PatternManager::currentPatternId = 0;
int PatternManager::nextPatternId = 0;
int PatternManager::previousPatternId = 0;

namespace {
const ProcessState::Group kPatternManagerState{"PatternManager", &PatternManager::ResetStatics};
} // namespace

namespace {
// Sections not in use wait out of sight, well away from the line.
const glm::vec3 kParked{5000.0f, 0.0f, 0.0f};
} // namespace

PatternManager* PatternManager::Instance() {
    return engine::FindInstance(_instance);
}

void PatternManager::ResetStatics() {
    currentPatternId = 0;
    nextPatternId = 0;
    previousPatternId = 0;
}

void PatternManager::Awake() {
    _instance = this;
}

PatternScript* PatternManager::Pattern(int id) const {
    if (id < 0 || id >= static_cast<int>(Patterns.size())) {
        return nullptr;
    }
    return Patterns[static_cast<size_t>(id)].get();
}

void PatternManager::ApplySky(int id) {
    if (id >= 0 && id < static_cast<int>(skyboxes.size())) {
        currentSky = skyboxes[static_cast<size_t>(id)];
    }
}

void PatternManager::Start() {
    if (!isEndlessScene) {
        return; // a campaign scene lists its sections here too, but lays them itself
    }
    levelManager::LevelMode = false;
    const int count = static_cast<int>(Patterns.size());
    // The tutorial is the scene whose level data says level 1; the run's set-up copies that into
    // the current level only later, so it is read from the scene here.
    LevelData* data = LevelData::Instance();
    const bool tutorial = data ? data->mi_Level == 1 : GlobalVariables::iCurrentLevel == 1;
    startPatternID = tutorial ? 0 : GameRandom::Range(count);
    ApplySky(startPatternID);
    for (int i = 0; i < count; ++i) {
        if (PatternScript* p = Pattern(i)) {
            // Parked sections are made active too: their position and kNotLaid mark them as out of
            // use, and kNotLaid also puts their route markers about a million kilometres behind
            // the start of the line.
            p->gameObject().SetActive(true);
            if (i != startPatternID) {
                p->transform().SetPosition(kParked);
                p->routeStart = PatternScript::kNotLaid;
            } else {
                p->routeStart = 0.0;
            }
        }
    }
    // With the start section as next, the first SetToNextPattern call takes it as the anchor:
    // Random mode makes it current, Queue mode makes it previous. currentPatternId is left alone
    // here.
    nextPatternId = previousPatternId = startPatternID;
    if (!tutorial) {
        if (PatternScript* start = Pattern(startPatternID)) {
            start->EnableGenerator(true);
        }
    }
}

// Draws again until the id differs from both given ones, so the section to be laid after is not
// itself picked up and moved. With size 7 and ids 2 and 5 the result is one of 0, 1, 3, 4 and 6.
int PatternManager::RequestToGenerateRandomNumber(int _previousPatternId, int _currentPatternId, int size) {
    // Two excluded ids could cover a list this short and the loop below would not end. For two
    // sections and current id 1 the result is (1 + 1) % 2 = 0.
    if (size < 3) {
        // Fewer than three sections cannot satisfy the draw; take any other section instead.
        randonNum = size <= 1 ? 0 : (_currentPatternId + 1) % size;
        return randonNum;
    }
    do {
        randonNum = GameRandom::Range(size);
    } while (randonNum == _previousPatternId || randonNum == _currentPatternId);
    return randonNum;
}

void PatternManager::SetToNextPattern() {
    const int count = static_cast<int>(Patterns.size());
    PatternScript* anchor = nullptr;
    switch (PatternsGeneration) {
    case ePATTERN_GENERATION::Random: {
        // Both ids are saved before the shift because the draw must avoid the old pair. With
        // current 2 and next 5, previous becomes 2, current 5, and the new next, say 0, is laid
        // after section 5.
        const int oldCurrent = currentPatternId;
        const int oldNext = nextPatternId;
        previousPatternId = currentPatternId;
        currentPatternId = nextPatternId;
        nextPatternId = RequestToGenerateRandomNumber(oldCurrent, oldNext, count);
        anchor = Pattern(currentPatternId);
        break;
    }
    case ePATTERN_GENERATION::Queue:
        // Here next runs through the list in order and currentPatternId is not touched. With 7
        // sections and next 6, previous becomes 6, next wraps to 0 and LapCount goes up by one.
        previousPatternId = nextPatternId;
        nextPatternId += 1;
        if (nextPatternId >= count) {
            nextPatternId = 0;
            LapCount += 1;
        }
        anchor = Pattern(previousPatternId);
        break;
    case ePATTERN_GENERATION::levels:
        return;
    }
    PatternScript* next = Pattern(nextPatternId);
    if (!engine::Expect(next, "game", fmt::format("the line has no section {} to lay next", nextPatternId)) ||
        !engine::Expect(anchor && anchor->head, "game",
                        "the section the next one is laid after has no head")) {
        return;
    }
    next->LayAfter(*anchor);
    next->EnableGenerator(true);
    ++sectionsLaid;
    // Works on nextPatternId, so it must come after the ids have been shifted.
    OnRequestToResetTrack();
    if (PatternsGeneration == ePATTERN_GENERATION::Random) {
        RequestToEnableEffect(currentPatternId, false);
    }
}

// All effects go off first, so at most one is left on. Sections 0, 1 and 3 can get effect 1,
// section 2 effect 0, and other sections none.
void PatternManager::RequestToEnableEffect(int _currentPattern, bool isTunnelEnter) {
    inTunnel = isTunnelEnter;
    for (auto& p : particles) {
        if (p) {
            p->SetActive(false);
        }
    }
    const int roll = GameRandom::Range(100);
    // A roll of 51 or more brings weather; the draw is made even for a tunnel, which then ignores
    // it.
    if (roll <= 50 || isTunnelEnter) {
        return;
    }
    int effect = -1;
    if (_currentPattern == 0 || _currentPattern == 1 || _currentPattern == 3) {
        effect = 1;
    } else if (_currentPattern == 2) {
        effect = 0;
    }
    if (effect >= 0 && effect < static_cast<int>(particles.size()) &&
        particles[static_cast<size_t>(effect)]) {
        particles[static_cast<size_t>(effect)]->SetActive(true);
    }
}

void PatternManager::OnRequestToResetTrack() {
    if (PatternScript* next = Pattern(nextPatternId)) {
        next->ResetForReuse();
    }
}

// PatternScript --------------------------------------------------------------------------------------

void PatternScript::Start() {
    // Passengers return to where they first stood whenever the section comes round again.
    for (auto& info : _characterInfo) {
        if (info._Character) {
            info._InitialPosition = info._Character->transform().localPosition;
        }
    }
}

// Switches off just the trigger's collider but the whole of the other two objects; ResetForReuse
// turns all three on again.
void PatternScript::RetireStation() {
    if (_StationInfo._StationTrigger) {
        _StationInfo._StationTrigger->SetEnabled(false);
    }
    if (_StationInfo._StationStopPoint) {
        _StationInfo._StationStopPoint->SetActive(false);
    }
    if (_StationInfo._StationRoadBlocker) {
        _StationInfo._StationRoadBlocker->SetActive(false);
    }
}

// The anchor has to be laid already, as both its head's pose and its place on the line are passed
// on. An anchor that starts at 400 m and is 250 m long puts this section at 650 m.
void PatternScript::LayAfter(const PatternScript& anchor) {
    // Laid like real track: this section starts where the other's rails end, heading on.
    if (anchor.head) {
        transform().SetPosition(anchor.head->transform().position());
        transform().SetRotation(anchor.head->transform().rotation());
    }
    routeStart = anchor.routeStart + anchor.routeLength;
}

void PatternScript::ResetForReuse() {
    for (TrackInfo& sw : _scrTrackChange) {
        if (sw.trackChanger) {
            sw.trackChanger->OnResetChangeTrack();
        }
        if (sw.startCollider) {
            sw.startCollider->SetActive(true);
        }
    }
    for (CrowdCrossingInfo& c : _CrowdCrossingInfo) {
        if (c.hornCollider) {
            c.hornCollider->SetActive(true);
        }
    }
    for (RoadCrossingInfo& c : _RoadCrossingInfo) {
        if (c.hornCollider) {
            c.hornCollider->SetActive(true);
        }
        if (c.onTrigger) {
            c.onTrigger->OnHornReset();
        }
    }
    for (auto& ai : _AIWayPointMovement) {
        if (ai) {
            ai->OnRequestToSetInitialPosition();
        }
    }
    // Road vehicles go back to where they waited too, or they would stand where they parked.
    for (TrainAIEnableOnTrigger* starter :
         gameObject().GetComponentsInChildren<TrainAIEnableOnTrigger>(true)) {
        for (auto& car : starter->_CarsAIScript) {
            if (car) {
                car->ResetToStart();
            }
        }
    }
    for (auto& signal : _AISignalHandler) {
        if (signal) {
            signal->_AITrainSignalReset();
        }
    }
    for (TrainSignalController* signal : gameObject().GetComponentsInChildren<TrainSignalController>(true)) {
        signal->_SignalReset();
    }
    if (_StationInfo._StationTrigger) {
        _StationInfo._StationTrigger->SetEnabled(true);
    }
    if (_StationInfo._StationStopPoint) {
        _StationInfo._StationStopPoint->SetActive(true);
    }
    if (_StationInfo._StationRoadBlocker) {
        _StationInfo._StationRoadBlocker->SetActive(true);
    }
    for (auto& info : _characterInfo) {
        if (info._Character) {
            // A tween still running could carry the passenger off again, so it is cancelled before
            // the move. The stored position is local, which keeps it right wherever the section
            // now lies; Start must have recorded it.
            engine::Tween::cancel(info._Character.get());
            info._Character->transform().localPosition = info._InitialPosition;
            info._Character->SetActive(true);
        }
    }
}

void PatternScript::ShowStation(bool show) {
    if (stationGroup) {
        stationGroup->SetActive(show);
    }
}

// Switches the box collider and leaves the object active. PatternController shuts its box after
// use, so each laying arms it for one more request.
void PatternScript::EnableGenerator(bool enable) {
    if (!nextPatternGenerate) {
        return;
    }
    if (auto* box = nextPatternGenerate->GetComponent<engine::BoxCollider>()) {
        box->SetEnabled(enable);
    }
}

// PatternController ----------------------------------------------------------------------------------

void PatternController::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* body = other.attachedBodyObject() ? other.attachedBodyObject() : &other.gameObject();
    if (body->transform().root()->gameObject().tag != "TrainDriver") {
        return;
    }
    // Only the engine asks: the carriages pass the same volume a moment later.
    auto* handler = other.gameObject().GetComponent<TrainCollisionHandler>();
    if (!handler || !handler->IsEngine) {
        return;
    }
    // Shut before the request is made, so that one pass of the engine asks for one section.
    if (auto* box = gameObject().GetComponent<engine::BoxCollider>()) {
        box->SetEnabled(false);
    }
    if (levelManager::LevelMode) {
        if (auto* lm = levelManager::mee()) {
            lm->NextTrackCreate();
        }
    } else if (auto* patterns = PatternManager::Instance()) {
        patterns->SetToNextPattern();
    }
}

// PathHandler ----------------------------------------------------------------------------------------

void PathHandler::Start() {
    engine::GameObject* mover = transformObject ? transformObject.get() : &gameObject();
    if (path.empty()) {
        return;
    }
    mover->transform().SetPosition(path.front());
    if (mode != 0 && mode != 1) {
        return;
    }
    auto& tween = engine::Tween::movePath(mover, path, mSpeed)
                      .setOrientToPath(true)
                      .setLookAhead(0.1f)
                      .setEase(engine::EaseType::Linear);
    if (mode == 1) {
        tween.setLoopType(engine::LoopType::Loop).setLoopCount(-1);
    } else {
        // The callback holds a Ref, not a bare this, and tests it, since the handler may be gone
        // by the time the pass ends.
        tween.setOnComplete([ref = engine::Ref<PathHandler>(this)] {
            if (ref) {
                ref->OnPathComplete();
            }
        });
    }
}

// A marker 40 m into a section that starts at 650 m gives 690 m; in a section not laid the sum
// stays near -1e9.
double RouteMarker::RouteDistance() const {
    return section ? section->routeStart + routeDistance : routeDistance;
}
