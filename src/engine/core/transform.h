#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

/// Position, rotation and scale of a scene object, relative to its parent, with ordered children
/// (child order is meaningful: several behaviours address "child 0").
///
/// The world pose is kept from one read to the next: a read compares the local values and the
/// parent's pose with those it was made from and rebuilds it only when one of them moved, so a
/// frame in which nothing moves builds no matrix, and one that moves a parent rebuilds its
/// children on their next read. The local values stay plain fields, written from anywhere.
/// Reads are meant for one thread (the game's).
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    Transform* parent() const { return parent_; }
    /// Re-parents this transform. With `worldPositionStays` the world pose is kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    /// Finds a descendant by a '/'-separated path of names, e.g. "Body/Door".
    Transform* Find(std::string_view path) const;
    Transform* root();

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorldMatrix() const { return World().matrix; }
    glm::mat4 worldToLocalMatrix() const;

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 lossyScale() const;
    /// Euler angles in degrees, applied Z, then X, then Y (the usual game-engine convention).
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return rotation() * local; }
    void Translate(const glm::vec3& delta, bool worldSpace = false);
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
    bool IsChildOf(const Transform* ancestor) const;

    static glm::quat FromEuler(const glm::vec3& degrees);
    static glm::vec3 ToEuler(const glm::quat& q);

    /// How many times any transform's world pose was built; for measuring.
    static std::uint64_t WorldBuilds() { return worldBuilds_; }

private:
    friend class GameObject;
    friend class Engine;
    void DetachFromParent();

    struct WorldPose {
        glm::mat4 matrix{1.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        // What it was built from: the local values, and the parent's pose by its stamp.
        glm::vec3 fromPosition{0.0f};
        glm::quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 fromScale{1.0f};
        std::uint64_t parentStamp = 0;
        std::uint64_t stamp = 0; // unique among all builds; 0 before the first
        std::uint64_t inverseStamp = 0;
        glm::mat4 inverse{1.0f};
    };
    const WorldPose& World() const;

    static inline std::uint64_t worldBuilds_ = 0;

    GameObject& owner_;
    mutable WorldPose world_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

} // namespace engine
