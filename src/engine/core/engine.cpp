/*
 * Advances one world frame by frame: the clock moves, owed fixed steps run, then updates,
 * sequences, delayed calls, late updates and rendering follow, and only the end of the frame frees
 * objects and switches scenes. Callbacks may grow the behaviour, routine and invoke lists, so the
 * frame walks those by index up to a size taken beforehand. Destruction has two stages: marking
 * delivers the callbacks and sets a flag, and the sweep later drops raw pointers from the lists
 * before releasing memory. A scene change asked for during a frame waits for its end; outside a
 * frame it happens at once.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"

namespace engine {

namespace {
// Points at the engine constructed last. A destructor clears it only if it still points at that
// engine, so an older engine going away leaves a newer one in place.
Engine* g_current = nullptr;
// A long frame never turns into a spiral of steps; a third of a second is still caught up in
// full, so a hitch of a slow machine does not slow the world down.
constexpr int kMaxFixedStepsPerFrame = 17;
} // namespace

Engine::Engine() {
    g_current = this;
}

Engine::~Engine() {
    // Teardown comes first because it still calls the modules and delivers OnDestroy, where
    // current() has to keep working.
    Clear();
    modules_.clear();
    if (g_current == this) {
        g_current = nullptr;
    }
}

// An engine must exist. The check is an assert, gone when NDEBUG is defined; hasCurrent is the
// test for code that may run without one.
Engine& Engine::current() {
    assert(g_current && "no engine is running");
    return *g_current;
}

bool Engine::hasCurrent() {
    return g_current != nullptr;
}

// Frame ------------------------------------------------------------------------------------------

template <typename Fn> void Engine::ForEachLiveBehaviour(Fn&& fn) {
    // Walk by index up to the size at the start: behaviours added meanwhile wait for the next phase.
    const size_t count = behaviours_.size();
    // A callback may attach components, and the push_back in OnComponentAttached can move the
    // list's storage; an index survives that where an iterator would not.
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours_[i];
        // isActiveAndEnabled, read in place: this runs for every behaviour several times a frame.
        if (b && b->started_ && b->enabled_ && !b->destroyed_ && b->owner_->activeInHierarchy_) {
            fn(*b);
        }
    }
}

// Takes real seconds. With 0.05, a time scale of 1 and an empty accumulator, forceShare becomes
// 2.5, two fixed steps run and 0.01 s stays for the next frame. With a time scale of 0 no new time
// accumulates, but Update, LateUpdate and rendering still run.
void Engine::Frame(float unscaledDt) {
    // LoadScene reads this flag and only notes the request while it is set, so no callback has its
    // scene torn down under it.
    inFrame_ = true;
    clock_.unscaledDeltaTime = unscaledDt;
    clock_.deltaTime = unscaledDt * clock_.timeScale;
    clock_.unscaledTime += unscaledDt;
    clock_.time += clock_.deltaTime;
    clock_.frameCount += 1;
    // Only the time the fixed steps will catch up counts, so a force never outgrows the steps
    // that apply it.
    clock_.forceShare =
        std::min(clock_.deltaTime, Clock::kFixedDeltaTime * static_cast<float>(kMaxFixedStepsPerFrame)) /
        Clock::kFixedDeltaTime;

    for (auto& m : modules_) {
        m->BeginFrame(*this);
    }
    // Start has to precede FixedUpdate: ForEachLiveBehaviour passes over behaviours that have not
    // started.
    RunPendingStarts();

    // The time scale is applied here and nowhere else in the fixed-step path.
    fixedAccumulator_ += clock_.deltaTime;
    // The steps overwrite deltaTime with the step length for code that reads it inside them; the
    // frame's own value is put back after the loop.
    const float frameDelta = clock_.deltaTime;
    int steps = 0;
    // The tolerance absorbs rounding from summing float frame times, so a step that is due is not
    // put off by a hair. The accumulator can therefore end slightly below zero.
    while (fixedAccumulator_ >= Clock::kFixedDeltaTime - 1e-9 && steps < kMaxFixedStepsPerFrame) {
        fixedAccumulator_ -= Clock::kFixedDeltaTime;
        clock_.fixedTime += Clock::kFixedDeltaTime;
        clock_.inFixedStep = true;
        clock_.deltaTime = Clock::kFixedDeltaTime;
        const float frameShare = clock_.forceShare;
        clock_.forceShare = 1.0f;
        // FixedUpdate goes before the modules' step, so what behaviours set here is in place when
        // the modules advance.
        ForEachLiveBehaviour([](Behaviour& b) { b.FixedUpdate(); });
        for (auto& m : modules_) {
            m->FixedStep(*this, Clock::kFixedDeltaTime);
        }
        clock_.inFixedStep = false;
        clock_.forceShare = frameShare;
        ++steps;
    }
    // At the cap at most one step of backlog is kept and the rest is dropped. A 1 s frame from an
    // empty accumulator runs 17 steps (0.34 s) and keeps 0.02 of the remaining 0.66, so fixedTime
    // falls behind time.
    if (steps == kMaxFixedStepsPerFrame) {
        fixedAccumulator_ = std::min(fixedAccumulator_, static_cast<double>(Clock::kFixedDeltaTime));
    }
    clock_.deltaTime = frameDelta;

    // Catches behaviours attached or enabled during the fixed steps, so they get Start before this
    // frame's Update.
    RunPendingStarts();
    ForEachLiveBehaviour([](Behaviour& b) { b.Update(); });
    RunRoutines();
    RunInvokes();
    for (auto& m : modules_) {
        m->AfterUpdate(*this);
    }
    ForEachLiveBehaviour([](Behaviour& b) { b.LateUpdate(); });
    for (auto& m : modules_) {
        m->Render(*this);
    }
    for (auto& m : modules_) {
        m->EndFrame(*this);
    }
    EndOfFrame();
    clock_.forceShare = 1.0f;
    inFrame_ = false;
}

void Engine::RunPendingStarts() {
    // Only behaviours still waiting for Start are walked, in the order they were attached (the
    // order of the behaviour list); ones attached meanwhile wait for the next pass.
    if (unstarted_.empty()) {
        return;
    }
    const size_t count = unstarted_.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = unstarted_[i];
        // A behaviour that is disabled, inactive or not yet awoken stays in the list and is tried
        // again at the next pass, so Start comes late rather than being lost, and never before
        // Awake.
        if (!b->started_ && b->awoken_ && !b->isDestroyed() && b->isActiveAndEnabled()) {
            b->started_ = true;
            b->Start();
        }
    }
    std::erase_if(unstarted_, [](const Behaviour* b) { return b->started_; });
}

// Objects ----------------------------------------------------------------------------------------

GameObject* Engine::CreateObject(const std::string& name, Transform* parent) {
    // A child joins its parent's scene, so an object made under a persistent parent outlives scene
    // loads too.
    const SceneId scene = parent ? parent->gameObject().scene() : activeScene_;
    objects_.push_back(std::make_unique<GameObject>(*this, name, scene));
    GameObject* object = objects_.back().get();
    // Serials rise in the order of objects_, and Sweep keeps that order. IndexComponent relies on
    // this to sort entries by serial and still match what BuildIndex produces.
    object->serial_ = nextSerial_++;
    if (parent) {
        object->transform().SetParent(parent, false);
    }
    return object;
}

// Hands out 0, 1, 2 and so on from one counter for the whole process rather than one per engine.
std::size_t Engine::NextTypeSlot() {
    static std::size_t next = 0;
    return next++;
}

// Rebuilds one type's entries by trying its cast on each live component; null means the component
// is not of that type. Entries follow object creation order, then the object's own component
// order. Inactive objects are included.
void Engine::BuildIndex(TypeIndex& index) const {
    index.entries.clear();
    for (const auto& object : objects_) {
        if (object->destroyed_) {
            continue; // gone for good: it never shows up again
        }
        for (const auto& c : object->components_) {
            if (c->destroyed_) {
                continue;
            }
            if (void* typed = index.cast(c.get())) {
                index.entries.push_back({object.get(), c.get(), typed});
            }
        }
    }
}

// Adds a newly attached component to the indexes that have a cast, keeping them sorted by object
// serial so that no rebuild is needed.
void Engine::IndexComponent(Component& component) {
    GameObject* object = &component.gameObject();
    for (TypeIndex& index : typeIndexes_) {
        if (!index.cast) {
            continue;
        }
        void* typed = index.cast(&component);
        if (!typed) {
            continue;
        }
        // Usually a new object, so the end; otherwise after the object's earlier components.
        auto& entries = index.entries;
        auto at = entries.end();
        if (!entries.empty() && entries.back().object->serial_ > object->serial_) {
            // Finds the first entry with a larger serial. With serials 3, 5, 5, 9 and a new
            // component on object 5, the entry goes in just before the 9.
            at = std::upper_bound(
                entries.begin(), entries.end(), object->serial_,
                [](std::uint64_t serial, const TypeEntry& e) { return serial < e.object->serial_; });
        }
        entries.insert(at, {object, &component, typed});
    }
}

// Has to run before any memory is released, since the test reads through the raw pointers in the
// entries. Until then the entries of destroyed objects stay in the indexes.
void Engine::PurgeIndexes() {
    for (TypeIndex& index : typeIndexes_) {
        std::erase_if(index.entries,
                      [](const TypeEntry& e) { return e.object->destroyed_ || e.component->destroyed_; });
    }
}

// A plain component is told at once if its object is active. A behaviour instead joins the update
// and Start lists, and its Awake follows immediately, waits for FlushPendingAwake during a scene
// build, or is not sent here at all when the object is inactive.
void Engine::OnComponentAttached(Component& component) {
    IndexComponent(component);
    auto* b = dynamic_cast<Behaviour*>(&component);
    if (!b) {
        if (component.gameObject().activeInHierarchy()) {
            component.OnActiveChanged(true);
        }
        return;
    }
    behaviours_.push_back(b);
    unstarted_.push_back(b);
    if (building_ > 0) {
        pendingAwake_.push_back(b);
        return;
    }
    if (component.gameObject().activeInHierarchy()) {
        SendEnable(*b);
    }
}

// Sends Awake the first time, even to a disabled behaviour, then OnEnable if it is due. Both flags
// are set before their callbacks, so a repeated or nested call sends nothing twice.
void Engine::SendEnable(Behaviour& b) {
    if (b.isDestroyed()) {
        return;
    }
    if (!b.awoken_) {
        b.awoken_ = true;
        b.Awake();
    }
    // Awake may have disabled, deactivated or destroyed the behaviour, so everything is tested
    // afresh.
    if (b.enabled_ && !b.enableSent_ && b.gameObject().activeInHierarchy() && !b.isDestroyed()) {
        b.enableSent_ = true;
        b.OnEnable();
    }
}

// Pairs with SendEnable through enableSent_: a behaviour that never got OnEnable, or has already
// had its OnDisable, receives nothing.
void Engine::SendDisable(Behaviour& b) {
    if (b.enableSent_) {
        b.enableSent_ = false;
        b.OnDisable();
    }
}

void Engine::FlushPendingAwake() {
    // Scene content is awoken only once every object of the scene exists, so references
    // between objects resolve as they would in a loaded scene.
    std::vector<Behaviour*> pending;
    // Taking the list first means an Awake that attaches more behaviours cannot move the vector
    // being walked.
    pending.swap(pendingAwake_);
    for (Behaviour* b : pending) {
        // An Awake earlier in this loop may have destroyed or deactivated this one.
        if (!b->isDestroyed() && b->gameObject().activeInHierarchy()) {
            SendEnable(*b);
        }
    }
}

// Works depth first, so children get their callbacks before their parent. The object stays in the
// lists and under its parent until Sweep.
void Engine::MarkDestroyed(GameObject* object) {
    if (object->destroyed_) {
        return;
    }
    // Taken before any callback can change the object's activity.
    const bool wasActive = object->activeInHierarchy();
    for (Transform* child : object->transform().children()) {
        MarkDestroyed(&child->gameObject());
    }
    // OnDisable and OnDestroy are delivered now, while every reference is still valid;
    // the memory goes at the sweep.
    for (auto& c : object->components_) {
        if (auto* b = detail::CachedCast<Behaviour>(c.get()); b && !c->destroyed_) {
            if (wasActive) {
                SendDisable(*b);
            }
            StopRoutines(*b);
            CancelInvokes(*b, nullptr);
            // A behaviour whose object was never active had no Awake, so it gets no OnDestroy
            // either.
            if (b->awoken_) {
                b->OnDestroy();
            }
        }
        if (wasActive) {
            c->OnActiveChanged(false);
        }
    }
    object->destroyed_ = true;
    object->RefreshActiveInHierarchy();
    sweepNeeded_ = true;
}

// Null and already destroyed objects are ignored. Without a delay the callbacks have run by the
// time this returns, while the memory stays until the sweep.
void Engine::Destroy(GameObject* object, float delay) {
    if (!object || object->destroyed_) {
        return;
    }
    if (delay > 0.0f) {
        // Due in scaled time, so a pause holds it back. EndOfFrame carries it out, and the Ref
        // lets it skip an object that has gone by then.
        delayedDestroys_.push_back({Ref<GameObject>(object), clock_.time + delay});
        return;
    }
    MarkDestroyed(object);
}

// Ends one component while its object lives on; the flagged component keeps its place in the
// object until Sweep erases it.
void Engine::Destroy(Component* component) {
    if (!component || component->destroyed_) {
        return;
    }
    if (auto* b = detail::CachedCast<Behaviour>(component)) {
        SendDisable(*b);
        StopRoutines(*b);
        CancelInvokes(*b, nullptr);
        if (b->awoken_) {
            b->OnDestroy();
        }
    }
    if (component->gameObject().activeInHierarchy()) {
        component->OnActiveChanged(false);
    }
    component->destroyed_ = true;
    sweepNeeded_ = true;
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object) {
        return;
    }
    // The whole tree moves, even when a child was passed in: a scene change destroys each
    // non-persistent root with its children, and would take a lone persistent child along.
    GameObject& root = object->transform().root()->gameObject();
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_ = kPersistentScene;
        for (Transform* child : o->transform().children()) {
            stack.push_back(&child->gameObject());
        }
    }
}

// Shrinks the object and behaviour lists and frees memory, so it must not run inside a walk over
// them. EndOfFrame, ActivateScene and Clear call it between walks.
void Engine::Sweep() {
    if (!sweepNeeded_) {
        return;
    }
    sweepNeeded_ = false;
    PurgeIndexes();
    for (Behaviour*& b : behaviours_) {
        if (b && (b->isDestroyed() || b->gameObject().isDestroyed())) {
            b = nullptr;
        }
    }
    std::erase(behaviours_, nullptr);
    std::erase_if(unstarted_,
                  [](const Behaviour* b) { return b->isDestroyed() || b->gameObject().isDestroyed(); });
    for (auto& object : objects_) {
        if (!object->destroyed_) {
            // Frees components destroyed singly. Those of destroyed objects are left for the end,
            // where they are expired together with their object.
            auto& comps = object->components_;
            std::erase_if(comps, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
        }
    }
    // Detach destroyed objects from live parents, then free them (children first is not
    // required: parents and children are all in the flat list).
    for (auto& object : objects_) {
        if (object->destroyed_) {
            Transform* parent = object->transform().parent();
            // Only the top of a destroyed tree needs detaching; below it the parent is going as
            // well.
            if (parent && !parent->gameObject().destroyed_) {
                object->transform().DetachFromParent();
            }
        }
    }
    std::vector<std::unique_ptr<GameObject>> dead;
    // The stable form keeps survivors in creation order, which the index sorting and the
    // first-match searches depend on.
    auto it = std::stable_partition(objects_.begin(), objects_.end(),
                                    [](const std::unique_ptr<GameObject>& o) { return !o->destroyed_; });
    std::move(it, objects_.end(), std::back_inserter(dead));
    objects_.erase(it, objects_.end());
    for (auto& o : dead) {
        o->Expire(); // every Ref to the object reads absent before any memory is released
        for (auto& c : o->components_) {
            c->Expire();
        }
    }
    dead.clear();
}

// Scans the objects in creation order and returns the first active match, or null. The cost grows
// with the number of objects; searches_ counts such scans.
GameObject* Engine::Find(const std::string& name) const {
    ++searches_;
    for (const auto& o : objects_) {
        if (!o->destroyed_ && o->name == name && o->activeInHierarchy()) {
            return o.get();
        }
    }
    return nullptr;
}

GameObject* Engine::FindWithTag(const std::string& tag) const {
    ++searches_;
    for (const auto& o : objects_) {
        if (!o->destroyed_ && o->tag == tag && o->activeInHierarchy()) {
            return o.get();
        }
    }
    return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(const std::string& tag) const {
    ++searches_;
    std::vector<GameObject*> out;
    for (const auto& o : objects_) {
        if (!o->destroyed_ && o->tag == tag && o->activeInHierarchy()) {
            out.push_back(o.get());
        }
    }
    return out;
}

// Includes inactive objects, unlike the searches by name and tag.
std::vector<GameObject*> Engine::AllObjects() const {
    ++searches_;
    std::vector<GameObject*> out;
    for (const auto& o : objects_) {
        if (!o->destroyed_) {
            out.push_back(o.get());
        }
    }
    return out;
}

// Removes everything, persistent objects included, whereas ActivateScene spares those.
void Engine::Clear() {
    for (auto& m : modules_) {
        m->OnSceneUnload(*this);
    }
    // Roots go first so that each tree is taken down as a whole; the second pass takes whatever is
    // still unmarked.
    for (auto& o : objects_) {
        if (!o->destroyed_ && !o->transform().parent()) {
            MarkDestroyed(o.get());
        }
    }
    for (auto& o : objects_) {
        if (!o->destroyed_) {
            MarkDestroyed(o.get());
        }
    }
    Sweep();
    // Sequences still waiting when the scene goes own their coroutine frames: free them too.
    for (RoutineEntry& r : routines_) {
        if (r.handle) {
            r.handle.destroy();
        }
    }
    routines_.clear();
    invokes_.clear();
}

// Prefabs ----------------------------------------------------------------------------------------

void Engine::RegisterPrefab(const std::string& name, PrefabBuilder builder) {
    // A second registration under the same name replaces the first.
    prefabs_[name] = std::move(builder);
}

bool Engine::HasPrefab(const std::string& name) const {
    return prefabs_.count(name) > 0;
}

// Runs the registered builder afresh for each instance. An unknown name is logged and gives null,
// so the result needs a test.
GameObject* Engine::Instantiate(const std::string& prefab, Transform* parent) {
    auto it = prefabs_.find(prefab);
    if (it == prefabs_.end()) {
        Log("engine")->warn("no prefab named '{}'", prefab);
        return nullptr;
    }
    return it->second(*this, parent);
}

// Scenes -----------------------------------------------------------------------------------------

void Engine::RegisterScene(SceneDefinition definition) {
    // Keeps names unique by dropping an earlier definition. Build indexes are not checked, and a
    // lookup by number returns the first match in registration order.
    std::erase_if(scenes_, [&](const SceneDefinition& s) { return s.name == definition.name; });
    scenes_.push_back(std::move(definition));
}

bool Engine::HasScene(const std::string& name) const {
    return FindScene(name) != nullptr;
}

// The pointer leads into scenes_ and holds only until the next RegisterScene, which is why
// ActivateScene works on a copy.
const SceneDefinition* Engine::FindScene(const std::string& name) const {
    for (const auto& s : scenes_) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

const SceneDefinition* Engine::FindScene(int buildIndex) const {
    for (const auto& s : scenes_) {
        if (s.buildIndex == buildIndex) {
            return &s;
        }
    }
    return nullptr;
}

// Gives -1 when the active scene's name is not registered.
int Engine::activeSceneBuildIndex() const {
    const SceneDefinition* s = FindScene(activeSceneName_);
    return s ? s->buildIndex : -1;
}

void Engine::LoadScene(const std::string& name) {
    const SceneDefinition* def = FindScene(name);
    if (!def) {
        Log("engine")->error("cannot load unknown scene '{}'", name);
        return;
    }
    if (inFrame_) {
        // There is room for one name, so the last request made in a frame wins.
        pendingScene_ = name;
    } else {
        ActivateScene(*def);
    }
}

void Engine::LoadScene(int buildIndex) {
    const SceneDefinition* def = FindScene(buildIndex);
    if (!def) {
        Log("engine")->error("cannot load unknown scene #{}", buildIndex);
        return;
    }
    LoadScene(def->name);
}

// Returns a handle whose progress EndOfFrame advances; the scene is built there in one go. For an
// unknown scene the handle is already done, so code waiting on isDone does not wait forever.
std::shared_ptr<AsyncLoad> Engine::LoadSceneAsync(const std::string& name) {
    auto load = std::make_shared<AsyncLoad>();
    load->sceneName = name;
    if (!FindScene(name)) {
        Log("engine")->error("cannot load unknown scene '{}'", name);
        load->isDone = true;
        return load;
    }
    asyncLoads_.push_back(load);
    return load;
}

void Engine::AddSceneLoadedListener(std::function<void(const std::string&)> listener) {
    sceneLoadedListeners_.push_back(std::move(listener));
}

void Engine::ActivateScene(const SceneDefinition& definition) {
    const SceneDefinition def = definition; // the registry may change while building
    // Modules hear of the unload while the old objects still exist.
    for (auto& m : modules_) {
        m->OnSceneUnload(*this);
    }
    for (auto& o : objects_) {
        if (!o->destroyed_ && o->scene_ != kPersistentScene && !o->transform().parent()) {
            MarkDestroyed(o.get());
        }
    }
    // An old-scene object that was moved under a persistent parent is not a root, so the first
    // pass misses it and this one takes it.
    for (auto& o : objects_) {
        if (!o->destroyed_ && o->scene_ != kPersistentScene) {
            MarkDestroyed(o.get());
        }
    }
    Sweep();
    delayedDestroys_.clear();
    // Each activation gets a new id, even for the same scene. It is raised before the build
    // because CreateObject stamps parentless objects with it.
    activeScene_ += 1;
    activeSceneName_ = def.name;
    ++building_;
    if (def.build) {
        def.build(*this);
    }
    // Lowered before the flush, so behaviours attached from inside an Awake are woken at once
    // instead of being queued again.
    --building_;
    FlushPendingAwake();
    // Listeners run after the scene's Awake calls but before its Start calls, which wait for the
    // next RunPendingStarts.
    for (auto& listener : sceneLoadedListeners_) {
        listener(def.name);
    }
}

// Delayed destroys and the sweep come first, then at most one background load, then the pending
// LoadScene. If both load a scene in one frame, the pending one ends up active.
void Engine::EndOfFrame() {
    for (auto& d : delayedDestroys_) {
        if (d.object && d.at <= clock_.time) {
            MarkDestroyed(d.object.get());
        }
    }
    std::erase_if(delayedDestroys_,
                  [&](const DelayedDestroy& d) { return !d.object || d.object->destroyed_; });
    Sweep();

    // A background load reports progress over a few frames, as a real loader would.
    for (auto& load : asyncLoads_) {
        // From 0 the progress goes 0.3, 0.6, 0.9 over three frames, and the load can activate at
        // the third. Without allowSceneActivation it stays at 0.9.
        if (load->progress < 0.9f) {
            load->progress = std::min(0.9f, load->progress + 0.3f);
        }
    }
    // The chosen load is activated outside the loop because building a scene may add to
    // asyncLoads_; this copy keeps it alive once it is erased from there.
    std::shared_ptr<AsyncLoad> activate;
    for (auto& load : asyncLoads_) {
        if (load->progress >= 0.9f && load->allowSceneActivation) {
            activate = load;
            break;
        }
    }
    if (activate) {
        std::erase(asyncLoads_, activate);
        if (const SceneDefinition* def = FindScene(activate->sceneName)) {
            ActivateScene(*def);
        }
        activate->progress = 1.0f;
        activate->isDone = true;
    }
    if (!pendingScene_.empty()) {
        // Emptied before activation, so a LoadScene made while the new scene is built or awoken is
        // kept for the end of the next frame.
        const std::string name = std::exchange(pendingScene_, {});
        if (const SceneDefinition* def = FindScene(name)) {
            ActivateScene(*def);
        }
    }
}

// Timed sequences ---------------------------------------------------------------------------------

RoutineId Engine::StartRoutine(Behaviour& owner, Routine routine) {
    // An id of 0 tells the caller that nothing was started.
    if (!routine.valid()) {
        return 0;
    }
    if (!owner.gameObject().activeInHierarchy() || owner.isDestroyed()) {
        Log("engine")->warn("'{}' cannot start a timed sequence while inactive", owner.gameObject().name);
        return 0;
    }
    const RoutineId id = nextRoutineId_++;
    // Release hands the coroutine frame to this entry, which owns it until RunRoutines or Clear
    // destroys it.
    routines_.push_back({id, Ref<Behaviour>(&owner), routine.Release(), -1});
    ResumeRoutine(routines_.size() - 1);
    return id;
}

void Engine::ResumeRoutine(size_t index) {
    Routine::Handle h = routines_[index].handle;
    // Stamped before resuming, so a sequence started in Update is not stepped again by RunRoutines
    // in the same frame.
    routines_[index].lastResumedFrame = clock_.frameCount;
    h.resume();
    // Resuming may have started other routines and reallocated the list: look the entry up again.
    Routine::Handle child = std::exchange(h.promise().pendingChild, {});
    // A nested sequence becomes an entry of its own under the same owner and runs to its first
    // wait at once. If the step just taken stopped its own sequence or destroyed the owner, there
    // is no owner left and the child is freed unstarted.
    if (child) {
        Ref<Behaviour> owner;
        for (auto& r : routines_) {
            if (r.handle == h) {
                owner = r.owner;
            }
        }
        if (owner) {
            routines_.push_back({nextRoutineId_++, owner, child, -1});
            ResumeRoutine(routines_.size() - 1);
        } else {
            child.destroy();
        }
    }
}

// Only clears the owner: the sequence may be the one running now, and its frame cannot be
// destroyed in mid-step. RunRoutines passes over ownerless entries and frees them after its walk.
void Engine::StopRoutine(RoutineId id) {
    for (auto& r : routines_) {
        if (r.id == id) {
            r.owner.reset();
        }
    }
}

void Engine::StopRoutines(const Behaviour& owner) {
    for (auto& r : routines_) {
        if (r.owner.get() == &owner) {
            r.owner.reset();
        }
    }
}

void Engine::RunRoutines() {
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& r = routines_[i];
        if (!r.owner || !r.handle || r.handle.done()) {
            continue;
        }
        if (r.lastResumedFrame == clock_.frameCount) {
            continue; // at most one step a frame, and never in the frame it waited
        }
        auto& p = r.handle.promise();
        bool ready = false;
        switch (p.wait) {
        case Routine::WaitKind::Frame:
            ready = true;
            break;
        case Routine::WaitKind::Scaled:
            // `until` is an absolute time on the clock being waited for, so a time scale of 0
            // holds scaled waits while realtime waits go on.
            ready = clock_.time >= p.until - 1e-9;
            break;
        case Routine::WaitKind::Realtime:
            ready = clock_.unscaledTime >= p.until - 1e-9;
            break;
        case Routine::WaitKind::Until:
            ready = !p.predicate || p.predicate();
            break;
        case Routine::WaitKind::Child:
            // A child sits after its parent in the list, so when it finishes during this walk the
            // parent notices in the next frame.
            ready = !p.childDone || *p.childDone;
            break;
        }
        if (ready) {
            ResumeRoutine(i);
        }
    }
    // Finished or orphaned sequences are freed here, after the walk.
    for (auto& r : routines_) {
        if (r.handle && (!r.owner || r.handle.done())) {
            r.handle.destroy();
            r.handle = {};
        }
    }
    std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });
}

// Does nothing while the object is inactive. Negative delays and rates count as 0, and a call
// added in Update with no delay fires in the same frame.
void Engine::AddInvoke(Behaviour& owner, const std::string& name, std::function<void()> fn, float delay,
                       float rate, bool repeating) {
    if (!owner.gameObject().activeInHierarchy()) {
        return;
    }
    invokes_.push_back({Ref<Behaviour>(&owner), name, std::move(fn), clock_.time + std::max(0.0f, delay),
                        std::max(0.0f, rate), repeating});
}

// A null name cancels all of the owner's calls. Entries are only flagged, since this may be called
// from inside a running invoke; RunInvokes erases them afterwards.
void Engine::CancelInvokes(const Behaviour& owner, const std::string* name) {
    for (auto& inv : invokes_) {
        if (inv.owner.get() == &owner && (!name || inv.name == *name)) {
            inv.cancelled = true;
        }
    }
}

bool Engine::IsInvoking(const Behaviour& owner, const std::string& name) const {
    for (const auto& inv : invokes_) {
        if (!inv.cancelled && inv.owner.get() == &owner && inv.name == name) {
            return true;
        }
    }
    return false;
}

void Engine::RunInvokes() {
    const size_t count = invokes_.size();
    for (size_t i = 0; i < count; ++i) {
        // A repeating call whose period is shorter than the frame fires as often as it is due,
        // so its total duration holds at any frame rate.
        int guard = 0;
        // Looks the entry up by index on each pass because the call may move the list; the guard
        // bounds the calls per entry in one frame. With a rate of 0.01, `next` at 1.00 and time at
        // 1.025, it fires three times and leaves `next` at 1.03.
        while (i < invokes_.size() && !invokes_[i].cancelled && invokes_[i].owner &&
               invokes_[i].next <= clock_.time + 1e-9 && guard++ < 100000) {
            InvokeEntry& inv = invokes_[i];
            auto fn = inv.fn; // the call may add invokes and move the list
            if (!inv.repeating) {
                // Marked spent before the call, so inside it IsInvoking no longer counts this
                // entry and the same name can be registered again.
                inv.cancelled = true;
            } else if (inv.rate > 0.0f) {
                // Counted from the due time rather than from now, so lateness does not add up.
                inv.next += inv.rate;
            } else {
                // Lies beyond the loop's 1e-9 tolerance, which ends the loop after one call. While
                // scaled time stands still it does not fire again.
                inv.next = clock_.time + 1e-6; // a rate of 0 repeats once a frame
            }
            if (fn) {
                fn();
            }
        }
    }
    std::erase_if(invokes_, [](const InvokeEntry& inv) { return inv.cancelled || !inv.owner; });
}

} // namespace engine
