/*
 * Turns bool flags on a figure into parameters of its animator, and makes a station marker pulse.
 * Both character classes work in two steps: flags are set and a change flag is raised, then the
 * next Update pushes them with SetBool and lowers it again. The passenger selector also keeps a
 * second set of flags as a saved pose, which OnEnable either writes or reads back. The state names
 * in each ConfigureAnimator must match the names that ChangeState pushes.
 */
#include "world/characters.h"

#include <array>

#include "engine/anim/animator.h"
#include "engine/core/expect.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween.h"
#include "state/game_manager.h"

namespace {

using Flag = bool CharacterAnimSelector::*;

// Ties a live flag to the field that keeps its saved value. Both are pointers to members, so one
// table serves every selector object.
struct FlagPair {
    Flag current;
    Flag saved;
};

// A new pose flag needs a row here, or clearing, saving and restoring will skip it. Change the
// size together with the rows: an extra row does not compile, and a missing one leaves a null
// member pointer for the loops below to dereference.
constexpr std::array<FlagPair, 19> kFlags{{
    {&CharacterAnimSelector::run, &CharacterAnimSelector::trun},
    {&CharacterAnimSelector::walk, &CharacterAnimSelector::twalk},
    {&CharacterAnimSelector::dead, &CharacterAnimSelector::tdead},
    {&CharacterAnimSelector::idle, &CharacterAnimSelector::tidle},
    {&CharacterAnimSelector::dancing, &CharacterAnimSelector::tdancing},
    {&CharacterAnimSelector::sitting, &CharacterAnimSelector::tsitting},
    {&CharacterAnimSelector::crouch, &CharacterAnimSelector::tcrouch},
    {&CharacterAnimSelector::climbingRope, &CharacterAnimSelector::tclimbingRope},
    {&CharacterAnimSelector::shoot, &CharacterAnimSelector::tshoot},
    {&CharacterAnimSelector::walkWithGun, &CharacterAnimSelector::twalkWithGun},
    {&CharacterAnimSelector::psycoRun, &CharacterAnimSelector::tpsycoRun},
    {&CharacterAnimSelector::slowRun, &CharacterAnimSelector::tslowRun},
    {&CharacterAnimSelector::sitOnRoad, &CharacterAnimSelector::tsitOnRoad},
    {&CharacterAnimSelector::yelling, &CharacterAnimSelector::tyelling},
    {&CharacterAnimSelector::talkingOnPhone, &CharacterAnimSelector::ttalkingOnPhone},
    {&CharacterAnimSelector::girlTalking, &CharacterAnimSelector::tgirlTalking},
    {&CharacterAnimSelector::tellingSecret, &CharacterAnimSelector::ttellingSecret},
    {&CharacterAnimSelector::hanging, &CharacterAnimSelector::thanging},
    {&CharacterAnimSelector::NormalWalk, &CharacterAnimSelector::tNormalWalk},
}};

struct Parameter {
    Flag flag;
    const char* name;
};

// The order the controller receives them in.
constexpr std::array<Parameter, 19> kParameters{{
    {&CharacterAnimSelector::walkWithGun, "WithGun"},
    {&CharacterAnimSelector::climbingRope, "ClimbingRope"},
    {&CharacterAnimSelector::dancing, "Dancing"},
    {&CharacterAnimSelector::sitting, "Sitting"},
    {&CharacterAnimSelector::psycoRun, "PsycoRun"},
    {&CharacterAnimSelector::talkingOnPhone, "TalkingOnPhone"},
    {&CharacterAnimSelector::girlTalking, "GirlTalking"},
    {&CharacterAnimSelector::tellingSecret, "TellingSecret"},
    {&CharacterAnimSelector::sitOnRoad, "SittingOnRoad"},
    {&CharacterAnimSelector::yelling, "Yelling"},
    {&CharacterAnimSelector::hanging, "Hanging"},
    {&CharacterAnimSelector::run, "Run"},
    {&CharacterAnimSelector::walk, "Walk"},
    {&CharacterAnimSelector::dead, "Dead"},
    {&CharacterAnimSelector::idle, "Idle"},
    {&CharacterAnimSelector::crouch, "Crouch"},
    {&CharacterAnimSelector::shoot, "Shoot"},
    {&CharacterAnimSelector::slowRun, "SlowRun"},
    {&CharacterAnimSelector::NormalWalk, "NormalWalk"},
}};

} // namespace

// CharacterAnimSelector ------------------------------------------------------------------------------

void CharacterAnimSelector::Start() {
    _animator = gameObject().GetComponent<engine::Animator>();
}

// Decides which way the pose is copied. If either scene flag or the game manager's flag is set,
// the live flags become the saved pose; otherwise the saved pose replaces them. Example: with all
// three off, walk true and only tsitting saved, the figure comes back with walk false and sitting
// true.
void CharacterAnimSelector::OnEnable() {
    GameManager* gm = GameManager::Instance();
    if (isCharacterMoveOnStation || isCharaterAnimationEnable || (gm && gm->isCharaterAnimationEnable)) {
        SetAllStateFinalCondition();
    } else {
        SetAllStateFalse();
        SetAllStateInitialCondition();
    }
    _changeState = true;
}

void CharacterAnimSelector::Update() {
    if (_changeState) {
        ChangeState();
        // Lowered even when ChangeState found no animator, so a failed push is not repeated every
        // frame.
        _changeState = false;
    }
}

void CharacterAnimSelector::SetAllStateFalse() {
    for (const FlagPair& f : kFlags) {
        this->*f.current = false;
    }
}

