#include "ads/promo_popup.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/web/web_client.h"

namespace promo_popup {

namespace {
/// How much of its holder a fitted picture may take, in each direction.
constexpr float kRoomShare = 0.94f;

/// The size the layout gave a picture's rectangle, kept from its first fitting, so each picture
/// is fitted from the layout's box and not from what the last picture left.
class LaidOutSize : public engine::Component {
public:
    glm::vec2 size{0.0f};
};
} // namespace

void Show(engine::GameObject* canvas, bool shown) {
    if (!canvas) {
        return;
    }
    // A hidden popup's buttons are not there at all, so nothing finds or lays them out. The
    // builder leaves the canvas switched off; it goes on with the first showing.
    if (auto* c = canvas->GetComponent<engine::Canvas>(); c && shown) {
        c->SetEnabled(true);
    }
    canvas->SetActive(shown);
}

bool Shown(const engine::GameObject* canvas) {
    if (!canvas || !canvas->activeInHierarchy()) {
        return false;
    }
    const auto* c = canvas->GetComponent<engine::Canvas>();
    return !c || c->enabled();
}

void SlideIn(engine::GameObject* panel) {
    if (!panel) {
        return;
    }
    auto* rect = panel->GetComponent<engine::RectTransform>();
    if (!rect) {
        return;
    }
    engine::Tween::cancel(panel);
    rect->anchoredPosition = {0.0f, 0.0f};
    engine::Tween::moveRectY(panel, 0.0f, 0.4f)
        .setFrom(1000.0f)
        .setEase(engine::EaseType::Spring)
        .setIgnoreTimeScale();
}

void ScaleIn(engine::GameObject* object, float delay, float time) {
    if (!object) {
        return;
    }
    engine::Tween::cancel(object);
    object->transform().localScale = {0.0f, 0.0f, 1.0f};
    engine::Tween::scale(object, {1.0f, 1.0f, 1.0f}, time)
        .setFrom(glm::vec3(0.0f, 0.0f, 1.0f))
        .setDelay(delay)
        .setEase(engine::EaseType::Spring)
        .setIgnoreTimeScale();
}

void FitToPicture(engine::GameObject* object, const engine::WebImage* picture, bool keepWidth) {
    auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect || !picture || picture->empty() || picture->width <= 0 || picture->height <= 0) {
        return;
    }
    const float ratio = static_cast<float>(picture->width) / static_cast<float>(picture->height);
    auto* laidOut = object->GetComponent<LaidOutSize>();
    if (!laidOut) {
        laidOut = object->AddComponent<LaidOutSize>();
        laidOut->size = rect->sizeDelta;
    }
    glm::vec2 size = laidOut->size;
    if (keepWidth) {
        size.y = size.x / ratio;
    } else {
        size.x = size.y * ratio;
    }
    // A picture much wider or taller than the one the layout was made for still stays on the
    // screen: it shrinks, keeping its shape, to fit inside what holds it with a small margin.
    if (const engine::Transform* parent = object->transform().parent()) {
        const engine::Rect room = engine::UiRectOf(parent->gameObject());
        const float fit =
            std::min({1.0f, room.width * kRoomShare / size.x, room.height * kRoomShare / size.y});
        if (fit > 0.0f) {
            size *= fit;
        }
    }
    rect->sizeDelta = size;
}

void ShowPicture(engine::Image* image, std::shared_ptr<const engine::WebImage> picture, bool keepWidth) {
    if (!image) {
        return;
    }
    if (!picture || picture->empty()) {
        image->picture = nullptr;
        return;
    }
    FitToPicture(&image->gameObject(), picture.get(), keepWidth);
    image->color = {1.0f, 1.0f, 1.0f, image->color.a};
    image->picture = std::move(picture);
}

} // namespace promo_popup
