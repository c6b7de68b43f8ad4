/*
 * Keeps every proxy's box, widened by a margin, in one of several uniform x/z grids chosen by box
 * size and by whether it is solid or moving, or in a plain list when it is too large for them.
 * Box, solid and ray queries gather candidates from those grids into a scratch list and call back
 * only afterwards. Creating or moving a proxy queues it, and calculateOverlappingPairs then
 * searches partners for the queued ones and drops pairs that parted. A proxy must be taken off its
 * grid with the class and cells it was listed under, before either changes.
 */
#include "platform/physics/PhysicsGridBroadphase.hpp"

#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>

namespace mega {
namespace {

constexpr float kCellLimit = 1 << 30;  // cell coordinates stay far inside int
// Rays cut into more pieces than this look at every proxy instead.
constexpr long long kMaxRayPieces = 1 << 14;

// Rounds down, so that cells meet without a double-width one around zero: -0.5 casts to 0, which
// is above -0.5, so 1 is taken off to give -1, while exactly -2 stays -2. The clamps come first
// because casting an out-of-range float to int is undefined; NaN fails the first comparison and
// becomes the lower limit.
int CellCoordinate(btScalar v, float inverseCell) {
    float c = static_cast<float>(v) * inverseCell;
    c = c > -kCellLimit ? c : -kCellLimit;  // also NaN
    c = c < kCellLimit ? c : kCellLimit;
    const int i = static_cast<int>(c);
    return i - (c < static_cast<float>(i));  // floor, without the library call
}

// Boxes that only touch count as overlapping.
bool Overlaps(const btBroadphaseProxy& p, const btVector3& lo, const btVector3& hi) {
    return TestAabbAgainstAabb2(p.m_aabbMin, p.m_aabbMax, lo, hi);
}

// [lo, hi] holds [innerLo, innerHi].
bool Contains(const btVector3& lo, const btVector3& hi, const btVector3& innerLo, const btVector3& innerHi) {
    return lo.x() <= innerLo.x() && lo.y() <= innerLo.y() && lo.z() <= innerLo.z() && hi.x() >= innerHi.x() &&
           hi.y() >= innerHi.y() && hi.z() >= innerHi.z();
}

// Removes in constant time by moving the last element into the gap and telling it its new slot, so
// the list's order is not kept. Removing the last element itself works too: it is assigned to
// itself, then popped.
template <class T>
void SwapErase(std::vector<T*>& list, size_t slot, size_t T::*slotOf) {
    list[slot] = list.back();
    list[slot]->*slotOf = slot;
    list.pop_back();
}

// Clips the segment from + d·t, t in [t0, t1], to a box; false when it misses.
bool ClipToBox(const btVector3& from, const btVector3& d, const btVector3& lo, const btVector3& hi, btScalar& t0,
               btScalar& t1) {
    for (int axis = 0; axis < 3; ++axis) {
        // A segment parallel to this pair of faces can't be divided by d; it either lies between
        // them all along or misses the box.
        if (d[axis] == 0) {
            if (from[axis] < lo[axis] || from[axis] > hi[axis]) return false;
            continue;
        }
        // Where the segment crosses the two faces; a negative direction meets the high face first,
        // hence the swap. The range left after three axes is the part inside the box.
        btScalar a = (lo[axis] - from[axis]) / d[axis], b = (hi[axis] - from[axis]) / d[axis];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

// Cells by coordinates: open addressing over the cells ever used (they are kept when emptied,
// a walker crossing back and forth should not make and unmake them).
class PhysicsGridBroadphase::CellMap {
public:
    // A cell's entries, with the layers they have and pair with: a query passes over a cell it
    // wants nothing from (a crowd of walkers that ignore each other) without looking inside.
    struct Cell {
        std::vector<Entry> entries;
        uint32_t layers = 0, pairs = 0;
        void Add(const Entry& e) {
            entries.push_back(e);
            layers |= e.pairClass.layers;
            pairs |= e.pairClass.pairs;
        }
        void Remove(const Proxy* p) {
            auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.proxy == p; });
            if (it == entries.end()) return;
            *it = entries.back();
            entries.pop_back();
            // A bit can't be taken out of a union while another entry may still hold it, so both
            // masks are built again from what is left.
            layers = pairs = 0;
            for (const Entry& e : entries) {
                layers |= e.pairClass.layers;
                pairs |= e.pairClass.pairs;
            }
        }
    };

    Cell* Find(int x, int z) {
        if (slots_.empty()) return nullptr;
        const uint64_t key = Key(x, z);
        // Linear probing. It ends because Get keeps at least half of the slots free, and a free
        // slot proves the key absent since cells are never erased.
        for (size_t i = Hash(key);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.index == 0) return nullptr;
            if (s.key == key) return &cells_[s.index - 1];
        }
    }

