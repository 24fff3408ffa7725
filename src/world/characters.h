#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/render_types.h"

namespace engine {
class Animator;
}

/// A passenger's animation switches. It pushes nineteen named parameters to the passenger's
/// animation controller, and remembers the pose the passenger first had so that one re-enabled
/// after boarding (a section reused) stands as it did instead of walking.
class CharacterAnimSelector : public engine::Behaviour {
public:
    bool isCharacterMoveOnStation = false;  // scene
    bool isCharaterAnimationEnable = false; // scene

    bool run = false, walk = false, dead = false, idle = false, dancing = false, sitting = false,
         crouch = false, climbingRope = false, shoot = false, walkWithGun = false, psycoRun = false,
         slowRun = false, sitOnRoad = false, yelling = false, talkingOnPhone = false, girlTalking = false,
         tellingSecret = false, hanging = false, NormalWalk = false;
    bool trun = false, twalk = false, tdead = false, tidle = false, tdancing = false, tsitting = false,
         tcrouch = false, tclimbingRope = false, tshoot = false, twalkWithGun = false, tpsycoRun = false,
         tslowRun = false, tsitOnRoad = false, tyelling = false, ttalkingOnPhone = false,
         tgirlTalking = false, ttellingSecret = false, thanging = false, tNormalWalk = false;

    bool _changeState = false;
    engine::Ref<engine::Animator> _animator;

    void Start() override;
    void OnEnable() override;
    void Update() override;

    /// Every current flag false.
    void SetAllStateFalse();
    /// Current flags from the saved pose.
    void SetAllStateInitialCondition();
    /// The current flags become the saved pose.
    void SetAllStateFinalCondition();
    /// Pushes the nineteen parameters to the animation controller.
    void ChangeState();

    /// Declares the states a passenger's controller knows, by priority.
    static void ConfigureAnimator(engine::Animator& animator);
};

/// A simpler figure with five states (walk, idle, run, sit, drive): crossing walkers, drivers.
class CharacterAnimator : public engine::Behaviour {
public:
    bool walk = false, idle = false, run = false, sit = false, drive = false;
    bool changeState = false;
    engine::Ref<engine::Animator> _self;

    /// The first enabled figure; empty again once any figure is disabled.
    static CharacterAnimator* _characterAnim() { return characterAnim_.get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    /// One state wins (walk, run, sit, drive, idle by priority) and is pushed; then every flag
    /// is cleared.
    void ChangeState();

    static void ConfigureAnimator(engine::Animator& animator);

private:
    static engine::Ref<CharacterAnimator> characterAnim_;
};

/// A station marker that pulses between its colour and `_ToColor`.
class StationPointAnimation : public engine::Behaviour {
public:
    glm::vec4 _ToColor{1.0f, 0.85f, 0.2f, 1.0f};
    float _Time = 1.0f;

    void Start() override;
};
