#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

namespace engine {
class Engine;
class GameObject;
class Image;
class Text;
class Slider;
class Button;
} // namespace engine

/// Builds interface objects in the 1280x720 reference space, each placed by an anchor on its
/// parent (0,0 lower left, 1,1 upper right), an offset from that anchor and a size.
class UiBuilder {
public:
    explicit UiBuilder(engine::Engine& engine) : engine_(engine) {}

    struct Place {
        glm::vec2 anchor{0.5f, 0.5f};
        glm::vec2 position{0.0f};
        glm::vec2 size{100.0f, 100.0f};
    };

    /// A full-screen canvas; `shown` false for popups that start hidden.
    engine::GameObject* Canvas(const std::string& name, int sortOrder, bool shown = true);
    engine::GameObject* Panel(engine::GameObject* parent, const std::string& name, Place place,
                              glm::vec4 colour, float cornerRadius = 0.0f);
    engine::Text* Label(engine::GameObject* parent, const std::string& name, Place place,
                        const std::string& text, float fontSize, glm::vec4 colour = glm::vec4(1.0f));
    /// A button showing `sprite` (an icon name) and/or `caption`; it delivers `command` to `onClick`.
    engine::Button* Button(engine::GameObject* parent, const std::string& name, Place place,
                           const std::string& command, std::function<void(const std::string&)> onClick,
                           const std::string& sprite, const std::string& caption, glm::vec4 colour);
    engine::Slider* Slider(engine::GameObject* parent, const std::string& name, Place place, float min,
                           float max, bool vertical);
    /// Where `object` (built by this builder) sits instead while the window is taller than wide:
    /// a column that stacks under another, a row of cards that becomes a column.
    static void Portrait(engine::GameObject* object, Place place);
    /// A full-screen dimmed popup panel with a title, on its own canvas.
    engine::GameObject* Popup(const std::string& name, int sortOrder, const std::string& title,
                              glm::vec2 size);

private:
    engine::Engine& engine_;
};
