/*
 * Keeps a physics world in step with the scene's objects. Colliders and rigid bodies added here
 * get handles in the world, and the values last pushed are remembered on the component, so that a
 * sync sends on only what changed. A fixed step runs in a set order: settings, bodies, then
 * colliders are synced, the world steps, moved bodies are written back to their transforms, and
 * the contact and trigger listeners are called. A raycast first syncs bodies and the colliders on
 * the layers it asks about, while a controller's move syncs that controller alone.
 */
#include "platform/physics/PhysicsScene.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/CharacterController.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/PhysicsBody.hpp"
#include "platform/physics/PhysicsCollider.hpp"
#include "platform/physics/Rigidbody.hpp"

namespace mega {
namespace {

// A distance for positions, but for rotations the slack allowed in a quaternion dot product.
constexpr float kPoseEpsilon = 1e-5f;

struct WorldPose {
    Vector3 position;
    Quaternion rotation;
};

// The offset turns with the object even for a controller, so a capsule set off-centre swings round
// its object while staying upright itself.
WorldPose PoseOf(const Collider& c, const ColliderShape& shape) {
    const Transform& t = c.transform();
    Quaternion r = t.rotation();
    // Controllers stay upright whatever their object's rotation.
    return {t.position() + r * shape.offset, c.IsController() ? Quaternion::identity() : r * shape.rotation};
}

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// The box around a box of half size `half` turned by `r`.
Vector3 TurnedExtents(Quaternion r, Vector3 half) {
    // Each half axis is turned on its own and the absolute results are added. Half size (1, 2, 3)
    // turned 90 degrees about y gives (0, 0, 1) + (0, 2, 0) + (3, 0, 0) = (3, 2, 1).
    return Abs(r * Vector3{half.x, 0, 0}) + Abs(r * Vector3{0, half.y, 0}) + Abs(r * Vector3{0, 0, half.z});
}

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Near(Vector3 a, Vector3 b) { return (a - b).SqrMagnitude() <= kPoseEpsilon * kPoseEpsilon; }
bool Near(Quaternion a, Quaternion b) {
    // The dot product is the cosine of half the angle between the two, and q and -q are the same
    // rotation, hence the absolute value. With this slack, turns of up to about half a degree
    // count as equal.
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return d >= 1.f - kPoseEpsilon;
}

// The contact and trigger entry points that the object's components override.
unsigned EntryMaskOf(const GameObject& object) {
    unsigned mask = 0;
    for (auto& comp : object.components())
        if (!comp->IsDestroyed()) mask |= comp->entryPoints();
    return mask & (kEntryCollision | kEntryTrigger);
}

}  // namespace

PhysicsScene::PhysicsScene(Scene& scene) : scene_(scene), world_(std::make_unique<PhysicsWorld>()) {
    ApplySettings();
}

PhysicsScene::~PhysicsScene() {
    // Components that outlive the scene (held by Refs) must not reach back into it.
    for (Collider* c : colliders_) {
        c->system_ = nullptr;
        c->handle_ = nullptr;
    }
    for (Rigidbody* b : bodies_) {
        b->system_ = nullptr;
        b->handle_ = nullptr;
    }
}

void PhysicsScene::ApplySettings() {
    const SceneSettings& settings = scene_.settings();
    // Copies of both lists are kept so that SyncSettingsAndBodies can tell when the settings were
    // edited.
    appliedIgnoredPairs_ = settings.ignoredLayerPairs;
    appliedSilentPairs_ = settings.silentLayerPairs;
    // The matrix wraps its indices, so layer 33 would silently change layer 1; entries out of
    // range are dropped instead.
    auto valid = [](int layer) { return layer >= 0 && layer < PhysicsLayerMatrix::kLayers; };
    // Built afresh from a matrix with everything on, so a pair taken off a list meets or reports
    // again.
    PhysicsLayerMatrix layers;
    for (auto [a, b] : settings.ignoredLayerPairs)
        if (valid(a) && valid(b)) layers.SetCollision(a, b, false);
    for (auto [a, b] : settings.silentLayerPairs)
        if (valid(a) && valid(b)) layers.SetReporting(a, b, false);
    world_->SetLayers(layers);
}

// ---- bodies: which object a collider belongs to ----

GameObject* PhysicsScene::FindBodyObject(const Collider& c) const {
    // A controller is its own body. Any other collider belongs to the nearest object, from its own
    // upwards, that holds a rigid body or controller registered with this scene; null means it
    // stands alone. Because registration is what counts, both Remove methods clear `system_`
    // before they rebind the subtree, or the departing body would be found again.
    if (c.IsController()) return &c.gameObject();
    for (GameObject* o = &c.gameObject(); o; o = o->parent()) {
        for (auto& comp : o->components()) {
            if (comp.get() == &c) continue;
            if (auto* rb = dynamic_cast<const Rigidbody*>(comp.get()); rb && rb->system_ == this) return o;
            if (auto* cc = dynamic_cast<const CharacterController*>(comp.get()); cc && cc->system_ == this) return o;
        }
    }
    return nullptr;
}

// Group 0 means no body. The first request for an object numbers it and later ones get the same
// number, so a rigid body and the colliders that belong to its object share one group.
uint32_t PhysicsScene::GroupOf(const GameObject* bodyObject) {
    if (!bodyObject) return 0;
    auto [it, added] = groups_.try_emplace(bodyObject, nextGroup_);
    if (added) ++nextGroup_;
    return it->second;
}

// Besides the mask, this packs two component counts into one number: the collider's own object in
// the low 16 bits, its body's object above them. 3 and 5 components give 3 + 5 * 65536 = 327683.
// SyncCollider builds the same number to notice a change, so the two formulas must stay alike.
unsigned PhysicsScene::ListenMask(const Collider& c, size_t& componentCount) const {
    const GameObject& own = c.gameObject();
    unsigned mask = EntryMaskOf(own);
    componentCount = own.components().size();
    if (c.bodyObject_ && c.bodyObject_ != &own) {
        mask |= EntryMaskOf(*c.bodyObject_);
        componentCount += c.bodyObject_->components().size() << 16;
    }
    return mask;
}

// A body came or went on `root`: the colliders under it may have joined or left one.
void PhysicsScene::RebindSubtree(GameObject& root, const Collider* except) {
    // Colliders already bound to `root` are always made again, even though their body object is
    // unchanged: a rigid body that switches to or from kinematic keeps its object but gains or
    // loses its body in the world, and that link is only made in Create.
    std::vector<Collider*> found;
    root.GetComponentsInChildren<Collider>(found, true);
    for (Collider* c : found) {
        // `except` is a controller that Add has just created, which needs no second pass.
        if (c->system_ != this || c == except) continue;
        // Parts of another body further down stay as they are.
        if (c->handle_ && c->bodyObject_ != &root && FindBodyObject(*c) == c->bodyObject_) continue;
        Destroy(*c);
        Create(*c);
    }
}

// ---- colliders ----

void PhysicsScene::Add(Collider& c) {
    if (c.system_ == this) return;
    c.system_ = this;
    // The slot is the collider's index in the list, which lets Remove take it out without a
    // search.
    c.slot_ = colliders_.size();
    colliders_.push_back(&c);
    Create(c);
    // A controller acts as the body of the colliders below it, so those have to be bound to it
    // now.
    if (c.IsController()) RebindSubtree(c.gameObject(), &c);
}

void PhysicsScene::Remove(Collider& c) {
    if (c.system_ != this) return;
    Destroy(c);
    size_t slot = c.slot_;
    // The last collider fills the gap and learns its new slot; when the removed one is itself
    // last, this changes nothing.
    colliders_[slot] = colliders_.back();
    colliders_[slot]->slot_ = slot;
    colliders_.pop_back();
    c.system_ = nullptr;
    c.bodyObject_ = nullptr;
    c.bodyRef_.reset();
    if (c.IsController()) RebindSubtree(c.gameObject());
}

// Cheap test before looking for the body again: the object's parent changed, or the body's
// object is no longer above it (an object in between moved elsewhere).
bool PhysicsScene::Reparented(const Collider& c) {
    GameObject& own = c.gameObject();
    if (own.parent() != c.syncedParent_) return true;
    if (!c.bodyObject_) return false;
    for (GameObject* o = &own; o; o = o->parent())
        if (o == c.bodyObject_) return false;
    return true;
}

// Finds the collider's body, describes the collider to the world and records every value that
// SyncCollider later compares. A field added to the description needs a recorded copy as well, or
// later changes to it will go unnoticed.
void PhysicsScene::Create(Collider& c) {
    const Transform& t = c.transform();
    c.syncedParent_ = c.gameObject().parent();
    c.bodyObject_ = FindBodyObject(c);
    c.bodyRef_ = c.bodyObject_ ? c.bodyObject_->SharedFromThis() : nullptr;
    Rigidbody* rb = c.bodyObject_ ? c.bodyObject_->GetComponent<Rigidbody>() : nullptr;
    // Null for a kinematic rigid body, which has no body in the world. Its colliders are then
    // placed in world space, but are still marked kinematic and share its group.
    PhysicsBody* body = rb && rb->system_ == this ? rb->handle_ : nullptr;

    ColliderShape shape = c.BuildShape(t.lossyScale());
    WorldPose pose = PoseOf(c, shape);
    size_t count = 0;
    unsigned listen = ListenMask(c, count);

    PhysicsColliderDesc desc;
    desc.shape = shape.shape;
    desc.position = IsFinite(pose.position) ? pose.position : Vector3{};
    desc.rotation = pose.rotation;
    desc.layer = c.gameObject().layer();
    desc.isTrigger = c.isTrigger && !c.IsController();
    desc.kinematic = c.bodyObject_ != nullptr;
    desc.group = GroupOf(c.bodyObject_);
    desc.listensContacts = (listen & kEntryCollision) != 0;
    desc.listensTriggers = (listen & kEntryTrigger) != 0;
    desc.user = &c;
    if (body && !desc.isTrigger && shape.shape.type != PhysicsShapeType::Mesh) {
        // Parts of a body sit relative to it.
        Quaternion inverse = Quaternion::Inverse(world_->BodyRotation(body));
        // The body's position is taken away first and its rotation undone after. With the body at
        // (5, 0, 0) turned 90 degrees about y, a part at (7, 0, 0) is stored at (0, 0, 2).
        desc.position = inverse * (pose.position - world_->BodyPosition(body));
        desc.rotation = inverse * pose.rotation;
    } else {
        // Triggers and mesh shapes are not made parts of a body; they keep their world pose and
        // are moved by SyncCollider as their transform changes.
        body = nullptr;
    }
    c.handle_ = world_->CreateCollider(desc, body);
    c.syncedVersion_ = t.version();
    c.syncedPosition_ = t.position();
    c.syncedScale_ = t.lossyScale();
    c.syncedLayer_ = desc.layer;
    c.syncedTrigger_ = c.isTrigger;
    c.syncedComponents_ = count;
    c.listenMask_ = listen;
    c.KeepShapeFields();
}

// Only the handle goes. The collider stays in the list, so Create can give it a new one.
void PhysicsScene::Destroy(Collider& c) {
    if (c.handle_) world_->DestroyCollider(c.handle_);
    c.handle_ = nullptr;
}

// Goes from cheap to costly: leave if nothing changed, make the collider again if its tie to a
// body changed, otherwise push just the differences. The expiry test must stay first, because
// `bodyObject_` is a raw pointer that is read further down.
void PhysicsScene::SyncCollider(Collider& c) {
    // Its body's object is gone (it was moved out from under it first).
    if (c.bodyObject_ && c.bodyRef_.expired()) {
        Destroy(c);
        Create(c);
        return;
    }
    Transform& t = c.transform();
    const bool moved = t.version() != c.syncedVersion_;
    const bool shapeChanged = c.ShapeFieldsChanged();
    const GameObject& object = c.gameObject();
    size_t components = object.components().size();
    if (c.bodyObject_ && c.bodyObject_ != &object) components += c.bodyObject_->components().size() << 16;
    const bool sameSetUp = !shapeChanged && object.layer() == c.syncedLayer_ && c.isTrigger == c.syncedTrigger_ &&
                           components == c.syncedComponents_ && c.handle_;
    if (!moved && sameSetUp) return;
    // The version is still recorded, so the same turn is not examined again at the next sync.
    if (moved && sameSetUp && c.IsController() && IsOnlyTurned(static_cast<const CharacterController&>(c))) {
        c.syncedVersion_ = t.version();
        return;
    }
    // Re-parented under another body, out of one, or a trigger flip on a part of a body.
    if (!c.handle_ || (moved && Reparented(c) && FindBodyObject(c) != c.bodyObject_) ||
        (c.isTrigger != c.syncedTrigger_ && c.handle_->body)) {
        // Whether a collider is part of a body, and of which one, is settled in Create, so these
        // changes cannot be pushed to the existing handle.
        Destroy(c);
        Create(c);
        return;
    }
    // Reached with a new parent only when the body stayed the same; remembering the parent spares
    // later syncs the search for the body.
    c.syncedParent_ = object.parent();
    PhysicsCollider* h = c.handle_;
    if (object.layer() != c.syncedLayer_) {
        world_->SetLayer(h, object.layer());
        c.syncedLayer_ = object.layer();
    }
    if (c.isTrigger != c.syncedTrigger_) {
        world_->SetTrigger(h, c.isTrigger && !c.IsController());
        c.syncedTrigger_ = c.isTrigger;
    }
    // Comparing counts is cheaper than asking each component for its entry points at every sync,
    // so the mask is worked out again only when a count differs.
    if (components != c.syncedComponents_) {
        size_t count = 0;
        c.listenMask_ = ListenMask(c, count);
        c.syncedComponents_ = count;
        world_->SetListening(h, (c.listenMask_ & kEntryCollision) != 0, (c.listenMask_ & kEntryTrigger) != 0);
    }
    if (!moved && !shapeChanged) return;
    const Vector3 scale = t.lossyScale();
    // Needed even for a plain move, since PoseOf takes the local offset and rotation from the
    // shape.
    ColliderShape shape = c.BuildShape(scale);
    if (shapeChanged || scale != c.syncedScale_) {
        world_->SetShape(h, shape.shape);
        c.syncedScale_ = scale;
        c.KeepShapeFields();
    }
    WorldPose pose = PoseOf(c, shape);
    // Parts are held relative to their body, as in Create, so the pose is converted before it is
    // compared with the stored one.
    if (PhysicsBody* body = h->body) {
        Quaternion inverse = Quaternion::Inverse(world_->BodyRotation(body));
        pose.position = inverse * (pose.position - world_->BodyPosition(body));
        pose.rotation = inverse * pose.rotation;
    }
    // A body's own write-back moves its parts' transforms without moving them on the body. A
    // broken pose (NaN from game code) is not handed to the broadphase.
    if (IsFinite(pose.position) && (!Near(pose.position, h->position) || !Near(pose.rotation, h->rotation)))
        world_->SetPose(h, pose.position, pose.rotation);
    // Recorded even when no pose was sent, so a broken or unchanged pose is not looked at again
    // until the transform changes once more.
    c.syncedVersion_ = t.version();
    c.syncedPosition_ = t.position();
}

// A walker turns after every move; its upright capsule stays where the move left it.
bool PhysicsScene::IsOnlyTurned(const CharacterController& c) {
    // The capsule's centre must lie on the object's y axis, or turning would carry it sideways.
    // Position, scale and parentage are checked too, because the transform's version alone does
    // not say what changed.
    const Transform& t = c.transform();
    return c.center.x == 0 && c.center.z == 0 && t.position() == c.syncedPosition_ && t.lossyScale() == c.syncedScale_ &&
           !Reparented(c);
}

// Worked out from the component and its transform as they are now, so it needs neither a handle
// nor a sync.
Bounds PhysicsScene::ShapeBounds(const Collider& c) {
    ColliderShape shape = c.BuildShape(c.transform().lossyScale());
    WorldPose pose = PoseOf(c, shape);
    const PhysicsShape& s = shape.shape;
    switch (s.type) {
        case PhysicsShapeType::Box:
            return {pose.position, TurnedExtents(pose.rotation, s.halfExtents)};
        case PhysicsShapeType::Sphere:
            return {pose.position, Vector3::one() * s.radius};
        case PhysicsShapeType::Capsule: {
            // The distance from the centre to either cap's centre, turned with the shape. Height 2
            // and radius 0.5 give 0.5, so an upright capsule reaches 1 up and 0.5 sideways. A
            // height below twice the radius is clamped and gives a sphere.
            Vector3 axis = Abs(pose.rotation * Vector3{0, std::max(0.f, s.height * 0.5f - s.radius), 0});
            return {pose.position, axis + Vector3::one() * s.radius};
        }
        case PhysicsShapeType::Mesh:
            break;
    }
    // Without vertices the result is an empty box at the shape's position.
    if (!s.mesh || s.mesh->vertices.empty()) return {pose.position, {}};
    // Starting from the first vertex keeps the shape's own origin out of the box when the mesh
    // lies away from it.
    Bounds out{pose.position + pose.rotation * s.mesh->vertices[0], {}};
    for (Vector3 v : s.mesh->vertices) out.Encapsulate(pose.position + pose.rotation * v);
    return out;
}

// ---- rigid bodies ----

void PhysicsScene::Add(Rigidbody& b) {
    if (b.system_ == this) return;
    b.system_ = this;
    b.slot_ = bodies_.size();
    bodies_.push_back(&b);
    // Set before CreateBody, which copies it into the description.
    b.group_ = GroupOf(&b.gameObject());
    // A kinematic rigid body is only tracked here and gets no body in the world; SyncBody makes
    // one if the flag is switched off.
    if (!b.isKinematic) CreateBody(b);
    b.keptKinematic_ = b.isKinematic;
    b.kinematicPosition_ = b.transform().position();
    b.kinematicVelocity_ = {};
    // Last, so that the colliders below find the new body and are made as its parts.
    RebindSubtree(b.gameObject());
}

void PhysicsScene::Remove(Rigidbody& b) {
    if (b.system_ != this) return;
    DestroyBody(b);
    size_t slot = b.slot_;
    bodies_[slot] = bodies_.back();
    bodies_[slot]->slot_ = slot;
    bodies_.pop_back();
    b.system_ = nullptr;
    RebindSubtree(b.gameObject());
}

// Makes the body without any colliders; both callers follow it with RebindSubtree, which attaches
// them.
void PhysicsScene::CreateBody(Rigidbody& b) {
    const Transform& t = b.transform();
    PhysicsBodyDesc desc;
    desc.position = t.position();
    desc.rotation = t.rotation();
    desc.mass = b.mass;
    desc.drag = b.drag;
    desc.angularDrag = b.angularDrag;
    desc.useGravity = b.useGravity;
    desc.layer = b.gameObject().layer();
    desc.group = b.group_;
    desc.user = &b;
    b.handle_ = world_->CreateBody(desc);
    b.syncedVersion_ = t.version();
    b.keptMass_ = b.mass;
    b.keptDrag_ = b.drag;
    b.keptAngularDrag_ = b.angularDrag;
    b.keptGravity_ = b.useGravity;
}

void PhysicsScene::DestroyBody(Rigidbody& b) {
    if (!b.handle_) return;
    // The world would take the parts with it; they are made again by RebindSubtree.
    std::vector<PhysicsCollider*> parts = b.handle_->colliders;
    // The loop runs over a copy, so Destroy is free to change the body's own list. Going through
    // Destroy also clears each collider's handle, which would otherwise dangle once the body is
    // gone.
    for (PhysicsCollider* part : parts) Destroy(*static_cast<Collider*>(part->user));
    world_->DestroyBody(b.handle_);
    b.handle_ = nullptr;
}

void PhysicsScene::SyncBody(Rigidbody& b) {
    Transform& t = b.transform();
    // Handled before anything else because it decides whether there is a handle for the rest of
    // the method to work on.
    if (b.isKinematic != b.keptKinematic_) {
        b.keptKinematic_ = b.isKinematic;
        if (b.isKinematic) {
            DestroyBody(b);
        } else {
            CreateBody(b);
        }
        RebindSubtree(b.gameObject());
    }
    if (!b.handle_) {
        float dt = Time::fixedDeltaTime();
        Vector3 p = t.position();
        // Velocity is derived from how far the object was moved since the last sync: 0.1 units
        // with a step of 0.02 gives 5 units a second. A zero step gives zero instead of a division
        // by zero.
        b.kinematicVelocity_ = dt > 0 ? (p - b.kinematicPosition_) * (1.f / dt) : Vector3{};
        b.kinematicPosition_ = p;
        return;
    }
    if (b.mass != b.keptMass_) {
        world_->SetBodyMass(b.handle_, b.mass);
        b.keptMass_ = b.mass;
    }
    if (b.drag != b.keptDrag_ || b.angularDrag != b.keptAngularDrag_) {
        world_->SetBodyDrag(b.handle_, b.drag, b.angularDrag);
        b.keptDrag_ = b.drag;
        b.keptAngularDrag_ = b.angularDrag;
    }
    if (b.useGravity != b.keptGravity_) {
        world_->SetBodyGravity(b.handle_, b.useGravity);
        b.keptGravity_ = b.useGravity;
    }
    // WriteBack records the version it causes, so a difference here means something else moved the
    // object. A position that is not finite leaves the version unrecorded, and the pose is pushed
    // once it becomes finite.
    if (t.version() != b.syncedVersion_ && IsFinite(t.position())) {
        world_->SetBodyPose(b.handle_, t.position(), t.rotation());
        b.syncedVersion_ = t.version();
    }
}

void PhysicsScene::AddImpulse(Rigidbody& b, Vector3 impulse, Vector3 torqueImpulse) {
    // Kinematic bodies have no handle and ignore impulses. One broken vector drops both, so a bad
    // torque also cancels the push.
    if (!b.handle_ || !IsFinite(impulse) || !IsFinite(torqueImpulse)) return;
    if (impulse.SqrMagnitude() > 0) world_->AddImpulse(b.handle_, impulse);
    if (torqueImpulse.SqrMagnitude() > 0) world_->AddTorqueImpulse(b.handle_, torqueImpulse);
}

void PhysicsScene::WriteBack() {
    for (PhysicsBody* pb : world_->movedBodies()) {
        // The user pointer is the Rigidbody that CreateBody stored in the description.
        auto* b = static_cast<Rigidbody*>(world_->User(pb));
        Transform& t = b->transform();
        t.SetPositionAndRotation(world_->BodyPosition(pb), world_->BodyRotation(pb));
        b->syncedVersion_ = t.version();
    }
}

// ---- moves, steps, queries ----

// Settings first, then the bodies: their parts are placed relative to them.
void PhysicsScene::SyncSettingsAndBodies() {
    // Compared by content with the copies from ApplySettings, so the layer matrix is rebuilt only
    // after an edit.
    if (scene_.settings().ignoredLayerPairs != appliedIgnoredPairs_ ||
        scene_.settings().silentLayerPairs != appliedSilentPairs_)
        ApplySettings();
    for (size_t i = 0; i < bodies_.size(); ++i) SyncBody(*bodies_[i]);
}

void PhysicsScene::SyncTransforms() {
    SyncSettingsAndBodies();
    for (size_t i = 0; i < colliders_.size(); ++i) SyncCollider(*colliders_[i]);
    // Marks every layer as synced for this frame, so queries later in the frame find nothing left
    // to push.
    syncedFrame_ = Time::frameCount();
    syncedLayers_ = ~0u;
}

// A query sees what it can meet where it stands this frame; the rest waits for the next step.
// Colliders that left one of the layers are pushed too, or they would still be met there.
void PhysicsScene::SyncLayers(uint32_t layers) {
    // The first query of a new frame forgets which layers were synced before.
    if (syncedFrame_ != Time::frameCount()) {
        syncedFrame_ = Time::frameCount();
        syncedLayers_ = 0;
    }
    // Layers already synced this frame are left out: with 0b0011 done, a query for 0b0110 syncs
    // only 0b0100.
    const uint32_t missing = layers & ~syncedLayers_;
    if (missing == 0) return;
    SyncSettingsAndBodies();
    // A layer outside 0 to 31 yields no bit, which also avoids an undefined shift.
    auto bit = [](int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; };
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider& c = *colliders_[i];
        if ((bit(c.syncedLayer_) | bit(c.gameObject().layer())) & missing) SyncCollider(c);
    }
    syncedLayers_ |= missing;
}

