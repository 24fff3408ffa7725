#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

/// One paint scheme of content/liveries.json.
struct Livery {
    int item = 0;
    std::string name;
    glm::vec4 body{1.0f};
    glm::vec4 stripe{1.0f};
    std::vector<int> trains;
};

/// The paint schemes the watch-to-unlock popup offers, in file order; none when the file is
/// refused (the popup then has nothing to offer).
const std::vector<Livery>& LoadLiveries();

/// The paint schemes the player may choose for train `train`: unlocked by a video ("Sportbike_"
/// + item is 1) and made for that train, in file order.
std::vector<const Livery*> LiveriesFor(int train);
/// The scheme chosen for train `train`, or nullptr for its own paint (also when the saved choice
/// is no longer unlocked or no longer fits).
const Livery* ChosenLivery(int train);
/// Chooses the next scheme for train `train`: its own paint, then each of LiveriesFor in turn,
/// then its own paint again. Saved at once; returns the new choice (nullptr: its own paint).
const Livery* NextLivery(int train);
/// "TrainLivery_" + train: the item number of the scheme chosen for that train (0: its own paint).
std::string ChosenLiveryKey(int train);
