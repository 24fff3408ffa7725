#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {

class GameObject;

/// The procedural motion an animation state plays on the object's children.
enum class Motion { Still, Walk, Run, Sit, Talk, Lie };

/// An animation controller driven by named boolean parameters. States are declared in priority
/// order, each bound to one parameter; the first declared state whose parameter is true is the
/// current one, and with none true the controller rests in its default state.
///
/// The motion never touches the object's own transform (tweens and scripts move that): it poses
/// the object's direct children around the rest pose they had when the controller first saw them.
class Animator : public Behaviour {
public:
    /// Declares a state after those already declared (so with a lower priority).
    void AddState(const std::string& parameter, Motion motion);
    /// The state shown while no declared state's parameter is true.
    void SetDefaultState(const std::string& name, Motion motion);

    /// Sets a parameter; unknown names are kept too, a content's controller may have more.
    void SetBool(const std::string& name, bool value);
    /// False for a parameter never set.
    bool GetBool(const std::string& name) const;

    /// Name of the current state: its parameter name, or the default state's name.
    const std::string& state() const;
    Motion motion() const;

    /// Playback rate of the motion (1 = as authored).
    float speed = 1.0f;
    /// Hears every parameter write, in order (used to check what a character script pushes).
    std::function<void(const std::string&, bool)> onParameterSet;

    void Update() override;
    void OnDisable() override;

private:
    struct State {
        std::string parameter;
        Motion motion = Motion::Still;
    };
    struct RestPose {
        Ref<GameObject> object;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    const State& Current() const;
    void CaptureRest();
    void Restore();

    std::vector<State> states_;
    State default_{"Idle", Motion::Still};
    std::map<std::string, bool> parameters_;
    std::vector<RestPose> rest_;
    float phase_ = 0.0f;
    /// The state the parameters chose, found again after any parameter or state change.
    mutable const State* current_ = nullptr;
};

} // namespace engine
