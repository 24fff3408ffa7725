#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/picture.h"
#include "engine/core/ref.h"

namespace engine {
class Engine;
class GameObject;
class Image;
class Text;
class Button;
} // namespace engine

/// What a full-screen advertisement of the simulated networks looks like: a card over every
/// screen with the word "Advertisement", the promoted game, a countdown and a close button (after
/// 5 s for an interstitial, at once for an app-open ad; a reward video can be closed at any time,
/// which forfeits the reward). A banner is a strip along the bottom edge.
class AdCard : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> Card;
    engine::Ref<engine::Text> Countdown;
    engine::Ref<engine::Button> Close;
    engine::Ref<engine::GameObject> Banner;
    engine::Ref<engine::Text> BannerText;
    /// Where the promotional card goes (null: none to show, the drawn panel stands in), the files
    /// of the cards, and the cards to turn through, read at the first showing.
    engine::Ref<engine::Image> Creative;
    engine::Ref<engine::GameObject> CreativePanel;
    std::vector<std::filesystem::path> CreativeFiles;
    std::vector<std::shared_ptr<const engine::Picture>> Creatives;

    static inline engine::Ref<AdCard> Instance;
    /// Whether the full-screen card is up.
    bool CardShown() const;
    /// Whether the banner strip is up.
    bool BannerShown() const;

    void Awake() override;
    void Update() override;

private:
    /// Moves the driving HUD's bottom row up by the banner's height, or back down.
    void LiftHud(engine::GameObject& hud, float by);

    bool creativesRead_ = false;
    engine::Ref<engine::GameObject> liftedHud_;
    bool cardWasShown_ = false;
    std::size_t showings_ = 0;
};

/// Starts the ad framework's persistent parts: the analytics service, the ad card and banner,
/// the consent question (`consent` "yes"/"no" answers it unseen; an unattended run never asks), and
/// the networks' start-up (the launch app-open ad among them). The card's promotional pictures are
/// read only when frames are `drawn`.
void AddAdFramework(engine::Engine& e, bool unattended, bool drawn, const std::string& consent);

/// The names of the ad framework's overlays now shown ("AdCard", "ConsentDialog", ...).
std::vector<std::string> ShownAdOverlays();
