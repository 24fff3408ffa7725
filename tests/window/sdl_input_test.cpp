// The window build's input path: SDL events, as the desktop would deliver them, pumped into the
// engine and acting on the real HUD of the gameplay scene.
#include <filesystem>

#include <SDL.h>

#include "app/player_controls.h"
#include "app/window_loop.h"
#include "engine/input/input.h"
#include "engine/render/ui_space.h"
#include "engine/render/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_module.h"
#include "run/game_play_manager.h"
#include "support/fixture.h"
#include "window_fixture.h"
#include "world/track_change_handler.h"

namespace window_test {
namespace {

class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseOffscreenVideo();
        ResetProcessState();
        app::Options options = testing_support::PlainGameOptions();
        options.headless = true; // the null audio device; the window below is made by hand
        options.scene = "Game_levels";
        options.level = 1;
        options.dataDir = (dir_.path() / "data").string();
        game_ = std::make_unique<app::Game>(options);
        game_->Start();
        app::WindowLoopOptions w;
        w.hidden = true;
        // Not the reference size, so a pointer that skipped the window-to-reference mapping would
        // land on the wrong control.
        w.width = 960;
        w.height = 540;
        w.fixedFrameTime = true;
        w.drawEveryFrame = false;
        loop_ = app::WindowLoop::Create(*game_, w);
        if (!loop_) {
            GTEST_SKIP() << "no OpenGL context can be created here";
        }
        // Past the opening fly-by: the controls are live.
        while (game_->simSeconds() < 6.0) {
            loop_->Frame(1.0 / 60.0);
        }
        ASSERT_NE(GamePlayManager::Instance(), nullptr);
    }
    void TearDown() override {
        loop_.reset();
        game_.reset();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            loop_->Frame(1.0 / 60.0);
        }
    }
    /// Window coordinates of a reference point, as the mouse would report it over that spot.
    glm::vec2 WindowPoint(glm::vec2 reference) {
        return engine::UiSpace(glm::vec2(loop_->window().Size())).ReferenceToPixels(reference);
    }
    void Mouse(Uint32 type, glm::vec2 reference) {
        const glm::vec2 p = WindowPoint(reference);
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(loop_->window().Handle());
            e.motion.x = static_cast<Sint32>(p.x);
            e.motion.y = static_cast<Sint32>(p.y);
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.windowID = SDL_GetWindowID(loop_->window().Handle());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = static_cast<Sint32>(p.x);
            e.button.y = static_cast<Sint32>(p.y);
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void Axis(Uint8 axis, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = axis;
        e.caxis.value = value;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    /// A key pressed for one frame, and the frames until a button it taps has seen the release.
    void Tap(SDL_Keycode key) {
        Key(key, true);
        Frames(1);
        Key(key, false);
        Frames(2);
    }
    void Pad(Uint8 button) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = button;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        Frames(1);
        e.type = SDL_CONTROLLERBUTTONUP;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        Frames(2);
    }
    engine::Slider& Throttle() {
        return *game_->engine().Find("Accelerometer")->GetComponent<engine::Slider>();
    }
    engine::Slider& Branch() {
        return *game_->engine().Find("DirectionChangeSlider")->GetComponent<engine::Slider>();
    }
    bool PausePopupShown() {
        engine::GameObject* popup = game_->engine().Find("PausePopUp");
        return popup && popup->activeInHierarchy() && popup->GetComponent<engine::Canvas>()->enabled();
    }
    /// Whether a touch at the centre of the named object would reach it (it shows, uncovered).
    bool Reachable(const char* name) {
        engine::GameObject* o = game_->engine().Find(name);
        const engine::Component* at = game_->engine().GetModule<engine::UiModule>()->UiElementAt(
            RectOf(game_->engine(), name).Center());
        return o && at && &at->gameObject() == o;
    }
    bool BranchFingerDown() {
        // The keyboard's finger is the only one above the real ones the test never uses.
        for (const engine::Touch& t : game_->engine().GetModule<engine::Input>()->touches()) {
            if (t.fingerId > 50) {
                return true;
            }
        }
        return false;
    }

    testing_support::TempDir dir_;
    std::unique_ptr<app::Game> game_;
    std::unique_ptr<app::WindowLoop> loop_;
};

