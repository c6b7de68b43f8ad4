#include "platform/physics/PhysicsCapsuleMover.hpp"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsBody.hpp"
#include "platform/physics/PhysicsCapsuleGeometry.hpp"

namespace mega {
namespace {

constexpr int kMaxSlides = 4;
constexpr int kMaxRecoverySteps = 4;
constexpr float kMinMove = 1e-5f;
constexpr float kCeiling = 0.1f;  // hits whose normal points down more than this are overhead
constexpr float kMinEdgeRise = 0.02f;  // lower contacts on the bottom sphere are just uneven ground
constexpr float kRestingGap = 1e-4f;   // feet this close above a ground plane stand on it

bool BoxesOverlap(const btVector3& loA, const btVector3& hiA, const btVector3& loB, const btVector3& hiB) {
    return loA.x() <= hiB.x() && hiA.x() >= loB.x() && loA.y() <= hiB.y() && hiA.y() >= loB.y() &&
           loA.z() <= hiB.z() && hiA.z() >= loB.z();
}

// Deepest overlap between the capsule and one object, with the push direction for the capsule.
struct DeepestContact : btCollisionWorld::ContactResultCallback {
    explicit DeepestContact(const btCollisionObject* self) : self_(self) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() < depth) {
            depth = static_cast<float>(cp.getDistance());
            normal = w0->getCollisionObject() == self_ ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        }
        return 0;
    }
    const btCollisionObject* self_;
    float depth = 0;
    btVector3 normal{0, 1, 0};
};

// How far two upright capsules overlap side by side, and the level way out for the first.
// Walkers pushed out of a pile (several placed on one spot) must neither sink into the ground
// nor climb onto each other.
bool LevelOverlap(const PhysicsCollider& selfCollider, Vector3 self, float radius, float halfHeight,
                  const btCollisionObject& other, float& depth, Vector3& direction) {
    const btMatrix3x3& basis = other.getWorldTransform().getBasis();
    if (basis[1][1] < btScalar(0.9999)) return false;  // tilted: not a walker
    const auto& capsule = *static_cast<const btCapsuleShape*>(other.getCollisionShape());
    const Vector3 center = FromBt(other.getWorldTransform().getOrigin());
    const float otherRadius = static_cast<float>(capsule.getRadius());
    const float otherHalf = static_cast<float>(capsule.getHalfHeight()) + otherRadius;
    depth = 0;
    // Exactly on top of each other: each walker takes its own way out (the golden angle apart
    // in creation order), or a pile would move as one.
    const float angle = static_cast<float>(selfCollider.serial) * 2.3999632f;
    direction = {std::cos(angle), 0, std::sin(angle)};
    if (std::fabs(self.y - center.y) >= halfHeight + otherHalf) return true;  // one above the other
    Vector3 away{self.x - center.x, 0, self.z - center.z};
    const float distance = away.Magnitude();
    depth = radius + otherRadius - distance;
    if (distance > 1e-4f) direction = away * (1.f / distance);
    return true;
}

}  // namespace

// Sorts what the move's box touches into ground planes and obstacles.
class PhysicsCapsuleMover::Gatherer : public btBroadphaseAabbCallback {
public:
    Gatherer(PhysicsCapsuleMover& mover, const btVector3& lo, const btVector3& hi, float feet)
        : mover_(mover), lo_(lo), hi_(hi), feet_(feet) {}

    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!mover_.Blocks(*object)) return true;
        // The broadphase lists boxes with room to move; the object's own box decides.
        Obstacle obstacle{object, {}, {}};
        BoundsOf(*object, obstacle.lo, obstacle.hi);
        Take(obstacle);
        return true;
    }

    void Take(const Obstacle& obstacle) {
        if (!BoxesOverlap(obstacle.lo, obstacle.hi, lo_, hi_)) return;
        const PhysicsEntry* e = EntryOf(obstacle.object);
        float top = 0;
        if (!e->isBody && mover_.IsGroundPlane(static_cast<const PhysicsCollider&>(*e), lo_, hi_, feet_, top))
            mover_.planes_.push_back(top);
        else
            mover_.obstacles_.push_back(obstacle);
    }

