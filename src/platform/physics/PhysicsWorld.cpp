/*
 * Runs colliders and bodies in a Bullet world and turns Bullet's contact manifolds into reports
 * per collider pair. A collider stands alone as its own collision object or, when it has a body
 * and is neither trigger nor mesh, becomes a child shape of that body's compound; edits that
 * affect such a part's shape, layer, listeners or enabled state go through RebuildBody. A step
 * simulates or merely detects, lists the awake bodies, sorts the touching points by pair key and
 * lets one tracker for contacts and one for triggers turn them into phases. The report lists are
 * refilled by each step, so they have to be read before the next one. Raycasts and touches share
 * the lookup that turns a Bullet child index back into a collider.
 */
#include "platform/physics/PhysicsWorld.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/physics/ContactTracker.hpp"
#include "platform/physics/PhysicsBackend.hpp"
#include "platform/physics/PhysicsBody.hpp"
#include "platform/physics/PhysicsCapsuleMover.hpp"
#include "platform/physics/PhysicsCollider.hpp"

namespace mega {
namespace {

// MakeShape passes the address of the first vertex with a stride of sizeof(Vector3), so Bullet
// reads three consecutive btScalars per vertex. Padding, or a Bullet built with doubles, would
// make it read wrong coordinates.
static_assert(sizeof(Vector3) == 3 * sizeof(btScalar), "mesh vertices are handed to Bullet in place");

// Lower bound for box half extents and radii, and also for body masses, because Bullet treats a
// body of mass 0 as static.
constexpr float kMinSize = 1e-4f;

// A standalone collider ignores the index. For a body it is a position in `children`, which
// RebuildBody keeps in the same order as the compound's child shapes. Without a valid index the
// answer is clear only if the body has a single child; otherwise the result is null and callers
// have to drop the hit.
PhysicsCollider* ColliderOf(PhysicsEntry* e, int childIndex) {
    if (!e) return nullptr;
    if (!e->isBody) return static_cast<PhysicsCollider*>(e);
    auto* body = static_cast<PhysicsBody*>(e);
    if (childIndex >= 0 && childIndex < static_cast<int>(body->children.size())) return body->children[childIndex];
    return body->children.size() == 1 ? body->children[0] : nullptr;
}

// Bullet keeps (1 - d)^dt of the velocity per step; game engines keep 1 - drag * dt.
float BulletDamping(float drag, float dt) {
    // With drag 1 and dt 0.02, keep is 0.98 and the result is 1 - 0.98^50, about 0.636; Bullet
    // then applies (1 - 0.636)^0.02, which is 0.98 again. Once drag * dt reaches 1, keep is 0 and
    // the damping is 1, a full stop within one step.
    if (drag <= 0 || dt <= 0) return 0;
    float keep = 1.f - std::min(1.f, drag * dt);
    return 1.f - std::pow(keep, 1.f / dt);
}

// Takes the collider by reference to non-const because a mesh shape refers to index arrays that
// are stored in the collider and have to outlive this call.
std::unique_ptr<btCollisionShape> MakeShape(PhysicsCollider& c) {
    const PhysicsShape& s = c.shape;
    switch (s.type) {
        case PhysicsShapeType::Box: {
            // Negative extents count by their size, and flat ones are raised to the minimum.
            btVector3 half(std::max(std::fabs(s.halfExtents.x), kMinSize), std::max(std::fabs(s.halfExtents.y), kMinSize),
                           std::max(std::fabs(s.halfExtents.z), kMinSize));
            // A smallest half extent of 0.02 gets a margin of 0.005; from 0.16 upward the margin
            // stays at 0.04.
            auto box = std::make_unique<btBoxShape>(half);
            // Bullet rounds a box by its margin inside the given size; keep thin boxes thin.
            box->setMargin(std::min(btScalar(0.04), half[half.minAxis()] * btScalar(0.25)));
            return box;
        }
        case PhysicsShapeType::Sphere:
            return std::make_unique<btSphereShape>(std::max(s.radius, kMinSize));
        case PhysicsShapeType::Capsule: {
            float r = std::max(s.radius, kMinSize);
            // Bullet wants the distance between the cap centers, not the total height: radius 0.5
            // and height 2 give 1. A height below twice the radius gives 0, which is a sphere.
            return std::make_unique<btCapsuleShape>(r, std::max(0.f, s.height - 2 * r));
        }
        case PhysicsShapeType::Mesh:
            break;
    }
    // A mesh without a whole triangle still gets a shape, so the collider can enter the world like
    // any other and simply touches nothing.
    if (!s.mesh || s.mesh->triangles.size() < 3 || s.mesh->vertices.empty()) return std::make_unique<btEmptyShape>();
    auto& mesh = *s.mesh;
    // Bullet keeps these pointers rather than copying the data, so the mesh held by c.shape has to
    // live as long as the shape is in use. The casts only satisfy the parameter types.
    c.meshArrays = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(mesh.triangles.size() / 3), const_cast<int*>(mesh.triangles.data()), 3 * sizeof(int),
        static_cast<int>(mesh.vertices.size()), const_cast<btScalar*>(&mesh.vertices[0].x), sizeof(Vector3));
    return std::make_unique<btBvhTriangleMeshShape>(c.meshArrays.get(), true);
}

// Nearest hit on the layers of a mask; resolves which collider of a body was hit.
struct LayerRayCallback : btCollisionWorld::ClosestRayResultCallback {
    LayerRayCallback(const btVector3& from, const btVector3& to, uint32_t mask, bool hitTriggers)
        : ClosestRayResultCallback(from, to), mask_(mask), hitTriggers_(hitTriggers) {}

