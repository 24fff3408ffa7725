#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

#include "engine/audio/mixer.h"

/// One operation per sound event of the game, played through the engine's mixer when one is
/// present; every sound stays silent while "CheckForSounds" is 1.
class SoundController : public engine::Behaviour {
public:
    static SoundController* Instance();

    void Awake() override;
    /// The background music starts with the scene.
    void Start() override;
    void OnDestroy() override;

    void OnButtonClick();
    void StartHorn();
    void StopHorn();
    void PlayBreakSound();
    void StopBreakSound();
    /// The crash plays at this volume, loud but clear of clipping over the engine and music.
    static constexpr float kCrashVolume = 0.6f;
    void TrainCrash();
    void PlayCrowdSound();
    void PlayLevelComplete();
    void PlayLevelFailed();
    /// Picks the engine sound band from the train's speed value.
    void SelectEngineSound(float speed);
    /// The engine-sound band last selected: 0 at rest, 1 slow, 2 fast (-1 before the first).
    int engineBand() const { return engineBand_; }
    /// Flips the sound switch.
    void ChangeSoundState();
    bool muted() const;

    int hornPlays = 0;

private:
    engine::ChannelId Play(const char* clip, bool loop, float volume = 1.0f);
    void StopChannel(engine::ChannelId& channel);
    static engine::Ref<SoundController> _instance;
    engine::ChannelId hornChannel_;
    engine::ChannelId brakeChannel_;
    engine::ChannelId engineChannel_;
    engine::ChannelId crowdChannel_;
    engine::ChannelId musicChannel_;
    int engineBand_ = -1;
};
