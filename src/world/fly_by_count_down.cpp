#include "world/fly_by_count_down.h"

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "world/camera_smooth_follow.h"

engine::Image* BuildFlyByCountDown(engine::Engine& e, engine::Transform& canvas,
                                   CameraSmoothFollowWithRotation& camera) {
    constexpr float kSize = 160.0f;
    engine::GameObject* badge = e.CreateObject("CountDown", &canvas);
    auto* rect = badge->AddComponent<engine::RectTransform>();
    rect->SetFixed({0.5f, 0.5f}, {0.0f, -40.0f}, {kSize, kSize});
    // In a tall window the driving controls rise from the bottom edge towards the middle, so the
    // badge stands a little above it instead.
    rect->portrait = engine::RectTransform::Placement{
        {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 40.0f}, {kSize, kSize}};
    auto* image = badge->AddComponent<engine::Image>();
    image->color = {0.12f, 0.16f, 0.22f, 0.88f};
    image->cornerRadius = kSize * 0.5f;
    image->raycastTarget = false; // the drags that steer the camera pass through it

    engine::GameObject* number = e.CreateObject("CountDownNumber", &badge->transform());
    number->AddComponent<engine::RectTransform>()->SetStretch();
    auto* label = number->AddComponent<engine::Text>();
    label->fontSize = 96.0f;
    label->color = {0.97f, 0.78f, 0.25f, 1.0f};
    label->raycastTarget = false;

    // One image per number, "1" first; the camera shows the last one first. Without a drawing
    // registered under these names the badge is the plain round panel, the number on top.
    camera.textureCountDown = {"CountDown1", "CountDown2", "CountDown3"};
    camera.count = image;
    badge->SetActive(false);
    return image;
}
