#pragma once

#include <memory>
#include <type_traits>

namespace engine {

/// Base of everything a scene can destroy. Holds the life token that `Ref` watches.
class Object {
public:
    Object() : life_(std::make_shared<char>(0)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    std::weak_ptr<char> lifeToken() const { return life_; }

protected:
    /// Ends the life of this object for every Ref that points to it, before the memory goes.
    void Expire() { life_.reset(); }

private:
    std::shared_ptr<char> life_;
};

/// A handle to a scene object or component that reads as absent once its target is destroyed.
/// This is what the game's static instance slots hold: a slot whose object is gone is empty.
template <typename T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) {
            token_ = static_cast<const Object*>(target)->lifeToken();
        }
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> token_;
};

} // namespace engine
