#pragma once

#include "engine/core/behaviour.h"

namespace engine {
class Collider;
}

/// A volume on a section that changes the sky as the train passes: in the endless mode it asks
/// for the next section (every such volume is a section generator of its own), in a campaign
/// level it puts up the sky and fog of the section last laid.
class SkyBoxController : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    /// A campaign may lay one section twice; laid again further down the line, its sky volume is
    /// armed again for the second pass.
    void Update() override;

private:
    bool passed_ = false;
    double passedWithSectionAt_ = 0.0; // where its section began on the line when the train passed
};
