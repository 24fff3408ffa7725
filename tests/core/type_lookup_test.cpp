// The per-type lookup and the active-in-hierarchy flag are kept up to date as the scene changes
// rather than found by walking it; these tests hold them to what a walk would find.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"

using namespace engine;

namespace {

struct Marker : Component {};
struct Beacon : Behaviour {};
struct BrightBeacon : Beacon {}; // found as a Beacon too
struct Plain : Component {};

// The walk the lookup must agree with: every live object in creation order, its parent chain for
// activity, its components in the order they were added.
bool WalkedActive(const GameObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent()) {
        if (!t->gameObject().activeSelf() || t->gameObject().isDestroyed()) {
            return false;
        }
    }
    return true;
}

template <typename T> std::vector<T*> Walk(Engine& e, bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* o : e.AllObjects()) {
        if (!includeInactive && !WalkedActive(*o)) {
            continue;
        }
        for (T* c : o->GetComponents<T>()) {
            out.push_back(c);
        }
    }
    return out;
}

void ExpectAgreesWithWalk(Engine& e, const std::string& step) {
    for (bool inactive : {false, true}) {
        EXPECT_EQ(e.FindObjectsOfType<Marker>(inactive), Walk<Marker>(e, inactive)) << step;
        EXPECT_EQ(e.FindObjectsOfType<Beacon>(inactive), Walk<Beacon>(e, inactive)) << step;
        EXPECT_EQ(e.FindObjectsOfType<BrightBeacon>(inactive), Walk<BrightBeacon>(e, inactive)) << step;
        const auto beacons = Walk<Beacon>(e, inactive);
        EXPECT_EQ(e.FindObjectOfType<Beacon>(inactive), beacons.empty() ? nullptr : beacons.front()) << step;
    }
    for (GameObject* o : e.AllObjects()) {
        EXPECT_EQ(o->activeInHierarchy(), WalkedActive(*o)) << step << " object " << o->name;
    }
}

TEST(TypeLookupTest, AgreesWithAWalkOfTheSceneThroughRandomChanges) {
    Engine e;
    std::mt19937 rng(12345);
    auto pick = [&](int n) {
        return std::uniform_int_distribution<int>(0, n - 1)(rng);
    };
    // Ask once early so the indexes exist before most objects do (kept up to date), and also
    // for a type first asked about late (built from the scene as it is then).
    ExpectAgreesWithWalk(e, "empty");
    int created = 0;
    for (int step = 0; step < 600; ++step) {
        const std::vector<GameObject*> live = e.AllObjects();
        auto any = [&]() {
            return live[static_cast<size_t>(pick(static_cast<int>(live.size())))];
        };
        const int op = live.empty() ? 0 : pick(9);
        std::string what;
        switch (op) {
        case 0:
        case 1: {
            Transform* parent = live.empty() || pick(3) == 0 ? nullptr : &any()->transform();
            e.CreateObject("o" + std::to_string(created++), parent);
            what = "create";
            break;
        }
        case 2: { // components added to older objects land between earlier objects' components
            GameObject* o = any();
            switch (pick(4)) {
            case 0:
                o->AddComponent<Marker>();
                break;
            case 1:
                o->AddComponent<Beacon>();
                break;
            case 2:
                o->AddComponent<BrightBeacon>();
                break;
            default:
                o->AddComponent<Plain>();
                break;
            }
            what = "add to " + o->name;
            break;
        }
        case 3:
        case 4: {
            GameObject* o = any();
            o->SetActive(!o->activeSelf());
            what = "toggle " + o->name;
            break;
        }
        case 5: {
            GameObject* o = any();
            GameObject* p = any();
            o->transform().SetParent(pick(4) == 0 ? nullptr : &p->transform());
            what = "reparent " + o->name;
            break;
        }
        case 6: {
            GameObject* o = any();
            e.Destroy(o);
            what = "destroy " + o->name;
            break;
        }
        case 7: {
            GameObject* o = any();
            if (!o->components().empty()) {
                e.Destroy(o->components()[static_cast<size_t>(pick(static_cast<int>(o->components().size())))]
                              .get());
            }
            what = "destroy a component of " + o->name;
            break;
        }
        default:
            e.Frame(0.02f); // the sweep
            what = "frame";
            break;
        }
        ExpectAgreesWithWalk(e, "step " + std::to_string(step) + ": " + what);
        if (step == 300) {
            EXPECT_EQ(e.FindObjectsOfType<Plain>(true), Walk<Plain>(e, true)) << "first asked late";
        }
        if (HasFailure()) {
            return;
        }
    }
}

