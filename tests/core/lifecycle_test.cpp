/*
 * Steps an Engine frame by frame to pin down when behaviour callbacks run, how scenes replace each
 * other, what lookups return and how world poses follow their parents. In the fixture tests a
 * Recorder writes "id:callback" entries through a file-wide pointer into the fixture's log, which
 * a test compares with the expected entries and clears between stages. The transform tests make
 * their own engine and check against hand-worked positions.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"

using namespace engine;

namespace {

// SetUp points this at the fixture's log. Recorder writes through it without a null check, so it
// must be set before the first one is added, as Awake may be logged inside AddComponent.
std::vector<std::string>* g_log = nullptr;

class Recorder : public Behaviour {
public:
    explicit Recorder(std::string id) : id_(std::move(id)) {}
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void Update() override { Record("Update"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

private:
    void Record(const char* what) { g_log->push_back(id_ + ":" + what); }
    std::string id_;
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_log = &log; }
    // Declared ahead of engine so that it is destroyed after it: callbacks fired while the engine
    // is torn down still have a live log to write to.
    std::vector<std::string> log;
    Engine engine;
};

TEST_F(LifecycleTest, FullOrderFromCreationToDestruction) {
    GameObject* go = engine.CreateObject("A");
    auto* r = go->AddComponent<Recorder>("a");
    EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    log.clear();

    engine.Frame(0.02f); // exactly one fixed step
    EXPECT_EQ(log, (std::vector<std::string>{"a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
    log.clear();

    go->SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"a:OnDisable"}));
    engine.Frame(0.02f);
    EXPECT_EQ(log.size(), 1u) << "an inactive object takes no part in the frame";
    go->SetActive(true);
    log.clear();

    Ref<Recorder> ref(r);
    engine.Frame(0.016f);
    // Destroy runs OnDisable and OnDestroy before it returns, but the object itself lasts until a
    // later frame sweeps it, so ref holds here and reads false after the next Frame.
    engine.Destroy(go);
    EXPECT_TRUE(ref) << "destruction is deferred to a safe point";
    EXPECT_EQ(log.back(), "a:OnDestroy");
    EXPECT_EQ(log[log.size() - 2], "a:OnDisable");
    engine.Frame(0.001f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(engine.Find("A"), nullptr);
}

TEST_F(LifecycleTest, ObjectsCreatedDuringUpdateStartNextFrameAndDestroyedOnesAreSkipped) {
    struct Spawner : Behaviour {
        GameObject* victim = nullptr;
        bool done = false;
        void Update() override {
            if (done) {
                return;
            }
            done = true;
            gameObject().engine().CreateObject("child")->AddComponent<Recorder>("c");
            gameObject().engine().Destroy(victim);
        }
    };
    // Created before the victim so that its Update comes first in the phase and can destroy the
    // victim before its turn.
    GameObject* spawnerObject = engine.CreateObject("spawner");
    auto* spawner = spawnerObject->AddComponent<Spawner>();
    GameObject* victim = engine.CreateObject("victim");
    victim->AddComponent<Recorder>("v");
    spawner->victim = victim;
    log.clear();

    // Two frames of 0.005 s make 0.01 s, short of the 0.02 s step, so no FixedUpdate shows up in
    // the exact list checked at the end.
    engine.Frame(0.005f);
    // The victim is destroyed by an earlier behaviour in the same phase: its Update never runs.
    EXPECT_EQ(std::count(log.begin(), log.end(), "v:Update"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "c:Update"), 0)
        << "a new behaviour waits for the next frame";
    // Drops the child's Awake and OnEnable, which belong to the frame that created it; Start waits
    // for the next one.
    log.clear();
    engine.Frame(0.005f);
    EXPECT_EQ(log, (std::vector<std::string>{"c:Start", "c:Update", "c:LateUpdate"}));
}

TEST_F(LifecycleTest, SceneBuildAwakensAfterAllObjectsExistAndPersistentObjectsSurvive) {
    int foundPeer = 0;
    struct Peer : Behaviour {
        int* found = nullptr;
        // Reads found with no null check, which works only because Awake is held back during a
        // scene build until the builder has finished: by then found is set and "second" exists.
        void Awake() override { *found += gameObject().engine().Find("second") ? 1 : 0; }
    };
    engine.RegisterScene({"One", 0, [&](Engine& e) {
                              e.CreateObject("first")->AddComponent<Peer>()->found = &foundPeer;
                              e.CreateObject("second");
                              auto* keeper = e.CreateObject("keeper");
                              keeper->AddComponent<Recorder>("k");
                              e.DontDestroyOnLoad(keeper);
                          }});
    engine.RegisterScene({"Two", 1, [](Engine& e) {
                              e.CreateObject("two");
                          }});
    std::vector<std::string> loaded;
    engine.AddSceneLoadedListener([&](const std::string& name) { loaded.push_back(name); });

    engine.LoadScene("One");
    EXPECT_EQ(foundPeer, 1);
    engine.Frame(0.02f);
    log.clear();

    // Loads by the index given at registration, here 1 for "Two"; the switch is complete when the
    // call returns, with no frame needed.
    engine.LoadScene(1);
    EXPECT_EQ(engine.activeSceneName(), "Two");
    EXPECT_NE(engine.Find("keeper"), nullptr);
    EXPECT_EQ(engine.Find("first"), nullptr);
    EXPECT_NE(engine.Find("two"), nullptr);
    EXPECT_EQ(loaded, (std::vector<std::string>{"One", "Two"}));
    EXPECT_TRUE(log.empty()) << "a persistent object gets no disable or destroy on a load";
}

TEST_F(LifecycleTest, BackgroundLoadReportsProgressAndWaitsForActivation) {
    engine.RegisterScene({"Target", 3, [](Engine& e) {
                              e.CreateObject("target");
                          }});
    auto load = engine.LoadSceneAsync("Target");
    // Set before the first frame so the load cannot activate: progress climbs to 0.9 and stays
    // there until the flag is turned back on, and the next frame then finishes it.
    load->allowSceneActivation = false;
    float last = -1.0f;
    for (int i = 0; i < 10; ++i) {
        engine.Frame(0.016f);
        EXPECT_GE(load->progress, last);
        EXPECT_LE(load->progress, 0.9f);
        last = load->progress;
    }
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(engine.Find("target"), nullptr);
    load->allowSceneActivation = true;
    engine.Frame(0.016f);
    EXPECT_TRUE(load->isDone);
    EXPECT_NE(engine.Find("target"), nullptr);
}

TEST_F(LifecycleTest, FindByNameTagAndTypeSkipsInactiveObjects) {
    GameObject* a = engine.CreateObject("Alpha");
    a->tag = "Train";
    a->AddComponent<Recorder>("a");
    GameObject* b = engine.CreateObject("Beta", &a->transform());
    b->tag = "Train";
    EXPECT_EQ(engine.FindWithTag("Train"), a);
    EXPECT_EQ(engine.FindGameObjectsWithTag("Train").size(), 2u);
    EXPECT_NE(engine.FindObjectOfType<Recorder>(), nullptr);
    a->SetActive(false);
    EXPECT_EQ(engine.Find("Beta"), nullptr) << "a child of an inactive parent is inactive";
    EXPECT_EQ(engine.FindObjectOfType<Recorder>(), nullptr);
    EXPECT_NE(engine.FindObjectOfType<Recorder>(true), nullptr);
    EXPECT_EQ(a->transform().Find("Beta"), &b->transform());
}

TEST(TransformTest, WorldPoseThroughParentsAndReparenting) {
    Engine engine;
    GameObject* parent = engine.CreateObject("p");
    parent->transform().localPosition = {10, 0, 0};
    parent->transform().SetLocalEulerAngles({0, 90, 0});
    GameObject* child = engine.CreateObject("c", &parent->transform());
    child->transform().localPosition = {0, 0, 5};
    const glm::vec3 world = child->transform().position();
    EXPECT_NEAR(world.x, 15.0f, 1e-4f); // +Z turned 90 degrees about Y points to +X
    EXPECT_NEAR(world.z, 0.0f, 1e-4f);
    // Passing true keeps the world pose, so the local position has to change from (0, 0, 5) to the
    // world's (15, 0, 0).
    child->transform().SetParent(nullptr, true);
    EXPECT_NEAR(child->transform().position().x, 15.0f, 1e-4f);
    const glm::vec3 e = Transform::ToEuler(Transform::FromEuler({30, 45, 60}));
    EXPECT_NEAR(e.x, 30.0f, 1e-3f);
    EXPECT_NEAR(e.y, 45.0f, 1e-3f);
    EXPECT_NEAR(e.z, 60.0f, 1e-3f);
}

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// The world pose is kept between reads; each change below comes after a read that filled the
// kept pose, so a pose that was not rebuilt shows as the old value.
TEST(TransformTest, KeptWorldPoseFollowsEveryChangeUpTheChain) {
    Engine engine;
    Transform& root = engine.CreateObject("root")->transform();
    Transform& middle = engine.CreateObject("middle", &root)->transform();
    Transform& leaf = engine.CreateObject("leaf", &middle)->transform();
    Transform& other = engine.CreateObject("other")->transform();
    middle.localPosition = {0, 0, 1};
    leaf.localPosition = {1, 0, 0};
    ExpectNear(leaf.position(), {1, 0, 1}, "first read");

    root.localPosition = {5, 0, 0};
    ExpectNear(leaf.position(), {6, 0, 1}, "grandparent moved");
    ExpectNear(leaf.TransformPoint({0, 1, 0}), {6, 1, 1}, "point through the moved chain");

    // Single components are written with no Set call, so the kept pose must notice a plain change
    // of value. Leaf sits at (1, 0, 1) in root's space: scaled by (3, 2, 1) and moved by 5 along
    // X, it lands on (8, 0, 1).
    root.localScale.y = 2.0f;
    root.localScale.x = 3.0f;
    ExpectNear(leaf.position(), {8, 0, 1}, "grandparent scaled");
    ExpectNear(leaf.lossyScale(), {3, 2, 1}, "scale of the leaf");
    // Leaf's origin is (8, 0, 1), which leaves (0, 2, 0); dividing by the Y scale of 2 gives (0,
    // 1, 0).
    ExpectNear(leaf.InverseTransformPoint({8, 2, 1}), {0, 1, 0}, "inverse after a scale");

    middle.SetLocalEulerAngles({0, 90, 0});
    ExpectNear(leaf.position(), {5, 0, 0}, "parent turned (+X turns to -Z, back onto the root)");
    ExpectNear(leaf.forward(), {1, 0, 0}, "leaf's forward turned with it");

    other.localPosition = {0, 10, 0};
    other.localRotation = Transform::FromEuler({0, 0, 0});
    leaf.SetParent(&other, false);
    ExpectNear(leaf.position(), {1, 10, 0}, "reparented, local pose kept");
    ExpectNear(leaf.lossyScale(), {1, 1, 1}, "new parent's scale");
    leaf.SetParent(&middle, true);
    ExpectNear(leaf.position(), {1, 10, 0}, "reparented back, world pose kept");
    // Root goes from X 5 to 0, which carries leaf from X 1 to -4; root's scale plays no part,
    // since it acts before the translation.
    root.localPosition = {0, 0, 0};
    ExpectNear(leaf.position(), {-4, 10, 0}, "old chain moved after the reparent");
    leaf.SetParent(nullptr, true);
    ExpectNear(leaf.position(), {-4, 10, 0}, "made a root, world pose kept");
    root.localPosition = {100, 0, 0};
    ExpectNear(leaf.position(), {-4, 10, 0}, "a former ancestor no longer moves it");

    // A frame in which nothing moves builds nothing; a move rebuilds only what hangs below it.
    middle.localPosition = {0, 0, 2};
    (void)leaf.position();
    Transform& below = engine.CreateObject("below", &middle)->transform();
    (void)below.position();
    // The counter belongs to the class and keeps running, so only differences count. It is read
    // after below.position() has filled the poses of below, middle and root.
    const auto builds = Transform::WorldBuilds();
    for (int i = 0; i < 5; ++i) {
        (void)below.localToWorldMatrix();
        (void)below.rotation();
        (void)below.worldToLocalMatrix();
    }
    EXPECT_EQ(Transform::WorldBuilds(), builds);
    // Leaf was made a root earlier, so below is the only child left under middle.
    middle.localPosition.x += 1.0f;
    (void)below.position();
    EXPECT_EQ(Transform::WorldBuilds(), builds + 2) << "middle and below, not root";
}

} // namespace