    // Finds the cell or makes an empty one. The reference holds only until the next Get that makes
    // a cell, as cells_ may then reallocate.
    Cell& Get(int x, int z) {
        if (Cell* cell = Find(x, z)) return *cell;
        // Grows before the table would be more than half full: the first cell makes 64 slots, the
        // 33rd needs 66 and doubles them to 128. Sizes stay powers of two, which mask_ relies on.
        if ((cells_.size() + 1) * 2 > slots_.size()) Rehash(std::max<size_t>(64, slots_.size() * 2));
        cells_.emplace_back();
        // Called after the emplace, so the size is already the new cell's index plus one.
        Insert(Key(x, z), static_cast<uint32_t>(cells_.size()));
        return cells_.back();
    }

    size_t size() const { return cells_.size(); }

private:
    struct Slot {
        uint64_t key = 0;
        uint32_t index = 0;  // into cells_, plus one; 0 is a free slot
    };

    // Each coordinate goes through uint32_t first; a negative z would otherwise extend its sign
    // over the half that holds x. For example (-1, 2) becomes 0xFFFFFFFF00000002.
    static uint64_t Key(int x, int z) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
    }
    // The multiplication carries both coordinates into the upper half of the product, so the slot
    // is taken from there.
    size_t Hash(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask_; }

    // Expects a key that is not in the table and a free slot to exist.
    void Insert(uint64_t key, uint32_t index) {
        size_t i = Hash(key);
        while (slots_[i].index != 0) i = (i + 1) & mask_;
        slots_[i] = {key, index};
    }

    void Rehash(size_t capacity) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(capacity, Slot{});
        // Must be set before the inserts below, which hash with it. The cells themselves don't
        // move, only the slots pointing at them.
        mask_ = capacity - 1;
        for (const Slot& s : old)
            if (s.index != 0) Insert(s.key, s.index);
    }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    std::vector<Cell> cells_;
};

// Both ends are inclusive, so x 0..2 by z -1..1 is 9 cells. Counted in long long because clamped
// coordinates can span about 2^31 cells a side, whose product overflows int.
long long PhysicsGridBroadphase::CellRange::Count() const {
    if (x1 < x0 || z1 < z0) return 0;
    return (static_cast<long long>(x1) - x0 + 1) * (static_cast<long long>(z1) - z0 + 1);
}

PhysicsGridBroadphase::PhysicsGridBroadphase(float margin)
    : margin_(margin > 0 ? margin : 0), pairs_(std::make_unique<btHashedOverlappingPairCache>()) {
    // The grids come in runs of kLevels: solid and not moving, solid and moving, then moving and
    // not solid. Within a run the shift goes 0, 2, 4 and so on, making each cell four times as
    // wide as the one before.
    for (size_t i = 0; i < grids_.size(); ++i) {
        Grid& grid = grids_[i];
        grid.shift = 2 * static_cast<int>(i % kLevels);
        grid.cellSize = kFinestCell * static_cast<float>(1 << grid.shift);
        grid.inverseCell = 1.f / grid.cellSize;
        grid.solid = i < static_cast<size_t>(2 * kLevels);
        grid.moving = i >= static_cast<size_t>(kLevels);
        grid.cells = std::make_unique<CellMap>();
    }
}