    // A first filter on whole objects. The layerBits of a body join its own layer with those of
    // its enabled parts, so passing here means only that some part may match; addSingleResult
    // checks the part that was really hit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const PhysicsEntry* e = EntryOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!e || (e->isTrigger && !hitTriggers_)) return false;
        return (e->layerBits & mask_) != 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound, Bullet passes the child's index in m_triangleIndex. For a mesh it is a
        // real triangle number, which does no harm because a mesh is never a body's child and
        // ColliderOf then ignores the index.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        PhysicsCollider* c = ColliderOf(EntryOf(r.m_collisionObject), child);
        // Returning the unchanged fraction rejects this hit and keeps the nearest one so far, so
        // the search goes on behind a part on an unwanted layer.
        if (!c || !((1u << c->layer) & mask_)) return m_closestHitFraction;
        collider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }

    PhysicsCollider* collider = nullptr;

private:
    uint32_t mask_;
    bool hitTriggers_;
};

// Offers the broadphase's candidates, nearest first, to the exact test of each object, and
// shortens the ray to the nearest hit so far so that the boxes beyond it are passed over.
struct NearestFirstRay : btBroadphaseRayCallback {
    NearestFirstRay(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result)
        : from_(btMatrix3x3::getIdentity(), from), to_(btMatrix3x3::getIdentity(), to), result_(result) {
        const btVector3 direction = (to - from).normalized();
        // These inherited fields drive Bullet's ray against box tests. A zero component gets a
        // huge inverse instead of a division by zero. The two ends must differ for the direction
        // to exist, which Raycast ensures.
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = direction[i] == 0 ? BT_LARGE_FLOAT : 1 / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // The broadphase limit is a distance along the unit direction, while hits are fractions
        // from 0 to 1; length_ converts between them.
        length_ = direction.dot(to - from);
        m_lambda_max = length_;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result_.needsCollision(object->getBroadphaseHandle())) return true;
        if (!HitsBoxFromOutside(*object))
            btCollisionWorld::rayTestSingle(from_, to_, object, object->getCollisionShape(),
                                            object->getWorldTransform(), result_);
        // A hit at fraction 0.25 of a ray 40 long cuts the limit to 10. The minimum keeps the
        // limit from growing again.
        m_lambda_max = std::min(m_lambda_max, result_.m_closestHitFraction * length_);
        return true;
    }

private:
    // The ground, walls, buildings and props are boxes: a ray from outside one meets its faces
    // exactly, for a fraction of the general convex test. False leaves the object to that test
    // (other shapes, and rays that start inside).
    bool HitsBoxFromOutside(btCollisionObject& object) {
        // True means the box is settled, as a hit or as a miss. A body never takes this path,
        // since its shape is a compound even with one box in it.
        if (object.getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
        const auto& box = *static_cast<const btBoxShape*>(object.getCollisionShape());
        const btTransform& pose = object.getWorldTransform();
        const btVector3 half = box.getHalfExtentsWithMargin();
        // In the box's own frame the faces are axis aligned, so each axis gives an interval of ray
        // fractions between its two planes. The ray is inside the box where all three intervals
        // overlap: from the latest `near` to the earliest `far`.
        const btVector3 from = pose.invXform(from_.getOrigin()), to = pose.invXform(to_.getOrigin());
        const btVector3 d = to - from;
        btScalar enter = 0, exit = 1;
        int face = -1;
        for (int axis = 0; axis < 3; ++axis) {
            const bool inside = from[axis] >= -half[axis] && from[axis] <= half[axis];
            if (d[axis] == 0) {
                if (!inside) return true;  // alongside the slab, never in it: a miss
                continue;
            }
            // For a half extent of 1 and a ray from x = -5 to x = 5, near is 0.4 and far is 0.6. A
            // ray running the other way yields them in reverse, hence the swap.
            btScalar near = (-half[axis] - from[axis]) / d[axis], far = (half[axis] - from[axis]) / d[axis];
            if (near > far) std::swap(near, far);
            // Only an axis on which the ray starts outside can supply the face it enters through.
            if (!inside && near > enter) {
                enter = near;
                face = axis;
            }
            exit = std::min(exit, far);
        }
        // The face is also unset when the ray starts outside but points away from the box, as both
        // fractions are then negative; the general test finds that miss.
        if (face < 0) return false;  // starts inside the box
        // Entering one slab after leaving another is a miss, and since `exit` starts at 1, so is a
        // box beyond the ray's end. A hit no nearer than the current one is dropped here because
        // the callback's base class takes whatever it is given.
        if (enter > exit || enter >= result_.m_closestHitFraction) return true;
        btVector3 normal(0, 0, 0);
        // The normal points against the ray and is turned into world space by the pose, which is
        // what the `true` below declares. No child index is passed, since a standalone collider
        // needs none.
        normal[face] = d[face] > 0 ? -1 : 1;
        btCollisionWorld::LocalRayResult hit(&object, nullptr, pose.getBasis() * normal, enter);
        result_.addSingleResult(hit, true);
        return true;
    }

    btTransform from_, to_;
    btCollisionWorld::RayResultCallback& result_;
    btScalar length_ = 0;
};

}  // namespace

