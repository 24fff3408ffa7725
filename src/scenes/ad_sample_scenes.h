#pragma once

#include <span>

namespace engine {
class Engine;
}

/// The ad framework's own test pages: a miniature game of menu, level list, upgrades, a level
/// with its result pages, a store and a check page, which walks through the framework's
/// operations with a coin count of its own ("MyCoins"). They are not pages of the game.
namespace AdSampleScenes {

struct SampleScene {
    const char* name;
    void (*build)(engine::Engine&);
};

/// The pages as scenes: MenuSample, LevelSelectionSample, UpgradeSample, InGameSample,
/// LevelCompleteSample, LevelFailSample, StoreSample, PreLFPage, AdsCheckPage.
std::span<const SampleScene> Scenes();

} // namespace AdSampleScenes