CollisionFlags PhysicsScene::Move(CharacterController& c, Vector3 displacement) {
    if (!c.handle_ || !IsFinite(displacement)) return CollisionFlags::None;
    SyncCollider(c);  // a teleport since the last step
    Transform& t = c.transform();
    CapsuleMoveSettings settings;
    // The step height follows the object's vertical scale; the absolute value keeps it positive
    // under a mirrored scale.
    settings.stepOffset = c.stepOffset * std::fabs(t.lossyScale().y);
    settings.slopeLimit = c.slopeLimit;
    CapsuleMoveResult result = world_->MoveCapsule(c.handle_, displacement, settings);
    // The world moves the capsule's centre, while the transform holds the object's origin. With
    // centre (0, 1, 0), scale 2 and no rotation, a capsule ending at y = 5 puts the object at y =
    // 3.
    Vector3 offset = t.rotation() * Vector3::Scale(c.center, t.lossyScale());
    t.SetPosition(result.position - offset);
    // Recording the result stops the next sync from taking this move for a teleport, and the
    // position lets IsOnlyTurned recognise a turn that follows.
    c.syncedVersion_ = t.version();
    c.syncedPosition_ = t.position();
    return result.flags;
}

bool PhysicsScene::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    uint32_t mask = static_cast<uint32_t>(layerMask);
    // Only the default mask loses this layer; a caller who passes any other mask gets exactly the
    // layers named in it.
    if (layerMask == Physics::DefaultRaycastLayers)
        if (int ignore = scene_.settings().LayerIndex("Ignore Raycast"); ignore >= 0 && ignore < 32)
            mask &= ~(1u << ignore);
    SyncLayers(mask);
    // An infinite or NaN distance becomes the world's own limit.
    float reach = std::isfinite(maxDistance) ? maxDistance : PhysicsWorld::kUnlimited;
    PhysicsRayHit found;
    // On a miss `hit` is left as the caller passed it.
    if (!world_->Raycast(ray, reach, mask, found, false)) return false;
    hit.point = found.point;
    hit.normal = found.normal;
    hit.distance = found.distance;
    hit.collider = static_cast<Collider*>(found.user);
    return true;
}

