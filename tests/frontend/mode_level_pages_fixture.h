#pragma once

// One menu page on its own canvas, headless, as the menu scene shows it: fingers, the mouse and
// keys reach it through the engine's input, and the page's requests (page moves, scene loads,
// the campaign flag) are recorded instead of acted on.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "engine/ads/simulated_ad_network.h"
#include "engine/input/input.h"
#include "engine/tween/tween_module.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helpers.h"
#include "engine/ui/ui_module.h"
#include "support/fixture.h"
#include "ui_kit/ui_builder.h"

namespace testing_support {

class MenuPageFixture : public EngineFixture {
protected:
    MenuPageFixture() {
        engine->AddModule<engine::Input>();
        engine->AddModule<engine::UiModule>(*engine);
        // Reward videos only, loaded at once, as testing_support::PlainGameOptions() gives a game.
        auto& ads = engine->AddModule<engine::SimulatedAdNetwork>();
        ads.served = {false, true, false, false};
        ads.latencySeconds = 0.0;
        engine->AddModule<engine::TweenModule>();
    }
    /// The page's canvas, made on first use.
    engine::GameObject* Canvas() {
        if (!canvas_) {
            UiBuilder ui(*engine);
            canvas_ = ui.Canvas("GameUI", 0);
        }
        return canvas_;
    }
    /// Forgets the canvas once the test has destroyed it, as a new visit of the menu would.
    void ResetCanvas() { canvas_ = nullptr; }
    /// Hooks a page's requests up to the records below.
    template <typename Page> void Record(Page* page) {
        page->requestPage = [this](int p) {
            pages.push_back(p);
        };
        page->requestScene = [this](const std::string& s) {
            scenes.push_back(s);
        };
    }
    template <typename Page> void RecordLevelMode(Page* page) {
        page->setLevelMode = [this](bool on) {
            levelMode = on;
        };
    }

    /// Taps the named button as the mouse (or, with `finger`, a finger) does, then waits `wait`.
    bool Tap(const std::string& name, double wait = 0.3, int finger = engine::Input::kPointerFinger) {
        if (!engine::ClickByName(*engine, name, finger)) {
            return false;
        }
        RunFor(wait);
        return true;
    }
    void Key(const std::string& key, double wait = 0.3) {
        input().QueueKey(key, true);
        Run(1);
        input().QueueKey(key, false);
        RunFor(wait);
    }
    bool Shown(const std::string& name) {
        const engine::GameObject* o = engine->Find(name);
        return o && o->activeInHierarchy();
    }
    std::string TextOf(const std::string& name) {
        engine::GameObject* o = engine->Find(name);
        auto* t = o ? o->GetComponentInChildren<engine::Text>(true) : nullptr;
        return t ? t->text : std::string("<missing " + name + ">");
    }
    /// Whether the yellow focus ring is shown and hugs the named button.
    bool RingAround(const std::string& name) {
        const engine::GameObject* ring = engine->Find("FocusRing");
        const engine::GameObject* button = engine->Find(name);
        if (!ring || !button) {
            return false;
        }
        const engine::Rect r = ring->GetComponent<engine::RectTransform>()->WorldRect();
        const engine::Rect b = button->GetComponent<engine::RectTransform>()->WorldRect();
        auto near = [](float a, float c) {
            return std::abs(a - c) < 0.5f;
        };
        return near(r.x, b.x - 4) && near(r.y, b.y - 4) && near(r.width, b.width + 8) &&
               near(r.height, b.height + 8);
    }
    engine::Input& input() { return *engine->GetModule<engine::Input>(); }
    engine::SimulatedAdNetwork& ads() { return *engine->GetModule<engine::SimulatedAdNetwork>(); }
    bool Toasted(const std::string& msg) {
        const auto& t = AdManager::RecentToasts();
        return std::find(t.begin(), t.end(), msg) != t.end();
    }

    std::vector<int> pages;
    std::vector<std::string> scenes;
    std::optional<bool> levelMode;

private:
    engine::GameObject* canvas_ = nullptr;
};

} // namespace testing_support