// Adds or takes away one member's layers and pairs, keeping a bit in the grid's masks exactly
// while its count is above zero. Counts are needed because several members can share a layer.
void PhysicsGridBroadphase::Grid::Count(const PairClass& c, int by) {
    auto count = [by](std::array<int, 32>& counts, uint32_t bits, uint32_t& mask) {
        // Clears the lowest set bit each round: 0b1010 visits layer 1, then layer 3.
        for (; bits; bits &= bits - 1) {
            const int layer = __builtin_ctz(bits);
            counts[static_cast<size_t>(layer)] += by;
            if (counts[static_cast<size_t>(layer)] > 0)
                mask |= 1u << layer;
            else
                mask &= ~(1u << layer);
        }
    };
    count(layerCounts, c.layers, layers);
    count(pairCounts, c.pairs, pairs);
}

PhysicsGridBroadphase::~PhysicsGridBroadphase() = default;

// Picks the finest level whose cell is at least as wide as the box, so a box touches about two
// cells a side at most. Height plays no part, as the grids are flat.
int PhysicsGridBroadphase::LevelFor(const btVector3& lo, const btVector3& hi) const {
    const float extent = static_cast<float>(std::max(hi.x() - lo.x(), hi.z() - lo.z()));
    for (int level = 0; level < kLevels; ++level)
        if (extent <= kFinestCell * static_cast<float>(1 << (2 * level))) return level;
    return kLevels;  // also NaN
}

// Cells nest: four cells a side of one grid make one cell of the next, so the cells of every grid
// follow from the finest ones by a shift (a floor division for negative coordinates too).
PhysicsGridBroadphase::CellRange PhysicsGridBroadphase::FineRange(const btVector3& lo, const btVector3& hi) {
    constexpr float inverse = 1.f / kFinestCell;
    return {CellCoordinate(lo.x(), inverse), CellCoordinate(lo.z(), inverse), CellCoordinate(hi.x(), inverse),
            CellCoordinate(hi.z(), inverse)};
}

// The right shift rounds down: fine cell -5 shifted by 2 is -2, matching floor(-1.25).
PhysicsGridBroadphase::CellRange PhysicsGridBroadphase::CellRange::Coarser(int shift) const {
    return {x0 >> shift, z0 >> shift, x1 >> shift, z1 >> shift};
}

PhysicsGridBroadphase::CellRange PhysicsGridBroadphase::RangeOf(const Grid& grid, const btVector3& lo,
                                                                 const btVector3& hi) {
    return FineRange(lo, hi).Coarser(grid.shift);
}

// Files the proxy by its current box and pairClass, both of which must be set before. The level,
// cells and slot stored here are what Unlist later goes by.
void PhysicsGridBroadphase::List(Proxy& p) {
    p.level = LevelFor(p.m_aabbMin, p.m_aabbMax);
    // Too wide for the coarsest grid: kept in a list that each query scans whole, instead of being
    // entered in a great many cells.
    if (p.level == kLevels) {
        p.cells = {};
        p.memberSlot = big_.size();
        big_.push_back(&p);
        return;
    }
    Grid& grid = GridOf(p);
    p.memberSlot = grid.members.size();
    grid.members.push_back(&p);
    grid.Count(p.pairClass, 1);
    p.cells = RangeOf(grid, p.m_aabbMin, p.m_aabbMax);
    for (int x = p.cells.x0; x <= p.cells.x1; ++x)
        for (int z = p.cells.z0; z <= p.cells.z1; ++z) grid.cells->Get(x, z).Add(p.AsEntry());
}

