#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

/// The train page's paint button (this behaviour sits on its holder): shown while the train on show is owned
/// and has paint schemes unlocked for it, it steps through them (and back to the train's own paint) and
/// repaints the train shown.
class LiveryButton : public engine::Behaviour {
public:
    /// The body of each train on show, by train index.
    std::vector<engine::Ref<engine::GameObject>> bodies;
    engine::Ref<engine::Text> caption;

    void Update() override;
    /// Chooses the next scheme for the train shown.
    void Next();
    /// Paints train `train`'s body in its chosen scheme (or its own paint).
    void Repaint(int train);
};
