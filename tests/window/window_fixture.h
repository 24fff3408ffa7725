#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "ads/ad_manager.h"
#include "app/game.h"
#include "engine/core/engine.h"
#include "engine/render/window.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_layout.h"
#include "state/game_manager.h"
#include "state/global_variables.h"
#include "state/process_state.h"
#include "support/fixture.h"
#include "ui_kit/kit_space.h"
#include "ui_kit/move_ui_base.h"

namespace window_test {

struct Rgb {
    int r = 0, g = 0, b = 0;
    int Sum() const { return r + g + b; }
};

inline int Distance(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The colours the window tests look for on screen.
inline bool SkyBlue(Rgb c) {
    return c.b > c.r + 30 && c.b >= c.g;
}
inline bool White(Rgb c) {
    return c.r > 200 && c.g > 200 && c.b > 200;
}
inline bool Gold(Rgb c) { // the stars and the lock
    return c.r > 200 && c.g > 150 && c.b < 120;
}

inline std::ostream& operator<<(std::ostream& os, Rgb c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

/// A screenshot read back from its PNG.
class Picture {
public:
    explicit Picture(const std::string& path) { data_ = stbi_load(path.c_str(), &w_, &h_, &channels_, 3); }
    ~Picture() { stbi_image_free(data_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool Loaded() const { return data_ != nullptr; }
    int Width() const { return w_; }
    int Height() const { return h_; }
    Rgb At(int x, int y) const {
        x = std::clamp(x, 0, w_ - 1);
        y = std::clamp(y, 0, h_ - 1);
        const unsigned char* p = data_ + static_cast<std::size_t>((y * w_ + x) * 3);
        return {p[0], p[1], p[2]};
    }
    /// Fraction of the pixels inside `r` (pixel units) for which `test` holds.
    template <typename Test> double Fraction(const engine::Rect& r, Test&& test) const {
        int hits = 0;
        int total = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                hits += test(At(x, y)) ? 1 : 0;
                ++total;
            }
        }
        return total ? static_cast<double>(hits) / total : 0.0;
    }

private:
    unsigned char* data_ = nullptr;
    int w_ = 0, h_ = 0, channels_ = 0;
};

/// Each game gets the process as a fresh start would give it; the tests run several games.
inline void ResetProcessState() {
    ProcessState::ResetAll();
}

/// No desktop needed: SDL's offscreen driver gives real GL without one.
inline void UseOffscreenVideo() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
}

/// Where a named UI object lies, in reference units.
inline engine::Rect RectOf(engine::Engine& e, const std::string& name) {
    engine::GameObject* o = e.Find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? engine::ComputeUiLayout(*o).ScreenRect() : engine::Rect{};
}

/// Where a named UI object rests once its popup has played its entry: a popup that is not open
/// keeps its animated elements pushed off their places until it opens.
inline engine::Rect RestingRectOf(engine::Engine& e, const std::string& name) {
    engine::Rect r = RectOf(e, name);
    engine::GameObject* o = e.Find(name);
    const MoveUIBase* m = o ? o->GetComponent<MoveUIBase>() : nullptr;
    if (m && !m->alphaFade) {
        const glm::vec3 at = kit::WorldPosition(*o);
        if (m->xDir && !m->yDir) {
            r.x += m->_val - at.x;
        }
        if (m->yDir) {
            r.y -= m->_val - at.y; // reference space runs down, the kit's world up
        }
    }
    return r;
}

/// A suite that draws in a hidden offscreen window: skipped, not failed, where no GL context can be
/// made. `Base` is ::testing::Test or a TestWithParam.
template <typename Base = ::testing::Test> class OffscreenGlTest : public Base {
protected:
    static void SetUpTestSuite() {
        UseOffscreenVideo();
        engine::WindowOptions probe;
        probe.hidden = true;
        probe.msaaSamples = 0;
        glAvailable_ = engine::Window::Create(probe) != nullptr;
    }
    void SetUp() override {
        if (!glAvailable_) {
            GTEST_SKIP() << "no OpenGL context can be created here";
        }
    }

    static inline bool glAvailable_ = false;
    testing_support::TempDir dir_;
};

} // namespace window_test
