/*
 * Treats the local pose as the source and the world pose as a cache. A local setter marks the
 * object and its descendants dirty, and the next world read recomputes, asking the parent first
 * and so working up the chain as far as needed. World setters convert their value into the
 * parent's space and then take the same path.
 */
#include "platform/core/Transform.hpp"

#include <cassert>

#include "platform/core/GameObject.hpp"

namespace mega {

void Transform::MarkDirty() {
    // One counter serves all transforms, so no two changes share a version. The first value handed
    // out is 2, which differs from the initial 1.
    static uint64_t counter = 1;
    dirty_ = true;
    version_ = ++counter;
    if (GameObject* go = gameObjectPtr())
        for (auto& child : go->children()) child->transform().MarkDirty();
}

void Transform::Recompute() const {
    Transform* p = parent();
    // Asking the parent also brings its cached pose up to date.
    if (!p || p->IsWorldIdentity()) {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    } else {
        worldRotation_ = p->rotation() * localRotation_;
        worldScale_ = Vector3::Scale(p->lossyScale(), localScale_);
        // A parent at (10, 0, 0) with scale 2 and no rotation puts a child at local (1, 0, 0) at
        // 10 + 2 * 1 = 12 on x.
        worldPosition_ = p->TransformPoint(localPosition_);
    }
    worldIsIdentity_ = worldPosition_ == Vector3::zero() && worldRotation_ == Quaternion::identity() &&
                       worldScale_ == Vector3::one();
    dirty_ = false;
}

// Setting what is already there moves nothing: the object and its children keep their version.
void Transform::SetLocalPosition(Vector3 p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(Quaternion q) {
    // Normalised before the comparison, so a scaled copy of the current rotation isn't taken for a
    // change merely because of its length.
    q = q.Normalized();
    if (q == localRotation_) return;
    localRotation_ = q;
    MarkDirty();
}
void Transform::SetLocalScale(Vector3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    MarkDirty();
}

void Transform::SetPosition(Vector3 p) {
    Transform* par = parent();
    SetLocalPosition(par && !par->IsWorldIdentity() ? par->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quaternion q) {
    Transform* par = parent();
    SetLocalRotation(par && !par->IsWorldIdentity() ? Quaternion::Inverse(par->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

Transform* Transform::parent() const {
    GameObject* go = gameObjectPtr();
    return go && go->parent() ? &go->parent()->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    gameObject().SetParent(parent ? &parent->gameObject() : nullptr, worldPositionStays);
}

int Transform::childCount() const { return static_cast<int>(gameObject().children().size()); }

Transform& Transform::GetChild(int index) const {
    // A negative index turns into a huge size_t, so at() throws for it just as for one past the
    // end.
    return gameObject().children().at(static_cast<size_t>(index))->transform();
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    return position() + rotation() * Vector3::Scale(lossyScale(), p);
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    Vector3 local = Quaternion::Inverse(rotation()) * (p - position());
    Vector3 s = lossyScale();
    // An axis with zero scale can't be inverted; it yields 0 instead of a division by zero.
    return {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0};
}

void Transform::LookAt(Vector3 worldPoint, Vector3 up) {
    Vector3 d = worldPoint - position();
    // Points closer than about 1e-6 give no usable direction, so the rotation stays as it is.
    if (d.SqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(d, up));
}

Matrix4x4 Transform::localToWorldMatrix() const { return Matrix4x4::TRS(position(), rotation(), lossyScale()); }

}  // namespace mega
