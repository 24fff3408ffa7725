#include "scenes/train_selection_scene.h"
#include "scenes/livery_button.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/expect.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/meshes/primitives.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"
#include "frontend/selection_train_script.h"
#include "frontend/sound_controller.h"
#include "frontend/train_selection_camera.h"
#include "frontend/train_selection_handler.h"
#include "scenes/startup_scene.h"
#include "scenes/ui_layout.h"
#include "state/scene_refs.h"
#include "ui_kit/ui_builder.h"
#include "world/level_manager.h"
#include "world/models/trains.h"
#include "world/train_factory.h"

namespace {

// The turntables stand in a row along X, far enough apart that the camera's cull distance for
// the trains not shown (layer 8) keeps the neighbours out of the picture.
constexpr float kTurntableSpacing = 60.0f;
// Sets the size of the deck, the pit around it (0.8 wider) and the length of the rails, so these
// follow a change here; the camera anchors do not.
constexpr float kTurntableRadius = 13.0f;
// From its anchor the camera is about 18 units from its own table's centre and about 53 from the
// nearer neighbour's (51 along X, 4.5 up, 15 along Z). The limit must stay between those two, so
// recheck it when changing the spacing or kFrontView.
constexpr float kNeighbourCullDistance = 45.0f;
constexpr int kOtherTrainsLayer = 8;
// Where the camera stands and looks, relative to each turntable's centre.
constexpr glm::vec3 kFrontView{9.0f, 4.5f, 15.0f};
constexpr glm::vec3 kEngineTarget{0.0f, 1.8f, 0.0f};

using MeshPtr = std::shared_ptr<const engine::MeshData>;
// Moves the mesh into shared, read-only storage of its own; every call makes a new one, so no two
// wheels or rails use the same data.
MeshPtr Share(engine::MeshData mesh) {
    return std::make_shared<const engine::MeshData>(std::move(mesh));
}

// Creates one drawable object under `parent`, or at the top level when `parent` is null, as for
// the ground. The material is left at its default; the colours used here are passed to the mesh
// builders instead.
engine::GameObject* Visual(engine::Engine& e, engine::Transform* parent, const std::string& name,
                           MeshPtr mesh, glm::vec3 at = glm::vec3(0.0f)) {
    engine::GameObject* o = e.CreateObject(name, parent);
    o->transform().localPosition = at;
    o->AddComponent<engine::MeshRenderer>(std::move(mesh), engine::Material{});
    return o;
}

/// The locomotive of `model` with its wheels, for show: no bodies, no rails, no cab.
engine::GameObject* DisplayModel(engine::Engine& e, engine::Transform* parent, int index,
                                 const TrainModel& model) {
    const models::TrainLook look = TrainLookOf(model, model.length);
    engine::GameObject* root = e.CreateObject("TrainModel-" + std::to_string(index), parent);
    // The rail top is half a unit above the table's centre, where the table's rails end.
    Visual(e, &root->transform(), "Body", Share(models::Locomotive(look)), {0.0f, 0.5f, 0.0f});
    // The wheels are separate objects placed from the same look as the body, and take the same 0.5
    // lift, so that body and wheels stay aligned.
    const models::TrainLayout layout = models::LocomotiveLayout(look);
    for (const models::WheelSlot& slot : layout.wheels) {
        Visual(e, &root->transform(), "Wheel", Share(models::Wheel(slot.radius, slot.width)),
               slot.centre + glm::vec3(0.0f, 0.5f, 0.0f));
    }
    return root;
}

// Each object carries its own layer number, so the body and every wheel must be visited. Call it
// once the model is complete, because a part added later would keep its own layer.
void SetLayerRecursively(engine::GameObject& o, int layer) {
    o.layer = layer;
    for (engine::Transform* child : o.transform().children()) {
        SetLayerRecursively(child->gameObject(), layer);
    }
}

engine::Ref<engine::Text> TextNamed(const std::string& name) {
    return engine::Ref<engine::Text>(scene_refs::FindComponent<engine::Text>(name));
}

constexpr glm::vec4 kDeckColour{0.36f, 0.34f, 0.32f, 1.0f};
constexpr glm::vec4 kRimColour{0.55f, 0.5f, 0.42f, 1.0f};
constexpr glm::vec4 kRailColour{0.62f, 0.6f, 0.58f, 1.0f};
constexpr glm::vec4 kGroundColour{0.3f, 0.42f, 0.28f, 1.0f};
/// How much longer the ground is than the row of turntables, and how deep it reaches.
constexpr float kGroundMargin = 400.0f;
constexpr float kGroundDepth = 400.0f;
/// Each train starts a little turned, so its nose and side both show.
constexpr float kShowAngleDegrees = 35.0f;
/// Standard gauge, rail centre to rail centre, halved.
constexpr float kHalfGauge = 0.7175f;

/// The ground under the whole row of turntables.
void BuildGround(engine::Engine& e, size_t trains) {
    Visual(e, nullptr, "Ground",
           Share(engine::meshes::Box(
               {kTurntableSpacing * static_cast<float>(trains) + kGroundMargin, 0.2f, kGroundDepth},
               kGroundColour)),
           {kTurntableSpacing * 0.5f * static_cast<float>(trains - 1), -0.1f, 0.0f});
}

/// Train `i`'s stand: the pit, the turntable with its rails and the train on it, and the camera's
/// anchors; the train joins the page's lists.
void BuildTurntable(engine::Engine& e, TrainSelectionHandler& page, int i, const TrainModel& model) {
    engine::GameObject* stand = e.CreateObject("TrainStand-" + std::to_string(i));
    stand->transform().localPosition = {kTurntableSpacing * static_cast<float>(i), 0.0f, 0.0f};
    Visual(e, &stand->transform(), "TurntablePit",
           Share(engine::meshes::Cylinder(kTurntableRadius + 0.8f, 0.3f, 48, engine::meshes::Axis::Y,
                                          kRimColour)),
           {0.0f, 0.15f, 0.0f});
    engine::GameObject* table = Visual(
        e, &stand->transform(), "Turntable-" + std::to_string(i),
        Share(engine::meshes::Cylinder(kTurntableRadius, 0.5f, 48, engine::meshes::Axis::Y, kDeckColour)),
        {0.0f, 0.25f, 0.0f});
    table->AddComponent<CenterBaseRotation>();
    for (float x : {-kHalfGauge, kHalfGauge}) {
        Visual(e, &table->transform(), "Rail",
               Share(engine::meshes::Box({0.08f, 0.15f, kTurntableRadius * 2.0f - 0.4f}, kRailColour)),
               {x, 0.425f, 0.0f});
    }
    table->transform().localRotation =
        glm::angleAxis(glm::radians(kShowAngleDegrees), glm::vec3(0.0f, 1.0f, 0.0f));
    engine::GameObject* train = DisplayModel(e, &table->transform(), i, model);

    // The anchors stay put while the table turns beneath the train.
    engine::GameObject* view =
        e.CreateObject("TrainFrontViewCameraPos-" + std::to_string(i), &stand->transform());
    view->transform().localPosition = kFrontView;
    engine::GameObject* aim = e.CreateObject("TrainEngineTarget-" + std::to_string(i), &stand->transform());
    aim->transform().localPosition = kEngineTarget;
    auto* script = train->AddComponent<SelectionTrainScript>();
    script->TrainFrontViewCameraPos = view;
    script->TrainEngineTarget = aim;
    page._selectionTrainScrs.emplace_back(script);
    SetLayerRecursively(*train, kOtherTrainsLayer);

    page.TrainCost.push_back(model.price);
    page.WatchVideoCount.push_back(model.videos);
    page.Train_details.push_back(
        {model.name, model.type, model.gauge, std::to_string(model.outputKw) + " kW",
         "Top speed " + std::to_string(static_cast<int>(model.topSpeed)),
         std::to_string(model.carriages) + (model.carriages == 1 ? " car" : " cars")});
}

/// Keeps the train's width in view in a window narrower than 4:3: the lens's vertical angle
/// opens as the window narrows, so the sideways view stays that of a 4:3 window.
class WidthKeepingLens : public engine::Behaviour {
public:
    float wideFieldOfView = 50.0f; // the vertical angle at 4:3 and wider

