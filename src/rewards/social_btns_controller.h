#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "state/prefs.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

/// One follow button at a time for the maker's four social pages, in rotation, skipping the ones
/// already followed; none once all four are.
class SocialBtnsController : public engine::Behaviour {
public:
    static inline engine::Ref<SocialBtnsController> instance;
    /// Order number of the next service to offer: 0 Facebook, 1 YouTube, 2 Twitter, 3 Instagram.
    static constexpr prefs::IntKey ScocialBtnType{"ScocialBtnType", 0};

    engine::Ref<engine::GameObject> FacebookBtn, YoutubeBtn, TwitterBtn, InstagramBtn;
    engine::Ref<engine::Text> FBCoinsTxt, YoutubeCoinsTxt, TwitterCoinsTxt, InstagramCoinsTxt;
    int FBRewardCoins = 0, YoutubeRewardCoins = 0, TwitterRewardCoins = 0, InstagramRewardCoins = 0;
    int BtnType = 0;
    bool IsFoundPossibility = false;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void Open();
    void Close();
    bool IsShown() const;
    void GetBtnDisplay();
    void FacebookBtnClick();
    void YoutubeBtnClick();
    void TwitterBtnClick();
    void InstagramBtnClick();

private:
    engine::GameObject* Button(int service) const;
};
