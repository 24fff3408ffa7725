// The landscape preview carries the free-look camera: a drag walks the view round the landscape.

#include <cmath>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "app/game.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "support/fixture.h"

namespace {

// Compares the camera's place relative to the centre before and after one drag: the length of that
// offset must hold while its direction changes.
TEST(ThemePreviewTest, ADragAcrossTheMiddleCirclesTheCameraRoundTheLandscapeAtItsDistance) {
    testing_support::TempDir dir;
    const std::unique_ptr<app::Game> started = testing_support::StartHeadlessScene(dir, "ThemePreview");
    app::Game& game = *started;
    engine::Engine& e = game.engine();
    engine::GameObject* camera = e.Find("Main Camera");
    engine::GameObject* centre = e.Find("OrbitCentre");
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(centre, nullptr);
    // Measured from the centre object, so the result is the orbit itself and not a place in the
    // world.
    const auto offset = [&] {
        return camera->transform().position() - centre->transform().position();
    };
    const glm::vec3 before = offset();

    auto* input = e.GetModule<engine::Input>();
    ASSERT_NE(input, nullptr);
    const glm::vec2 from{500.0f, 360.0f};
    input->QueueTouch(1, engine::TouchPhase::Began, from);
    game.Step();
    // Twenty moves of 12 units, each with its own frame, add up to the 240 at which the finger is
    // lifted, so the view turns through a drag and not one jump.
    for (int i = 1; i <= 20; ++i) {
        input->QueueTouch(1, engine::TouchPhase::Moved,
                          from + glm::vec2(12.0f * static_cast<float>(i), 0.0f));
        game.Step();
    }
    input->QueueTouch(1, engine::TouchPhase::Ended, from + glm::vec2(240.0f, 0.0f));
    game.Step();

    const glm::vec3 after = offset();
    EXPECT_NEAR(glm::length(after), glm::length(before), 0.5f) << "the camera left its circle";
    // The angle is taken in the horizontal plane from x and z, so a mere change in height does not
    // count as turning.
    const float turned = std::abs(std::atan2(after.x, after.z) - std::atan2(before.x, before.z));
    EXPECT_GT(glm::degrees(turned), 10.0f) << "a drag across the middle should turn the view";
}

} // namespace