TEST_F(SdlInputTest, MouseDragMovesTheThrottleToWhereItLetGo) {
    engine::Slider& throttle = Throttle();
    ASSERT_FLOAT_EQ(throttle.value(), 0.0f);
    const engine::Rect rect = RectOf(game_->engine(), "Accelerometer");
    const glm::vec2 low{rect.Center().x, rect.y + rect.height * 0.8f};
    const glm::vec2 high{rect.Center().x, rect.y + rect.height * 0.3f};

    Mouse(SDL_MOUSEBUTTONDOWN, low);
    Frames(1);
    EXPECT_NEAR(throttle.value(), throttle.ValueAt(rect, low), 0.03f);
    Mouse(SDL_MOUSEMOTION, high);
    Frames(1);
    Mouse(SDL_MOUSEBUTTONUP, high);
    Frames(2);
    EXPECT_NEAR(throttle.value(), throttle.ValueAt(rect, high), 0.03f);
    EXPECT_GT(throttle.value(), 0.6f);
    EXPECT_NEAR(GamePlayManager::Instance()->f_DiffInSpeed, throttle.value(), 0.03f);
}

TEST_F(SdlInputTest, ClickingPauseDeliversItsCommandAndOpensThePopup) {
    const engine::Rect pause = RectOf(game_->engine(), "PauseButton");
    Mouse(SDL_MOUSEBUTTONDOWN, pause.Center());
    Frames(1);
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::GamePlay) << "a button acts when it is let go";
    Mouse(SDL_MOUSEBUTTONUP, pause.Center());
    Frames(60); // the game settles into its pause after a short fade
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::Pause);
    EXPECT_EQ(game_->engine().clock().timeScale, 0.0f);
    engine::GameObject* popup = game_->engine().Find("PausePopUp");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->activeInHierarchy() && popup->GetComponent<engine::Canvas>()->enabled());
}

TEST_F(SdlInputTest, KeyboardAndControllerTriggersReachTheControls) {
    // Space holds the brake; W held steps the throttle up.
    Key(SDLK_SPACE, true);
    Frames(2);
    EXPECT_TRUE(GamePlayManager::Instance()->mb_IsBreak);
    Key(SDLK_SPACE, false);
    Frames(2);
    EXPECT_FALSE(GamePlayManager::Instance()->mb_IsBreak);
    Key(SDLK_w, true);
    Frames(20);
    Key(SDLK_w, false);
    Frames(1);
    const float afterKey = Throttle().value();
    EXPECT_GT(afterKey, 0.15f);

    // A pad: the right trigger is the throttle, the left one the brake; a light touch is nothing.
    Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 2000);
    Frames(10);
    EXPECT_FLOAT_EQ(Throttle().value(), afterKey);
    Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
    Frames(10);
    Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    Frames(1);
    EXPECT_GT(Throttle().value(), afterKey + 0.05f);
    Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32000);
    Frames(2);
    EXPECT_TRUE(GamePlayManager::Instance()->mb_IsBreak);
    Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    Frames(2);
    EXPECT_FALSE(GamePlayManager::Instance()->mb_IsBreak);
}

TEST_F(SdlInputTest, PTogglesPauseOnlyOnceTheGuardHasPassedAndEscapeResumes) {
    Tap(SDLK_p);
    EXPECT_TRUE(PausePopupShown());
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::Station) << "the 0.8 s before the freeze";
    // Within the guard a second P is a press of Resume, which the popup ignores until it froze.
    Frames(10);
    Tap(SDLK_p);
    EXPECT_TRUE(PausePopupShown());
    Frames(50);
    ASSERT_EQ(GlobalVariables::mGameState, eGAME_STATE::Pause);
    EXPECT_EQ(game_->engine().clock().timeScale, 0.0f);
    EXPECT_FALSE(Reachable("PauseButton")) << "the driving controls hide";

    Tap(SDLK_p);
    Frames(1);
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::GamePlay);
    EXPECT_EQ(game_->engine().clock().timeScale, 1.0f);
    EXPECT_FALSE(PausePopupShown());
    EXPECT_TRUE(Reachable("PauseButton"));

    // Escape on the frozen popup is its Resume button, not the back command's exit popup.
    Tap(SDLK_p);
    Frames(60);
    ASSERT_EQ(GlobalVariables::mGameState, eGAME_STATE::Pause);
    Tap(SDLK_ESCAPE);
    Frames(1);
    EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::GamePlay);
    EXPECT_EQ(game_->engine().clock().timeScale, 1.0f);
    EXPECT_FALSE(PausePopupShown());
    EXPECT_FALSE(game_->engine().Find("ExitCanvas")->GetComponent<engine::Canvas>()->enabled());
    EXPECT_TRUE(Reachable("PauseButton"));

    // A pad the same way: Start is P, B is Escape.
    for (Uint8 button : {Uint8(SDL_CONTROLLER_BUTTON_START), Uint8(SDL_CONTROLLER_BUTTON_B)}) {
        Pad(SDL_CONTROLLER_BUTTON_START);
        Frames(60);
        ASSERT_EQ(GlobalVariables::mGameState, eGAME_STATE::Pause);
        Pad(button);
        EXPECT_EQ(GlobalVariables::mGameState, eGAME_STATE::GamePlay) << "button " << int(button);
    }
}

