#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

/// A panel for a native advertisement; this game never fills it, it is only shown and hidden.
class NativeAdHandler : public engine::Behaviour {
public:
    static inline engine::Ref<NativeAdHandler> Instance;

    engine::Ref<engine::Image> NativeAdImg;
    engine::Ref<engine::Text> HeadingTxt;
    engine::Ref<engine::Text> DescriptionTxt;
    /// The panel shown and hidden.
    engine::Ref<engine::GameObject> Panel;

    void Awake() override { Instance = this; }
    void Open();
    void Close();
};
