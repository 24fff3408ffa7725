#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

/// Names one playback on one channel. The generation makes an id stale once its channel is reused,
/// so stopping an old sound can never cut off the new one that took its place.
struct ChannelId {
    int slot = -1;
    std::uint32_t generation = 0;

    bool valid() const { return slot >= 0; }
    friend bool operator==(const ChannelId&, const ChannelId&) = default;
};

struct PlayParams {
    float volume = 1.0f;
    /// Playback rate: 2 plays an octave up and twice as fast.
    float pitch = 1.0f;
    bool loop = false;
};

/// The loudest the limited mix gets, a little under full scale so that the device's own
/// conversion never meets it.
inline constexpr float kSoftLimitCeiling = 0.99f;
/// The mix's last stage: where a pile-up of loud sounds would pass kSoftLimitCeiling, the whole
/// buffer ducks just enough (gliding in over at most 64 frames, arriving before the first frame
/// that needs it) and the gain comes back over about 150 ms, so the waveform is scaled rather
/// than cut square. NaN becomes silence. `gain` carries the limiter's state from one buffer to
/// the next; start it at 1.
void SoftLimit(float* stereo, int frames, float& gain);

/// Mixes a fixed set of channels into interleaved stereo float frames.
///
/// Thread-safety: the device calls Mix() on its own thread while the game calls the rest from the
/// main thread, so every public operation takes one std::mutex. Mix() holds it for one buffer
/// (a few hundred microseconds at most); control calls hold it for a handful of stores.
/// A clip passed to Play() must outlive its playback; the SoundBank owns the game's clips for the
/// whole run.
class Mixer {
public:
    static constexpr int kDefaultChannels = 24;
    static constexpr float kMinPitch = 0.05f;
    static constexpr float kMaxPitch = 8.0f;
    /// SetVolume glides (a full 0-to-1 change takes this long) so per-frame volume changes do not buzz.
    static constexpr float kVolumeRampSeconds = 0.01f;

    explicit Mixer(int channelCount = kDefaultChannels);

    /// Starts the clip on a free channel. Returns an invalid id when the clip is empty or every
    /// channel is busy.
    ChannelId Play(const AudioClip& clip, PlayParams params = {});
    /// Stops the playback and frees its channel at once. Stale or invalid ids are ignored.
    void Stop(ChannelId id);
    void StopAll();
    /// Changes the volume of a playing sound (gliding over kVolumeRampSeconds).
    void SetVolume(ChannelId id, float volume);
    /// Changes the playback rate, clamped to [kMinPitch, kMaxPitch].
    void SetPitch(ChannelId id, float pitch);
    bool IsPlaying(ChannelId id) const;

    /// Scales the whole mix; clamped to [0, 1].
    void SetMasterVolume(float volume);
    float masterVolume() const;

    int channelCount() const;
    int activeChannelCount() const;

    /// Renders `frames` interleaved stereo frames (left, right) into stereoOut, overwriting it.
    /// Finished one-shots free their channels here. The result passes SoftLimit, so it stays in [-1, 1].
    void Mix(float* stereoOut, int frames);

    /// The playback state at one moment: enough to render, later, exactly what Mix would have
    /// rendered from that moment.
    class State;
    /// Copies the playback state into `state`, reusing its storage.
    void SaveState(State& state) const;
    /// Moves playback on by `frames` exactly as Mix would, without rendering a sample: for output
    /// nobody listens to.
    void Advance(int frames);
    /// Renders what Mix would have rendered from `state`; the mixer itself is left alone.
    static void MixFrom(const State& state, float* stereoOut, int frames);

private:
    struct Channel {
        const AudioClip* clip = nullptr;
        double position = 0.0;
        float pitch = 1.0f;
        float volume = 1.0f;       // target
        float rampedVolume = 1.0f; // what is applied, moving toward the target
        bool loop = false;
        std::uint32_t generation = 0;
    };

    Channel* Find(ChannelId id);
    const Channel* Find(ChannelId id) const;
    /// One channel's part of a buffer; without output it only moves the channel on.
    template <bool kOutput> static void Render(Channel& channel, float* stereoOut, int frames);
    static void MixChannels(std::vector<Channel>& channels, float master, float& limiterGain,
                            float* stereoOut, int frames);

    mutable std::mutex mutex_;
    std::vector<Channel> channels_;
    float masterVolume_ = 1.0f;
    float limiterGain_ = 1.0f;
};

class Mixer::State {
private:
    friend class Mixer;
    std::vector<Channel> channels;
    float master = 1.0f;
    float limiterGain = 1.0f;
};

} // namespace engine
