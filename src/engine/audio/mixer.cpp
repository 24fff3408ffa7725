#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// NaN compares false everywhere, so these also turn NaN into the safe end of the range.
float SanitiseVolume(float volume) {
    return volume > 0.0f ? volume : 0.0f;
}

float SanitisePitch(float pitch) {
    if (!(pitch >= Mixer::kMinPitch)) {
        return Mixer::kMinPitch;
    }
    return std::min(pitch, Mixer::kMaxPitch);
}

constexpr float kRampStepPerUnit = 1.0f / (Mixer::kVolumeRampSeconds * kAudioSampleRate);

} // namespace

void SoftLimit(float* stereo, int frames, float& gain) {
    // The whole buffer is seen before any of it is played, so the gain it needs is known up
    // front: it glides down (a step would click) and has arrived by the first frame that would
    // pass the ceiling. It comes back with a 150 ms time constant, slow against any waveform, so
    // a loud passage is ducked smoothly instead of re-clipped on every crest.
    constexpr int kAttackFrames = 64;
    constexpr float kRelease = 1.0f / (0.15f * kAudioSampleRate);
    float peak = 0.0f;
    int firstOver = -1;
    for (int i = 0; i < 2 * frames; ++i) {
        float& s = stereo[i];
        if (s != s) {
            s = 0.0f; // NaN would poison every buffer after it
        }
        peak = std::max(peak, std::abs(s));
        if (firstOver < 0 && std::abs(s) > kSoftLimitCeiling) {
            firstOver = i / 2;
        }
    }
    // A hair under the ceiling, so that rounding cannot leave the loudest frame just over it.
    const float needed = peak > kSoftLimitCeiling ? kSoftLimitCeiling / peak * 0.99999f : 1.0f;
    const float start = gain;
    const int glide = std::clamp(firstOver, 1, kAttackFrames);
    const float attackStep = needed < start ? (start - needed) / static_cast<float>(glide) : 0.0f;
    for (int frame = 0; frame < frames; ++frame) {
        if (needed < start) {
            gain = std::max(needed, start - attackStep * static_cast<float>(frame + 1));
        } else {
            gain = std::min(needed, gain + (1.0f - gain) * kRelease);
        }
        stereo[2 * frame] = std::clamp(stereo[2 * frame] * gain, -1.0f, 1.0f);
        stereo[2 * frame + 1] = std::clamp(stereo[2 * frame + 1] * gain, -1.0f, 1.0f);
    }
}

Mixer::Mixer(int channelCount) : channels_(static_cast<std::size_t>(std::max(1, channelCount))) {}

ChannelId Mixer::Play(const AudioClip& clip, PlayParams params) {
    if (clip.samples.empty()) {
        return {};
    }
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        Channel& channel = channels_[i];
        if (channel.clip != nullptr) {
            continue;
        }
        channel.clip = &clip;
        channel.position = 0.0;
        channel.pitch = SanitisePitch(params.pitch);
        channel.volume = SanitiseVolume(params.volume);
        channel.rampedVolume = channel.volume;
        channel.loop = params.loop;
        ++channel.generation;
        return ChannelId{static_cast<int>(i), channel.generation};
    }
    return {};
}

Mixer::Channel* Mixer::Find(ChannelId id) {
    if (id.slot < 0 || id.slot >= static_cast<int>(channels_.size())) {
        return nullptr;
    }
    Channel& channel = channels_[static_cast<std::size_t>(id.slot)];
    if (channel.clip == nullptr || channel.generation != id.generation) {
        return nullptr;
    }
    return &channel;
}

const Mixer::Channel* Mixer::Find(ChannelId id) const {
    return const_cast<Mixer*>(this)->Find(id);
}

void Mixer::Stop(ChannelId id) {
    std::lock_guard lock(mutex_);
    if (Channel* channel = Find(id)) {
        channel->clip = nullptr;
    }
}

void Mixer::StopAll() {
    std::lock_guard lock(mutex_);
    for (Channel& channel : channels_) {
        channel.clip = nullptr;
    }
}

void Mixer::SetVolume(ChannelId id, float volume) {
    std::lock_guard lock(mutex_);
    if (Channel* channel = Find(id)) {
        channel->volume = SanitiseVolume(volume);
    }
}

void Mixer::SetPitch(ChannelId id, float pitch) {
    std::lock_guard lock(mutex_);
    if (Channel* channel = Find(id)) {
        channel->pitch = SanitisePitch(pitch);
    }
}

bool Mixer::IsPlaying(ChannelId id) const {
    std::lock_guard lock(mutex_);
    return Find(id) != nullptr;
}

void Mixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    masterVolume_ = std::clamp(SanitiseVolume(volume), 0.0f, 1.0f);
}

float Mixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return masterVolume_;
}

int Mixer::channelCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(channels_.size());
}

int Mixer::activeChannelCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(channels_.begin(), channels_.end(),
                                          [](const Channel& c) { return c.clip != nullptr; }));
}

void Mixer::Mix(float* stereoOut, int frames) {
    if (stereoOut == nullptr || frames <= 0) {
        return;
    }
    std::lock_guard lock(mutex_);
    MixChannels(channels_, masterVolume_, limiterGain_, stereoOut, frames);
}

void Mixer::MixChannels(std::vector<Channel>& channels, float master, float& limiterGain, float* stereoOut,
                        int frames) {
    std::fill(stereoOut, stereoOut + 2 * static_cast<std::size_t>(frames), 0.0f);
    for (Channel& channel : channels) {
        if (channel.clip != nullptr) {
            Render<true>(channel, stereoOut, frames);
        }
    }
    for (std::size_t i = 0; i < 2 * static_cast<std::size_t>(frames); ++i) {
        stereoOut[i] *= master;
    }
    SoftLimit(stereoOut, frames, limiterGain);
}

void Mixer::SaveState(State& state) const {
    std::lock_guard lock(mutex_);
    state.channels.assign(channels_.begin(), channels_.end());
    state.master = masterVolume_;
    state.limiterGain = limiterGain_;
}

void Mixer::Advance(int frames) {
    if (frames <= 0) {
        return;
    }
    std::lock_guard lock(mutex_);
    for (Channel& channel : channels_) {
        if (channel.clip != nullptr) {
            Render<false>(channel, nullptr, frames);
        }
    }
}

void Mixer::MixFrom(const State& state, float* stereoOut, int frames) {
    if (stereoOut == nullptr || frames <= 0) {
        return;
    }
    std::vector<Channel> channels = state.channels; // rendering moves channels on: a copy moves
    float limiterGain = state.limiterGain;          // the saved state stays as it was, like the channels
    MixChannels(channels, state.master, limiterGain, stereoOut, frames);
}

template <bool kOutput> void Mixer::Render(Channel& channel, float* stereoOut, int frames) {
    const std::vector<float>& samples = channel.clip->samples;
    const std::size_t count = samples.size();
    const double length = static_cast<double>(count);
    if constexpr (!kOutput) {
        // At the normal rate from a whole sample and with no glide under way, every step below
        // is a whole number: the end of the buffer is reached in one go, to the same value.
        if (channel.pitch == 1.0f && channel.rampedVolume == channel.volume &&
            channel.position == std::floor(channel.position)) {
            const auto n = static_cast<double>(frames);
            if (!channel.loop) {
                if (channel.position + n >= length) {
                    channel.clip = nullptr;
                } else {
                    channel.position += n;
                }
                return;
            }
            // Wrapped at the top of a step, so the end of a buffer may sit exactly on the length.
            const double start =
                channel.position >= length ? std::fmod(channel.position, length) : channel.position;
            channel.position = std::fmod(start + n - 1.0, length) + 1.0;
            return;
        }
    }
    for (int frame = 0; frame < frames; ++frame) {
        if (channel.position >= length) {
            if (!channel.loop) {
                channel.clip = nullptr;
                return;
            }
            channel.position = std::fmod(channel.position, length);
        }
        if (channel.rampedVolume != channel.volume) {
            const float delta = channel.volume - channel.rampedVolume;
            channel.rampedVolume = std::abs(delta) <= kRampStepPerUnit
                                       ? channel.volume
                                       : channel.rampedVolume + std::copysign(kRampStepPerUnit, delta);
        }
        if constexpr (kOutput) {
            const auto index = static_cast<std::size_t>(channel.position);
            const auto fraction = static_cast<float>(channel.position - static_cast<double>(index));
            // A loop interpolates its last sample toward its first; a one-shot fades into silence.
            float next = 0.0f;
            if (index + 1 < count) {
                next = samples[index + 1];
            } else if (channel.loop) {
                next = samples[0];
            }
            const float value = samples[index] + (next - samples[index]) * fraction;
            const float out = value * channel.rampedVolume;
            stereoOut[2 * frame] += out;
            stereoOut[2 * frame + 1] += out;
        }
        channel.position += channel.pitch;
    }
    // A one-shot that ran out exactly at the end of the buffer frees its channel now rather than
    // holding it until the next callback.
    if (!channel.loop && channel.position >= length) {
        channel.clip = nullptr;
    }
}

} // namespace engine
