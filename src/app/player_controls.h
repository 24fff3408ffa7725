#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Engine;
class Slider;
} // namespace engine

/// The keyboard and game-pad side of the controls. Every key acts through the on-screen
/// controls with touches of its own, as a finger would: W/S or Up/Down move the throttle slider,
/// Space holds the brake button, R the reverse button, H the horn button, C and L press the
/// camera and lights buttons.
///
/// A/D or Left/Right latch the branch choice: a finger of the keyboard's own holds the branch
/// slider at that end until the next switch has been armed and left behind (or thrown, where
/// throwing it clears the arming), so the choice can be made before the switch comes into view.
/// The same key again, or a touch of the slider, lets go early; the other key moves the finger to
/// the other end.
///
/// P presses the pause button while driving and the pause popup's Resume button while that popup
/// shows; Escape (and a pad's back button) resumes the same way while the popup shows, and is the
/// back command otherwise. Pressing Resume is subject to the popup's own rules, so a press in the
/// 0.8 s before the game freezes is ignored as a tap would be.
class PlayerControls : public engine::Behaviour {
public:
    void Update() override;
    void OnDestroy() override;

    /// The end of the branch slider a key holds (-1 left, 1 right), 0 when none is latched.
    float latchedBranch() const { return branch_; }

private:
    void Hold(const char* key, const char* button, int finger);
    void LatchBranch(float value);
    void KeepBranchLatch();
    void ReleaseBranch();
    bool PausePopupShowing() const;

    float throttle_ = 0.0f;
    double nextThrottleStep_ = 0.0;

    float branch_ = 0.0f;
    engine::Ref<engine::Slider> branchSlider_;
    bool branchArmedSeen_ = false; // a switch has been armed since the latch began
};
