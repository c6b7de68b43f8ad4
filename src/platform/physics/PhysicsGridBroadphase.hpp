#pragma once
// Engine-internal (physics sources only): the broadphase of every PhysicsWorld.
//
// The city is flat and most of what lives in it is small and on the move: hundreds of walkers
// and vehicles change their boxes every frame, ask for their surroundings every move, and crowd
// together around the monster they chase. Boxes are listed in grids of square cells over the
// ground (x and z; height is left to the box tests), one grid per size class so that every box
// covers at most two cells a side of its own grid: a moved box is re-listed only when it crosses
// a cell edge, and a query looks at a few cells of each grid. Boxes too big for the coarsest grid
// (the ground, the city's walls) sit in one list that every query checks.
//
// Each listed box carries its layers and the layers it may pair with, so a pair search or a
// layer-masked query skips a crowd it has nothing to do with without touching it. Pairs are
// searched once per step for the boxes that moved since the last one and dropped when their
// boxes part; the pair cache and its exact filter are Bullet's.
#include <btBulletCollisionCommon.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace mega {

class PhysicsGridBroadphase : public btBroadphaseInterface {
public:
    static constexpr float kFinestCell = 2.f;
    static constexpr int kLevels = 4;  // cells of 2, 8, 32 and 128 units

    // What a proxy is for pairing: its layer bits, and the layers it may pair with on its own
    // account. Two proxies are offered to the pair cache when either one's `pairs` holds a layer
    // of the other.
    struct PairClass {
        uint32_t layers = ~0u;
        uint32_t pairs = ~0u;
        bool solid = true;   // not a trigger: something a mover can bump into
        bool moving = true;  // moved often (walkers, bodies, and static boxes once they move)
    };
    // Which solid proxies a query takes.
    enum class Motion : uint8_t { Any, Static, Moving };
    using Classifier = std::function<PairClass(const btBroadphaseProxy&)>;

    // Boxes are listed grown by `margin` on every side and stay put while the box they are given
    // stays inside: a walker is listed and searched for pairs again every few frames, not every
    // one. Pairs and query answers are by listed boxes, so they are found a margin early.
    static constexpr float kDefaultMargin = 0.2f;
    explicit PhysicsGridBroadphase(float margin = kDefaultMargin);
    ~PhysicsGridBroadphase() override;
    PhysicsGridBroadphase(const PhysicsGridBroadphase&) = delete;
    PhysicsGridBroadphase& operator=(const PhysicsGridBroadphase&) = delete;

    // Asked once per proxy when it is made; without one every pair is offered.
    void SetClassifier(Classifier classifier) { classifier_ = std::move(classifier); }

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    // Every proxy whose box, grown by the cast shape's [aabbMin, aabbMax], the segment crosses,
    // in the order the segment enters them.
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0),
                 const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    // Only proxies with a layer in `layers`, for a thin ray.
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 uint32_t layers);
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    // Only solid proxies with a layer in `layers`, and of the motion asked for.
    void aabbTestSolid(const btVector3& aabbMin, const btVector3& aabbMax, uint32_t layers,
                       btBroadphaseAabbCallback& callback, Motion motion = Motion::Any);
    // Grows whenever a static solid proxy comes, goes or is given another box: what a static
    // query found, boxes included, stays true while it does not.
    uint64_t staticEpoch() const { return staticEpoch_; }
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return pairs_.get(); }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return pairs_.get(); }
    // A box holding every proxy there has been (it never shrinks).
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void printStats() override {}

    int proxyCount() const { return static_cast<int>(proxies_.size()); }

