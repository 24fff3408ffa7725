#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {

class Engine;
class Behaviour;

/// Identifies which loaded scene an object belongs to; objects marked persistent use kPersistent.
using SceneId = int;
constexpr SceneId kPersistentScene = -1;

/// A named object in a scene: a transform, an active flag and components.
/// Created and destroyed only through the Engine, so destruction is always deferred to a safe point.
class GameObject : public Object {
public:
    GameObject(Engine& engine, std::string name, SceneId scene);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Engine& engine() const { return engine_; }
    SceneId scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    /// Active itself, not destroyed, and so is every ancestor.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates this object; behaviours below get OnEnable/OnDisable, and
    /// deactivation stops their timed sequences and pending invokes.
    void SetActive(bool active);
    bool isDestroyed() const { return destroyed_; }
    bool CompareTag(const std::string& t) const { return tag == t; }

    template <typename T, typename... Args> T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    template <typename T> T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->isDestroyed()) {
                continue;
            }
            if (auto* typed = detail::CachedCast<T>(c.get())) {
                return typed;
            }
        }
        return nullptr;
    }

    template <typename T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* typed = detail::CachedCast<T>(c.get()); typed && !c->isDestroyed()) {
                out.push_back(typed);
            }
        }
        return out;
    }

    /// Depth-first over this object and its descendants, in child order.
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy()) {
            return nullptr;
        }
        if (auto* own = GetComponent<T>()) {
            return own;
        }
        for (Transform* child : transform_.children()) {
            if (auto* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }

    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }

    template <typename T> T* GetComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent()) {
            if (auto* c = t->gameObject().GetComponent<T>()) {
                return c;
            }
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class Transform;

    template <typename T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !activeInHierarchy()) {
            return;
        }
        for (T* c : GetComponents<T>()) {
            out.push_back(c);
        }
        for (Transform* child : transform_.children()) {
            child->gameObject().CollectInChildren<T>(out, includeInactive);
        }
    }

    void Attach(std::unique_ptr<Component> component);
    /// Called by the transform when re-parenting may have changed whether this object is active.
    void OnHierarchyActiveMaybeChanged(bool wasActive);
    void PropagateActive(bool nowActive);
    /// Recomputes the cached active-in-hierarchy flag from this object's own state and its
    /// parent's flag, and carries a change down the subtree. Called after every change of the
    /// active flag, the destroyed flag or the parent, so the flag never needs a parent walk.
    void RefreshActiveInHierarchy();

    Engine& engine_;
    SceneId scene_;
    Transform transform_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    /// Creation order within the engine: the order FindObjectsOfType reports objects in.
    std::uint64_t serial_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace engine