private:
    PhysicsCapsuleMover& mover_;
    btVector3 lo_, hi_;
    float feet_;
};

// Keeps what a static query finds that the capsule collides with, with its box.
class PhysicsCapsuleMover::StaticList : public btBroadphaseAabbCallback {
public:
    StaticList(const PhysicsCapsuleMover& mover, std::vector<PhysicsStaticSurroundings::Kept>& out)
        : mover_(mover), out_(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!mover_.Blocks(*object)) return true;
        PhysicsStaticSurroundings::Kept kept{object, {}, {}};
        BoundsOf(*object, kept.lo, kept.hi);
        out_.push_back(kept);
        return true;
    }

private:
    const PhysicsCapsuleMover& mover_;
    std::vector<PhysicsStaticSurroundings::Kept>& out_;
};

void PhysicsCapsuleMover::Begin(PhysicsCollider& capsule, const CapsuleMoveSettings& settings) {
    self_ = &capsule;
    shape_ = static_cast<const btConvexShape*>(capsule.btShape.get());
    radius_ = capsule.shape.radius;
    halfHeight_ = std::max(capsule.shape.height * 0.5f, radius_);
    cosSlope_ = std::cos(Mathf::Clamp(settings.slopeLimit, 0.f, 90.f) * Mathf::Deg2Rad);
    stepOffset_ = std::max(0.f, settings.stepOffset);
    lifted_ = 0;
    stepped_ = false;
    flags_ = CollisionFlags::None;
}

void PhysicsCapsuleMover::Gather(Vector3 position, Vector3 displacement) {
    // Every point the move can reach lies within this box: slides only shorten the move, and a
    // step only lifts it.
    float reach = displacement.Magnitude() + 4 * kSkin;
    btVector3 extent(radius_ + reach, halfHeight_ + reach + stepOffset_, radius_ + reach);
    btVector3 lo = ToBt(position) - extent, hi = ToBt(position) + extent;
    obstacles_.clear();
    planes_.clear();
    const uint32_t mask = backend_.layers.CollisionMaskOf(self_->layerBits);
    Gatherer gatherer(*this, lo, hi, Feet(position));
    // The city stands still: what is static around the walker is looked up once for a stretch
    // of its way, what moves at every move.
    for (const PhysicsStaticSurroundings::Kept& kept : KeptStatics(lo, hi, mask))
        gatherer.Take({kept.object, kept.lo, kept.hi});
    // Standing on the ground with only gravity pressing down: the ground stops the move at once,
    // so nothing that moves can change where it ends.
    const bool standing = displacement.x == 0 && displacement.z == 0 && displacement.y < 0 &&
                          !self_->needsRecovery && PlaneFraction(Feet(position), displacement.y) <= 0;
    if (!standing)
        backend_.broadphase->aabbTestSolid(lo, hi, mask, gatherer, PhysicsGridBroadphase::Motion::Moving);
    // Sweeps keep the first of equally near hits (touching neighbours in a crowd): in creation
    // order, the move does not depend on how the broadphase happens to list things.
    std::sort(obstacles_.begin(), obstacles_.end(), [](const Obstacle& a, const Obstacle& b) {
        return EntryOf(a.object)->serial < EntryOf(b.object)->serial;
    });
}

bool PhysicsCapsuleMover::Blocks(const btCollisionObject& object) const {
    const PhysicsCollider& self = *self_;
    if (&object == &self.object) return false;
    const PhysicsEntry* e = EntryOf(&object);
    if (!e || e->isTrigger || (self.group != 0 && e->group == self.group)) return false;
    return backend_.layers.CollidesAny(self.layerBits, e->layerBits);
}

void PhysicsCapsuleMover::BoundsOf(const btCollisionObject& object, btVector3& lo, btVector3& hi) {
    if (!CapsuleOrBoxBounds(object, lo, hi)) object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
}

