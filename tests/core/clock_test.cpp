// The fixed steps a frame runs and the weight of a force added at each point of the frame.

#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"

using namespace engine;

namespace {

/// Records the force share it sees in each phase, and counts the fixed steps.
class ShareProbe : public Behaviour {
public:
    void FixedUpdate() override {
        ++steps;
        fixedShares.push_back(Engine::current().clock().forceShare);
    }
    void Update() override { updateShare = Engine::current().clock().forceShare; }
    int steps = 0;
    std::vector<float> fixedShares;
    float updateShare = -1.0f;
};

TEST(ClockTest, AFrameWeighsForcesByItsShareOfAStepAndCatchesUpLongFramesInFull) {
    Engine engine;
    auto* probe = engine.CreateObject("Probe")->AddComponent<ShareProbe>();
    engine.Frame(0.02f); // starts the probe

    struct Case {
        float dt;
        float timeScale;
        int steps;
        float share;
    };
    // Each case runs on the time the one before left over (in the comments).
    const Case cases[] = {
        {1.0f / 60.0f, 1.0f, 0, 5.0f / 6.0f}, // less than a step: 0.0167 s carried
        {1.0f / 60.0f, 1.0f, 1, 5.0f / 6.0f}, // 0.0333 s: one step, 0.0133 s carried
        {0.25f, 1.0f, 13, 12.5f},             // a hitch is caught up, not clipped; 0.0033 s
        {0.1f, 0.5f, 2, 2.5f},                // slow motion: scaled time counts; 0.0133 s
        {0.1f, 0.0f, 0, 0.0f},                // paused: a force added now counts for nothing
        {1.0f, 1.0f, 17, 17.0f},              // past a third of a second the world slows down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        engine.clock().timeScale = c.timeScale;
        probe->steps = 0;
        probe->fixedShares.clear();
        engine.Frame(c.dt);
        EXPECT_EQ(probe->steps, c.steps);
        EXPECT_NEAR(probe->updateShare, c.share, 1e-4f);
        for (float s : probe->fixedShares) {
            EXPECT_EQ(s, 1.0f) << "inside a step a force counts for that step";
        }
        EXPECT_EQ(engine.clock().forceShare, 1.0f) << "between frames, as in a step";
    }
}

} // namespace
