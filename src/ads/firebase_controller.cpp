/*
 * Records analytics events in the settings store and keeps their names in a short list in memory.
 * Send finds the live component through Instance, set in Awake, and an event counts only between
 * Start and OnDestroy, while IsFirebaseInitialized is up. The list is static, so it outlives the
 * component until ResetStatics empties it.
 */
#include "ads/firebase_controller.h"

#include <stdexcept>

#include "engine/core/crash_report.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/settings/settings_store.h"
#include "state/process_state.h"

namespace {
constexpr size_t kRunEventsKept = 500;
const ProcessState::Group kFirebaseState{"FirebaseController", &FirebaseController::ResetStatics};
} // namespace

FirebaseController* FirebaseController::Create(engine::Engine& e) {
    engine::GameObject* object = e.CreateObject("FirebaseController");
    e.DontDestroyOnLoad(object);
    return object->AddComponent<FirebaseController>();
}

void FirebaseController::Awake() {
    Instance = engine::Ref<FirebaseController>(this);
}

void FirebaseController::Start() {
    // The service's check of its dependencies answers once the first frame has begun: whatever
    // the scenes sent while they were being built is dropped.
    isFirebaseInit = InitResult::Success;
    IsFirebaseInitialized = true;
}

void FirebaseController::OnDestroy() {
    IsFirebaseInitialized = false;
}

void FirebaseController::LogFirebaseEvent(const std::string& _log, const std::string& paramname,
                                          const std::string& value) {
    if (!IsFirebaseInitialized) {
        return;
    }
    // Name "coins" with value "5" is stored as "coins=5"; when both are empty the parameter is
    // empty too, not a lone "=".
    const std::string param = paramname.empty() && value.empty() ? std::string() : paramname + "=" + value;
    engine::SettingsStore::Current().Events().Record(_log, param);
    sent_.push_back(_log);
    // Each call adds one name, so dropping one is enough to hold the bound: the 501st event pushes
    // out the first.
    if (sent_.size() > kRunEventsKept) {
        sent_.pop_front();
    }
}

void FirebaseController::Send(const std::string& name) {
    // Before a component has awoken there is no instance, and the event is dropped without a log
    // line.
    if (Instance) {
        Instance->LogFirebaseEvent(name, "", "");
    }
}

void FirebaseController::ThrowUncaughtException() {
    // Nothing here catches it, so it travels on into the caller.
    throw std::runtime_error("test of the crash reporter: an uncaught exception");
}

void FirebaseController::LogCaughtException() {
    try {
        throw std::runtime_error("test of the crash reporter: a caught exception");
    } catch (const std::exception& e) {
        engine::crash::WriteCaught(e.what());
    }
}