// Undoes List from the stored level and cells, not from the box, which setAabb has already
// replaced by then.
void PhysicsGridBroadphase::Unlist(Proxy& p) {
    if (p.level == kLevels) {
        SwapErase(big_, p.memberSlot, &Proxy::memberSlot);
        return;
    }
    Grid& grid = GridOf(p);
    SwapErase(grid.members, p.memberSlot, &Proxy::memberSlot);
    grid.Count(p.pairClass, -1);
    for (int x = p.cells.x0; x <= p.cells.x1; ++x)
        for (int z = p.cells.z0; z <= p.cells.z1; ++z) {
            if (CellMap::Cell* cell = grid.cells->Find(x, z)) cell->Remove(&p);
        }
}

// The flag keeps a proxy that moves several times between pair searches from being queued twice.
void PhysicsGridBroadphase::MarkMoved(Proxy& p) {
    if (p.moved) return;
    p.moved = true;
    moved_.push_back(&p);
}

// Bounds over the boxes seen so far. They only widen here and are not drawn in when a proxy
// leaves, so they may be larger than the current content, which costs rays some length but no
// hits.
void PhysicsGridBroadphase::Grow(const btVector3& lo, const btVector3& hi) {
    if (!hasBounds_) {
        boundsLo_ = lo;
        boundsHi_ = hi;
        hasBounds_ = true;
        return;
    }
    boundsLo_.setMin(lo);
    boundsHi_.setMax(hi);
}

btBroadphaseProxy* PhysicsGridBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int,
                                                      void* userPtr, int collisionFilterGroup,
                                                      int collisionFilterMask, btDispatcher*) {
    const btVector3 margin(margin_, margin_, margin_);
    // Owned through a pointer, so the proxy's address stays the same while the list grows; cells,
    // pairs and the caller all hold it.
    auto owned = std::make_unique<Proxy>(aabbMin - margin, aabbMax + margin, userPtr, collisionFilterGroup,
                                         collisionFilterMask);
    Proxy& p = *owned;
    p.m_uniqueId = nextUid_++;
    p.givenMin = aabbMin;
    p.givenMax = aabbMax;
    // Before List, which chooses the grid and fills the cell and grid masks from this class.
    if (classifier_) p.pairClass = classifier_(p);
    p.slot = proxies_.size();
    proxies_.push_back(std::move(owned));
    List(p);
    Grow(p.m_aabbMin, p.m_aabbMax);
    MarkMoved(p);
    ChangedStatic(p);
    return &p;
}

// Every list that points at the proxy lets go of it before the last line frees it.
void PhysicsGridBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    auto& p = *static_cast<Proxy*>(proxy);
    ChangedStatic(p);
    Unlist(p);
    if (p.moved) std::erase(moved_, &p);  // keeps the order of the others' pair search
    pairs_->removeOverlappingPairsContainingProxy(&p, dispatcher);
    const size_t slot = p.slot;
    // Moves the proxy to the end for removal; the one that took its place learns its new slot.
    std::swap(proxies_[slot], proxies_.back());
    proxies_[slot]->slot = slot;
    proxies_.pop_back();
}

void PhysicsGridBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                    btDispatcher*) {
    auto& p = *static_cast<Proxy*>(proxy);
    // Compared with the box last given, not the widened one, so even a shift within the margin is
    // reported. It also comes before the class may turn to moving below.
    if (aabbMin != p.givenMin || aabbMax != p.givenMax) ChangedStatic(p);
    p.givenMin = aabbMin;
    p.givenMax = aabbMax;
    // Still inside the box it is listed with, and not lost in it: nothing changes for queries or
    // pairs.
    const btVector3 margin(margin_, margin_, margin_);
    // With a margin of 0.1, a box given as 0..1 is listed as -0.1..1.1. Moved to 0.05..1.05 it
    // still fits and nothing is done; shrunk to 0.5..0.6 it also fits, but 0.3..0.8 no longer
    // holds the listed box, so it is listed anew.
    const btVector3 loose = margin * 2;
    if (margin_ > 0 ? Contains(p.m_aabbMin, p.m_aabbMax, aabbMin, aabbMax) &&
                          Contains(aabbMin - loose, aabbMax + loose, p.m_aabbMin, p.m_aabbMax)
                    : p.m_aabbMin == aabbMin && p.m_aabbMax == aabbMax)
        return;
    p.m_aabbMin = aabbMin - margin;
    p.m_aabbMax = aabbMax + margin;
    Grow(p.m_aabbMin, p.m_aabbMax);
    // A static box that moves (a vehicle's body steered by hand) is a moving one from now on.
    const bool startsMoving = p.pairClass.solid && !p.pairClass.moving;
    const int level = LevelFor(p.m_aabbMin, p.m_aabbMax);
    // The range is compared only when the level is unchanged and below kLevels, since a big proxy
    // has no grid. A move within the same cells skips the relisting.
    if (startsMoving || level != p.level ||
        (level < kLevels && RangeOf(GridOf(p), p.m_aabbMin, p.m_aabbMax) != p.cells)) {
        // The class may change only between these two calls: Unlist needs the old one to find the
        // grid and lower its counts, List the new one.
        Unlist(p);
        if (startsMoving) p.pairClass.moving = true;
        List(p);
    }
    // Needed even when the cells are unchanged, because pairs depend on the box itself.
    MarkMoved(p);
}

// Gives the listed box, margin included, not the one passed to setAabb.
void PhysicsGridBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

void PhysicsGridBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    aabbMin = boundsLo_;
    aabbMax = boundsHi_;
}

// One list per nesting depth. Callbacks run with depth_ raised, so a query started from within one
// gets the next list and doesn't clear the one being walked.
std::vector<PhysicsGridBroadphase::Proxy*>& PhysicsGridBroadphase::Scratch() {
    if (scratch_.size() <= static_cast<size_t>(depth_)) scratch_.resize(static_cast<size_t>(depth_) + 1);
    std::vector<Proxy*>& list = scratch_[static_cast<size_t>(depth_)];
    list.clear();
    return list;
}

// Starts a new search: a proxy counts as met when its stamp equals the current one, which saves
// clearing marks after each search. Zero is skipped, being the value proxies are reset to.
void PhysicsGridBroadphase::NextStamp() {
    if (++stamp_ != 0) return;
    for (auto& owned : proxies_) owned->stamp = 0;  // wrapped: nobody may look met already
    stamp_ = 1;
}

// Appends the grid's wanted proxies that overlap the box, each once per stamp although it may be
// entered in several cells.
void PhysicsGridBroadphase::CollectGrid(Grid& grid, const CellRange& fine, const btVector3& lo, const btVector3& hi,
                                        const Want& want, std::vector<Proxy*>& out) {
    // Stamped only when taken: a ray's later pieces may still meet what an earlier one missed.
    auto take = [&](Proxy* p) {
        if (p->stamp == stamp_ || !Overlaps(*p, lo, hi)) return;
        p->stamp = stamp_;
        out.push_back(p);
    };
    const CellRange range = fine.Coarser(grid.shift);
    // For example, 10 by 10 cells against 40 members: 40 box tests beat 100 cell look-ups.
    if (range.Count() > static_cast<long long>(grid.members.size())) {
        // Wider than the grid is full: its members are quicker to look at one by one.
        for (Proxy* p : grid.members)
            if (want(p->pairClass)) take(p);
        return;
    }
    for (int x = range.x0; x <= range.x1; ++x)
        for (int z = range.z0; z <= range.z1; ++z) {
            const CellMap::Cell* cell = grid.cells->Find(x, z);
            // A cell is passed over only when neither its layers nor its pairs share a bit with
            // the wanted ones. This is a coarse test on unions, so each entry is still asked
            // below.
            if (!cell || ((cell->layers & want.layers) == 0 && (cell->pairs & want.pairs) == 0)) continue;
            for (const Entry& e : cell->entries)
                if (want(e.pairClass)) take(e.proxy);
        }
}