TEST_F(SdlInputTest, ABranchKeyHoldsTheSliderUntilTheNextSwitchIsPassed) {
    // One of the level's switches, armed and left behind as its entry and exit triggers do.
    engine::Engine& e = game_->engine();
    auto* handler = e.FindObjectOfType<TrackChangeHandler>();
    ASSERT_NE(handler, nullptr) << "level 1 has a switch";
    ASSERT_FALSE(handler->IsDiverging());
    GamePlayManager& gpm = *GamePlayManager::Instance();
    const PlayerControls& controls = *e.FindObjectOfType<PlayerControls>();

    // Chosen well before the switch: the slider stays at that end after the key is let go.
    Tap(SDLK_d);
    Frames(30);
    EXPECT_FLOAT_EQ(Branch().value(), 1.0f);
    EXPECT_EQ(controls.latchedBranch(), 1.0f);
    // The other key moves the latch; the same key again takes it back.
    Tap(SDLK_LEFT);
    EXPECT_FLOAT_EQ(Branch().value(), -1.0f);
    Tap(SDLK_a);
    Frames(1);
    EXPECT_FLOAT_EQ(Branch().value(), 0.0f);
    EXPECT_FALSE(BranchFingerDown());

    Tap(SDLK_a);
    Frames(30);
    ASSERT_FLOAT_EQ(Branch().value(), -1.0f);
    gpm.PathChanger_obj = &handler->gameObject();
    gpm.mDirectionToChange = eDIRECTION_TO_CHANGE::Left;
    Frames(1);
    EXPECT_TRUE(handler->IsDiverging()) << "the latched choice throws the switch on arrival";
    Frames(30);
    EXPECT_FLOAT_EQ(Branch().value(), -1.0f) << "held while the train is in the switch zone";

    gpm.PathChanger_obj = nullptr;
    gpm.mDirectionToChange = eDIRECTION_TO_CHANGE::None;
    Frames(3);
    EXPECT_FLOAT_EQ(Branch().value(), 0.0f) << "let go once the switch is behind the train";
    EXPECT_EQ(controls.latchedBranch(), 0.0f);
    EXPECT_FALSE(BranchFingerDown());

    // A latch that does not match the armed branch throws nothing and still lets go after it.
    handler->OnResetChangeTrack();
    Tap(SDLK_RIGHT);
    gpm.PathChanger_obj = &handler->gameObject();
    gpm.mDirectionToChange = eDIRECTION_TO_CHANGE::Left;
    Frames(30);
    EXPECT_FALSE(handler->IsDiverging());
    EXPECT_FLOAT_EQ(Branch().value(), 1.0f);
    gpm.PathChanger_obj = nullptr;
    gpm.mDirectionToChange = eDIRECTION_TO_CHANGE::None;
    Frames(3);
    EXPECT_FLOAT_EQ(Branch().value(), 0.0f);

    // A finger of the player's own on the slider takes over from the key.
    Tap(SDLK_d);
    Frames(2);
    const engine::Rect rect = RectOf(e, "DirectionChangeSlider");
    Mouse(SDL_MOUSEBUTTONDOWN, rect.Center());
    Frames(2);
    Mouse(SDL_MOUSEBUTTONUP, rect.Center());
    Frames(3);
    EXPECT_EQ(controls.latchedBranch(), 0.0f);
    EXPECT_FLOAT_EQ(Branch().value(), 0.0f);
    EXPECT_FALSE(BranchFingerDown());
}

TEST_F(SdlInputTest, WindowKeysBackF12AndClose) {
    // F12 writes the next frame into the data dir.
    Key(SDLK_F12, true);
    Frames(1);
    Key(SDLK_F12, false);
    const std::filesystem::path shots = dir_.path() / "data" / "screenshots";
    ASSERT_TRUE(std::filesystem::is_directory(shots));
    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shots)) {
        Picture p(entry.path().string());
        EXPECT_TRUE(p.Loaded());
        EXPECT_EQ(p.Width(), loop_->window().DrawableSize().x);
        ++pictures;
    }
    EXPECT_EQ(pictures, 1);

    // Escape is the platform back key: the game asks whether to leave.
    Key(SDLK_ESCAPE, true);
    Frames(2);
    Key(SDLK_ESCAPE, false);
    Frames(1);
    engine::GameObject* exitPopup = game_->engine().Find("ExitCanvas");
    ASSERT_NE(exitPopup, nullptr);
    EXPECT_TRUE(exitPopup->GetComponent<engine::Canvas>()->enabled());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    const long long before = game_->frames();
    EXPECT_TRUE(loop_->Run());
    EXPECT_EQ(game_->frames(), before + 1); // the frame that saw the close still finished
}

} // namespace
} // namespace window_test
