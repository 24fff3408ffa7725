/*
 * Keeps the player's answer as one saved number, 1 for yes and 0 for no, beside an in-memory flag
 * that says the question is up. Start takes an answer handed to it, leaves a saved one alone or
 * raises the flag; Answer saves and lowers it.
 */
#include "ads/ad_mob_ump_handler.h"

#include "ads/ad_keys.h"
#include "engine/core/log.h"
#include "state/process_state.h"

namespace {
const ProcessState::Group kConsentState{"AdMobUMPHandler", &AdMobUMPHandler::ResetStatics};
}

void AdMobUMPHandler::Start(bool unattended, const std::string& consent) {
    asking_ = false;
    // An answer passed in replaces a saved one, even in an unattended run.
    if (consent == "yes" || consent == "no") {
        Answer(consent == "yes");
        return;
    }
    if (prefs::HasKey(ad_keys::AdConsent) || unattended) {
        return;
    }
    asking_ = true;
}

void AdMobUMPHandler::Ask() {
    asking_ = true;
}

void AdMobUMPHandler::Answer(bool personalised) {
    prefs::Set(ad_keys::AdConsent, personalised ? 1 : 0);
    asking_ = false;
    engine::Log("ads")->info("consent: ads {} personalised; ads may be requested",
                             personalised ? "may be" : "are not");
}

bool AdMobUMPHandler::Personalised() {
    return prefs::Get(ad_keys::AdConsent) == 1;
}

std::string AdMobUMPHandler::State() {
    const int answer = prefs::Get(ad_keys::AdConsent);
    // A saved number other than 1 or 0 reads as unanswered.
    return answer == 1 ? "yes" : (answer == 0 ? "no" : "unanswered");
}
