#pragma once

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/picture.h"
#include "engine/core/ref.h"
#include "state/prefs.h"

namespace engine {
class Image;
} // namespace engine

/// A small tile for one of the maker's other games, a different one at each showing. It stays
/// hidden while the game's picture is missing; the turn still passes on.
class OtherGameController : public engine::Behaviour {
public:
    /// Position in the promoted-games list last shown by the tile.
    static constexpr prefs::IntKey LastShownMGIndex{"LastShownMGIndex", -1};

    engine::Ref<engine::Image> OtherGameImage;
    int OtherGameIndex = 0;
    /// The picture on show, kept at its own aspect ratio.
    std::shared_ptr<const engine::WebImage> shownImage;

    void OnEnable() override;

    void MGBtnClick();
    void Close();
};
