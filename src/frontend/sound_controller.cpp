#include "frontend/sound_controller.h"

#include "engine/audio/audio_module.h"
#include "engine/core/engine.h"
#include "engine/core/instance_slot.h"
#include "state/prefs.h"

engine::Ref<SoundController> SoundController::_instance;

SoundController* SoundController::Instance() {
    return engine::FindInstance(_instance);
}

void SoundController::Awake() {
    _instance = this;
}

void SoundController::Start() {
    musicChannel_ = Play("music", true, 0.18f);
}

void SoundController::OnDestroy() {
    StopChannel(hornChannel_);
    StopChannel(brakeChannel_);
    StopChannel(engineChannel_);
    StopChannel(crowdChannel_);
    StopChannel(musicChannel_);
}

bool SoundController::muted() const {
    return prefs::IsSet(keys::CheckForSounds);
}

engine::ChannelId SoundController::Play(const char* clip, bool loop, float volume) {
    auto* audio = gameObject().engine().GetModule<engine::AudioModule>();
    if (!audio || muted()) {
        return {};
    }
    const engine::AudioClip* c = audio->bank().Get(clip);
    if (!c) {
        return {};
    }
    return audio->mixer().Play(*c, {volume, 1.0f, loop});
}

void SoundController::StopChannel(engine::ChannelId& channel) {
    if (channel.valid()) {
        if (auto* audio = gameObject().engine().GetModule<engine::AudioModule>()) {
            audio->mixer().Stop(channel);
        }
    }
    channel = {};
}

void SoundController::OnButtonClick() {
    Play("click1", false, 0.6f);
}

void SoundController::StartHorn() {
    ++hornPlays;
    StopChannel(hornChannel_);
    hornChannel_ = Play("horn", true, 0.9f);
}

void SoundController::StopHorn() {
    StopChannel(hornChannel_);
}

void SoundController::PlayBreakSound() {
    StopChannel(brakeChannel_);
    brakeChannel_ = Play("brake", true, 0.5f);
}

void SoundController::StopBreakSound() {
    StopChannel(brakeChannel_);
}

void SoundController::TrainCrash() {
    // The horn and the brake squeal end with the crash; at full volume over the engine and the
    // music the crash would clip.
    StopHorn();
    StopBreakSound();
    Play("crash", false, kCrashVolume);
}

void SoundController::PlayCrowdSound() {
    StopChannel(crowdChannel_);
    crowdChannel_ = Play("crowd", true, 0.25f);
}

void SoundController::PlayLevelComplete() {
    Play("level_complete", false, 0.8f);
}

void SoundController::PlayLevelFailed() {
    Play("level_failed", false, 0.8f);
}

void SoundController::SelectEngineSound(float speed) {
    const int band = speed <= 0.0f ? 0 : speed < 40.0f ? 1 : 2;
    if (band == engineBand_ && (engineChannel_.valid() || muted())) {
        return;
    }
    engineBand_ = band;
    static const char* kBands[] = {"engine_idle", "engine_slow", "engine_fast"};
    StopChannel(engineChannel_);
    engineChannel_ = Play(kBands[band], true, 0.35f);
}

void SoundController::ChangeSoundState() {
    const bool nowMuted = !muted();
    prefs::SetInt(keys::CheckForSounds, nowMuted ? 1 : 0);
    if (auto* audio = gameObject().engine().GetModule<engine::AudioModule>()) {
        audio->mixer().SetMasterVolume(nowMuted ? 0.0f : 1.0f);
    }
    if (nowMuted) {
        OnDestroy();
    } else {
        musicChannel_ = Play("music", true, 0.18f);
    }
    engineBand_ = -1;
}