const std::vector<PhysicsStaticSurroundings::Kept>& PhysicsCapsuleMover::KeptStatics(const btVector3& lo,
                                                                                   const btVector3& hi,
                                                                                   uint32_t mask) {
    PhysicsStaticSurroundings& kept = self_->surroundings;
    const uint64_t epoch = backend_.broadphase->staticEpoch();
    const bool inside = lo.x() >= kept.lo.x() && lo.y() >= kept.lo.y() && lo.z() >= kept.lo.z() &&
                        hi.x() <= kept.hi.x() && hi.y() <= kept.hi.y() && hi.z() <= kept.hi.z();
    if (kept.epoch == epoch && kept.mask == mask && inside) return kept.objects;
    // Anything static whose listed box meets the kept box: its own box is inside the listed one,
    // and any change to it changes the epoch.
    const btVector3 room(kStaticRoom, kStaticRoom, kStaticRoom);
    kept.epoch = epoch;
    kept.mask = mask;
    kept.lo = lo - room;
    kept.hi = hi + room;
    kept.objects.clear();
    StaticList list(*this, kept.objects);
    backend_.broadphase->aabbTestSolid(kept.lo, kept.hi, mask, list, PhysicsGridBroadphase::Motion::Static);
    return kept.objects;
}

bool PhysicsCapsuleMover::IsGroundPlane(const PhysicsCollider& box, const btVector3& lo, const btVector3& hi,
                                        float feet, float& top) const {
    if (box.shape.type != PhysicsShapeType::Box || box.motion != PhysicsMotion::Static) return false;
    const Vector3 half = box.shape.halfExtents;
    top = box.position.y + half.y;
    if (box.rotation.x == 0 && box.rotation.y == 0 && box.rotation.z == 0) {  // unturned: plain comparisons
        if (feet < top - radius_) return false;
        return lo.x() >= box.position.x - half.x && hi.x() <= box.position.x + half.x &&
               lo.z() >= box.position.z - half.z && hi.z() <= box.position.z + half.z;
    }
    if ((box.rotation * Vector3::up()).y < 0.9999f) return false;
    if (feet < top - radius_) return false;  // inside or under it
    // The top face must span the move's whole reach; the box may be turned about y.
    Quaternion toLocal = Quaternion::Inverse(box.rotation);
    const float xs[2] = {static_cast<float>(lo.x()), static_cast<float>(hi.x())};
    const float zs[2] = {static_cast<float>(lo.z()), static_cast<float>(hi.z())};
    for (float x : xs)
        for (float z : zs) {
            Vector3 local = toLocal * (Vector3{x, box.position.y, z} - box.position);
            if (std::fabs(local.x) > box.shape.halfExtents.x || std::fabs(local.z) > box.shape.halfExtents.z)
                return false;
        }
    return true;
}

float PhysicsCapsuleMover::PlaneFraction(float feet, float dy) const {
    float first = 1.f;
    for (float top : planes_) {
        float target = top + kSkin;
        if (feet + dy >= target) continue;
        // Standing on it (the last move left the feet a rounding error above): no way down.
        float t = feet - target <= kRestingGap ? 0.f : (target - feet) / dy;
        first = std::min(first, t);
    }
    return first;
}

