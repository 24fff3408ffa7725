#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "state/prefs.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

/// The five-star rating popup. Four or five stars offer the store page, three or fewer a thank
/// you; either way the rating offers end for good.
class RatePage : public engine::Behaviour {
public:
    static inline engine::Ref<RatePage> instance;
    /// "true" once the player rated or thanked.
    static constexpr prefs::StringKey IsRated{"IsRated", "false"};

    engine::Ref<engine::GameObject> PopUp;
    /// The lit star images, in order.
    std::vector<engine::Ref<engine::GameObject>> FillStars;
    engine::Ref<engine::GameObject> RateBtn;
    engine::Ref<engine::GameObject> ThankYouBtn;
    engine::Ref<engine::Text> Desc;

    /// Run when the player has rated. Add returns the handle Remove takes.
    static int AddRateSuccessCallBack(std::function<void()> fn);
    static void RemoveRateSuccessCallBack(int handle);

    void Awake() override;
    void OnDestroy() override;

    void Open();
    void Close();
    bool IsShown() const;
    /// Bound to the five stars, 1 to 5.
    void StarClick(int StarCount);
    void ThankYouClick();
    void RateClick();

    static void ResetStatics();

private:
    void Rated();

    static inline std::map<int, std::function<void()>> successCallbacks_;
    static inline int nextHandle_ = 1;
};

/// A rating button that disables itself once the player has rated.
class RateBtnHandler : public engine::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void RateClicked();
    /// The player rated: the button goes.
    void SuccessCallBack();
    /// The rating did not happen: the button is offered again.
    void FailCallBack();

private:
    int handle_ = 0;
};