// Callbacks run after the whole subtree has its new state, and the frame follows it.
TEST(TypeLookupTest, ActivityChangesAreSeenByCallbacksAndTheFrame) {
    struct Watcher : Behaviour {
        GameObject* watched = nullptr;
        std::vector<bool> seen;
        int updates = 0;
        void OnDisable() override { Note(); }
        void OnEnable() override { Note(); }
        void Note() {
            if (watched) { // not yet told what to watch when first enabled
                seen.push_back(watched->activeInHierarchy());
            }
        }
        void Update() override { ++updates; }
    };
    Engine e;
    GameObject* root = e.CreateObject("root");
    GameObject* mid = e.CreateObject("mid", &root->transform());
    GameObject* leaf = e.CreateObject("leaf", &mid->transform());
    auto* w = mid->AddComponent<Watcher>();
    w->watched = leaf; // a deeper object than the one being told
    e.Frame(0.02f);
    ASSERT_EQ(w->updates, 1);

    root->SetActive(false);
    EXPECT_EQ(w->seen, std::vector<bool>{false}) << "the leaf already reads inactive in OnDisable";
    EXPECT_FALSE(w->isActiveAndEnabled());
    e.Frame(0.02f);
    EXPECT_EQ(w->updates, 1) << "an object under an inactive parent is skipped";

    // Moving it out from under the inactive parent wakes it; back under it sends it to sleep.
    mid->transform().SetParent(nullptr);
    EXPECT_EQ(w->seen, (std::vector<bool>{false, true}));
    EXPECT_TRUE(leaf->activeInHierarchy());
    e.Frame(0.02f);
    EXPECT_EQ(w->updates, 2);
    mid->transform().SetParent(&root->transform());
    EXPECT_EQ(w->seen, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(leaf->activeInHierarchy());

    // An inactive child stays inactive when its parent wakes.
    leaf->SetActive(false);
    root->SetActive(true);
    EXPECT_TRUE(mid->activeInHierarchy());
    EXPECT_FALSE(leaf->activeInHierarchy());

    e.Destroy(root);
    EXPECT_FALSE(mid->activeInHierarchy()) << "destruction reaches the children at once";
    EXPECT_EQ(e.FindObjectsOfType<Watcher>(true), std::vector<Watcher*>{});
}

// Components whose parts sit at different places in the object: the remembered cast must land on
// the right part for every instance, both ways across the hierarchy, and say no where there is none.
struct Listener {
    virtual ~Listener() = default;
    int heard = 0;
};
struct Padding {
    virtual ~Padding() = default;
    double fill[3] = {1, 2, 3};
};
struct HearingBeacon : Beacon, Listener {};
struct PaddedMarker : Padding, Marker {}; // its Component part is not at its start

TEST(TypeLookupTest, LookupsByTypeFindTheRightPartOfEveryComponent) {
    Engine e;
    std::vector<HearingBeacon*> hearing;
    std::vector<PaddedMarker*> padded;
    for (int i = 0; i < 3; ++i) {
        GameObject* o = e.CreateObject("o" + std::to_string(i));
        o->AddComponent<Plain>();
        hearing.push_back(o->AddComponent<HearingBeacon>());
        padded.push_back(o->AddComponent<PaddedMarker>());
    }
    for (int round = 0; round < 2; ++round) { // the first asks, the second is remembered
        for (size_t i = 0; i < 3; ++i) {
            GameObject& o = hearing[i]->gameObject();
            EXPECT_EQ(o.GetComponent<Listener>(), static_cast<Listener*>(hearing[i]));
            EXPECT_EQ(o.GetComponent<Beacon>(), static_cast<Beacon*>(hearing[i]));
            EXPECT_EQ(o.GetComponent<Padding>(), static_cast<Padding*>(padded[i]));
            EXPECT_EQ(o.GetComponent<PaddedMarker>(), padded[i]);
            EXPECT_EQ(o.GetComponent<Marker>(), static_cast<Marker*>(padded[i]));
            EXPECT_EQ(o.GetComponent<BrightBeacon>(), nullptr);
            EXPECT_EQ(o.GetComponents<Component>().size(), 3u);
        }
        EXPECT_EQ(e.FindObjectsOfType<Listener>(),
                  (std::vector<Listener*>{hearing[0], hearing[1], hearing[2]}));
        EXPECT_EQ(e.FindObjectsOfType<Padding>(), (std::vector<Padding*>{padded[0], padded[1], padded[2]}));
    }
    hearing[1]->heard = 5;
    EXPECT_EQ(hearing[1]->gameObject().GetComponent<Listener>()->heard, 5);
}

} // namespace
