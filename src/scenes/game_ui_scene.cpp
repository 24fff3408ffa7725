/*
 * Builds the main menu scene: a 3D backdrop with a train on a straight line, a camera that flies
 * in, and the 2D pages on top. The page switcher is created before the layout, because hooks run
 * while menu.json is built register each page's root with it. The page builders then fill those
 * roots and are given callbacks, so a page asks for another page through the switcher. The page to
 * show first is requested at the very end, once the pages are registered and filled.
 */
#include "scenes/game_ui_scene.h"

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "ads/ad_mob_ump_handler.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rail_piece.h"
#include "engine/physics/rail_vehicle.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/meshes/primitives.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "frontend/levelselection_new.h"
#include "frontend/menu_page_camera.h"
#include "frontend/menu_page_handler.h"
#include "frontend/menu_train_movement.h"
#include "frontend/mode_selection_handler.h"
#include "frontend/setting_page_handler.h"
#include "frontend/sound_controller.h"
#include "frontend/store_page_handler.h"
#include "frontend/ui_handler.h"
#include "race/multiplayer_selection_page.h"
#include "rewards/notification_handler.h"
#include "rewards/rate_page.h"
#include "rewards/reward_popups.h"
#include "scenes/consent_dialog.h"
#include "scenes/driving_hud.h"
#include "scenes/menu_page_stand_ins.h"
#include "scenes/promo_popups.h"
#include "scenes/startup_scene.h"
#include "scenes/ui_layout.h"
#include "state/global_variables.h"
#include "ui_kit/ui_builder.h"
#include "world/level_manager.h"
#include "world/train_factory.h"

namespace {

using MeshPtr = std::shared_ptr<const engine::MeshData>;

// The position is local to the parent, so a part moves with whatever it hangs from. The mesh is
// moved into shared ownership of the renderer, and each call makes its own mesh and a default
// material; the colour comes from the mesh.
engine::GameObject* Visual(engine::Engine& e, engine::Transform* parent, const std::string& name,
                           engine::MeshData mesh, glm::vec3 at) {
    engine::GameObject* o = e.CreateObject(name, parent);
    o->transform().localPosition = at;
    o->AddComponent<engine::MeshRenderer>(std::make_shared<const engine::MeshData>(std::move(mesh)),
                                          engine::Material{});
    return o;
}

/// Ground, a long straight line and a small train on it, seen from the main menu.
MenuTrainMovement* BuildBackdropWorld(engine::Engine& e) {
    engine::GameObject* world = e.CreateObject("MenuWorld");
    Visual(e, &world->transform(), "MenuGround",
           engine::meshes::Box({400.0f, 0.2f, 3000.0f}, {0.33f, 0.5f, 0.28f, 1}), {0.0f, -0.7f, 900.0f});
    Visual(e, &world->transform(), "MenuBallast",
           engine::meshes::Box({3.2f, 0.3f, 3000.0f}, {0.45f, 0.42f, 0.38f, 1}), {0.0f, -0.5f, 900.0f});
    // One rail each side of the centre line, 1.5 apart between centres.
    for (float x : {-0.75f, 0.75f}) {
        Visual(e, &world->transform(), "MenuRail",
               engine::meshes::Box({0.1f, 0.15f, 3000.0f}, {0.6f, 0.6f, 0.62f, 1}), {x, -0.28f, 900.0f});
    }
    // Even hills stand on the left and odd ones on the right, 60 further along each time. For i =
    // 5 that gives x = 70, z = -60 + 300 = 240 and a first cone size of 30 + 4 * 2 = 38.
    for (int i = 0; i < 12; ++i) {
        // Hills on layer 8: scenery the menu camera only draws near by.
        engine::GameObject* hill =
            Visual(e, &world->transform(), "MenuHill-" + std::to_string(i),
                   engine::meshes::Cone(30.0f + 4.0f * static_cast<float>(i % 3), 25.0f, 16,
                                        {0.26f, 0.42f, 0.24f, 1}),
                   {(i % 2 == 0 ? -70.0f : 70.0f), -0.6f, -60.0f + 60.0f * static_cast<float>(i)});
        hill->layer = 8;
    }
    engine::GameObject* line = e.CreateObject("MenuLine", &world->transform());
    // The train below is placed at this same x and height, 100 further along z, so it starts on
    // the line and not at its origin. Move the two together.
    line->transform().SetPosition({0.0f, -0.35f, -100.0f});
    line->AddComponent<engine::RailPiece>(engine::RailKind::Straight, 3000.0f);

    engine::GameObject* train = e.CreateObject("MenuTrain");
    train->transform().SetPosition({0.0f, -0.35f, 0.0f});
    engine::GameObject* body = e.CreateObject("MenuTrainBody", &train->transform());
    auto* rb = body->AddComponent<engine::RigidBody>();
    rb->mass = 20000.0f;
    // Vertical movement is locked, so the body keeps its height whatever forces act on it.
    rb->constraints = engine::RigidbodyConstraints::FreezePositionY;
    Visual(e, &body->transform(), "MenuTrainShell",
           engine::meshes::Box({2.8f, 2.6f, 14.0f}, {0.72f, 0.16f, 0.14f, 1}), {0.0f, 2.1f, 0.0f});
    Visual(e, &body->transform(), "MenuTrainCab",
           engine::meshes::Box({2.9f, 1.0f, 4.0f}, {0.15f, 0.17f, 0.2f, 1}), {0.0f, 3.6f, 4.5f});
    auto* drive = train->AddComponent<MenuTrainMovement>();
    drive->SetEnabled(false); // the camera starts it once it has flown in
    int n = 0;
    // Two pairs of wheels, one near each end of the body, with 1.6 between the axles of a pair.
    for (float z : {-5.0f, -3.4f, 3.4f, 5.0f}) {
        engine::GameObject* wheel =
            e.CreateObject("MenuTrainWheel-" + std::to_string(n++), &body->transform());
        // The height equals the wheel's radius, which puts its lowest point level with the body's
        // origin. The rigid body's radius and the cylinder's below use the same 0.5; change all
        // three together.
        wheel->transform().localPosition = {0.0f, 0.5f, z};
        auto* wb = wheel->AddComponent<engine::RigidBody>();
        wb->mass = 800.0f;
        wb->radius = 0.5f;
        wb->maxAngularVelocity = 50.0f;
        Visual(e, &wheel->transform(), "MenuTrainWheelMesh",
               engine::meshes::Cylinder(0.5f, 2.4f, 16, engine::meshes::Axis::X, {0.18f, 0.18f, 0.2f, 1}),
               {});
        drive->_WheelRigidBodys.emplace_back(wb);
    }
    drive->_iConstantForMoveVelocity = 6000;
    drive->currentMaxSpeed = 4.0f; // about 4.5 m/s: a stroll past the menu
    train->AddComponent<engine::RailVehicle>();
    return drive;
}

// An empty object that only marks a place and a direction for the camera. The position is set
// first, because the rotation towards the target depends on where the object stands.
engine::GameObject* Pose(engine::Engine& e, const std::string& name, glm::vec3 at, glm::vec3 lookAt) {
    engine::GameObject* pose = e.CreateObject(name);
    pose->transform().SetPosition(at);
    pose->transform().LookAt(lookAt);
    return pose;
}

engine::GameObject* BuildBackdropCamera(engine::Engine& e, MenuTrainMovement* train) {
    engine::GameObject* camera = e.CreateObject("Main Camera");
    camera->AddComponent<engine::CameraLens>();
    // It flies in from high above the line down to a view of the train from the side.
    camera->transform().SetPosition({40.0f, 45.0f, -60.0f});
    camera->transform().LookAt({0.0f, 0.0f, 20.0f});
    auto* fly = camera->AddComponent<MenuPageCamera>();
    fly->_MenuposTransform = Pose(e, "MenuCameraPose", {-15.0f, 4.5f, -20.0f}, {-3.0f, 1.5f, 12.0f});
    fly->_SettingsTransform = Pose(e, "SettingsCameraPose", {9.0f, 5.0f, -10.0f}, {0.0f, 1.0f, 12.0f});
    // The drive that was left disabled when the train was built, handed over so the camera can
    // start it.
    fly->_scr = train;
    return camera;
}

} // namespace

