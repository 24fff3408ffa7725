#pragma once

namespace engine {

class Input;

/// Something that produces input events (a script, a replay). Input polls its sources at the start
/// of each frame, before it applies the queue, so what they queue takes effect in that frame.
class InputSource {
public:
    virtual ~InputSource() = default;
    /// `unscaledTime` is the engine's unscaled time of the frame being started.
    virtual void Poll(Input& input, double unscaledTime) = 0;
};

} // namespace engine