struct PhysicsWorld::Impl {
    // A touching point of one collider pair found in this step.
    struct Touch {
        // Built from the two serials in ascending order, so all points of a pair share one key
        // whichever collider Bullet names first.
        uint64_t key;
        PhysicsCollider* a;
        PhysicsCollider* b;
        PhysicsContactPoint point;
    };

    Impl() : mover(backend) {}
    // The Bullet world lets go of our objects while they are still alive.
    ~Impl() { backend.world.reset(); }

    // ---- colliders ----
    void SetupObject(PhysicsCollider& c) {
        c.object.setCollisionShape(c.btShape.get());
        // The cast fixes which address is stored: a void pointer has to be read back as the type
        // it was made from, and colliders and bodies share PhysicsEntry.
        c.object.setUserPointer(static_cast<PhysicsEntry*>(&c));
        c.object.setWorldTransform(ToBt(c.position, c.rotation));
        // Old motion and trigger bits are cleared first because Reinsert calls this again after a
        // change. With the no-response flag Bullet still finds the contacts but does not push
        // anything apart, which is how triggers get touches.
        int flags = c.object.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT |
                                                     btCollisionObject::CF_KINEMATIC_OBJECT |
                                                     btCollisionObject::CF_NO_CONTACT_RESPONSE);
        flags |= c.motion == PhysicsMotion::Kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT
                                                      : btCollisionObject::CF_STATIC_OBJECT;
        if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        c.object.setCollisionFlags(flags);
    }

    void AddToWorld(PhysicsCollider& c) {
        // Does nothing for a collider that is already in, disabled or part of a body, so callers
        // need not check. Whoever takes the object out must clear inWorld before calling this
        // again.
        if (c.inWorld || !c.enabled || c.body) return;
        backend.world->addCollisionObject(&c.object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        c.object.forceActivationState(ISLAND_SLEEPING);  // see PhysicsBackend
        backend.UpdateBounds(c.object);  // adding leaves out the contact margin
        c.inWorld = true;
        c.needsRecovery = true;
    }

    // The trackers hold raw collider pointers, so a collider has to be forgotten before it is
    // freed. Its pairs end without an exit report.
    void RemoveFromWorld(PhysicsCollider& c) {
        if (c.inWorld && !c.body) backend.world->removeCollisionObject(&c.object);
        c.inWorld = false;
        contacts.Forget(&c);
        triggers.Forget(&c);
    }

    // Re-enters a collider so the broadphase filters its pairs again. Pairs it keeps touching
    // stay; the others exit at the next step.
    void Reinsert(PhysicsCollider& c) {
        if (c.body) {
            RebuildBody(*c.body);
            return;
        }
        // The trackers are deliberately not told, unlike in RemoveFromWorld: a pair that still
        // touches goes on as Stay instead of beginning anew.
        bool wasIn = c.inWorld;
        if (wasIn) backend.world->removeCollisionObject(&c.object);
        c.inWorld = false;
        SetupObject(c);
        if (wasIn) AddToWorld(c);
    }

    void Forget(PhysicsCollider& c) {
        contacts.Forget(&c);
        triggers.Forget(&c);
    }

    // ---- bodies ----
    void RebuildBody(PhysicsBody& b) {
        // Refills the compound from the body's enabled colliders. The body leaves the world
        // meanwhile, so that on return the broadphase pairs it by its new shape and layers. The
        // btRigidBody itself survives, and with it the pose and velocities.
        if (b.inWorld) backend.world->removeRigidBody(b.rigid.get());
        b.inWorld = false;
        for (PhysicsCollider* c : b.children) c->inWorld = false;
        b.children.clear();
        while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
        b.layerBits = 1u << b.layer;
        b.listensContacts = b.listensTriggers = false;
        for (PhysicsCollider* c : b.colliders) {
            // An index of -1 marks a collider that is not in the compound. Of three colliders with
            // the middle one disabled, the indices become 0, -1 and 1, matching `children`.
            c->childIndex = -1;
            if (!c->enabled) continue;
            c->childIndex = static_cast<int>(b.children.size());
            b.children.push_back(c);
            b.compound->addChildShape(ToBt(c->position, c->rotation), c->btShape.get());
            b.layerBits |= 1u << c->layer;
            b.listensContacts |= c->listensContacts;
            b.listensTriggers |= c->listensTriggers;
        }
        b.compound->recalculateLocalAabb();
        btVector3 inertia(0, 0, 0);
        if (!b.children.empty()) b.compound->calculateLocalInertia(b.mass, inertia);
        b.rigid->setMassProps(b.mass, inertia);
        b.rigid->updateInertiaTensor();
        // Parts that stay in keep their tracked pairs, so a rebuild alone causes no false exit and
        // begin. Disabled parts, or all parts of a disabled body, lose theirs.
        for (PhysicsCollider* c : b.colliders)
            if (!b.enabled || c->childIndex < 0) Forget(*c);
        // A body without enabled colliders exists but stays out of the world; creating or enabling
        // one brings it in through another rebuild.
        if (!b.enabled || b.children.empty()) return;
        backend.world->addRigidBody(b.rigid.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        backend.UpdateBounds(*b.rigid);
        ApplyGravity(b);
        // Every rebuild that ends in the world wakes the body, even one caused only by a layer or
        // listener change.
        b.rigid->activate(true);
        b.inWorld = true;
        for (PhysicsCollider* c : b.children) c->inWorld = true;
    }

    void ApplyGravity(PhysicsBody& b) {
        // The flag keeps Bullet from handing the body the world's gravity when it is added or when
        // that gravity changes. The explicit setGravity then covers a body that already carries a
        // value.
        int flags = b.rigid->getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
        if (!b.useGravity) flags |= BT_DISABLE_WORLD_GRAVITY;
        b.rigid->setFlags(flags);
        b.rigid->setGravity(b.useGravity ? backend.world->getGravity() : btVector3(0, 0, 0));
    }

    void ApplyDamping(PhysicsBody& b) {
        b.rigid->setDamping(BulletDamping(b.drag, dampingStep), BulletDamping(b.angularDrag, dampingStep));
    }

    btTransform BodyTransform(const PhysicsBody& b) const { return b.rigid->getWorldTransform(); }

    btTransform WorldTransform(const PhysicsCollider& c) const {
        // For a part of a body, position and rotation are relative to the body; for any other
        // collider, including a trigger or mesh that was created with a body, they are in world
        // space.
        btTransform local = ToBt(c.position, c.rotation);
        return c.body ? BodyTransform(*c.body) * local : local;
    }

    // ---- the step ----
    void Step(float dt) {
        // Bullet's damping depends on the step length, so it is converted again only when that
        // length changes.
        if (dt > 0 && dt != dampingStep) {
            dampingStep = dt;
            for (auto& b : bodies) ApplyDamping(*b);
        }
        // Zero substeps make Bullet advance by exactly dt once, without saving up time or
        // interpolating. With no body in the world, or no time to pass, finding the contacts is
        // enough, and touches are still reported.
        if (dt > 0 && HasBodiesInWorld())
            backend.world->stepSimulation(dt, 0, dt);
        else
            backend.world->performDiscreteCollisionDetection();
        // Lists the bodies that are awake after the step. The pointers are raw, so DestroyBody has
        // to take its body out of this list.
        moved.clear();
        for (auto& b : bodies)
            if (b->inWorld && b->rigid->isActive()) moved.push_back(b.get());
        GatherTouches();
        ReportContacts();
        ReportTriggers();
    }

    bool HasBodiesInWorld() const {
        for (auto& b : bodies)
            if (b->inWorld) return true;
        return false;
    }

    void GatherTouches() {
        touches.clear();
        triggerTouches.clear();
        btCollisionDispatcher& dispatcher = *backend.dispatcher;
        for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            // Bullet keeps a manifold for a pair that is merely near, so it may hold no points.
            if (m->getNumContacts() == 0) continue;
            PhysicsEntry* e0 = EntryOf(m->getBody0());
            PhysicsEntry* e1 = EntryOf(m->getBody1());
            for (int j = 0; j < m->getNumContacts(); ++j) AddTouch(m->getContactPoint(j), e0, e1);
        }
        // Sorting puts the points of a pair next to each other, as MakePairs requires, even if
        // they come from several manifolds. The stable sort keeps their order within the pair.
        auto byKey = [](const Touch& x, const Touch& y) { return x.key < y.key; };
        std::stable_sort(touches.begin(), touches.end(), byKey);
        std::stable_sort(triggerTouches.begin(), triggerTouches.end(), byKey);
    }

    void AddTouch(const btManifoldPoint& p, PhysicsEntry* e0, PhysicsEntry* e1) {
        // Bullet also keeps points whose surfaces are still apart; only those within the contact
        // offset count as touching.
        if (p.getDistance() > kContactOffset) return;
        PhysicsCollider* a = ColliderOf(e0, p.m_index0);
        PhysicsCollider* b = ColliderOf(e1, p.m_index1);
        // Layers are compared here for the two actual colliders, since a body's layerBits mix the
        // layers of all its parts.
        if (!a || !b || a == b || !backend.layers.Reports(a->layer, b->layer)) return;
        const bool trigger = a->isTrigger || b->isTrigger;
        // A touch with a trigger on either side counts only for trigger listeners, and any other
        // touch only for contact listeners. One listening side is enough.
        if (trigger ? !(a->listensTriggers || b->listensTriggers) : !(a->listensContacts || b->listensContacts))
            return;
        Vector3 normal = FromBt(p.m_normalWorldOnB);  // from b toward a
        Vector3 point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5));
        // The lower serial always becomes `a`, so a pair looks the same in every step. For serials
        // 7 and 3 the two are swapped and the normal is negated, so that it still points from b
        // toward a.
        if (a->serial > b->serial) {
            std::swap(a, b);
            normal = -normal;
        }
        Touch t{ContactTracker::Key(a->serial, b->serial), a, b, {point, normal, static_cast<float>(p.getDistance())}};
        (trigger ? triggerTouches : touches).push_back(t);
    }

    // Groups sorted touches into pairs; with `points`, copies their points out.
    void MakePairs(const std::vector<Touch>& sorted, std::vector<PhysicsContactPoint>* points) {
        // Input must be sorted by key. Keys 5, 5, 9 give two pairs: first point 0 with count 2,
        // and first point 2 with count 1. The result goes into `pairs`, which contacts and
        // triggers share, so it has to be used before the next call.
        pairs.clear();
        for (size_t i = 0; i < sorted.size();) {
            ContactTracker::Pair pair{sorted[i].key, sorted[i].a, sorted[i].b, 0, 0};
            pair.firstPoint = points ? static_cast<uint32_t>(points->size()) : 0;
            for (; i < sorted.size() && sorted[i].key == pair.key; ++i) {
                if (points) points->push_back(sorted[i].point);
                ++pair.pointCount;
            }
            pairs.push_back(pair);
        }
    }

    void ReportContacts() {
        contactPoints.clear();
        contactReports.clear();
        // The pairs refer to ranges in contactPoints, so that list is filled first and stays
        // unchanged as long as the reports are in use.
        MakePairs(touches, &contactPoints);
        changes.clear();
        contacts.Update(pairs, changes);
        for (auto& ch : changes) {
            const auto& p = ch.pair;
            contactReports.push_back({ch.phase, p.a, p.b, p.a->user, p.b->user, p.firstPoint, p.pointCount});
        }
    }

    void ReportTriggers() {
        triggerReports.clear();
        MakePairs(triggerTouches, nullptr);
        changes.clear();
        triggers.Update(pairs, changes);
        for (auto& ch : changes) {
            // Triggers are reported only when a pair begins or ends; the flag in the report is
            // true for a beginning.
            if (ch.phase == ContactPhase::Stay) continue;
            const auto& p = ch.pair;
            triggerReports.push_back({ch.phase == ContactPhase::Begin, p.a, p.b, p.a->user, p.b->user});
        }
    }

    // How far a ray from `origin` can go before leaving everything in the world.
    float WorldReach(Vector3 origin) const {
        btVector3 lo, hi;
        backend.broadphase->getBroadphaseAabb(lo, hi);
        float far = 0;
        // The bits of i choose the corner: 5 takes the high x, low y and high z. Nothing in the
        // box is farther away than its farthest corner, wherever the origin lies, and the extra 1
        // keeps the ray's end clear of it.
        for (int i = 0; i < 8; ++i) {
            Vector3 corner{static_cast<float>((i & 1) ? hi.x() : lo.x()), static_cast<float>((i & 2) ? hi.y() : lo.y()),
                           static_cast<float>((i & 4) ? hi.z() : lo.z())};
            far = std::max(far, Vector3::Distance(origin, corner));
        }
        return far + 1.f;
    }

    template <class T>
    void Erase(std::vector<std::unique_ptr<T>>& list, T* item) {
        // Removes in constant time by moving the last item into the gap and correcting its slot.
        // The item is freed here and the list's order changes, so don't call this while iterating
        // over the same list.
        size_t slot = item->slot;
        assert(slot < list.size() && list[slot].get() == item);
        std::swap(list[slot], list.back());
        list[slot]->slot = slot;
        list.pop_back();
    }

    // Declared before `mover`, whose constructor receives it, because members are built in this
    // order.
    PhysicsBackend backend;
    PhysicsCapsuleMover mover;
    std::vector<std::unique_ptr<PhysicsCollider>> colliders;
    std::vector<std::unique_ptr<PhysicsBody>> bodies;
    // Colliders and bodies draw from the same counter, and a serial is not reused after its owner
    // is destroyed.
    uint32_t nextSerial = 1;
    float dampingStep = 0.02f;  // the step length the bodies' damping was converted for
    ContactTracker contacts, triggers;
    std::vector<PhysicsContactReport> contactReports;
    std::vector<PhysicsContactPoint> contactPoints;
    std::vector<PhysicsTriggerReport> triggerReports;
    std::vector<PhysicsBody*> moved;
    std::vector<Touch> touches, triggerTouches;
    std::vector<ContactTracker::Pair> pairs;
    std::vector<ContactTracker::Change> changes;
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

