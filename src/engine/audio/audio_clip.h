#pragma once

#include <string>
#include <vector>

namespace engine {

/// Every clip and every device in the game runs at this rate, so the mixer never converts rates;
/// pitch is the only resampling it does.
inline constexpr int kAudioSampleRate = 44100;

/// A mono sound held fully in memory. Samples are in [-1, 1].
struct AudioClip {
    std::string name;
    std::vector<float> samples;
    /// True when the clip was made so that its last sample runs smoothly into its first.
    bool loopable = false;

    int frameCount() const { return static_cast<int>(samples.size()); }
    double seconds() const { return static_cast<double>(samples.size()) / kAudioSampleRate; }
};

} // namespace engine
