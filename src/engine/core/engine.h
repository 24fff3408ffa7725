#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"

namespace engine {

class Engine;

/// A platform service that takes part in the frame at fixed points: input and UI routing at the
/// start, physics in the fixed step, tweens after the timed sequences, drawing at the end.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void BeginFrame(Engine&) {}
    virtual void FixedStep(Engine&, float /*fixedDt*/) {}
    virtual void AfterUpdate(Engine&) {}
    virtual void Render(Engine&) {}
    virtual void EndFrame(Engine&) {}
    /// Called before the objects of a scene are unloaded.
    virtual void OnSceneUnload(Engine&) {}
};

/// The running game world: objects, behaviours, the clock, scenes and the frame loop.
/// One engine is "current" at a time; game code reaches it through Engine::current().
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool hasCurrent();

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }

    /// Runs one frame of `unscaledDt` seconds. The whole order of a frame:
    ///  1. modules' BeginFrame (input events, pointer routing, button and slider callbacks);
    ///  2. Start of behaviours that have not started yet;
    ///  3. fixed steps: while the accumulator (advanced once by dt x time scale) holds 0.02 s:
    ///     FixedUpdate of every behaviour, then each module's FixedStep (physics step, then
    ///     trigger and contact dispatch, one entry per pair);
    ///  4. Start of behaviours created during the fixed steps;
    ///  5. Update of every behaviour;
    ///  6. timed sequences (routines), then due invokes;
    ///  7. modules' AfterUpdate (tweens);
    ///  8. LateUpdate of every behaviour;
    ///  9. modules' Render;
    /// 10. end of frame: due delayed destructions, the sweep of destroyed objects, scene loads.
    /// Objects created or destroyed during a phase never change the list being walked.
    void Frame(float unscaledDt);

    // Objects --------------------------------------------------------------------------------
    GameObject* CreateObject(const std::string& name, Transform* parent = nullptr);
    /// Marks an object (and its children) for destruction: OnDisable and OnDestroy run now, the
    /// object disappears at the end of the frame (or after `delay` seconds of scaled time).
    void Destroy(GameObject* object, float delay = 0.0f);
    void Destroy(Component* component);
    /// Moves an object's root to the persistent scene that survives scene loads.
    void DontDestroyOnLoad(GameObject* object);

    GameObject* Find(const std::string& name) const;
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    /// Every live object in creation order (including inactive ones).
    std::vector<GameObject*> AllObjects() const;
    /// How many times the calls above walked the whole object list (by name, by tag, all of it):
    /// the count a steady frame should leave where it was, holding what it found once.
    std::uint64_t searches() const { return searches_; }

    /// The first component of type T, in the order of FindObjectsOfType.
    template <typename T> T* FindObjectOfType(bool includeInactive = false) const {
        for (const TypeEntry& entry : IndexOf<T>().entries) {
            if (Listed(entry, includeInactive)) {
                return static_cast<T*>(entry.typed);
            }
        }
        return nullptr;
    }
    /// Every live component of type T: objects in creation order, each object's components in
    /// the order they were added. Inactive objects only with `includeInactive`.
    template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const TypeEntry& entry : IndexOf<T>().entries) {
            if (Listed(entry, includeInactive)) {
                out.push_back(static_cast<T*>(entry.typed));
            }
        }
        return out;
    }

    // Prefabs --------------------------------------------------------------------------------
    using PrefabBuilder = std::function<GameObject*(Engine&, Transform* parent)>;
    void RegisterPrefab(const std::string& name, PrefabBuilder builder);
    bool HasPrefab(const std::string& name) const;
    /// Builds a fresh copy of a prefab; nullptr with a log line if it is not registered.
    GameObject* Instantiate(const std::string& prefab, Transform* parent = nullptr);

    // Scenes ---------------------------------------------------------------------------------
    void RegisterScene(SceneDefinition definition);
    bool HasScene(const std::string& name) const;
    const SceneDefinition* FindScene(const std::string& name) const;
    const SceneDefinition* FindScene(int buildIndex) const;
    /// Loads a scene at the end of the current frame (or at once when no frame is running).
    void LoadScene(const std::string& name);
    void LoadScene(int buildIndex);
    /// Starts a background load; the returned record reports progress and can hold activation.
    std::shared_ptr<AsyncLoad> LoadSceneAsync(const std::string& name);
    const std::string& activeSceneName() const { return activeSceneName_; }
    int activeSceneBuildIndex() const;
    SceneId activeSceneId() const { return activeScene_; }
    /// Called after a scene was built and its objects awoken.
    void AddSceneLoadedListener(std::function<void(const std::string&)> listener);

    // Modules --------------------------------------------------------------------------------
    /// Adds a module; modules run in the order they were added. The engine owns it.
    template <typename T, typename... Args> T& AddModule(Args&&... args) {
        auto module = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *module;
        modules_.push_back(std::move(module));
        return ref;
    }
    template <typename T> T* GetModule() const {
        for (const auto& m : modules_) {
            if (auto* typed = dynamic_cast<T*>(m.get())) {
                return typed;
            }
        }
        return nullptr;
    }

    /// Destroys every object at once (used by tests and at shutdown).
    void Clear();

    // Used by Behaviour and GameObject -----------------------------------------------------------
    RoutineId StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutines(const Behaviour& owner);
    void AddInvoke(Behaviour& owner, const std::string& name, std::function<void()> fn, float delay,
                   float rate, bool repeating);
    void CancelInvokes(const Behaviour& owner, const std::string* name);
    bool IsInvoking(const Behaviour& owner, const std::string& name) const;
    void OnComponentAttached(Component& component);
    void SendEnable(Behaviour& b);
    void SendDisable(Behaviour& b);
    bool building() const { return building_ > 0; }

