#include "engine/core/game_object.h"

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"

namespace engine {

Transform& Component::transform() const {
    return owner_->transform();
}

GameObject::GameObject(Engine& engine, std::string objectName, SceneId scene)
    : name(std::move(objectName)), engine_(engine), scene_(scene), transform_(*this) {}

GameObject::~GameObject() {
    Expire();
    for (auto& c : components_) {
        c->destroyed_ = true;
    }
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
        const GameObject& o = t->gameObject();
        if (!o.activeSelf_ || o.destroyed_) {
            return false;
        }
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) {
        return;
    }
    const bool was = activeInHierarchy();
    activeSelf_ = active;
    const bool now = activeInHierarchy();
    if (was != now) {
        PropagateActive(now);
    }
}

void GameObject::OnHierarchyActiveMaybeChanged(bool wasActive) {
    const bool now = activeInHierarchy();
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
        if (c->isDestroyed()) {
            continue;
        }
        c->OnActiveChanged(nowActive);
        if (auto* b = dynamic_cast<Behaviour*>(c)) {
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
        if (child->gameObject().activeSelf_) {
            child->gameObject().PropagateActive(nowActive);
        }
    }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    engine_.OnComponentAttached(ref);
}

} // namespace engine