PhysicsCapsuleMover::Hit PhysicsCapsuleMover::Sweep(Vector3 from, Vector3 delta) const {
    Hit best;
    if (delta.y < 0) {
        const float t = PlaneFraction(Feet(from), delta.y);
        if (t < best.fraction) best = {true, t, Vector3::up(), nullptr};
    }
    // Nothing is met before the start: a walker's every move begins on the ground it stands on.
    if (obstacles_.empty() || best.fraction <= 0) return best;
    btVector3 f = ToBt(from), to = ToBt(from + delta);
    btVector3 extent(radius_ + kSkin, halfHeight_ + kSkin, radius_ + kSkin);
    btVector3 lo = f, hi = f;
    lo.setMin(to);
    hi.setMax(to);
    lo -= extent;
    hi += extent;
    btTransform fromT(btMatrix3x3::getIdentity(), f), toT(btMatrix3x3::getIdentity(), to);
    btCollisionWorld::ClosestConvexResultCallback result(f, to);
    result.m_closestHitFraction = best.fraction;
    const bool capsule = shape_->getShapeType() == CAPSULE_SHAPE_PROXYTYPE;
    for (const Obstacle& obstacle : obstacles_) {
        if (!BoxesOverlap(lo, hi, obstacle.lo, obstacle.hi)) continue;
        btCollisionObject* object = obstacle.object;
        const btCollisionShape* shape = object->getCollisionShape();
        const int type = shape->getShapeType();
        if (capsule && (type == BOX_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE)) {
            // Buildings, walls and other walkers: the exact cast, unless the cores touch.
            const auto& self = *static_cast<const btCapsuleShape*>(shape_);
            btScalar fraction = 1;
            btVector3 normal;
            CapsuleCast cast =
                type == BOX_SHAPE_PROXYTYPE
                    ? CastCapsuleBox(self, fromT, to - f, *static_cast<const btBoxShape*>(shape),
                                     object->getWorldTransform(), fraction, normal)
                    : CastCapsuleCapsule(self, fromT, to - f, *static_cast<const btCapsuleShape*>(shape),
                                         object->getWorldTransform(), fraction, normal);
            if (cast == CapsuleCast::Hit && fraction < result.m_closestHitFraction) {
                result.m_closestHitFraction = fraction;
                result.m_hitNormalWorld = normal;
                result.m_hitCollisionObject = object;
            }
            if (cast != CapsuleCast::Unsure) continue;
        }
        btCollisionWorld::objectQuerySingle(shape_, fromT, toT, object, shape, object->getWorldTransform(), result, 0);
    }
    if (result.hasHit() && result.m_closestHitFraction < best.fraction) {
        Vector3 n = FromBt(result.m_hitNormalWorld).Normalized();
        best = {true, static_cast<float>(result.m_closestHitFraction), n,
                const_cast<btCollisionObject*>(result.m_hitCollisionObject)};
    }
    return best;
}

Vector3 PhysicsCapsuleMover::Slide(Vector3 position, Vector3 delta) {
    Vector3 previousNormal;
    bool hasPrevious = false;
    for (int i = 0; i < kMaxSlides && delta.SqrMagnitude() > kMinMove * kMinMove; ++i) {
        Hit hit = Sweep(position, delta);
        if (!hit.hit) {
            position += delta;
            break;
        }
        position += delta * hit.fraction;
        if (hit.object) {
            position += hit.normal * kSkin;
            if (EntryOf(hit.object)->isBody) hit.object->activate();  // a body we bump into wakes up
        }
        Vector3 rest = delta * (1.f - hit.fraction);
        Vector3 n = hit.normal;
        // The rounded bottom meeting the edge of a low obstacle sees a walkable normal; sliding
        // up that normal would roll the capsule slowly over the edge instead of stepping up.
        if (n.y >= cosSlope_ && IsEdge(hit, rest) && !stepped_ && TryStep(position, hit, rest)) {
            flags_ |= CollisionFlags::Below;
            stepped_ = true;
            hasPrevious = false;
            delta = {rest.x, 0, rest.z};  // the snap down after the move brings it back onto the edge
            continue;
        }
        if (n.y >= cosSlope_) {
            flags_ |= CollisionFlags::Below;
        } else if (n.y <= -kCeiling) {
            flags_ |= CollisionFlags::Above;
        } else {
            flags_ |= CollisionFlags::Sides;
            if (!stepped_ && TryStep(position, hit, rest)) {
                stepped_ = true;
                hasPrevious = false;
                delta = rest;
                continue;
            }
            // Too steep to climb: slide along it as along an upright wall.
            Vector3 flat = Vector3{n.x, 0, n.z}.Normalized();
            if (n.y > 0 && flat.SqrMagnitude() > 0) n = flat;
        }
        rest -= n * Vector3::Dot(rest, n);
        // In a corner, follow the crease instead of bouncing between the two faces.
        if (hasPrevious && Vector3::Dot(rest, previousNormal) < 0) {
            Vector3 crease = Vector3::Cross(previousNormal, n).Normalized();
            rest = crease * Vector3::Dot(rest, crease);
        }
        previousNormal = n;
        hasPrevious = true;
        delta = rest;
    }
    return position;
}

