#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
unsigned long long g_nextSequence = 1;
} // namespace

// Canvases register at construction rather than on Awake: a canvas under an inactive object never
// wakes, yet it must be found the moment its object is activated.
Canvas::Canvas() : sequence_(g_nextSequence++) {
    Registry().push_back(this);
}

Canvas::~Canvas() {
    std::erase(Registry(), this);
}

const std::vector<Canvas*>& Canvas::All() {
    return Registry();
}

bool Canvas::isRoot() const {
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        if (t->gameObject().GetComponent<Canvas>()) {
            return false;
        }
    }
    return true;
}

} // namespace engine
