#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

/// The store page: the coin balance, one animated decoration per visit in turn, home and back.
class StorePageHandler : public engine::Behaviour {
public:
    static StorePageHandler* Instance();

    engine::Ref<engine::Text> _totalCoins;
    std::vector<engine::Ref<engine::GameObject>> AllAnims;
    /// The decoration the next visit of the menu scene shows.
    static int Random;

    void Start() override;
    void OnEnable() override;
    void OnClick(const std::string& _click);
    void OnClickComplete(const std::string& _click);

private:
    void ShowCoins();
    static engine::Ref<StorePageHandler> _instance;
};
