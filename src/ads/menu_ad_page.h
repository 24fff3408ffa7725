#pragma once

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/picture.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class Image;
} // namespace engine

/// The maker's full-screen picture on the main menu, once per run, linking to another game. Its
/// close button only comes after a few seconds.
class MenuAdPage : public engine::Behaviour {
public:
    static inline engine::Ref<MenuAdPage> instance;

    engine::Ref<engine::Image> MenuAdImg;
    engine::Ref<engine::GameObject> CloseBtn;
    /// The canvas this page shows on (the behaviour sits beside it, so its delay runs while the
    /// page is hidden).
    engine::Ref<engine::GameObject> Page;
    /// The picture on show, kept at its own aspect ratio.
    std::shared_ptr<const engine::WebImage> shownAd;

    void Awake() override;
    void OnDestroy() override;

    /// Shows the page after the hub's menu delay.
    void Open();
    void Close();
    void ForceClose();
    void MenuAdClick();
    void SetMenuAdTexture() {}
    bool IsShown() const;

private:
    void showMenuAd();
    void Hide();
};
