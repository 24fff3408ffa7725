#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class GameObject;
class Transform;
class Component;

namespace detail {
/// A small number for each concrete component class, given when its first instance is attached.
std::uint32_t ComponentKind(const Component& component);
template <typename T> T* CachedCast(Component* component);
} // namespace detail

/// Something attached to a scene object. Plain components hold data (a collider, a slider);
/// behaviours (behaviour.h) also take part in the frame.
class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    bool isDestroyed() const { return destroyed_; }

    /// Called when the component's object becomes active in the hierarchy or inactive; used by
    /// engine components that live in a module (colliders, UI elements).
    virtual void OnActiveChanged(bool /*activeInHierarchy*/) {}

private:
    friend class GameObject;
    friend class Engine;
    template <typename T> friend T* detail::CachedCast(Component*);
    GameObject* owner_ = nullptr;
    std::uint32_t kind_ = 0; // detail::ComponentKind, set when attached
    bool destroyed_ = false;
};

namespace detail {

/// dynamic_cast<T*> for attached components, remembered per concrete class: the way from a
/// component of one class to its T part (or that there is none) never changes, and the
/// per-frame lookups ask it millions of times. Each thread keeps its own table.
template <typename T> T* CachedCast(Component* component) {
    constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN;
    constexpr std::ptrdiff_t kNone = PTRDIFF_MIN + 1;
    thread_local std::vector<std::ptrdiff_t> offsets; // by kind
    const std::uint32_t kind = component->kind_;
    if (kind == 0) {
        return dynamic_cast<T*>(component); // not attached yet
    }
    if (kind >= offsets.size()) {
        offsets.resize(kind + 1, kUnknown);
    }
    std::ptrdiff_t& offset = offsets[kind];
    if (offset == kUnknown) {
        T* typed = dynamic_cast<T*>(component);
        offset = typed ? reinterpret_cast<char*>(typed) - reinterpret_cast<char*>(component) : kNone;
        return typed;
    }
    return offset == kNone ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(component) + offset);
}

} // namespace detail

} // namespace engine