// Listeners run after the write-back, so they see transforms where the step left the bodies.
void PhysicsScene::FixedStep(float fixedDelta) {
    SyncTransforms();
    world_->Step(fixedDelta);
    WriteBack();
    DeliverContacts();
    DeliverTriggers();
}

// ---- reports ----

namespace {

// A disabled or inactive collider counts as gone, so neither side of its pair is told anything,
// exits included.
bool Gone(const Collider* c) { return !c || c->IsDestroyed() || !c->isActiveAndEnabled(); }

// Calls `call` on each live component of the collider's object, then of its body's object.
template <class Call>
void ForEachListener(Collider& self, GameObject* bodyObject, unsigned entry, Call call) {
    // The body's object is a second target only when it differs from the collider's own, so no
    // component is called twice for one report.
    GameObject* targets[2] = {&self.gameObject(), bodyObject != &self.gameObject() ? bodyObject : nullptr};
    for (GameObject* object : targets) {
        if (!object) continue;
        // Components added by a callback hear from the next step on.
        const size_t count = object->components().size();
        // The current size is checked again each turn, since a callback may take components away.
        for (size_t i = 0; i < count && i < object->components().size(); ++i) {
            Component* comp = object->components()[i].get();
            if (!(comp->entryPoints() & entry) || !comp->isActiveAndEnabled()) continue;
            call(*comp);
        }
    }
}

}  // namespace

