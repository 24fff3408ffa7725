#pragma once

#include <string>

/// The ad consent flow: on the first start in a window, before the first ad request is
/// answered, the player is asked whether ads may be personalised; the answer is saved and can be
/// changed in the settings. Requests never wait for it; until it is answered they count as not
/// personalised. An unattended run (headless or driven by the autopilot) never asks.
class AdMobUMPHandler {
public:
    /// `consent` "yes"/"no" answers the question unseen; otherwise a window a player sits at asks once.
    static void Start(bool unattended, const std::string& consent);
    /// The question is on screen, waiting for its answer.
    static bool Asking() { return asking_; }
    /// Puts the question on screen again (the settings' privacy row); the saved answer holds
    /// until the player gives a new one.
    static void Ask();
    /// Saves the player's answer.
    static void Answer(bool personalised);
    /// Whether requests may ask for personalised ads: only after a "yes".
    static bool Personalised();
    /// "yes", "no" or "unanswered", as the settings page shows it.
    static std::string State();
    static void ResetStatics() { asking_ = false; }

private:
    static inline bool asking_ = false;
};
