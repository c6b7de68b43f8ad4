#include "platform/physics/PhysicsBackend.hpp"

namespace mega {
namespace {

class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PhysicsBackend& backend) : backend_(backend) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = EntryOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        auto* b = EntryOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        return a && b && backend_.ShouldPair(*a, *b);
    }

private:
    const PhysicsBackend& backend_;
};

class Dispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    // Kinematic objects sleep (see PhysicsBackend) yet must still be tested against what they touch.
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return a->isActive() || b->isActive() || a->isKinematicObject() || b->isKinematicObject();
    }
};

}  // namespace

PhysicsBackend::PhysicsBackend()
    : configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher(std::make_unique<Dispatcher>(configuration.get())),
      broadphase(std::make_unique<PhysicsGridBroadphase>()),
      filter(std::make_unique<PairFilter>(*this)),
      solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world(std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      configuration.get())) {
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    broadphase->SetClassifier([this](const btBroadphaseProxy& proxy) { return PairClassOf(proxy); });
    // Walkers on the ground and against buildings: an exact test instead of GJK.
    dispatcher->registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleBox);
    dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &capsuleBox);
    // The same for pair tests: a walker pushed out of a building it was placed into.
    dispatcher->registerClosestPointsCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleBox);
    dispatcher->registerClosestPointsCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &capsuleBox);
    world->setForceUpdateAllAabbs(false);
    world->setGravity(btVector3(0, -9.81f, 0));
}

PhysicsBackend::~PhysicsBackend() {
    // The world must go before what it points at.
    world.reset();
}

// The layers a proxy may pair with on its own account, from the cases of ShouldPair: a dynamic
// body meets what it collides with, a listener what it reports with.
PhysicsGridBroadphase::PairClass PhysicsBackend::PairClassOf(const btBroadphaseProxy& proxy) const {
    PhysicsGridBroadphase::PairClass c;
    const PhysicsEntry* e = EntryOf(static_cast<const btCollisionObject*>(proxy.m_clientObject));
    if (!e) return c;
    c.layers = e->layerBits;
    c.solid = !e->isTrigger;
    c.moving = e->motion != PhysicsMotion::Static;
    c.pairs = 0;
    if (e->motion == PhysicsMotion::Dynamic) c.pairs |= layers.CollisionMaskOf(e->layerBits);
    if (e->listensContacts || e->listensTriggers) c.pairs |= layers.ReportMaskOf(e->layerBits);
    return c;
}

bool CapsuleOrBoxBounds(const btCollisionObject& object, btVector3& lo, btVector3& hi) {
    const btCollisionShape* shape = object.getCollisionShape();
    const int type = shape->getShapeType();
    btVector3 half;
    if (type == CAPSULE_SHAPE_PROXYTYPE) {
        const auto& capsule = *static_cast<const btCapsuleShape*>(shape);
        const btScalar r = capsule.getRadius();
        half.setValue(r, r, r);
        half[capsule.getUpAxis()] = r + capsule.getHalfHeight();
    } else if (type == BOX_SHAPE_PROXYTYPE) {
        const auto& box = *static_cast<const btBoxShape*>(shape);
        const btScalar margin = box.getMargin();
        half = box.getHalfExtentsWithoutMargin() + btVector3(margin, margin, margin);
    } else {
        return false;
    }
    const btTransform& t = object.getWorldTransform();
    const btMatrix3x3 turned = t.getBasis().absolute();
    const btVector3 extent = half.dot3(turned[0], turned[1], turned[2]);
    lo = t.getOrigin() - extent;
    hi = t.getOrigin() + extent;
    return true;
}

void PhysicsBackend::UpdateBounds(btCollisionObject& object) {
    if (!object.getBroadphaseHandle()) return;  // not in the world
    // A dynamic body's box also covers where it is heading: Bullet's own update knows how.
    const bool dynamic =
        object.getInternalType() == btCollisionObject::CO_RIGID_BODY && !object.isStaticOrKinematicObject();
    btVector3 lo, hi;
    if (dynamic || !CapsuleOrBoxBounds(object, lo, hi)) {
        world->updateSingleAabb(&object);
        return;
    }
    const btVector3 contact(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    broadphase->setAabb(object.getBroadphaseHandle(), lo - contact, hi + contact, dispatcher.get());
}

bool PhysicsBackend::ShouldPair(const PhysicsEntry& a, const PhysicsEntry& b) const {
    if (a.group != 0 && a.group == b.group) return false;
    if (a.motion == PhysicsMotion::Static && b.motion == PhysicsMotion::Static) return false;
    if (a.isTrigger || b.isTrigger)
        return (a.listensTriggers || b.listensTriggers) && layers.ReportsAny(a.layerBits, b.layerBits);
    if (a.motion == PhysicsMotion::Dynamic || b.motion == PhysicsMotion::Dynamic)
        return layers.CollidesAny(a.layerBits, b.layerBits);
    // Neither side is simulated: the pair is only worth tracking for someone's reports.
    return (a.listensContacts || b.listensContacts) && layers.ReportsAny(a.layerBits, b.layerBits);
}

}  // namespace mega
