#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_module.h"

/// A headless engine with input and UI routing, and small builders for UI objects.
class UiTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    UiTest() : input(engine.AddModule<engine::Input>()), ui(engine.AddModule<engine::UiModule>(engine)) {}

    engine::Canvas* MakeCanvas(const std::string& name, int sortOrder = 0,
                               engine::Transform* parent = nullptr) {
        engine::GameObject* go = engine.CreateObject(name, parent);
        auto* canvas = go->AddComponent<engine::Canvas>();
        canvas->sortOrder = sortOrder;
        if (parent) {
            go->AddComponent<engine::RectTransform>()->SetStretch();
        }
        return canvas;
    }

    /// An object with a rect at the given reference-space rect (top-left origin, y down) inside a
    /// screen-filling parent.
    engine::GameObject* MakeRect(const std::string& name, engine::Transform& parent, engine::Rect r) {
        engine::GameObject* go = engine.CreateObject(name, &parent);
        auto* rt = go->AddComponent<engine::RectTransform>();
        // Anchor at the parent's top-left corner, pivot at the element's top-left corner.
        rt->SetFixed({0.0f, 1.0f}, {r.x, -r.y}, {r.width, r.height});
        return go;
    }

    engine::Button* MakeButton(const std::string& name, engine::Transform& parent, engine::Rect r,
                               const std::string& command) {
        engine::GameObject* go = MakeRect(name, parent, r);
        go->AddComponent<engine::Image>();
        auto* button = go->AddComponent<engine::Button>();
        button->command = command;
        return button;
    }

    engine::Slider* MakeSlider(const std::string& name, engine::Transform& parent, engine::Rect r) {
        return MakeRect(name, parent, r)->AddComponent<engine::Slider>();
    }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            engine.Frame(kDt);
        }
    }

    engine::Engine engine;
    engine::Input& input;
    engine::UiModule& ui;
};
