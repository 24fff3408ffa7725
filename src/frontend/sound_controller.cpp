#include "frontend/sound_controller.h"

#include "engine/audio/audio_module.h"
#include "engine/core/engine.h"
#include "engine/core/instance_slot.h"
#include "frontend/game_sounds.h"
#include "state/prefs.h"
#include "state/process_state.h"

namespace {

// Channel volumes, chosen so that the busiest moment (fast engine, horn, brake, crash, music and
// a jingle at once) stays under full scale.
constexpr float kClickVolume = 0.6f;
constexpr float kHornVolume = 0.9f;
constexpr float kBrakeVolume = 0.5f;
constexpr float kMusicVolume = 0.18f;
constexpr float kCrowdVolume = 0.25f;
constexpr float kEngineVolume = 0.35f;
constexpr float kJingleVolume = 0.8f;

} // namespace

engine::Ref<SoundController> SoundController::_instance;
bool SoundController::goingSpeed = false;
bool SoundController::goingSlow = false;
bool SoundController::crowdSnd = false;

namespace {
const ProcessState::Group kSoundControllerState{"SoundController", &SoundController::ResetEngineSoundFlags};
} // namespace

SoundController* SoundController::Instance() {
    return engine::FindInstance(_instance);
}

void SoundController::Awake() {
    _instance = this;
    CheckForSoundEnable();
}

void SoundController::Start() {
    PlayBG();
}

void SoundController::OnDestroy() {
    // Loops would otherwise play on into the next scene, which has its own controller.
    Stop(horn_);
    Stop(brake_);
    Stop(bg_);
    Stop(train_);
}

bool SoundController::muted() {
    return prefs::IsSet(keys::CheckForSounds);
}

engine::Mixer* SoundController::mixer() const {
    auto* audio = gameObject().engine().GetModule<engine::AudioModule>();
    return audio ? &audio->mixer() : nullptr;
}

void SoundController::CheckForSoundEnable() {
    if (engine::Mixer* m = mixer()) {
        m->SetMasterVolume(muted() ? 0.0f : 1.0f);
    }
}

void SoundController::ChangeSoundState() {
    prefs::Set(keys::CheckForSounds, muted() ? 0 : 1);
    CheckForSoundEnable();
}

void SoundController::StartChannel(Channel& channel, const char* clip, float volume, float pitch, bool loop) {
    Stop(channel);
    channel.clip = clip;
    engine::Mixer* m = mixer();
    auto* audio = gameObject().engine().GetModule<engine::AudioModule>();
    const engine::AudioClip* c = audio ? audio->bank().Get(clip) : nullptr;
    if (m && c) {
        channel.id = m->Play(*c, {volume, pitch, loop});
    }
}

void SoundController::Stop(Channel& channel) {
    if (channel.id.valid()) {
        if (engine::Mixer* m = mixer()) {
            m->Stop(channel.id);
        }
    }
    channel = {};
}

bool SoundController::Sounding(const Channel& channel) const {
    engine::Mixer* m = mixer();
    return m && m->IsPlaying(channel.id);
}

void SoundController::PlayLayered(const char* clip, float volume) {
    auto* audio = gameObject().engine().GetModule<engine::AudioModule>();
    if (const engine::AudioClip* c = audio ? audio->bank().Get(clip) : nullptr) {
        audio->mixer().Play(*c, {volume, 1.0f, false});
    }
}

void SoundController::PlayBG() {
    StartChannel(bg_, kMusicClip, kMusicVolume, 1.0f, true);
}

void SoundController::OnButtonClick() {
    PlayLayered(kButtonClick, kClickVolume);
}

void SoundController::OnButtonClick2() {
    PlayLayered(kButtonClick2, kClickVolume);
}

void SoundController::StartHorn() {
    StartChannel(horn_, kHornClip, kHornVolume, 1.0f, true);
}

void SoundController::StopHorn() {
    Stop(horn_);
}

void SoundController::TrainCrash() {
    PlayLayered(kCrashClip, kCrashVolume);
}

void SoundController::PlayBreakSound() {
    StartChannel(brake_, kBrakeClip, kBrakeVolume, 1.0f, true);
    // After a brake the slow sound restarts as soon as the speed is in its band, the fast one
    // does not restart while the speed stays fast, and idle follows once the train stands.
    goingSlow = false;
    goingSpeed = true;
    crowdSnd = true;
}

void SoundController::StopBreakSound() {
    Stop(brake_);
}

void SoundController::playTrainidle() {
    StartChannel(train_, kTrainIdle, kEngineVolume, kEngineIdlePitch, true);
    ++trainStarts_;
}

void SoundController::playTrainCrowd() {
    StartChannel(train_, kTrainCrowd, kCrowdVolume, 1.0f, true);
    ++trainStarts_;
}

void SoundController::TrainSlowSound() {
    StartChannel(train_, kTrainSlow, kEngineVolume, 1.0f, true);
    ++trainStarts_;
}

void SoundController::TrainFastSound() {
    StartChannel(train_, kTrainSpeed, kEngineVolume, 1.0f, true);
    ++trainStarts_;
}

void SoundController::PlayLevelFailed() {
    PlayLayered(kLevelFailedClip, kJingleVolume);
}

void SoundController::PlayLevelComplete() {
    PlayLayered(kLevelCompleteClip, kJingleVolume);
}

void SoundController::SelectEngineSound(float s) {
    // Between 49 and 50, and between 0 and 1, the current sound plays on: the gaps keep a speed
    // hovering at a band edge from restarting the clip every frame.
    if (s >= 50.0f && !goingSpeed) {
        TrainFastSound();
        goingSpeed = true;
        goingSlow = false;
    } else if (s >= 1.0f && s <= 49.0f && !goingSlow) {
        TrainSlowSound();
        goingSlow = true;
        goingSpeed = false;
        crowdSnd = true;
    } else if (s <= 0.0f && crowdSnd) {
        crowdSnd = false;
        playTrainidle();
        goingSlow = false;
        goingSpeed = false;
    }
}

const char* SoundController::trainClip() const {
    return train_.clip;
}

bool SoundController::hornSounding() const {
    return Sounding(horn_);
}

bool SoundController::brakeSounding() const {
    return Sounding(brake_);
}