void CharacterAnimSelector::SetAllStateInitialCondition() {
    for (const FlagPair& f : kFlags) {
        this->*f.current = this->*f.saved;
    }
}

void CharacterAnimSelector::SetAllStateFinalCondition() {
    for (const FlagPair& f : kFlags) {
        this->*f.saved = this->*f.current;
    }
}

void CharacterAnimSelector::ChangeState() {
    // Looked up here as well, so a push also works when Start has not run yet or found none.
    if (!_animator) {
        _animator = gameObject().GetComponent<engine::Animator>();
    }
    if (!engine::Expect(_animator, "game", "character '" + gameObject().name + "' has no animator")) {
        return;
    }
    // False values are sent too, which is what switches off a pose pushed earlier.
    for (const Parameter& p : kParameters) {
        _animator->SetBool(p.name, this->*p.flag);
    }
}

void CharacterAnimSelector::ConfigureAnimator(engine::Animator& animator) {
    using engine::Motion;
    // Rows run from highest to lowest priority, so their order matters when several flags are
    // true: Run stands before Idle. Each name also appears in kParameters, and a new state needs a
    // row in both tables.
    static const std::pair<const char*, Motion> kStates[] = {
        {"Dead", Motion::Lie},         {"Hanging", Motion::Lie},
        {"PsycoRun", Motion::Run},     {"Run", Motion::Run},
        {"SlowRun", Motion::Run},      {"NormalWalk", Motion::Walk},
        {"Walk", Motion::Walk},        {"WithGun", Motion::Walk},
        {"Dancing", Motion::Walk},     {"ClimbingRope", Motion::Walk},
        {"Sitting", Motion::Sit},      {"SittingOnRoad", Motion::Sit},
        {"Crouch", Motion::Sit},       {"TalkingOnPhone", Motion::Talk},
        {"GirlTalking", Motion::Talk}, {"TellingSecret", Motion::Talk},
        {"Yelling", Motion::Talk},     {"Shoot", Motion::Still},
        {"Idle", Motion::Still},
    };
    for (const auto& [name, motion] : kStates) {
        animator.AddState(name, motion);
    }
    animator.SetDefaultState("Idle", Motion::Still);
}

// CharacterAnimator ----------------------------------------------------------------------------------

engine::Ref<CharacterAnimator> CharacterAnimator::characterAnim_;

void CharacterAnimator::Awake() {
    _self = gameObject().GetComponent<engine::Animator>();
}

void CharacterAnimator::OnEnable() {
    // Fills only an empty reference, so a figure enabled later does not displace the first.
    if (!characterAnim_) {
        characterAnim_ = this;
    }
}

void CharacterAnimator::OnDisable() {
    characterAnim_.reset();
}

void CharacterAnimator::Update() {
    if (changeState) {
        ChangeState();
    }
}

// Narrows the request to one state and pushes all five values. Example: with walk and sit both
// true, walk is met first and stays, sit is dropped, and the controller receives Walk true and
// four false values.
void CharacterAnimator::ChangeState() {
    // The first flag set in priority order wins; the rest are dropped.
    bool* order[] = {&walk, &run, &sit, &drive, &idle};
    bool won = false;
    for (bool* f : order) {
        if (won) {
            *f = false;
        } else if (*f) {
            won = true;
        }
    }
    if (!_self) {
        _self = gameObject().GetComponent<engine::Animator>();
    }
    if (_self) {
        _self->SetBool("Idle", idle);
        _self->SetBool("Walk", walk);
        _self->SetBool("Run", run);
        _self->SetBool("Sit", sit);
        _self->SetBool("Drive", drive);
    }
    // The flags are a one-time request. A caller has to set the wanted one again together with
    // changeState, otherwise the next push sends five false values.
    walk = idle = run = sit = drive = false;
    changeState = false;
}

void CharacterAnimator::ConfigureAnimator(engine::Animator& animator) {
    animator.AddState("Walk", engine::Motion::Walk);
    animator.AddState("Run", engine::Motion::Run);
    animator.AddState("Sit", engine::Motion::Sit);
    animator.AddState("Drive", engine::Motion::Sit);
    animator.AddState("Idle", engine::Motion::Still);
    animator.SetDefaultState("Idle", engine::Motion::Still);
}

// StationPointAnimation ------------------------------------------------------------------------------

void StationPointAnimation::Start() {
    auto* renderer = gameObject().GetComponent<engine::MeshRenderer>();
    if (!renderer) {
        engine::Tween::color(&gameObject(), _ToColor, _Time)
            .setEase(engine::EaseType::Linear)
            .setLoopPingPong();
        return;
    }
    // A mesh is no colour target of the tweening library: blend its material by hand.
    const glm::vec4 from = renderer->material.color;
    const glm::vec4 to = _ToColor;
    // The tween outlives this call, so its callback holds a Ref to test and its own copies of both
    // colours. Changing _ToColor later does not affect a running pulse.
    engine::Ref<engine::MeshRenderer> target(renderer);
    // t runs from 0 to 1 over _Time and then back, so a full pulse takes twice _Time; at 0.5 the
    // colour is halfway.
    engine::Tween::value(&gameObject(), 0.0f, 1.0f, _Time)
        .setEase(engine::EaseType::Linear)
        .setLoopPingPong()
        .setOnUpdate([target, from, to](float t) {
            if (target) {
                target->material.color = glm::mix(from, to, t);
            }
        });
}