// The order matters: the switcher exists before the hooks that capture it, the hooks are complete
// before the layout is built, and the pages are looked up by name only after that.
void BuildGameUIScene(engine::Engine& e) {
    AddGameManagerObject(e);
    GlobalVariables::mCurrentScene = eCURRENT_SCENE::Menu;
    e.CreateObject("SoundController")->AddComponent<SoundController>();
    MenuTrainMovement* train = BuildBackdropWorld(e);
    engine::GameObject* camera = BuildBackdropCamera(e, train);

    auto* pages = e.CreateObject("UIHandler")->AddComponent<UIHandler>();
    pages->rendererCamera = camera;

    LayoutWiring wiring;
    wiring.targets = MenuPageStandIns();
    wiring.targets["menu"] = [](const std::string& command) {
        if (command == "BTN_ACHIEVEMENT") {
            RewardPopups::OpenAchievements();
            return;
        }
        if (auto* menu = MenuPageHandler::Instance()) {
            menu->OnClick(command);
        }
    };
    // A page's position in this list is its id: 0 is the main menu, 2 the store, 6 the gift page.
    // The exit question's test and the first page request rely on these ids, so reordering the
    // names changes what they mean. The loop below counts to 7 and must follow the list's length.
    static const char* kPages[] = {"MainMenuPage",      "SettingsPage",      "StorePage",
                                   "ModeSelectionPage", "RaceSelectionPage", "LevelSelectionPage",
                                   "GiftPage"};
    for (int id = 0; id < 7; ++id) {
        wiring.onBuilt[kPages[id]] = [pages, id](engine::GameObject& page) {
            // Entries arrive in the order the layout builds the pages, which need not be the order
            // of the ids, so each entry carries its own.
            pages->_UIObject.push_back({page.name, id, engine::Ref<engine::GameObject>(&page)});
        };
    }
    wiring.onBuilt["BG_UI"] = [pages](engine::GameObject& bg) {
        pages->bgUI = &bg;
    };
    // A name has only one hook, so the registration set in the loop is captured and called first.
    // Without that call the main menu would be missing from the switcher's list.
    wiring.onBuilt["MainMenuPage"] = [base = wiring.onBuilt["MainMenuPage"]](engine::GameObject& page) {
        base(page);
        page.AddComponent<MenuPageHandler>();
    };
    UiBuilder ui(e);
    BuildUiLayout(ui, ReadContentUiLayout("menu.json"), wiring);
    // Along the bottom edge, under the main menu's panel and the settings, store and gift pages'
    // buttons.
    AddSaveNotice(ui, 10.0f);
    RewardPopups::BuildMenuRewardPopups(ui, e);
    // Every page fills the window, so what a page anchors to its edges stays on screen in a
    // window of any shape.
    for (const char* name : kPages) {
        if (engine::GameObject* root = e.Find(name)) {
            if (auto* rect = root->GetComponent<engine::RectTransform>()) {
                rect->SetStretch();
            }
        }
    }
    // The pages that lay out their own contents, on the page roots the layout gives them.
    const auto switchPage = [](int page) {
        // Looked up on each request instead of captured, so the pages hold no pointer to the
        // switcher; with no switcher the request is dropped.
        if (UIHandler* switcher = UIHandler::Instance()) {
            switcher->RequestToEnableObject(page);
        }
    };
    const auto setLevelMode = [](bool on) {
        levelManager::LevelMode = on;
    };
    if (engine::GameObject* root = e.Find("SettingsPage")) {
        SettingPageHandler* settings = BuildSettingsPage(ui, root);
        settings->requestPage = switchPage;
        settings->remindersOn = [] {
            return prefs::Get(NotificationHandler::RemindersOn) == 1;
        };
        settings->setReminders = [](bool on) {
            // The choice is saved before the rebuild, so reminders are rebuilt with the new
            // setting already in place. With no handler alive only the preference changes.
            prefs::Set(NotificationHandler::RemindersOn, on ? 1 : 0);
            if (NotificationHandler* reminders = NotificationHandler::Instance.get()) {
                reminders->Rebuild();
            }
        };
        settings->remindersDeliverable = &NotificationHandler::CanDeliver;
        // The privacy row shows the consent answer and puts the question up again.
        settings->consentState = &AdMobUMPHandler::State;
        settings->askConsent = &AdMobUMPHandler::Ask;
        settings->consentAsking = &AdMobUMPHandler::Asking;
    }
    if (engine::GameObject* root = e.Find("ModeSelectionPage")) {
        ModeSelectionHandler* mode = BuildModeSelectionPage(ui, root);
        mode->requestPage = switchPage;
        mode->setLevelMode = setLevelMode;
        // The same timing as the switcher's own, so the page and the switcher agree on how long a
        // change takes.
        mode->navigationTime = pages->navigationTime;
    }
    if (engine::GameObject* root = e.Find("RaceSelectionPage")) {
        MultiplayerSelectionPage* race = BuildRaceSelectionPage(ui, root);
        race->requestPage = switchPage;
        race->navigationTime = pages->navigationTime;
    }
    if (engine::GameObject* root = e.Find("LevelSelectionPage")) {
        LevelSelectionPage* level = BuildLevelSelectionPage(ui, root);
        level->requestPage = switchPage;
        level->setLevelMode = setLevelMode;
    }
    if (engine::GameObject* root = e.Find("StorePage")) {
        std::vector<StoreTrainOffer> offers;
        // One offer for each train model, in the factory's order, so a model added there reaches
        // the store without a change here.
        for (const TrainModel& model : TrainFactory::Models()) {
            offers.push_back({model.name, model.type, model.price, model.videos});
        }
        BuildStorePage(ui, root, std::move(offers));
    }
    // The condition is evaluated when the popups ask, not now. On the store page, for example,
    // currentPage is 2 and the answer is false even with no popup showing.
    PromoPopups::BuildMenuPopups(ui, e, [] {
        const UIHandler* switcher = UIHandler::Instance();
        // The back key answers the popup in front first: the exit question waits until none shows.
        return switcher && switcher->currentPage == 0 && !RewardPopups::AnyShown() && !ShownConsentDialog();
    });
    // The rating button opens the rating popup until the player has rated.
    if (engine::GameObject* rate = e.Find("MenuRateButton")) {
        auto* handler = rate->AddComponent<RateBtnHandler>();
        if (auto* button = rate->GetComponent<engine::Button>()) {
            // Handlers the layout attached are removed, so a press does nothing but call the
            // rating handler. The Ref is checked at the press in case that handler is gone by
            // then.
            button->onClick.clear();
            button->onClick.push_back([self = engine::Ref<RateBtnHandler>(handler)](const std::string&) {
                if (self) {
                    self->RateClicked();
                }
            });
        }
    }
    // Hidden at once, as a designer leaves only the first page ticked; the switcher then opens
    // the page asked for when the scene starts.
    pages->RequestToEnableObject(GlobalVariables::iMenuEnableIndex);
}