void PhysicsGridBroadphase::Collect(const btVector3& lo, const btVector3& hi, const Want& want,
                                    std::vector<Proxy*>& out) {
    // Worked out once at the finest size; each grid gets its own range from it by a shift.
    const CellRange fine = FineRange(lo, hi);
    for (Grid& grid : grids_)
        if (grid.MayHold(want)) CollectGrid(grid, fine, lo, hi, want, out);
    // No stamp needed here, as a big proxy is in this list once and in no grid.
    for (Proxy* p : big_)
        if (want(p->pairClass) && Overlaps(*p, lo, hi)) out.push_back(p);
}

// Collects everything before the first callback, so a callback may query again without disturbing
// the stamps. It must not destroy a proxy still waiting in the list.
void PhysicsGridBroadphase::Query(const btVector3& lo, const btVector3& hi, const Want& want,
                                  btBroadphaseAabbCallback& callback) {
    std::vector<Proxy*>& found = Scratch();
    NextStamp();
    Collect(lo, hi, want, found);
    ++depth_;
    for (Proxy* p : found) callback.process(p);
    --depth_;
}

void PhysicsGridBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                                     btBroadphaseAabbCallback& callback) {
    Query(aabbMin, aabbMax, Want{}, callback);
}

void PhysicsGridBroadphase::aabbTestSolid(const btVector3& aabbMin, const btVector3& aabbMax, uint32_t layers,
                                          btBroadphaseAabbCallback& callback, Motion motion) {
    Query(aabbMin, aabbMax, Want{layers, 0, true, motion}, callback);
}

void PhysicsGridBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                                    btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                                    const btVector3& aabbMax) {
    RayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax, Want{});
}

void PhysicsGridBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                                    btBroadphaseRayCallback& rayCallback, uint32_t layers) {
    // With both cast bounds at zero the swept box is a point, which makes this a plain ray.
    RayTest(rayFrom, rayTo, rayCallback, btVector3(0, 0, 0), btVector3(0, 0, 0), Want{layers, 0, false});
}

void PhysicsGridBroadphase::RayTest(const btVector3& rayFrom, const btVector3& rayTo,
                                    btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                                    const btVector3& aabbMax, const Want& want) {
    if (!hasBounds_) return;
    // The cast shape's box at a point of the ray overlaps a proxy's box exactly when the point
    // lies in the proxy's box grown by the cast box.
    const btVector3 d = rayTo - rayFrom;
    btScalar t0 = 0, t1 = 1;
    // Cutting the ray to the world's bounds first keeps a very long one from being split over
    // empty space. With a cast box of -0.5..0.5, bounds of 10..12 are tested as 9.5..12.5.
    if (!ClipToBox(rayFrom, d, boundsLo_ - aabbMax, boundsHi_ - aabbMin, t0, t1)) return;
    std::vector<Proxy*>& found = Scratch();
    NextStamp();
    // Each grid is walked a cell of its own at a time along the clipped segment.
    const btVector3 a = rayFrom + d * t0, b = rayFrom + d * t1;
    // Only the length across the ground matters, since cells have no height.
    const btScalar flat = std::sqrt((b.x() - a.x()) * (b.x() - a.x()) + (b.z() - a.z()) * (b.z() - a.z()));
    for (Grid& grid : grids_) {
        if (!grid.MayHold(want)) continue;
        // A length of 10 over cells of 4 gives 3 pieces, none longer than a cell. A vertical ray
        // has length 0 and still needs its one piece.
        const long long pieces = std::max(1LL, static_cast<long long>(std::ceil(flat * grid.inverseCell)));
        if (pieces > kMaxRayPieces) {
            // Taken without a box test or a stamp: each member is listed once in its grid, and the
            // exact ray test below sorts out the misses.
            for (Proxy* p : grid.members)
                if (want(p->pairClass)) found.push_back(p);
            continue;
        }
        for (long long i = 0; i < pieces; ++i) {
            btVector3 p0 = a + (b - a) * (static_cast<btScalar>(i) / pieces);
            btVector3 p1 = a + (b - a) * (static_cast<btScalar>(i + 1) / pieces);
            // The box around this piece, grown by the cast box. Shared stamps keep a proxy met by
            // several pieces from being added again.
            btVector3 lo = p0, hi = p0;
            lo.setMin(p1);
            hi.setMax(p1);
            lo += aabbMin;
            hi += aabbMax;
            CollectGrid(grid, FineRange(lo, hi), lo, hi, want, found);
        }
    }
    for (Proxy* p : big_)
        if (want(p->pairClass)) found.push_back(p);
    // Offered nearest first, by where the ray enters each box.
    std::vector<std::pair<btScalar, Proxy*>> crossed;
    crossed.reserve(found.size());
    for (Proxy* p : found) {
        // The same growing as above, now for the single proxy and the whole ray, so this test
        // decides for the candidates from grids and big list alike.
        const btVector3 bounds[2] = {p->m_aabbMin - aabbMax, p->m_aabbMax - aabbMin};
        btScalar tmin = 0;
        if (btRayAabb2(rayFrom, rayCallback.m_rayDirectionInverse, rayCallback.m_signs, bounds, tmin, 0,
                       rayCallback.m_lambda_max))
            crossed.push_back({tmin, p});
    }
    // Equal distances fall back to creation order, so the result doesn't depend on how the cells
    // happen to be filled.
    std::sort(crossed.begin(), crossed.end(), [](const auto& x, const auto& y) {
        return x.first < y.first || (x.first == y.first && x.second->m_uniqueId < y.second->m_uniqueId);
    });
    // A callback that shortens m_lambda_max as it finds hits is spared the boxes beyond them.
    ++depth_;
    for (const auto& [entry, p] : crossed) {
        // The limit is read anew each round, and as the list is sorted, the first box beyond it
        // ends the search.
        if (entry > rayCallback.m_lambda_max) break;
        rayCallback.process(p);
    }
    --depth_;
}

