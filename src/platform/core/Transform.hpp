#pragma once
// Position, rotation and scale of a scene object, local to its parent, with world getters and
// setters. Euler angles are degrees, applied z, then x, then y.
#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace mega {

class Transform : public Component {
public:
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s);
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const {
        if (dirty_) Recompute();
        return worldPosition_;
    }
    Quaternion rotation() const {
        if (dirty_) Recompute();
        return worldRotation_;
    }
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    Vector3 lossyScale() const {
        if (dirty_) Recompute();
        return worldScale_;
    }
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Transform* parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform& GetChild(int index) const;

    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(Vector3 eulerDeg) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDeg)); }
    void LookAt(Vector3 worldPoint, Vector3 up = Vector3::up());
    Matrix4x4 localToWorldMatrix() const;

    // Grows whenever this transform's world pose may have changed (its own or an ancestor's
    // change), so servers such as physics can sync only what moved.
    uint64_t version() const { return version_; }

    void Reflect(FieldBinder&) override {}

private:
    void MarkDirty();
    void Recompute() const;
    // Whether the world pose is the identity: the children of such a transform (containers of
    // spawned objects) take their local pose as it is, without the arithmetic.
    bool IsWorldIdentity() const {
        if (dirty_) Recompute();
        return worldIsIdentity_;
    }

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    mutable bool dirty_ = true;
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_ = Vector3::one();
    mutable bool worldIsIdentity_ = false;
    uint64_t version_ = 1;
};

}  // namespace mega