private:
    struct Proxy;
    struct Entry {
        Proxy* proxy;
        PairClass pairClass;
    };
    struct CellRange {
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // inclusive; empty when x1 < x0
        bool operator==(const CellRange&) const = default;
        long long Count() const;
        CellRange Coarser(int shift) const;  // the same box in cells 2^shift times wider
    };
    struct Proxy : btBroadphaseProxy {
        using btBroadphaseProxy::btBroadphaseProxy;
        PairClass pairClass;
        size_t slot = 0;        // index in proxies_
        int level = 0;          // its size class, or kLevels for the list of big ones
        size_t memberSlot = 0;  // index in its grid's members (or in big_)
        CellRange cells;
        bool moved = false;     // in moved_ since the last pair search
        unsigned stamp = 0;     // the last query that took it
        btVector3 givenMin{0, 0, 0}, givenMax{0, 0, 0};  // the box last given, before the margin
        Entry AsEntry() { return {this, pairClass}; }
    };
    class CellMap;
    // What a query takes: proxies with a layer in `layers` or pairing with one of `pairs`, only
    // solid ones if asked.
    struct Want {
        uint32_t layers = ~0u;
        uint32_t pairs = 0;
        bool solidOnly = false;
        Motion motion = Motion::Any;
        bool TakesMotion(bool moving) const {
            return motion == Motion::Any || moving == (motion == Motion::Moving);
        }
        bool operator()(const PairClass& met) const {
            return (!solidOnly || met.solid) && TakesMotion(met.moving) &&
                   ((met.layers & layers) != 0 || (met.pairs & pairs) != 0);
        }
    };
    // One size class of static solid, moving solid or trigger boxes, with the layers its members
    // have and pair with, so that a query can pass over a whole grid it wants nothing from.
    struct Grid {
        float cellSize = 0;
        float inverseCell = 0;
        int shift = 0;  // its cells are 2^shift finest cells a side
        bool solid = true;
        bool moving = true;  // of solid ones: the moving ones (triggers are all in one)
        std::unique_ptr<CellMap> cells;
        std::vector<Proxy*> members;
        std::array<int, 32> layerCounts{}, pairCounts{};
        uint32_t layers = 0, pairs = 0;
        void Count(const PairClass& c, int by);
        bool MayHold(const Want& want) const {
            return !members.empty() && (solid ? want.TakesMotion(moving) : !want.solidOnly) &&
                   ((layers & want.layers) != 0 || (pairs & want.pairs) != 0);
        }
    };
    void Query(const btVector3& lo, const btVector3& hi, const Want& want, btBroadphaseAabbCallback& callback);

    int LevelFor(const btVector3& lo, const btVector3& hi) const;
    static CellRange FineRange(const btVector3& lo, const btVector3& hi);
    static CellRange RangeOf(const Grid& grid, const btVector3& lo, const btVector3& hi);
    void List(Proxy& p);
    void Unlist(Proxy& p);
    void MarkMoved(Proxy& p);
    void Grow(const btVector3& lo, const btVector3& hi);
    void NextStamp();
    // The wanted proxies whose boxes overlap [lo, hi], each once per stamp, into `out`.
    void Collect(const btVector3& lo, const btVector3& hi, const Want& want, std::vector<Proxy*>& out);
    void CollectGrid(Grid& grid, const CellRange& fine, const btVector3& lo, const btVector3& hi, const Want& want,
                     std::vector<Proxy*>& out);
    Grid& GridOf(const Proxy& p) {
        const int set = !p.pairClass.solid ? 2 : p.pairClass.moving ? 1 : 0;
        return grids_[static_cast<size_t>(p.level + set * kLevels)];
    }
    void ChangedStatic(const Proxy& p) {
        if (p.pairClass.solid && !p.pairClass.moving) ++staticEpoch_;
    }
    void RayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin, const btVector3& aabbMax, const Want& want);
    void FindPairs(Proxy& p);
    void DropPartedPairs(btDispatcher* dispatcher);
    // Scratch lists for queries; a callback that queries again gets the next one.
    std::vector<Proxy*>& Scratch();

    Classifier classifier_;
    float margin_;
    std::unique_ptr<btHashedOverlappingPairCache> pairs_;
    std::vector<std::unique_ptr<Proxy>> proxies_;
    std::array<Grid, 3 * kLevels> grids_;  // the static solid ones, the moving solid ones, the triggers
    std::vector<Proxy*> big_;
    std::vector<Proxy*> moved_;
    std::vector<std::vector<Proxy*>> scratch_;
    int depth_ = 0;
    unsigned stamp_ = 0;
    int nextUid_ = 1;
    uint64_t staticEpoch_ = 1;
    bool hasBounds_ = false;
    btVector3 boundsLo_{0, 0, 0}, boundsHi_{0, 0, 0};
};

}  // namespace mega
