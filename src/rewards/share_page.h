#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "state/prefs.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

/// The popup that asks the player to share the game.
class SharePage : public engine::Behaviour {
public:
    static inline engine::Ref<SharePage> instance;
    /// "true" once the share button was pressed.
    static constexpr prefs::StringKey IsFBShared{"IsFBShared", ""};

    engine::Ref<engine::GameObject> PopUp;
    engine::Ref<engine::GameObject> CloseBtn;
    engine::Ref<engine::Text> Desc;

    void Awake() override;
    void OnDestroy() override;

    /// Opens only while the configuration's share switch is 1.
    void Open();
    void Close();
    bool IsShown() const;
    void ShareClick();
};