// ---- layers ----

const PhysicsLayerMatrix& PhysicsWorld::layers() const { return impl_->backend.layers; }

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    impl_->backend.layers.SetCollision(a, b, collide);
    // Pairs are filtered when they are formed, so everything has to re-enter for a new rule to
    // apply. To change many layer pairs, one SetLayers call costs a single such pass.
    for (auto& c : impl_->colliders) impl_->Reinsert(*c);
}

void PhysicsWorld::SetLayerReporting(int a, int b, bool report) {
    impl_->backend.layers.SetReporting(a, b, report);
    for (auto& c : impl_->colliders) impl_->Reinsert(*c);
}

void PhysicsWorld::SetLayers(const PhysicsLayerMatrix& layers) {
    impl_->backend.layers = layers;
    for (auto& c : impl_->colliders) impl_->Reinsert(*c);
}

void PhysicsWorld::SetGravity(Vector3 gravity) {
    impl_->backend.world->setGravity(ToBt(gravity));
    // Bullet passes new gravity only to awake bodies in its world; this loop also reaches sleeping
    // ones and those outside. It does not wake them.
    for (auto& b : impl_->bodies) impl_->ApplyGravity(*b);
}

Vector3 PhysicsWorld::gravity() const { return FromBt(impl_->backend.world->getGravity()); }

