/*
 * Keeps a cached active flag for each object in the hierarchy and turns its changes into component
 * callbacks. A change runs in two passes: RefreshActiveInHierarchy settles the flags down the
 * subtree, then PropagateActive walks the tree and notifies components. Attaching a component
 * fills in its owner and kind before the engine hears of it.
 */
#include "engine/core/game_object.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"

namespace engine {

// Numbers dynamic types from 1 in the order they are first seen, so a type's number can differ
// between runs. The first type gets 0 + 1 = 1; a repeat leaves the map unchanged and returns the
// stored number.
std::uint32_t detail::ComponentKind(const Component& component) {
    static std::mutex mutex;
    static std::unordered_map<std::type_index, std::uint32_t> kinds;
    std::lock_guard lock(mutex);
    const auto [it, added] =
        kinds.try_emplace(std::type_index(typeid(component)), static_cast<std::uint32_t>(kinds.size() + 1));
    return it->second;
}

Transform& Component::transform() const {
    return owner_->transform();
}

GameObject::GameObject(Engine& engine, std::string objectName, SceneId scene)
    : name(std::move(objectName)), engine_(engine), scene_(scene), transform_(*this) {}

GameObject::~GameObject() {
    // Comes first so that a Ref to this object already reads as null while its components are torn
    // down.
    Expire();
    for (auto& c : components_) {
        c->destroyed_ = true;
    }
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_.parent();
    // The parent's cached flag already covers all higher ancestors, so parents must be refreshed
    // before their children.
    const bool now = activeSelf_ && !destroyed_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (now == activeInHierarchy_) {
        return; // the children's inputs did not change either
    }
    activeInHierarchy_ = now;
    for (Transform* child : transform_.children()) {
        child->gameObject().RefreshActiveInHierarchy();
    }
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) {
        return;
    }
    const bool was = activeInHierarchy_;
    activeSelf_ = active;
    // The whole subtree reads its new state before the first callback runs.
    RefreshActiveInHierarchy();
    const bool now = activeInHierarchy_;
    // Under an inactive parent both values are false: only activeSelf_ changes and no callback
    // runs.
    if (was != now) {
        PropagateActive(now);
    }
}

void GameObject::OnHierarchyActiveMaybeChanged(bool wasActive) {
    RefreshActiveInHierarchy();
    const bool now = activeInHierarchy_;
    if (wasActive != now) {
        PropagateActive(now);
    }
}

void GameObject::PropagateActive(bool nowActive) {
    // Snapshot: callbacks may add components or children.
    std::vector<Component*> snapshot;
    snapshot.reserve(components_.size());
    for (auto& c : components_) {
        snapshot.push_back(c.get());
    }
    for (Component* c : snapshot) {
        // An earlier callback in this loop may have destroyed this component.
        if (c->isDestroyed()) {
            continue;
        }
        c->OnActiveChanged(nowActive);
        if (auto* b = detail::CachedCast<Behaviour>(c)) {
            if (nowActive) {
                engine_.SendEnable(*b);
            } else {
                engine_.SendDisable(*b);
                engine_.StopRoutines(*b);
                engine_.CancelInvokes(*b, nullptr);
            }
        }
    }
    const std::vector<Transform*> children = transform_.children();
    for (Transform* child : children) {
        // A child that is itself switched off was inactive before and stays so, along with its
        // subtree.
        if (child->gameObject().activeSelf_) {
            child->gameObject().PropagateActive(nowActive);
        }
    }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    // Taken here because typeid inside the base constructor would still report Component.
    component->kind_ = detail::ComponentKind(*component);
    Component& ref = *component;
    components_.push_back(std::move(component));
    engine_.OnComponentAttached(ref);
}

} // namespace engine