bool PhysicsCapsuleMover::IsEdge(const Hit& hit, Vector3 rest) const {
    if (!hit.object || hit.normal.y <= 0) return false;
    // Where the bottom sphere touches, above its lowest point.
    if (radius_ * (1.f - hit.normal.y) < kMinEdgeRise) return false;
    // Only an edge the move heads into.
    return rest.x * hit.normal.x + rest.z * hit.normal.z < 0;
}

bool PhysicsCapsuleMover::TryStep(Vector3& position, const Hit& wall, Vector3 rest) {
    if (stepOffset_ <= 0 || !wall.object) return false;
    if (rest.x * rest.x + rest.z * rest.z < kMinMove * kMinMove) return false;
    btVector3 lo, hi;
    wall.object->getCollisionShape()->getAabb(wall.object->getWorldTransform(), lo, hi);
    float rise = static_cast<float>(hi.y()) - Feet(position) + kSkin;
    if (rise <= kSkin || rise > stepOffset_ + kSkin) return false;
    if (Sweep(position, {0, rise, 0}).hit) return false;  // no head room
    position.y += rise;
    lifted_ += rise;
    return true;
}

Vector3 PhysicsCapsuleMover::SnapDown(Vector3 position) {
    Vector3 down{0, -(lifted_ + kSkin), 0};
    Hit hit = Sweep(position, down);
    position += down * hit.fraction;
    if (hit.object) position += hit.normal * kSkin;
    if (hit.hit && hit.normal.y >= cosSlope_) flags_ |= CollisionFlags::Below;
    return position;
}

Vector3 PhysicsCapsuleMover::Recover(Vector3 position) {
    btCollisionWorld& world = *backend_.world;
    for (int step = 0; step < kMaxRecoverySteps; ++step) {
        float push = 0;
        Vector3 direction = Vector3::up();
        for (float top : planes_)
            if (Feet(position) < top) push = std::max(push, top + kSkin - Feet(position));
        self_->object.setWorldTransform(btTransform(btMatrix3x3::getIdentity(), ToBt(position)));
        for (const Obstacle& obstacle : obstacles_) {
            btCollisionObject* object = obstacle.object;
            float depth = 0;
            Vector3 normal;
            if (object->getCollisionShape()->getShapeType() != CAPSULE_SHAPE_PROXYTYPE ||
                !LevelOverlap(*self_, position, radius_, halfHeight_, *object, depth, normal)) {
                DeepestContact deepest(&self_->object);
                world.contactPairTest(&self_->object, object, deepest);
                depth = -deepest.depth;
                normal = FromBt(deepest.normal).Normalized();
            }
            if (depth > 0 && depth + kSkin > push) {
                push = depth + kSkin;
                direction = normal;
            }
        }
        if (push <= 0) break;
        position += direction * push;
    }
    return position;
}

CapsuleMoveResult PhysicsCapsuleMover::Move(PhysicsCollider& capsule, Vector3 displacement,
                                            const CapsuleMoveSettings& settings) {
    if (!capsule.inWorld || capsule.shape.type != PhysicsShapeType::Capsule) return {capsule.position, {}};
    Begin(capsule, settings);
    Vector3 position = capsule.position;
    Gather(position, displacement);
    if (capsule.needsRecovery) {
        position = Recover(position);
        capsule.needsRecovery = false;
    }
    position = Slide(position, displacement);
    if (lifted_ > 0) position = SnapDown(position);
    capsule.position = position;
    capsule.rotation = Quaternion::identity();
    capsule.object.setWorldTransform(btTransform(btMatrix3x3::getIdentity(), ToBt(position)));
    backend_.UpdateBounds(capsule.object);
    return {position, flags_};
}

}  // namespace mega