// ---- colliders ----

PhysicsCollider* PhysicsWorld::CreateCollider(const PhysicsColliderDesc& desc, PhysicsBody* body) {
    auto owned = std::make_unique<PhysicsCollider>();
    PhysicsCollider& c = *owned;
    c.serial = impl_->nextSerial++;
    c.shape = desc.shape;
    c.position = desc.position;
    c.rotation = desc.rotation;
    // Masking wraps the layer into 0 to 31, which keeps the shift below defined: 33 becomes 1.
    c.layer = desc.layer & 31;
    c.layerBits = 1u << c.layer;
    c.isTrigger = desc.isTrigger;
    c.enabled = desc.enabled;
    c.user = desc.user;
    c.group = desc.group;
    c.listensContacts = desc.listensContacts;
    c.listensTriggers = desc.listensTriggers;
    c.motion = desc.kinematic ? PhysicsMotion::Kinematic : PhysicsMotion::Static;
    c.btShape = MakeShape(c);
    // Triggers and meshes ride along with a body as separate kinematic colliders.
    bool partOfBody = body && !desc.isTrigger && desc.shape.type != PhysicsShapeType::Mesh;
    // A trigger or mesh takes the body's group but leaves c.body null. It does not follow the body
    // by itself: its world pose has to be set through SetPose.
    if (body) {
        c.group = body->group;
        if (!partOfBody) c.motion = PhysicsMotion::Kinematic;
    }
    c.slot = impl_->colliders.size();
    impl_->colliders.push_back(std::move(owned));
    if (partOfBody) {
        c.body = body;
        c.motion = PhysicsMotion::Dynamic;
        body->colliders.push_back(&c);
        impl_->RebuildBody(*body);
    } else {
        impl_->SetupObject(c);
        impl_->AddToWorld(c);
    }
    return &c;
}