private:
    // The live components of one type, kept in the order a walk over every object would meet
    // them, so a per-frame lookup touches only the components it asks for. An index is built the
    // first time its type is asked for, then kept up to date as components are attached; entries
    // of destroyed components stay (filtered out) until the end-of-frame sweep removes them.
    struct TypeEntry {
        GameObject* object;
        Component* component;
        void* typed; // the component cast to the index's type
    };
    struct TypeIndex {
        void* (*cast)(Component*) = nullptr;
        std::vector<TypeEntry> entries;
    };
    static std::size_t NextTypeSlot();
    template <typename T> static std::size_t TypeSlot() {
        static const std::size_t slot = NextTypeSlot();
        return slot;
    }
    template <typename T> const TypeIndex& IndexOf() const {
        const std::size_t slot = TypeSlot<T>();
        if (slot >= typeIndexes_.size()) {
            typeIndexes_.resize(slot + 1);
        }
        TypeIndex& index = typeIndexes_[slot];
        if (!index.cast) {
            index.cast = [](Component* c) -> void* {
                return detail::CachedCast<T>(c);
            };
            BuildIndex(index);
        }
        return index;
    }
    static bool Listed(const TypeEntry& entry, bool includeInactive) {
        return !entry.object->destroyed_ && !entry.component->destroyed_ &&
               (includeInactive || entry.object->activeInHierarchy_);
    }
    void BuildIndex(TypeIndex& index) const;
    void IndexComponent(Component& component);
    void PurgeIndexes();

    struct RoutineEntry {
        RoutineId id;
        Ref<Behaviour> owner;
        Routine::Handle handle;
        long long lastResumedFrame;
    };
    struct InvokeEntry {
        Ref<Behaviour> owner;
        std::string name;
        std::function<void()> fn;
        double next;
        float rate;
        bool repeating;
        bool cancelled = false;
    };
    struct DelayedDestroy {
        Ref<GameObject> object;
        double at;
    };

    void RunPendingStarts();
    template <typename Fn> void ForEachLiveBehaviour(Fn&& fn);
    void RunRoutines();
    void RunInvokes();
    void ResumeRoutine(size_t index);
    void EndOfFrame();
    void Sweep();
    void MarkDestroyed(GameObject* object);
    void ActivateScene(const SceneDefinition& definition);
    void FlushPendingAwake();

    Clock clock_;
    double fixedAccumulator_ = 0.0;
    bool inFrame_ = false;
    int building_ = 0;

    std::vector<std::unique_ptr<GameObject>> objects_;
    mutable std::uint64_t searches_ = 0;
    std::uint64_t nextSerial_ = 0;
    mutable std::vector<TypeIndex> typeIndexes_; // by TypeSlot<T>()
    std::vector<Behaviour*> behaviours_;
    std::vector<Behaviour*> unstarted_; // attached, Start not yet run
    std::vector<Behaviour*> pendingAwake_;
    bool sweepNeeded_ = false;

    std::vector<RoutineEntry> routines_;
    RoutineId nextRoutineId_ = 1;
    std::vector<InvokeEntry> invokes_;
    std::vector<DelayedDestroy> delayedDestroys_;

    std::vector<SceneDefinition> scenes_;
    std::map<std::string, PrefabBuilder> prefabs_;
    std::string activeSceneName_;
    SceneId activeScene_ = 0;
    std::string pendingScene_;
    std::vector<std::shared_ptr<AsyncLoad>> asyncLoads_;
    std::vector<std::function<void(const std::string&)>> sceneLoadedListeners_;

    std::vector<std::unique_ptr<EngineModule>> modules_;
};

/// The current engine's module of type T; nullptr when no engine runs or it has no such module.
template <typename T> T* CurrentModule() {
    return Engine::hasCurrent() ? Engine::current().GetModule<T>() : nullptr;
}

} // namespace engine
