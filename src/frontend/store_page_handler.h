#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "frontend/menu_page_parts.h"

namespace engine {
class GameObject;
class ScrollView;
class Text;
} // namespace engine
class UiBuilder;

/// A train as the store offers it: what it is and what it costs.
struct StoreTrainOffer {
    std::string name;
    std::string type;
    int price = 0;
    /// Reward videos to watch before it can be bought.
    int videos = 0;
};

/// The store page: the coin balance, what coins buy (every train with its price and whether it is
/// owned or locked, each opening the train page on that train), one animated decoration per visit
/// in turn, home and back.
class StorePageHandler : public engine::Behaviour {
public:
    static StorePageHandler* Instance();

    engine::Ref<engine::Text> _totalCoins;
    std::vector<engine::Ref<engine::GameObject>> AllAnims;
    /// The decoration the next visit of the menu scene shows.
    static int Random;

    /// The trains on offer, in the train page's order; their cards, and each card's status line.
    std::vector<StoreTrainOffer> trains;
    std::vector<engine::Ref<engine::GameObject>> trainCards;
    std::vector<engine::Ref<engine::Text>> trainStatus;
    engine::Ref<engine::ScrollView> trainList;
    /// Loads a scene by name (the train page); unset, the page loads it on its own engine.
    std::function<void(const std::string& scene)> requestScene;
    /// Keys and the game controller; the builder hands in the ring.
    PageFocus focus;

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnClick(const std::string& _click);
    void OnClickComplete(const std::string& _click);

    /// The name of train `index`'s card, which is also the command it delivers.
    static std::string CardName(int index);
    /// What a card's status line says: owned, or what unlocks the train.
    static std::string StatusOf(const StoreTrainOffer& offer, bool owned, int videosWatched);

private:
    void ShowCoins();
    void ShowTrains();
    /// Places the cards in as many columns as the window's width holds; more rows scroll.
    void LayOut();
    /// Scrolls the list so the focused card is wholly in view.
    void KeepFocusInView();
    glm::vec2 laidOutShape_{0.0f};
    static engine::Ref<StorePageHandler> _instance;
};

/// Builds the store page's contents on `parent` (the page root the menu layout gives it) and
/// returns its handler.
StorePageHandler* BuildStorePage(UiBuilder& ui, engine::GameObject* parent,
                                 std::vector<StoreTrainOffer> trains);