void PhysicsWorld::DestroyCollider(PhysicsCollider* c) {
    if (!c) return;
    if (PhysicsBody* body = c->body) {
        // The order matters: the rebuild drops the child shape from the compound, which holds only
        // a raw pointer to it, before Erase frees the collider.
        body->colliders.erase(std::remove(body->colliders.begin(), body->colliders.end(), c), body->colliders.end());
        impl_->Forget(*c);
        impl_->RebuildBody(*body);
    } else {
        impl_->RemoveFromWorld(*c);
    }
    impl_->Erase(impl_->colliders, c);
}

void PhysicsWorld::SetEnabled(PhysicsCollider* c, bool enabled) {
    if (c->enabled == enabled) return;
    c->enabled = enabled;
    if (c->body) {
        impl_->RebuildBody(*c->body);
    } else if (enabled) {
        impl_->AddToWorld(*c);
    } else {
        impl_->RemoveFromWorld(*c);
    }
}

bool PhysicsWorld::IsEnabled(const PhysicsCollider* c) const { return c->enabled; }

void PhysicsWorld::SetPose(PhysicsCollider* c, Vector3 position, Quaternion rotation) {
    c->position = position;
    c->rotation = rotation;
    if (PhysicsBody* body = c->body) {
        // A disabled part has no child shape to move; its stored pose is used when it is next
        // enabled and the body is rebuilt.
        if (c->childIndex >= 0) body->compound->updateChildTransform(c->childIndex, ToBt(position, rotation));
        if (body->inWorld) impl_->backend.UpdateBounds(*body->rigid);
        return;
    }
    c->object.setWorldTransform(ToBt(position, rotation));
    if (c->inWorld) impl_->backend.UpdateBounds(c->object);
    c->needsRecovery = true;
}