void PhysicsScene::DeliverContacts() {
    const auto& reports = world_->contactReports();
    if (reports.empty()) return;
    const auto& points = world_->contactPoints();
    // One object serves all deliveries; its contact list is cleared and refilled for each side.
    Collision collision;
    // One side of a pair: `self` hears of `other`; normals point from other to self.
    auto deliver = [&](const PhysicsContactReport& r, Collider* self, Collider* other, float sign) {
        // The mask covers the collider's object and its body's object together, so most of the
        // work is skipped when neither has a contact listener.
        if (!(self->listenMask_ & kEntryCollision) || Gone(self) || Gone(other)) return;
        collision.collider = other;
        // The other side is presented as its body's object where it has one, so a hit on a child
        // part names the whole body.
        collision.gameObject = other->bodyObject_ ? other->bodyObject_ : &other->gameObject();
        collision.rigidbody = other->bodyObject_ ? other->bodyObject_->GetComponent<Rigidbody>() : nullptr;
        collision.contacts.clear();
        for (uint32_t i = 0; i < r.pointCount; ++i) {
            const PhysicsContactPoint& p = points[r.firstPoint + i];
            // The sign turns the world's normal to suit the listener: kept for the first collider,
            // reversed for the second. The separation is the same from both sides.
            collision.contacts.push_back({p.point, p.normal * sign, self, other, p.separation});
        }
        ForEachListener(*self, self->bodyObject_, kEntryCollision, [&](Component& comp) {
            if (Gone(self) || Gone(other)) return;  // an earlier listener destroyed a side
            switch (r.phase) {
                case ContactPhase::Begin:
                    comp.OnCollisionEnter(collision);
                    break;
                case ContactPhase::Stay:
                    comp.OnCollisionStay(collision);
                    break;
                case ContactPhase::Exit:
                    comp.OnCollisionExit(collision);
                    break;
            }
        });
    };
    for (size_t i = 0; i < reports.size(); ++i) {
        // The report is copied and the list walked by index, so `r` stays valid if a callback
        // leads to the list changing.
        const PhysicsContactReport r = reports[i];
        auto* a = static_cast<Collider*>(r.userA);
        auto* b = static_cast<Collider*>(r.userB);
        deliver(r, a, b, 1.f);
        deliver(r, b, a, -1.f);
    }
}

void PhysicsScene::DeliverTriggers() {
    const auto& reports = world_->triggerReports();
    for (size_t i = 0; i < reports.size(); ++i) {
        const PhysicsTriggerReport r = reports[i];
        auto* a = static_cast<Collider*>(r.userA);
        auto* b = static_cast<Collider*>(r.userB);
        auto deliver = [&](Collider* self, Collider* other) {
            if (!(self->listenMask_ & kEntryTrigger) || Gone(self) || Gone(other)) return;
            ForEachListener(*self, self->bodyObject_, kEntryTrigger, [&](Component& comp) {
                // Checked before every call, as an earlier listener may have destroyed or disabled
                // either collider.
                if (Gone(self) || Gone(other)) return;
                if (r.entered)
                    comp.OnTriggerEnter(*other);
                else
                    comp.OnTriggerExit(*other);
            });
        };
        // Both sides are told, so a trigger hears of its visitor and the visitor of the trigger,
        // each only if its mask asks for it.
        deliver(a, b);
        deliver(b, a);
    }
}

}  // namespace mega
