#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Image;
class Text;
} // namespace engine

/// The prize on the searching screen, and the picture that spins while the opponent is sought
/// and shows the player's train once it is found.
class PrizeHandler : public engine::Behaviour {
public:
    /// The first one created.
    static PrizeHandler* Instace();

    engine::Ref<engine::Image> player;      // scene
    std::vector<std::string> trainsTexture; // scene: one picture per train number
    engine::Ref<engine::Text> prizeText;    // the text this sits on
    float spinDegreesPerSecond = 90.0f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void ShowAI_Image();

private:
    bool spinning_ = true;
    static engine::Ref<PrizeHandler> _instance;
};