void PhysicsWorld::SetShape(PhysicsCollider* c, const PhysicsShape& shape) {
    // Meshes are compared by pointer, so different data needs a new PhysicsMesh to be noticed.
    if (c->shape == shape) return;
    bool wasIn = c->inWorld && !c->body;
    if (wasIn) impl_->backend.world->removeCollisionObject(&c->object);
    c->shape = shape;
    c->meshArrays.reset();
    // The collision object or compound still points to the old shape, so it is kept alive until
    // the function returns, after the new one has taken its place.
    auto old = std::move(c->btShape);
    c->btShape = MakeShape(*c);
    c->needsRecovery = true;
    if (c->body) {
        impl_->RebuildBody(*c->body);
        return;
    }
    c->object.setCollisionShape(c->btShape.get());
    if (wasIn) {
        c->inWorld = false;
        impl_->AddToWorld(*c);
    }
}

void PhysicsWorld::SetLayer(PhysicsCollider* c, int layer) {
    layer &= 31;
    if (c->layer == layer) return;
    c->layer = layer;
    c->layerBits = 1u << layer;
    impl_->Reinsert(*c);
}

void PhysicsWorld::SetTrigger(PhysicsCollider* c, bool isTrigger) {
    if (c->isTrigger == isTrigger || c->body) return;  // colliders of a body never become triggers in place
    c->isTrigger = isTrigger;
    // Reinsert runs SetupObject, where the no-response flag follows isTrigger.
    impl_->Reinsert(*c);
}

void PhysicsWorld::SetListening(PhysicsCollider* c, bool contacts, bool triggers) {
    if (c->listensContacts == contacts && c->listensTriggers == triggers) return;
    c->listensContacts = contacts;
    c->listensTriggers = triggers;
    // For a part of a body this rebuilds the body, which merges the listening flags of its parts.
    impl_->Reinsert(*c);
}

Vector3 PhysicsWorld::Position(const PhysicsCollider* c) const {
    return FromBt(impl_->WorldTransform(*c).getOrigin());
}

Bounds PhysicsWorld::GetBounds(const PhysicsCollider* c) const {
    btVector3 lo, hi;
    // Computed from the shape and pose rather than the broadphase, so it also works for a collider
    // outside the world. The result is a center and half extents.
    c->btShape->getAabb(impl_->WorldTransform(*c), lo, hi);
    return {FromBt((lo + hi) * btScalar(0.5)), FromBt((hi - lo) * btScalar(0.5))};
}

void* PhysicsWorld::User(const PhysicsCollider* c) const { return c->user; }
int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->colliders.size()); }

// ---- bodies ----

PhysicsBody* PhysicsWorld::CreateBody(const PhysicsBodyDesc& desc) {
    auto owned = std::make_unique<PhysicsBody>();
    PhysicsBody& b = *owned;
    b.serial = impl_->nextSerial++;
    b.isBody = true;
    b.motion = PhysicsMotion::Dynamic;
    b.group = desc.group;
    b.layer = desc.layer & 31;
    b.layerBits = 1u << b.layer;
    b.mass = std::max(desc.mass, kMinSize);
    b.drag = desc.drag;
    b.angularDrag = desc.angularDrag;
    b.useGravity = desc.useGravity;
    b.enabled = desc.enabled;
    b.user = desc.user;
    b.compound = std::make_unique<btCompoundShape>();
    // No motion state is given, so poses are written to and read from the rigid body directly.
    btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, b.compound.get());
    b.rigid = std::make_unique<btRigidBody>(info);
    b.rigid->setUserPointer(static_cast<PhysicsEntry*>(&b));
    b.rigid->setCenterOfMassTransform(ToBt(desc.position, desc.rotation));
    impl_->ApplyDamping(b);
    b.slot = impl_->bodies.size();
    impl_->bodies.push_back(std::move(owned));
    impl_->RebuildBody(b);
    return &b;
}

void PhysicsWorld::DestroyBody(PhysicsBody* b) {
    if (!b) return;
    if (b->inWorld) impl_->backend.world->removeRigidBody(b->rigid.get());
    b->inWorld = false;
    // Parts are destroyed together with their body. Triggers and meshes created with it are not in
    // this list and live on until they are destroyed themselves.
    for (PhysicsCollider* c : b->colliders) {
        impl_->Forget(*c);
        impl_->Erase(impl_->colliders, c);
    }
    impl_->moved.erase(std::remove(impl_->moved.begin(), impl_->moved.end(), b), impl_->moved.end());
    impl_->Erase(impl_->bodies, b);
}

void PhysicsWorld::SetBodyEnabled(PhysicsBody* b, bool enabled) {
    if (b->enabled == enabled) return;
    b->enabled = enabled;
    impl_->RebuildBody(*b);
}

void PhysicsWorld::SetBodyPose(PhysicsBody* b, Vector3 position, Quaternion rotation) {
    // A teleport: the velocities stay as they are, and a body in the world is woken so that it
    // reacts to its new surroundings.
    b->rigid->setCenterOfMassTransform(ToBt(position, rotation));
    if (b->inWorld) {
        impl_->backend.UpdateBounds(*b->rigid);
        b->rigid->activate(true);
    }
}

