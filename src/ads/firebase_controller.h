#pragma once

#include <deque>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

/// The game's analytics service. Events stay on this machine, in the save file's events table
/// (the oldest dropped beyond a bound); nothing is sent anywhere. Events sent before the service
/// has started are dropped, never queued.
namespace engine {
class Engine;
}

class FirebaseController : public engine::Behaviour {
public:
    enum class InitResult { None, Success, Failure };

    static inline engine::Ref<FirebaseController> Instance;
    bool IsFirebaseInitialized = false;
    InitResult isFirebaseInit = InitResult::None;
    std::string topic = "TestTopic";

    /// Puts the service on a new persistent object; it is ready from the next frame on.
    static FirebaseController* Create(engine::Engine& e);

    /// Records event `_log` with its one parameter, if the service is ready; otherwise nothing.
    void LogFirebaseEvent(const std::string& _log, const std::string& paramname, const std::string& value);
    /// Sends `name` with the empty parameter through the running service, if there is one.
    static void Send(const std::string& name);

    /// The event names sent in this process, oldest first (the last 500).
    static const std::deque<std::string>& SentThisRun() { return sent_; }
    static void ResetStatics() { sent_.clear(); }

    /// Crash reporter test operations: raise an uncaught test error, report a caught one.
    static void ThrowUncaughtException();
    static void LogCaughtException();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static inline std::deque<std::string> sent_;
};