void PhysicsGridBroadphase::FindPairs(Proxy& p) {
    std::vector<Proxy*>& found = Scratch();
    NextStamp();
    p.stamp = stamp_;  // not its own pair
    // Looks both ways: for proxies on the layers this one pairs with, and for those that pair with
    // its layers.
    Collect(p.m_aabbMin, p.m_aabbMax, Want{p.pairClass.pairs, p.pairClass.layers, false}, found);
    for (Proxy* q : found) {
        if (q == &p) continue;  // a big one is not stamped
        // With 3 and 7 both moved and overlapping, the search of 3 adds the pair and that of 7
        // skips it. This relies on the moved flags staying set until all searches are done.
        if (q->moved && q->m_uniqueId < p.m_uniqueId) continue;  // that one's search met this one
        pairs_->addOverlappingPair(&p, q);
    }
}

void PhysicsGridBroadphase::DropPartedPairs(btDispatcher* dispatcher) {
    struct Parted : btOverlapCallback {
        bool processOverlap(btBroadphasePair& pair) override {
            auto* a = static_cast<Proxy*>(pair.m_pProxy0);
            auto* b = static_cast<Proxy*>(pair.m_pProxy1);
            // Returning true makes the cache remove the pair. If neither side moved, their boxes
            // are as they were when the pair was kept, so the test is skipped.
            return (a->moved || b->moved) && !TestAabbAgainstAabb2(a->m_aabbMin, a->m_aabbMax, b->m_aabbMin, b->m_aabbMax);
        }
    } parted;
    pairs_->processAllOverlappingPairs(&parted, dispatcher);
}

// The flags are cleared last because both the pair search and the dropping of pairs read them.
// When nothing moved, the existing pairs stand as they are.
void PhysicsGridBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    if (moved_.empty()) return;
    for (Proxy* p : moved_) FindPairs(*p);
    DropPartedPairs(dispatcher);
    for (Proxy* p : moved_) p->moved = false;
    moved_.clear();
}

}  // namespace mega
