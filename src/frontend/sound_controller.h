#pragma once

#include "engine/audio/mixer.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

/// Every sound of its scene: one operation per sound event, each on its own playback channel.
/// The sound switch "CheckForSounds" acts on the mixer's master volume, so a muted game keeps
/// playing its channels silently and is heard again from the right place when unmuted.
class SoundController : public engine::Behaviour {
public:
    static SoundController* Instance();

    /// The clips each channel plays, named as the sound bank knows them.
    static constexpr const char* kButtonClick = "click1";
    static constexpr const char* kButtonClick2 = "click2";
    static constexpr const char* kLevelFailedClip = "level_failed";
    static constexpr const char* kLevelCompleteClip = "level_complete";
    static constexpr const char* kTrainCrowd = "crowd";
    static constexpr const char* kTrainSlow = "engine_slow";
    static constexpr const char* kTrainSpeed = "engine_fast";
    static constexpr const char* kTrainIdle = "engine_idle";
    static constexpr const char* kHornClip = "horn";
    static constexpr const char* kBrakeClip = "brake";
    static constexpr const char* kMusicClip = "music";
    static constexpr const char* kCrashClip = "crash";

    /// The crash plays at this volume, loud but clear of clipping over the engine and music.
    static constexpr float kCrashVolume = 0.6f;

    /// Engine-sound flags: process-wide, false at program start and never reset by a run, so a
    /// second level hears the engine sound the first one left selected.
    static bool goingSpeed;
    static bool goingSlow;
    static bool crowdSnd;
    /// Back to program start, for tests that stand for a fresh process.
    static void ResetEngineSoundFlags() { goingSpeed = goingSlow = crowdSnd = false; }

    void Awake() override;
    /// The music starts with the scene.
    void Start() override;
    void OnDestroy() override;

    /// Master volume from the stored switch: 0 when it reads 1, else 1.
    void CheckForSoundEnable();
    /// Flips the stored switch (any value but 1 counts as on, so the next toggle writes 1).
    void ChangeSoundState();
    /// The stored switch reads 1.
    static bool muted();

    void PlayBG();
    void OnButtonClick();
    void OnButtonClick2();
    void StartHorn();
    void StopHorn();
    void TrainCrash();
    void PlayBreakSound();
    void StopBreakSound();
    void playTrainidle();
    void playTrainCrowd();
    void TrainSlowSound();
    void TrainFastSound();
    void PlayLevelFailed();
    void PlayLevelComplete();

    /// Once per frame of a run, with the speedometer's speed: starts the engine sound of the band
    /// the speed has entered (fast from 50, slow from 1 to 49, idle at rest), once per band change.
    void SelectEngineSound(float speed);

    /// What the train channel plays now (nullptr when silent), for tests and the state report.
    const char* trainClip() const;
    /// How often the train channel was started, for tests that check a band starts only once.
    int trainStarts() const { return trainStarts_; }
    bool hornSounding() const;
    bool brakeSounding() const;

private:
    struct Channel {
        engine::ChannelId id;
        const char* clip = nullptr;
    };
    engine::Mixer* mixer() const;
    /// Starts `clip` on `channel` from its beginning, cutting off what the channel played.
    void StartChannel(Channel& channel, const char* clip, float volume, float pitch, bool loop);
    void Stop(Channel& channel);
    /// Fires `clip` once without stopping what is still sounding from earlier presses.
    void PlayLayered(const char* clip, float volume);
    bool Sounding(const Channel& channel) const;

    static engine::Ref<SoundController> _instance;
    Channel horn_;
    Channel brake_;
    Channel bg_;
    Channel train_;
    int trainStarts_ = 0;
};
