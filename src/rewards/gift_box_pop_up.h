#pragma once

#include "engine/core/ref.h"
#include "rewards/reward_popup.h"

namespace engine {
class GameObject;
}

/// A gift box after a won level: a reward video opens it and pays a random amount of the
/// configuration's list.
class GiftBoxPopUp : public RewardPopup {
public:
    static inline engine::Ref<GiftBoxPopUp> instance;

    engine::Ref<engine::GameObject> ContinueBtn;
    engine::Ref<engine::GameObject> NoThanksBtn;

    void Awake() override;

    void Open();
    void ContinueBtnClick();
    void NoThanksBtnClick();

    /// What a gift pays: a uniformly random entry of GiftBoxCoinsList.
    static int PickAmount();

private:
    bool opened_ = false;
};