void PhysicsWorld::SetBodyMass(PhysicsBody* b, float mass) {
    b->mass = std::max(mass, kMinSize);
    btVector3 inertia(0, 0, 0);
    if (!b->children.empty()) b->compound->calculateLocalInertia(b->mass, inertia);
    b->rigid->setMassProps(b->mass, inertia);
    b->rigid->updateInertiaTensor();
}

void PhysicsWorld::SetBodyDrag(PhysicsBody* b, float drag, float angularDrag) {
    b->drag = drag;
    b->angularDrag = angularDrag;
    impl_->ApplyDamping(*b);
}

void PhysicsWorld::SetBodyGravity(PhysicsBody* b, bool useGravity) {
    b->useGravity = useGravity;
    impl_->ApplyGravity(*b);
    // A sleeping body would otherwise hang in place after its gravity is switched on.
    b->rigid->activate(true);
}

Vector3 PhysicsWorld::BodyPosition(const PhysicsBody* b) const { return FromBt(b->rigid->getWorldTransform().getOrigin()); }
Quaternion PhysicsWorld::BodyRotation(const PhysicsBody* b) const {
    return FromBt(b->rigid->getWorldTransform().getRotation());
}
Vector3 PhysicsWorld::Velocity(const PhysicsBody* b) const { return FromBt(b->rigid->getLinearVelocity()); }
void PhysicsWorld::SetVelocity(PhysicsBody* b, Vector3 velocity) {
    b->rigid->setLinearVelocity(ToBt(velocity));
    // Bullet does not move a sleeping body, so a new velocity or impulse would show no effect
    // until something else woke it.
    b->rigid->activate(true);
}
Vector3 PhysicsWorld::AngularVelocity(const PhysicsBody* b) const { return FromBt(b->rigid->getAngularVelocity()); }
void PhysicsWorld::SetAngularVelocity(PhysicsBody* b, Vector3 velocity) {
    b->rigid->setAngularVelocity(ToBt(velocity));
    b->rigid->activate(true);
}
void PhysicsWorld::AddImpulse(PhysicsBody* b, Vector3 impulse) {
    b->rigid->applyCentralImpulse(ToBt(impulse));
    b->rigid->activate(true);
}
void PhysicsWorld::AddTorqueImpulse(PhysicsBody* b, Vector3 impulse) {
    b->rigid->applyTorqueImpulse(ToBt(impulse));
    b->rigid->activate(true);
}
Vector3 PhysicsWorld::CenterOfMass(const PhysicsBody* b) const {
    // Child shapes are placed relative to the body's origin without a shift, so the center of mass
    // is that origin and equals BodyPosition.
    return FromBt(b->rigid->getCenterOfMassPosition());
}
bool PhysicsWorld::IsSleeping(const PhysicsBody* b) const {
    return b->rigid->getActivationState() == ISLAND_SLEEPING;
}
void* PhysicsWorld::User(const PhysicsBody* b) const { return b->user; }
const std::vector<PhysicsBody*>& PhysicsWorld::movedBodies() const { return impl_->moved; }

// ---- moves, steps, queries ----

CapsuleMoveResult PhysicsWorld::MoveCapsule(PhysicsCollider* capsule, Vector3 displacement,
                                            const CapsuleMoveSettings& settings) {
    // The pose of a part belongs to its body, so such a capsule stays where it is and reports no
    // collision.
    if (capsule->body) return {Position(capsule), CollisionFlags::None};
    return impl_->mover.Move(*capsule, displacement, settings);
}

void PhysicsWorld::Step(float dt) { impl_->Step(dt); }
const std::vector<PhysicsContactReport>& PhysicsWorld::contactReports() const { return impl_->contactReports; }
const std::vector<PhysicsContactPoint>& PhysicsWorld::contactPoints() const { return impl_->contactPoints; }
const std::vector<PhysicsTriggerReport>& PhysicsWorld::triggerReports() const { return impl_->triggerReports; }

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, PhysicsRayHit& hit,
                           bool hitTriggers) const {
    Vector3 direction = ray.direction.Normalized();
    // Written as a negation so that a NaN distance is refused too.
    if (direction.SqrMagnitude() == 0 || !(maxDistance > 0) || impl_->colliders.empty()) return false;
    // A ray is only as long as the world is wide: fractions of a huge ray lose precision.
    float length = std::min(maxDistance, impl_->WorldReach(ray.origin));
    btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + direction * length);
    LayerRayCallback callback(from, to, layerMask, hitTriggers);
    NearestFirstRay nearestFirst(from, to, callback);
    impl_->backend.broadphase->rayTest(from, to, nearestFirst, layerMask);
    if (!callback.hasHit() || !callback.collider) return false;
    // The fraction refers to the shortened ray, not to maxDistance: with a limit of 1000, a reach
    // of 50 and a fraction of 0.2, the distance is 10.
    hit.distance = static_cast<float>(callback.m_closestHitFraction) * length;
    hit.point = ray.origin + direction * hit.distance;
    hit.normal = FromBt(callback.m_hitNormalWorld).Normalized();
    hit.collider = callback.collider;
    hit.user = callback.collider->user;
    return true;
}

}  // namespace mega
