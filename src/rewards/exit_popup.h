#pragma once

#include <functional>
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/picture.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class Image;
} // namespace engine

/// The exit confirmation on the back key, with the maker's exit picture when one was downloaded.
/// It freezes the game while it shows, unless the game was frozen already, and leaves time as it
/// found it.
class ExitPopUp : public engine::Behaviour {
public:
    static inline engine::Ref<ExitPopUp> instance;

    engine::Ref<engine::GameObject> PopUp_Ad_Landscape, PopUp_Ad_Portrait, PopUp_NoAd;
    engine::Ref<engine::Image> ExitAdImg_L, ExitAdImg_P;
    bool isNativeExitOpened = false;
    bool IsTimeScalezeroAlready = false;
    /// Whether the window is wider than tall (the landscape picture is used).
    bool b_IslandScape = true;
    /// Whether the back key may open the popup now (the main menu page shows, nothing over it).
    std::function<bool()> mayOpen;
    /// The picture the popup shows, kept at its own aspect ratio.
    std::shared_ptr<const engine::WebImage> shownAd;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    /// What the back key does: closes a showing popup, else opens one.
    void BackKey();
    void NoClick();
    /// Ends the game as closing its window does.
    void YesClick();
    void ExitAdClick();
    /// Puts the downloaded exit picture into the popups, while ads are on.
    void SetExitAdTexture();

private:
    void HideAll();

    bool allowedLastFrame_ = false;
};