    void LateUpdate() override {
        auto* lens = gameObject().GetComponent<engine::CameraLens>();
        const engine::Rect screen = engine::UiScreen();
        if (!lens || screen.width <= 0.0f || screen.height <= 0.0f) {
            return;
        }
        constexpr float kWidestAspect = 4.0f / 3.0f;
        const float aspect = screen.width / screen.height;
        if (aspect >= kWidestAspect) {
            lens->fieldOfView = wideFieldOfView;
            return;
        }
        const float halfWide = glm::radians(wideFieldOfView) * 0.5f;
        const float sideways = std::tan(halfWide) * kWidestAspect;
        lens->fieldOfView = glm::degrees(2.0f * std::atan(sideways / aspect));
    }
};

TrainSelectionCamera* BuildSelectionCamera(engine::Engine& e) {
    engine::GameObject* staticPos = e.CreateObject("CameraStaticPos");
    staticPos->transform().localPosition = kFrontView;
    engine::GameObject* camera = e.CreateObject("Main Camera");
    camera->transform().localPosition = kFrontView;
    auto* lens = camera->AddComponent<engine::CameraLens>();
    lens->fieldOfView = 50.0f;
    camera->AddComponent<WidthKeepingLens>()->wideFieldOfView = lens->fieldOfView;
    lens->layerCullDistances[static_cast<size_t>(kOtherTrainsLayer)] = kNeighbourCullDistance;
    auto* cameraScript = camera->AddComponent<TrainSelectionCamera>();
    cameraScript->_StaticPos = staticPos;
    cameraScript->rotationDamping = 4.0f;
    return cameraScript;
}

/// The page's buttons call into the page, which the scene holds for as long as they exist.
LayoutWiring TrainPageWiring() {
    LayoutWiring wiring;
    constexpr const char* kMissing = "the train page has no TrainSelectionHandler";
    wiring.targets["page"] = [kMissing](const std::string& command) {
        if (auto* p = TrainSelectionHandler::Instance(); engine::Expect(p, "game", kMissing)) {
            p->OnClick(command);
        }
    };
    wiring.targets["watch"] = [kMissing](const std::string&) {
        if (auto* p = TrainSelectionHandler::Instance(); engine::Expect(p, "game", kMissing)) {
            p->WatchVideoClicked();
        }
    };
    wiring.targets["store"] = [kMissing](const std::string&) {
        if (auto* p = TrainSelectionHandler::Instance(); engine::Expect(p, "game", kMissing)) {
            p->HideStorePage();
        }
    };
    // The title starts on the left margin, as BACK above it and the figures below it do.
    wiring.onBuilt["TrainPageTitle"] = [](engine::GameObject& o) {
        if (auto* text = o.GetComponent<engine::Text>()) {
            text->alignment = engine::TextAnchor::MiddleLeft;
        }
    };
    return wiring;
}

/// The layout's parts the page drives.
void FindTrainPageParts(engine::Engine& e, TrainSelectionHandler& page) {
    page.BTN_LEFT_ARROW = scene_refs::Find(e, "BTN_LEFT_ARROW");
    page.BTN_RIGHT_ARROW = scene_refs::Find(e, "BTN_RIGHT_ARROW");
    page.BTN_BUY = scene_refs::Find(e, "BTN_BUY");
    page.BTN_PLAY = scene_refs::Find(e, "BTN_PLAY");
    page.BTN_WATCH = scene_refs::Find(e, "BTN_WATCH");
    page.TEX_LOCK = scene_refs::Find(e, "TEX_LOCK");
    page.StorePage = scene_refs::Find(e, "StorePage");
    page.focus.ring = scene_refs::Find(e, "FocusRing");
    page._totalCoins = TextNamed("_totalCoins");
    page._trainCost = TextNamed("_trainCost");
    page.TxtWatchCount = TextNamed("TxtWatchCount");
    page.TxtLock = TextNamed("LockLabel");
    page.TxtName = TextNamed("TxtName");
    page.TxtType = TextNamed("TxtType");
    page.TxtGauge = TextNamed("TxtGauge");
    page.TxtOutPut = TextNamed("TxtOutPut");
    page.TxtTopSpeed = TextNamed("TxtTopSpeed");
    page.TxtCars = TextNamed("TxtCars");
}

/// The paint schemes a video unlocked: a button where a locked train shows its lock steps
/// through those of the owned train shown, and every train on show wears its chosen one.
void AddPaintButton(engine::Engine& e, UiBuilder& ui, std::size_t trains) {
    engine::GameObject* canvas = e.Find("TrainSelectionUI");
    if (!canvas) {
        return;
    }
    engine::GameObject* holder =
        ui.Panel(canvas, "PaintHolder", {{0.5f, 1.0f}, {0.0f, -200.0f}, {460.0f, 64.0f}}, glm::vec4(0.0f));
    holder->GetComponent<engine::Image>()->raycastTarget = false;
    auto* paint = holder->AddComponent<LiveryButton>();
    ui.Button(holder, "BTN_PAINT", {{0.5f, 0.5f}, {0.0f, 0.0f}, {460.0f, 64.0f}}, "BTN_PAINT",
              [ref = engine::Ref<LiveryButton>(paint)](const std::string&) {
                  if (ref) {
                      ref->Next();
                  }
              },
              "", "PAINT", {0.2f, 0.25f, 0.33f, 1.0f});
    if (engine::GameObject* label = e.Find("BTN_PAINTCaption")) {
        paint->caption = label->GetComponent<engine::Text>();
    }
    for (std::size_t i = 0; i < trains; ++i) {
        engine::GameObject* body = nullptr;
        if (engine::GameObject* model = e.Find("TrainModel-" + std::to_string(i))) {
            for (engine::Transform* child : model->transform().children()) {
                if (!body && child->gameObject().name == "Body") {
                    body = &child->gameObject();
                }
            }
        }
        paint->bodies.emplace_back(body);
        paint->Repaint(static_cast<int>(i));
    }
}

} // namespace

void BuildTrainSelectionScene(engine::Engine& e) {
    AddGameManagerObject(e);
    e.CreateObject("SoundController")->AddComponent<SoundController>();

    // Nothing of a scene wakes before the builder is done, so the page's first OnEnable sees
    // every field wired below, and the game manager's lists loaded.
    auto* page = e.CreateObject("TrainSelectionHandler")->AddComponent<TrainSelectionHandler>();
    page->isLevelMode = [] {
        return levelManager::LevelMode;
    };

    const auto& trains = TrainFactory::Models();
    BuildGround(e, trains.size());
    for (int i = 0; i < static_cast<int>(trains.size()); ++i) {
        BuildTurntable(e, *page, i, trains[static_cast<size_t>(i)]);
    }
    TrainSelectionCamera* cameraScript = BuildSelectionCamera(e);
    page->_cameraScr = cameraScript;

    UiBuilder ui(e);
    BuildUiLayout(ui, ReadContentUiLayout("train_selection.json"), TrainPageWiring());
    cameraScript->trainSelectionUI = scene_refs::Find(e, "TrainSelectionUI");
    FindTrainPageParts(e, *page);
    AddPaintButton(e, ui, trains.size());
}
