// The broadphase on its own: pairs as boxes move over the grids, the pair classes, box queries
// and rays, each checked against what the boxes plainly do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/PhysicsGridBroadphase.hpp"

namespace mega {
namespace {

using PairClass = PhysicsGridBroadphase::PairClass;
using Seen = std::vector<const btBroadphaseProxy*>;

// Both corners belong to the box, and lo may equal hi, which makes it a single point; some queries
// below use that.
struct Box {
    btVector3 lo, hi;
};

// A box of the given x/z extent centred over (x, z), from y0 to y1.
Box Around(float x, float z, float extent, float y0 = 0, float y1 = 1) {
    // The extent is the full side, so Around(0.5f, 0.5f, 1) runs from 0 to 1 in x and z. Height
    // does not follow the extent, only y0 and y1.
    const float h = extent * 0.5f;
    return {btVector3(x - h, y0, z - h), btVector3(x + h, y1, z + h)};
}

// Touching faces count, as in Bullet's own box test.
bool Overlap(const Box& a, const Box& b) {
    // One axis with a gap is enough to part two boxes. The comparisons are strict, so boxes ending
    // and starting at the same x, such as 0..1 and 1..2, still overlap. The tests take this as the
    // truth that the broadphase has to match, so changing it changes what they demand.
    for (int i = 0; i < 3; ++i)
        if (a.lo[i] > b.hi[i] || a.hi[i] < b.lo[i]) return false;
    return true;
}

struct AabbRecorder : btBroadphaseAabbCallback {
    Seen seen;
    bool process(const btBroadphaseProxy* proxy) override {
        // Appended without looking for repeats, so a proxy offered twice by one query shows up
        // twice and fails the comparisons below.
        seen.push_back(proxy);
        return true;
    }
};

// Set up the way Bullet's btSingleRayCallback is.
struct RayRecorder : btBroadphaseRayCallback {
    // The direction is made unit length, so distances along the ray, m_lambda_max among them, are
    // in world units.
    RayRecorder(const btVector3& from, const btVector3& to) {
        btVector3 d = to - from;
        m_lambda_max = d.length();
        // A ray whose ends coincide has length 0. Skipping the division keeps its direction at
        // zero instead of turning it into NaN.
        if (m_lambda_max > 0) d /= m_lambda_max;
        for (int i = 0; i < 3; ++i) {
            // An axis the ray does not move along gets a huge finite reciprocal instead of a
            // division by zero. It is positive, so the sign below comes out 0 for that axis.
            m_rayDirectionInverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / d[i];
            // A sign of 1 means the ray runs toward negative on that axis, so a slab test takes
            // the box's upper face as the near one.
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
    }
    Seen seen;
    // m_lambda_max stays as it was, so the ray keeps its full length and later boxes are still
    // offered. StopAtFirst, further down, overrides this to shorten it.
    bool process(const btBroadphaseProxy* proxy) override {
        seen.push_back(proxy);
        return true;
    }
};

// A broadphase with a real dispatcher, and the calls the tests make on it.
class GridScene {
public:
    // The default group with the all mask lets any two of these proxies through Bullet's own
    // filter, so whether they pair depends on their boxes and the classifier. The user pointer
    // becomes m_clientObject, which ClassifyByUserPointer reads.
    btBroadphaseProxy* Add(const Box& b, void* user = nullptr) {
        return grid.createProxy(b.lo, b.hi, BOX_SHAPE_PROXYTYPE, user, btBroadphaseProxy::DefaultFilter,
                                btBroadphaseProxy::AllFilter, &dispatcher_);
    }
    void Move(btBroadphaseProxy* p, const Box& b) { grid.setAabb(p, b.lo, b.hi, &dispatcher_); }
    void Remove(btBroadphaseProxy* p) { grid.destroyProxy(p, &dispatcher_); }
    // Pairs are brought up to date here, so a test that adds or moves boxes calls this before it
    // looks at Paired or PairCount. Box queries and removals need no step: the tests look at their
    // results straight away.
    void Step() { grid.calculateOverlappingPairs(&dispatcher_); }
    bool Paired(btBroadphaseProxy* a, btBroadphaseProxy* b) {
        return grid.getOverlappingPairCache()->findPair(a, b) != nullptr;
    }
    int PairCount() { return grid.getOverlappingPairCache()->getNumOverlappingPairs(); }
    // Gives the proxies in the order offered, repeats included. Named::Names can sort them where
    // the order does not matter.
    Seen AabbTest(const Box& q) {
        AabbRecorder r;
        grid.aabbTest(q.lo, q.hi, r);
        return r.seen;
    }
    Seen AabbTestSolid(const Box& q, uint32_t layers,
                       PhysicsGridBroadphase::Motion motion = PhysicsGridBroadphase::Motion::Any) {
        AabbRecorder r;
        grid.aabbTestSolid(q.lo, q.hi, layers, r, motion);
        return r.seen;
    }
    // The cast extents are offsets from the ray to the corners of the shape swept along it. Both
    // at zero, the default, make a thin ray.
    Seen RayTest(const btVector3& from, const btVector3& to, const btVector3& castMin = btVector3(0, 0, 0),
                 const btVector3& castMax = btVector3(0, 0, 0)) {
        RayRecorder r(from, to);
        grid.rayTest(from, to, r, castMin, castMax);
        return r.seen;
    }
    // Each proxy's layers and pairs are the PairClass its user pointer points at.
    void ClassifyByUserPointer() {
        // The pointer is followed without a null check, so each proxy in such a scene must be
        // added with a user pointer, and the PairClass behind it must outlive its use by the grid.
        // The tests call this before adding the first proxy.
        grid.SetClassifier([](const btBroadphaseProxy& p) { return *static_cast<const PairClass*>(p.m_clientObject); });
    }

private:
    btDefaultCollisionConfiguration configuration_;
    // Built from the address of the configuration, so it is declared after it: members are
    // constructed in this order and destroyed in reverse.
    btCollisionDispatcher dispatcher_{&configuration_};

public:
    PhysicsGridBroadphase grid{0};  // exact boxes; last: it goes before the dispatcher it may call
};

// Proxies with names, so that what a query offers reads as a list of names.
class Named : public GridScene {
public:
    // Hides GridScene::Add, so a proxy cannot enter a Named scene without a name. Names need not
    // be unique: a whole crowd may share one.
    btBroadphaseProxy* Add(const std::string& name, const Box& b, void* user = nullptr) {
        btBroadphaseProxy* p = GridScene::Add(b, user);
        names_[p] = name;
        return p;
    }
    // In the order offered, or sorted; duplicates stay visible either way.
    std::string Names(const Seen& seen, bool sorted = true) const {
        std::vector<std::string> list;
        for (const btBroadphaseProxy* p : seen) {
            auto it = names_.find(p);
            // A pointer that was not added here reads as "?", which matches no expected list and
            // so fails the comparison instead of crashing it.
            list.push_back(it == names_.end() ? "?" : it->second);
        }
        if (sorted) std::sort(list.begin(), list.end());
        std::string out;
        // The space goes in front of each name but the first, so an empty result is exactly "",
        // the value the cases use for "nothing found".
        for (const std::string& n : list) out += (out.empty() ? "" : " ") + n;
        return out;
    }

private:
    std::map<const btBroadphaseProxy*, std::string> names_;
};

// GoogleTest accepts only letters, digits and underscores in the names of parameterized tests and
// wants them unique within a suite. "fine over mid" becomes fine_over_mid; two cases that differ
// only in punctuation would collide.
std::string Slug(const std::string& name) {
    std::string s;
    // isalnum is undefined for negative values other than EOF, which a plain char can hold, hence
    // the cast.
    for (char c : name) s += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return s;
}

// The cell of the grid a box of this extent is listed in (the coarsest for the big ones).
float CellFor(float extent) {
    // An extent equal to the cell still belongs to it: 1.5 gives 2, 8 gives 8 and 100 gives 128.
    // The edge walk below takes its step from this, so these sizes have to agree with those of the
    // broadphase.
    for (float cell : {2.f, 8.f, 32.f, 128.f})
        if (extent <= cell) return cell;
    return 128.f;
}

// ---- pairs ----

class PhysicsGridBroadphasePairTest : public ::testing::Test {
protected:
    GridScene scene;
};

// Box a runs from -0.5 to 0.5 and b from 0 to 1 in x and z, so they share a quarter of each. The
// pair is broken once by moving b and once by moving a, since either side may be the one that
// moved.
TEST_F(PhysicsGridBroadphasePairTest, OverlappingBoxesPairAndPartingDropsThePair) {
    btBroadphaseProxy* a = scene.Add(Around(0, 0, 1));
    btBroadphaseProxy* b = scene.Add(Around(0.5f, 0.5f, 1));
    EXPECT_EQ(scene.PairCount(), 0) << "pairs wait for the step";
    scene.Step();
    EXPECT_TRUE(scene.Paired(a, b));
    EXPECT_EQ(scene.PairCount(), 1);

    // From y 1.5 up, while a ends at 1. Cells that divide only x and z still hold both boxes
    // together, so the pair has to go because of height.
    scene.Move(b, Around(0.5f, 0.5f, 1, 1.5f, 2.5f));  // lifted clear: x/z still overlap
    scene.Step();
    EXPECT_EQ(scene.PairCount(), 0);

    scene.Move(b, Around(0.5f, 0.5f, 1));
    scene.Step();
    EXPECT_TRUE(scene.Paired(a, b));
    scene.Move(a, Around(40, 0, 1));  // the other one leaves this time
    scene.Step();
    EXPECT_EQ(scene.PairCount(), 0);
}

TEST_F(PhysicsGridBroadphasePairTest, BoxesThatAllMovedInOneStepPairOnce) {
    // A crowd on one spot, all new in the same step, then all moving together.
    std::vector<btBroadphaseProxy*> crowd;
    // The centres lie 0.05 apart, the first and last 0.95, less than the extent of 1. So each box
    // overlaps all the others, giving 190 pairs.
    for (int i = 0; i < 20; ++i) crowd.push_back(scene.Add(Around(0.05f * i, 0, 1)));
    scene.Step();
    EXPECT_EQ(scene.PairCount(), 20 * 19 / 2);
    // The same shift for all keeps their spacing, so the 190 pairs must remain. Since both boxes
    // of each pair have moved, a search from either could find it, and it may still be listed only
    // once.
    for (int i = 0; i < 20; ++i) scene.Move(crowd[static_cast<size_t>(i)], Around(0.05f * i + 1.7f, 0.3f, 1));
    scene.Step();
    EXPECT_EQ(scene.PairCount(), 20 * 19 / 2);
    for (size_t i = 0; i < crowd.size(); ++i)
        for (size_t j = i + 1; j < crowd.size(); ++j) ASSERT_TRUE(scene.Paired(crowd[i], crowd[j])) << i << "-" << j;
}

TEST_F(PhysicsGridBroadphasePairTest, DestroyingAProxyRemovesItsPairs) {
    btBroadphaseProxy* a = scene.Add(Around(0, 0, 1));
    btBroadphaseProxy* b = scene.Add(Around(0.4f, 0, 1));
    btBroadphaseProxy* c = scene.Add(Around(0.8f, 0, 1));
    btBroadphaseProxy* ground = scene.Add(Around(0, 0, 1000, -1, 0));  // in the list of big ones
    scene.Step();
    // Three pairs among a, b and c (a ends at 0.5, c starts at 0.3), and three more with the
    // ground, whose top at y 0 touches their bottoms.
    EXPECT_EQ(scene.PairCount(), 6);

    scene.Remove(b);
    scene.Remove(ground);
    // No step has run since the removals: destroying a proxy must take its pairs out at once, or
    // the cache would keep pointing at proxies that are gone. The step that follows must not bring
    // any back.
    EXPECT_EQ(scene.PairCount(), 1);
    EXPECT_TRUE(scene.Paired(a, c));
    scene.Step();
    EXPECT_EQ(scene.PairCount(), 1);
    // A query wider than the ground was finds just a and c, so the removed boxes have left the
    // lists as well as the pairs.
    EXPECT_EQ(scene.AabbTest(Around(0, 0, 2000, -5, 5)).size(), 2u);

    // Gone before its first step, and gone while waiting for its pair search: no pairs left behind.
    scene.Remove(scene.Add(Around(0.2f, 0, 1)));
    // The move leaves a due for a pair search when it is destroyed, and the next step must not
    // search for it. With c the only proxy left, no pair is possible.
    scene.Move(a, Around(0.1f, 0, 1));
    scene.Remove(a);
    scene.Step();
    EXPECT_EQ(scene.PairCount(), 0);
    EXPECT_EQ(scene.grid.proxyCount(), 1);
}

// The ground and the wall exceed the largest cell of 128, while the small boxes have extents 0.5,
// 6, 24 and 100, one for each cell size. A pair between the two kinds has to be found wherever on
// the ground the small box lies.
TEST_F(PhysicsGridBroadphasePairTest, BoxBiggerThanTheCoarsestCellPairsWithSmallOnesAnywhere) {
    btBroadphaseProxy* ground = scene.Add(Around(0, 0, 2000, -1, 0));
    // Stands on the ground, touching it at y 0, in the strip z 995 to 1000 that no small box
    // reaches.
    btBroadphaseProxy* wall = scene.Add(Box{btVector3(-1000, 0, 995), btVector3(1000, 30, 1000)});
    // Boxes of every grid near the middle and the corners, apart from each other.
    std::vector<btBroadphaseProxy*> small;
    for (btVector3 at : {btVector3(0, 0, 0), btVector3(-940, 0, -940), btVector3(940, 0, -3), btVector3(-517, 0, 940)}) {
        // Puts the other three boxes on the side toward the middle. At z 940 the one of extent 100
        // is centred on 840 and ends at 890, clear of the wall; going outward it would span 990 to
        // 1090 and run into it.
        const float inward = at.z() > 0 ? -1.f : 1.f;
        small.push_back(scene.Add(Around(at.x(), at.z(), 0.5f, -0.5f, 0.5f)));
        small.push_back(scene.Add(Around(at.x(), at.z() + inward * 10, 6, -0.5f, 0.5f)));
        small.push_back(scene.Add(Around(at.x(), at.z() + inward * 30, 24, -0.5f, 0.5f)));
        small.push_back(scene.Add(Around(at.x(), at.z() + inward * 100, 100, -0.5f, 0.5f)));
    }
    // Starts at x 1499.5, well past the ground's edge at 1000, so the ground is seen not to pair
    // with everything regardless of its box.
    btBroadphaseProxy* outside = scene.Add(Around(1500, 0, 1, -0.5f, 0.5f));
    scene.Step();
    for (btBroadphaseProxy* p : small) EXPECT_TRUE(scene.Paired(ground, p));
    EXPECT_TRUE(scene.Paired(ground, wall));
    EXPECT_FALSE(scene.Paired(ground, outside));
    // Four spots with four boxes each pair with the ground, and the wall makes one more. The total
    // also shows that no two small boxes pair and that the wall meets none of them.
    EXPECT_EQ(scene.PairCount(), 16 + 1);

    // Now it is the big box that moves and the small ones that stay. Its top at -2 lies below
    // their bottoms at -0.5, so all 17 pairs go, and they must all return when it does.
    scene.Move(ground, Around(0, 0, 2000, -3, -2));  // drops below them all
    scene.Step();
    EXPECT_EQ(scene.PairCount(), 0);
    scene.Move(ground, Around(0, 0, 2000, -1, 0));
    scene.Step();
    EXPECT_EQ(scene.PairCount(), 16 + 1);
}

TEST_F(PhysicsGridBroadphasePairTest, PairSurvivesTheBoxChangingSizeClass) {
    Named named;
    btBroadphaseProxy* a = named.Add("a", Around(0, 0, 1));
    btBroadphaseProxy* b = named.Add("b", Around(0.25f, 0.25f, 1));
    // Climbs through the cells of 2, 8, 32 and 128, passes beyond them at 200 and 1000, and comes
    // back down. So b changes its place in both directions while its overlap with a never ends.
    for (float extent : {1.f, 3.f, 10.f, 50.f, 200.f, 1000.f, 60.f, 12.f, 4.f, 1.5f}) {
        SCOPED_TRACE(extent);
        named.Move(b, Around(0.25f, 0.25f, extent));
        named.Step();
        EXPECT_TRUE(named.Paired(a, b));
        EXPECT_EQ(named.PairCount(), 1);
        // Listed once, in its present place only.
        EXPECT_EQ(named.Names(named.AabbTest(Around(0, 0, 4000))), "a b");
        EXPECT_EQ(named.Names(named.AabbTest(Around(0.1f, 0.1f, 0.1f))), "a b");
        // A thin query centred half a unit past b's face on +x: at extent 1 that face is at 0.75
        // and the query sits at 1.25. On the way down, b must not be found by its earlier, larger
        // box.
        EXPECT_EQ(named.Names(named.AabbTest(Around(0.25f + extent * 0.5f + 0.5f, 0.25f, 0.1f))), "");
    }
    named.Move(b, Around(5000, 5000, 1));
    named.Step();
    EXPECT_EQ(named.PairCount(), 0);
    EXPECT_EQ(named.Names(named.AabbTest(Around(0, 0, 2))), "a");
}

struct EdgeCase {
    std::string name;
    float mover;  // x/z extent of the box that walks
    float fixed;  // of the one it walks over
};

// GoogleTest finds this overload by the argument's type and prints the name with a failure, in
// place of the raw bytes of the struct.
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class BroadphaseCellEdgeTest : public ::testing::TestWithParam<EdgeCase> {};

// Walks a box over another in steps of a sixteenth of its cell, along x, along z and along a
// diagonal back through negative coordinates: the pair is there exactly while the boxes overlap.
TEST_P(BroadphaseCellEdgeTest, PairFollowsAMoverAcrossCellEdges) {
    const EdgeCase& c = GetParam();
    GridScene scene;
    // Off the origin by a quarter, yet lying across 0 on both axes, so even the small ones reach
    // into negative coordinates.
    const Box fixedBox = Around(0.25f, -0.25f, c.fixed);
    btBroadphaseProxy* fixed = scene.Add(fixedBox);
    const float cell = CellFor(c.mover), step = cell / 16;
    // At this distance along the axes the boxes are two cells apart, so each walk starts and ends
    // without a pair. For 1.5 over 1.5 the cell is 2, the step 0.125 and the reach 5.5.
    const float reach = c.fixed * 0.5f + c.mover * 0.5f + 2 * cell;
    for (btVector3 dir : {btVector3(1, 0, 0), btVector3(0, 0, 1), btVector3(-1, 0, -0.5f)}) {
        // Null at the start of each direction: the first position adds the box and the later ones
        // move it, so a walk begins with a proxy that has no past.
        btBroadphaseProxy* mover = nullptr;
        int together = 0, apart = 0;
        for (float s = -reach; s <= reach; s += step) {
            const Box box = Around(dir.x() * s, dir.z() * s, c.mover);
            if (mover) scene.Move(mover, box);
            else mover = scene.Add(box);
            scene.Step();
            const bool expected = Overlap(box, fixedBox);
            ASSERT_EQ(scene.Paired(fixed, mover), expected)
                << "direction (" << dir.x() << ", " << dir.z() << ") at " << s;
            // With two proxies in the scene the count can only be 0 or 1; a pair listed twice
            // would give 2.
            ASSERT_EQ(scene.PairCount(), expected ? 1 : 0);
            (expected ? together : apart)++;
        }
        // Guards the test itself: had a case never overlapped, or never parted, the checks above
        // would have passed without showing anything.
        EXPECT_GT(together, 8);
        EXPECT_GT(apart, 8);
        // Left in, it would still be there during the next direction and could add pairs to the
        // count.
        scene.Remove(mover);
    }
}

// Extents 8 and 128 fill their cells exactly, the boundary where a size class ends. 300 exceeds
// the coarsest cell and is tried both standing still and walking.
INSTANTIATE_TEST_SUITE_P(PhysicsGridBroadphase, BroadphaseCellEdgeTest,
                         ::testing::Values(EdgeCase{"fine over fine", 1.5f, 1.5f},
                                           EdgeCase{"fine over mid", 1.5f, 7},
                                           EdgeCase{"mid over fine", 6, 1.5f},
                                           EdgeCase{"a full mid cell over another", 8, 8},
                                           EdgeCase{"coarse over mid", 24, 6},
                                           EdgeCase{"huge over coarse", 100, 30},
                                           EdgeCase{"a full huge cell over another", 128, 128},
                                           EdgeCase{"fine over a big one", 1.5f, 300},
                                           EdgeCase{"big over fine", 300, 1.5f}),
                         [](const auto& info) { return Slug(info.param.name); });

// Random boxes of every size class, moved, resized, dropped and made anew over many steps:
// the pairs and the box queries always match a look at every pair of boxes.
TEST_F(PhysicsGridBroadphasePairTest, MatchesABruteForceLookOverRandomMoves) {
    // A fixed seed, so that a failing round can be run again.
    std::mt19937 rng(20240611);
    auto pick = [&](std::initializer_list<float> from) {
        return *(from.begin() + std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng));
    };
    auto coordinate = [&](float range) {  // on a quarter grid, so that faces often just touch
        // Together with the extents below this puts faces on multiples of a quarter, which floats
        // hold exactly. Touching faces then compare equal without rounding, and the brute-force
        // answer can be demanded to the letter. 3.14, for example, becomes 3.25.
        return std::round(std::uniform_real_distribution<float>(-range, range)(rng) * 4) / 4;
    };
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
    auto randomBox = [&] {
        // Holds each cell size itself (2, 8, 32, 128), sizes between them, and 300, which fits
        // none.
        const float extent = pick({0.5f, 1.5f, 2, 5, 8, 20, 32, 90, 128, 300});
        const float y0 = pick({0, 0.5f, 3});
        // Heights matter too: a box from 0 to 2 and one from 3 to 4 do not pair even when they
        // share their x and z.
        return Around(coordinate(48), coordinate(48), extent, y0, y0 + pick({1, 2}));
    };
    struct Live {
        btBroadphaseProxy* proxy;
        Box box;
    };
    std::vector<Live> live;
    for (int i = 0; i < 80; ++i) {
        Box b = randomBox();
        live.push_back({scene.Add(b), b});
    }
    auto ids = [](const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
        // Smaller id first, so that (7, 3) and (3, 7) are the same entry whichever order the cache
        // keeps a pair in.
        return std::pair<int, int>(std::min(a->m_uniqueId, b->m_uniqueId), std::max(a->m_uniqueId, b->m_uniqueId));
    };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (Live& l : live) {
            // About two boxes in five change per round, so pairs of two movers, of one mover and
            // of none all occur together.
            if (!chance(0.4)) continue;
            if (chance(0.1)) {
                l.box = randomBox();
            } else if (chance(0.1)) {
                // Only the upper x face moves, so the box stops being square in x and z. Adding 20
                // to one 1.5 wide makes it 21.5 and changes its size class.
                l.box.hi.setX(l.box.hi.x() + pick({-0.25f, 1, 20}));
            } else {
                const btVector3 d(coordinate(3), 0, coordinate(3));
                l.box = {l.box.lo + d, l.box.hi + d};
            }
            // Repeated shrinking could push hi below lo: 0.5 wide, it is empty after two cuts of
            // 0.25 and inverted after a third. It is held at zero width, which still counts as a
            // box.
            if (l.box.hi.x() < l.box.lo.x()) l.box.hi.setX(l.box.lo.x());
            scene.Move(l.proxy, l.box);
        }
        for (Live& l : live)
            if (chance(0.03)) {
                // Comes after the moves and before the step, so some of these proxies go while a
                // move is still waiting for its pair search, and their successors are new in the
                // same step.
                scene.Remove(l.proxy);
                l.box = randomBox();
                l.proxy = scene.Add(l.box);
            }
        scene.Step();

        std::set<std::pair<int, int>> expected, actual;
        for (size_t i = 0; i < live.size(); ++i)
            for (size_t j = i + 1; j < live.size(); ++j)
                if (Overlap(live[i].box, live[j].box)) expected.insert(ids(live[i].proxy, live[j].proxy));
        const btBroadphasePairArray& pairs = scene.grid.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) actual.insert(ids(pairs[i].m_pProxy0, pairs[i].m_pProxy1));
        // The set swallows repeats, so an array longer than the set means some pair is in it
        // twice.
        ASSERT_EQ(static_cast<size_t>(pairs.size()), actual.size()) << "a pair listed twice";
        ASSERT_EQ(actual, expected);

        for (int q = 0; q < 6; ++q) {
            // The range 0.5 to 3 meets any box made here, those starting at 3 by touching, so x
            // and z decide. An extent of 0 makes an upright line, and 600 covers the whole crowd.
            const Box query = Around(coordinate(60), coordinate(60), pick({0, 0.25f, 3, 20, 150, 600}), 0.5f, 3);
            // Multisets, so that a proxy offered twice by one query counts as an error.
            std::multiset<int> want, got;
            for (const Live& l : live)
                if (Overlap(l.box, query)) want.insert(l.proxy->m_uniqueId);
            for (const btBroadphaseProxy* p : scene.AabbTest(query)) got.insert(p->m_uniqueId);
            ASSERT_EQ(got, want) << "query " << q;
        }
    }
}

// Listed boxes are grown by the margin and stay put while the box they are given stays inside:
// pairs come a margin early, a small move changes nothing, a long one or a big shrink re-lists.
TEST(PhysicsGridBroadphaseMarginTest, BoxesAreListedWithRoomToMove) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    // Half a unit of room on each side: a box from -0.5 to 0.5 is listed as -1 to 1.
    PhysicsGridBroadphase grid(0.5f);
    auto add = [&](const Box& b) {
        return grid.createProxy(b.lo, b.hi, BOX_SHAPE_PROXYTYPE, nullptr, btBroadphaseProxy::DefaultFilter,
                                btBroadphaseProxy::AllFilter, &dispatcher);
    };
    // getAabb gives the listed box, margin included, not the one last passed to setAabb. That is
    // what lets this test see when a box is listed anew.
    auto listed = [&](btBroadphaseProxy* p) {
        Box b;
        grid.getAabb(p, b.lo, b.hi);
        return b;
    };
    btBroadphaseProxy* a = add(Around(0, 0, 1));
    btBroadphaseProxy* b = add(Around(1.6f, 0, 1));  // 0.6 apart: the grown boxes meet
    grid.calculateOverlappingPairs(&dispatcher);
    EXPECT_NE(grid.getOverlappingPairCache()->findPair(a, b), nullptr);
    EXPECT_NEAR(listed(a).lo.x(), -1.f, 1e-6f);

    // Spans -0.2 to 0.8, inside the listed -1 to 1. Listing it anew would have put the lower face
    // at -0.7.
    Box nudged = Around(0.3f, 0, 1);
    grid.setAabb(a, nudged.lo, nudged.hi, &dispatcher);
    EXPECT_NEAR(listed(a).lo.x(), -1.f, 1e-6f) << "still inside: listed as it was";

    // Spans -5.5 to -4.5, outside the listed box, so it is listed anew with its margin from -6 to
    // -4. That is far from b, and the next step drops the pair.
    Box away = Around(-5, 0, 1);
    grid.setAabb(a, away.lo, away.hi, &dispatcher);
    EXPECT_NEAR(listed(a).lo.x(), -6.f, 1e-6f);
    grid.calculateOverlappingPairs(&dispatcher);
    EXPECT_EQ(grid.getOverlappingPairCache()->findPair(a, b), nullptr);

    // The big box is listed from -8.5 to -1.5, and the small one fits inside it. Staying inside is
    // therefore not enough to keep a listing: kept, the lower face would read -8.5 and the box
    // would go on meeting far too much.
    Box big = Around(-5, 0, 6), small = Around(-5, 0, 1);
    grid.setAabb(a, big.lo, big.hi, &dispatcher);
    grid.setAabb(a, small.lo, small.hi, &dispatcher);
    EXPECT_NEAR(listed(a).lo.x(), -6.f, 1e-6f) << "shrunk far inside its listed box: listed anew";
}

// ---- pair classes ----

struct ClassCase {
    std::string name;
    PairClass a, b;
    bool pairs;
};

void PrintTo(const ClassCase& c, std::ostream* os) { *os << c.name; }

class BroadphaseClassifierTest : public ::testing::TestWithParam<ClassCase> {};

// Whichever of the two moved, and whether one of them sits in the list of big ones.
TEST_P(BroadphaseClassifierTest, OffersPairsOnlyWhenOneSidePairsWithALayerOfTheOther) {
    // A copy, because Add takes a pointer to non-const. It is declared outside the loop, so it
    // outlives each scene whose proxies point into it.
    ClassCase c = GetParam();
    // At 1000, box a is too large for any cell, so the same answer has to come from the other way
    // of finding pairs.
    for (float extentA : {1.f, 1000.f}) {
        SCOPED_TRACE("extent of a " + std::to_string(extentA));
        GridScene scene;
        scene.ClassifyByUserPointer();
        btBroadphaseProxy* a = scene.Add(Around(0, 0, extentA), &c.a);
        btBroadphaseProxy* b = scene.Add(Around(0.5f, 0, 1), &c.b);
        scene.Step();
        EXPECT_EQ(scene.Paired(a, b), c.pairs) << "both new";
        for (btBroadphaseProxy* mover : {a, b}) {
            btVector3 lo, hi;
            // With no margin in GridScene this is the exact box given, so moving back to it
            // restores the first arrangement.
            scene.grid.getAabb(mover, lo, hi);
            // Straight up by 5000: x and z, and with them the cells, stay the same while the
            // overlap ends.
            scene.Move(mover, {lo + btVector3(0, 5000, 0), hi + btVector3(0, 5000, 0)});
            scene.Step();
            EXPECT_EQ(scene.PairCount(), 0);
            scene.Move(mover, {lo, hi});
            scene.Step();
            EXPECT_EQ(scene.Paired(a, b), c.pairs) << (mover == a ? "a" : "b") << " came back";
            EXPECT_EQ(scene.PairCount(), c.pairs ? 1 : 0);
        }
    }
}

// Worked through: {1, 2} against {2, 0} pairs because 2 & 2 is not zero, though the second box
// asks for nothing. {1, 4} against {2, 0} does not, since 4 & 2 is 0. On no layer, even a mask of
// all ones finds nothing.
INSTANTIATE_TEST_SUITE_P(
    PhysicsGridBroadphase, BroadphaseClassifierTest,
    ::testing::Values(ClassCase{"passive boxes on one layer", {1, 0, true}, {1, 0, true}, false},
                      ClassCase{"a listener and a passive box on its layer", {1, 2, true}, {2, 0, true}, true},
                      ClassCase{"a passive box and a listener for its layer", {2, 0, true}, {1, 2, true}, true},
                      ClassCase{"a listener for another layer", {1, 4, true}, {2, 0, true}, false},
                      ClassCase{"listeners for each other", {1, 2, true}, {2, 1, true}, true},
                      ClassCase{"a listener for its own layer", {1, 1, true}, {1, 0, false}, true},
                      ClassCase{"boxes on no layer", {0, ~0u, true}, {0, ~0u, true}, false}),
    [](const auto& info) { return Slug(info.param.name); });

// ---- box queries ----

struct QueryCase {
    std::string name;
    Box query;
    std::string found;  // sorted names
};

void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.name; }

class BroadphaseQueryTest : public ::testing::TestWithParam<QueryCase> {
protected:
    // Fine, mid, coarse and huge each reach across an edge of their own cells: coarse crosses x
    // 32, huge crosses x -128. A query over such an edge meets the same box in two cells and must
    // still offer it once. The far crowds begin near x 3000, beyond each query below, so "far" in
    // a result would be an error.
    void SetUp() override {
        scene.Add("fine", {btVector3(-1, 0, -1), btVector3(0.5f, 1, 0.5f)});  // four cells around 0
        scene.Add("mid", {btVector3(-7.5f, 0, 2.5f), btVector3(-1.5f, 1, 8.5f)});
        scene.Add("coarse", {btVector3(10, 0, -30), btVector3(40, 1, -6)});
        scene.Add("huge", {btVector3(-130, 0, -60), btVector3(-30, 1, 40)});
        scene.Add("high", {btVector3(0, 50, 0), btVector3(1, 51, 1)});
        scene.Add("ground", {btVector3(-1000, -2, -1000), btVector3(1000, -1, 1000)});
        // Far-off crowds in every grid, so that small queries go through the cells.
        for (float extent : {1.f, 5.f, 20.f, 100.f})
            for (int i = 0; i < 20; ++i) scene.Add("far", Around(3000 + 150.f * i, 3000, extent));
    }
    Named scene;
};

TEST_P(BroadphaseQueryTest, AabbTestOffersEachOverlappingProxyOnce) {
    EXPECT_EQ(scene.Names(scene.AabbTest(GetParam().query)), GetParam().found);
}

// Each case lists its names in alphabetical order, as Names sorts them. "Straddling 0" meets the
// fine box at the face x -1 alone and the mid box from z 2.5 on. "Everything low" stops at y 0, so
// the ground, whose top is at -1, is not in it.
INSTANTIATE_TEST_SUITE_P(
    PhysicsGridBroadphase, BroadphaseQueryTest,
    ::testing::Values(
        QueryCase{"the fine box itself", {btVector3(-1, 0, -1), btVector3(0.5f, 1, 0.5f)}, "fine"},
        QueryCase{"a point inside the fine box", {btVector3(-0.2f, 0.5f, -0.2f), btVector3(-0.2f, 0.5f, -0.2f)}, "fine"},
        QueryCase{"across the four cells of the fine box", {btVector3(-0.5f, 0.2f, -0.5f), btVector3(0.2f, 0.8f, 0.2f)}, "fine"},
        QueryCase{"touching the fine box's face", {btVector3(0.5f, 0, -1), btVector3(3, 1, 0)}, "fine"},
        QueryCase{"just beside the fine box", {btVector3(0.51f, 0, -1), btVector3(3, 1, 0)}, ""},
        QueryCase{"straddling 0 through fine and mid", {btVector3(-3, 0.5f, -0.5f), btVector3(-1, 0.5f, 3)}, "fine mid"},
        QueryCase{"between mid and huge", {btVector3(-29, 0, 0), btVector3(-8, 1, 2)}, ""},
        QueryCase{"the negative corner of huge", {btVector3(-131, 0, -61), btVector3(-129, 1, -59)}, "huge"},
        QueryCase{"across two cells of coarse", {btVector3(30, 0, -10), btVector3(34, 1, -8)}, "coarse"},
        QueryCase{"everything low", {btVector3(-200, 0, -200), btVector3(200, 1, 200)}, "coarse fine huge mid"},
        QueryCase{"above the low boxes", {btVector3(-200, 2, -200), btVector3(200, 40, 200)}, ""},
        QueryCase{"inside the high box only", {btVector3(0.5f, 50.5f, 0.5f), btVector3(0.6f, 50.6f, 0.6f)}, "high"},
        QueryCase{"down into the ground", {btVector3(5, -1.5f, 5), btVector3(6, -1.2f, 6)}, "ground"}),
    [](const auto& info) { return Slug(info.param.name); });

TEST(PhysicsGridBroadphaseSolidTest, AabbTestSolidSkipsTriggersAndOtherLayers) {
    Named scene;
    scene.ClassifyByUserPointer();
    // The third value says whether the box is solid. The triggers differ in their pair masks, all
    // ones and zero, and neither may be offered by a solid query whatever its mask.
    PairClass solid1{1, 0, true}, solid2{2, 0, true}, trigger1{1, ~0u, false}, trigger2{2, 0, false};
    scene.Add("s1", Around(0, 0, 1), &solid1);
    scene.Add("s2", Around(0.5f, 0, 1), &solid2);
    scene.Add("t1", Around(-0.5f, 0, 1), &trigger1);
    scene.Add("g1", Around(0, 0, 1000, -1, 0.5f), &solid1);
    scene.Add("g2", Around(0, 0, 1000, -1, 0.5f), &trigger2);
    struct MaskCase {
        uint32_t layers;
        const char* found;
    };
    // Through the cells of one spot, and over every member of the grids.
    for (const Box& query : {Box{btVector3(0, 0.2f, 0), btVector3(0.1f, 0.4f, 0.1f)}, Around(0, 0, 30)}) {
        SCOPED_TRACE(query.hi.x());
        // The plain query heeds neither layers nor solidity and offers all five. Even the tiny one
        // does: t1 ends at x 0, just where that query starts.
        EXPECT_EQ(scene.Names(scene.AabbTest(query)), "g1 g2 s1 s2 t1");
        // Layers are a mask, so 3 asks for layers 1 and 2 together. g2 is on layer 2 but missing
        // from "s2" because it is a trigger.
        for (MaskCase m : {MaskCase{1, "g1 s1"}, MaskCase{2, "s2"}, MaskCase{3, "g1 s1 s2"}, MaskCase{4, ""},
                           MaskCase{~0u, "g1 s1 s2"}})
            EXPECT_EQ(scene.Names(scene.AabbTestSolid(query, m.layers)), m.found) << "layers " << m.layers;
    }
}

TEST(PhysicsGridBroadphaseMotionTest, SolidQueriesTakeStaticOrMovingBoxesAndAStaticBoxThatMovesIsMoving) {
    using Motion = PhysicsGridBroadphase::Motion;
    Named scene;
    scene.ClassifyByUserPointer();
    // The fourth value marks a box as moving. The trigger is not moving either, yet must stay out
    // of the static results, because it is not solid.
    PairClass still{1, 0, true, false}, walking{1, 0, true, true}, trigger{1, 0, false, false};
    btBroadphaseProxy* wall = scene.Add("wall", Around(0, 0, 1), &still);
    scene.Add("walker", Around(0.5f, 0, 1), &walking);
    scene.Add("trigger", Around(-0.5f, 0, 1), &trigger);
    scene.Add("ground", Around(0, 0, 1000, -1, 0.5f), &still);
    const Box spot = Around(0, 0, 3);
    EXPECT_EQ(scene.Names(scene.AabbTestSolid(spot, 1, Motion::Any)), "ground walker wall");
    EXPECT_EQ(scene.Names(scene.AabbTestSolid(spot, 1, Motion::Static)), "ground wall");
    EXPECT_EQ(scene.Names(scene.AabbTestSolid(spot, 1, Motion::Moving)), "walker");
    // This scene has no margin, so the new place forces a new listing, and from then on the wall
    // counts as moving although its PairClass still says otherwise. The queries show it without a
    // step in between.
    scene.Move(wall, Around(0.2f, 0, 1));
    EXPECT_EQ(scene.Names(scene.AabbTestSolid(spot, 1, Motion::Static)), "ground");
    EXPECT_EQ(scene.Names(scene.AabbTestSolid(spot, 1, Motion::Moving)), "walker wall");
    EXPECT_EQ(scene.Names(scene.AabbTest(spot)), "ground trigger walker wall");
}

TEST(PhysicsGridBroadphaseMotionTest, StaticEpochGrowsExactlyWhenAStaticSolidBoxComesGoesOrIsGivenAnotherBox) {
    PairClass still{1, 0, true, false}, walking{1, 0, true, true}, trigger{1, 0, false, false};
    // A margin of 0.2 lists the wall at 0 as -0.7 to 0.7, which lets the moves below tell a shift
    // within that room from a new listing.
    PhysicsGridBroadphase grid(0.2f);
    grid.SetClassifier([](const btBroadphaseProxy& p) { return *static_cast<const PairClass*>(p.m_clientObject); });
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    auto add = [&](PairClass& c, float x) {
        const Box b = Around(x, 0, 1);
        return grid.createProxy(b.lo, b.hi, BOX_SHAPE_PROXYTYPE, &c, 1, -1, &dispatcher);
    };
    auto move = [&](btBroadphaseProxy* p, float x) {
        const Box b = Around(x, 0, 1);
        grid.setAabb(p, b.lo, b.hi, &dispatcher);
    };
    uint64_t epoch = grid.staticEpoch();
    // Compares with the epoch of the last call and then takes the present one, so each check
    // covers only what happened since the check before. Calling it resets the count even when the
    // answer is not used.
    auto grew = [&] {
        const bool changed = grid.staticEpoch() != epoch;
        epoch = grid.staticEpoch();
        return changed;
    };
    btBroadphaseProxy* wall = add(still, 0);
    EXPECT_TRUE(grew()) << "a static box comes";
    btBroadphaseProxy* walker = add(walking, 5);
    btBroadphaseProxy* zone = add(trigger, 10);
    move(walker, 7);
    move(zone, 12);
    EXPECT_FALSE(grew()) << "moving boxes and triggers come and move";
    move(wall, 0);
    EXPECT_FALSE(grew()) << "a static box given the box it has";
    // The box becomes -0.4 to 0.6, still inside -0.7 to 0.7, so its listing stays. The epoch must
    // grow all the same: anything remembered about the static boxes would otherwise rest on the
    // old position.
    move(wall, 0.1f);
    EXPECT_TRUE(grew()) << "a static box moved within the room it is listed with";
    // Now 0.5 to 1.5, out of its listed room. This is the last change the wall causes: it leaves
    // the static boxes here, and its later move and removal no longer count.
    move(wall, 1);
    EXPECT_TRUE(grew()) << "a static box listed anew (it moves from now on)";
    move(wall, 3);
    EXPECT_FALSE(grew()) << "a box that moved once is a moving one";
    btBroadphaseProxy* other = add(still, 20);
    // Uses up the change made by adding the other box, so that the next check sees the removals
    // alone.
    grew();
    grid.destroyProxy(walker, &dispatcher);
    grid.destroyProxy(wall, &dispatcher);
    EXPECT_FALSE(grew()) << "moving boxes go";
    grid.destroyProxy(other, &dispatcher);
    EXPECT_TRUE(grew()) << "a static box goes";
    grid.destroyProxy(zone, &dispatcher);
}

TEST(PhysicsGridBroadphaseBoundsTest, BroadphaseAabbHoldsEveryProxyThereHasBeen) {
    GridScene scene;
    btBroadphaseProxy* a = scene.Add({btVector3(-5, 0, 2), btVector3(-4, 1, 3)});
    scene.Add({btVector3(10, -3, -12), btVector3(12, 1, -11)});
    scene.Move(a, {btVector3(100, 0, 2), btVector3(101, 7, 3)});
    scene.Remove(a);
    btVector3 lo, hi;
    // The bounds only grow: neither the move nor the removal of a draws them in. The lower x of -5
    // is where a began, the upper x of 101 and y of 7 are where it went, and the other box
    // supplies y -3 and z -12.
    scene.grid.getBroadphaseAabb(lo, hi);
    EXPECT_EQ(lo, btVector3(-5, -3, -12));
    EXPECT_EQ(hi, btVector3(101, 7, 3));
}

// ---- rays ----

struct RayCase {
    std::string name;
    Box box;
    btVector3 from, to;
    bool hit;
};

void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

class BroadphaseLongRayTest : public ::testing::TestWithParam<RayCase> {};

// The ray's early pieces meet cells that list the box without touching it; the box must still
// be found where a later piece does.
TEST_P(BroadphaseLongRayTest, LongRayFindsABoxFarAlongIt) {
    const RayCase& c = GetParam();
    Named scene;
    // Lies beside the ray at z -6 to -5 and is not to be offered. It stretches the bounds of the
    // world back to the ray's start, so the ray has a long way to go inside them before it reaches
    // the box.
    scene.Add("start", {btVector3(-1, 0, -6), btVector3(0, 1, -5)});
    scene.Add("box", c.box);
    EXPECT_EQ(scene.Names(scene.RayTest(c.from, c.to)), c.hit ? "box" : "");
}

// Half a unit up, through the middle of boxes that stand from y 0 to 1.
const btVector3 kRayStart(0, 0.5f, 0);

// The hits take one box for each cell size and one that fits none. On the diagonal the ray is at z
// 100 when x is 200, the centre of its box. The misses differ from a hit on one axis each: z
// starts at 0.75, y ends at 0.25 under a ray at 0.5, and x starts at 60.5 for a ray ending at 60.
INSTANTIATE_TEST_SUITE_P(
    PhysicsGridBroadphase, BroadphaseLongRayTest,
    ::testing::Values(
        RayCase{"fine box", {btVector3(60.5f, 0, -0.5f), btVector3(61.5f, 1, 0.5f)}, kRayStart, btVector3(300, 0.5f, 0), true},
        RayCase{"mid box", {btVector3(43, 0, -1), btVector3(49, 1, 1)}, kRayStart, btVector3(300, 0.5f, 0), true},
        RayCase{"coarse box", {btVector3(70, 0, -2), btVector3(94, 1, 2)}, kRayStart, btVector3(300, 0.5f, 0), true},
        RayCase{"huge box", {btVector3(150, 0, -3), btVector3(250, 1, 3)}, kRayStart, btVector3(300, 0.5f, 0), true},
        RayCase{"box bigger than a coarse cell", {btVector3(100, 0, -150), btVector3(400, 1, 150)}, kRayStart,
                btVector3(300, 0.5f, 0), true},
        RayCase{"fine box on a diagonal", {btVector3(199.5f, 0, 99.5f), btVector3(200.5f, 1, 100.5f)}, kRayStart,
                btVector3(300, 0.5f, 150), true},
        RayCase{"fine box far along negative x and z", {btVector3(-401, 0, -201), btVector3(-399, 1, -199)}, kRayStart,
                btVector3(-500, 0.5f, -250), true},
        RayCase{"box 39000 units away", {btVector3(39000, 0, -1), btVector3(39001, 1, 1)}, kRayStart,
                btVector3(40000, 0.5f, 0), true},
        RayCase{"fine box beside the ray", {btVector3(60.5f, 0, 0.75f), btVector3(61.5f, 1, 1.75f)}, kRayStart,
                btVector3(300, 0.5f, 0), false},
        RayCase{"coarse box under the ray", {btVector3(70, -2, -2), btVector3(94, 0.25f, 2)}, kRayStart,
                btVector3(300, 0.5f, 0), false},
        RayCase{"fine box just past the ray's end", {btVector3(60.5f, 0, -0.5f), btVector3(61.5f, 1, 0.5f)}, kRayStart,
                btVector3(60, 0.5f, 0), false}),
    [](const auto& info) { return Slug(info.param.name); });

struct CastCase {
    std::string name;
    float rayZ;
    btVector3 castMin, castMax;
    bool hit;
};

void PrintTo(const CastCase& c, std::ostream* os) { *os << c.name; }

class BroadphaseCastTest : public ::testing::TestWithParam<CastCase> {};

// A box off to +z of a ray along x, met only by a cast shape reaching it.
TEST_P(BroadphaseCastTest, RayRespectsTheCastShapeExtents) {
    const CastCase& c = GetParam();
    Named scene;
    // Ends at z 0, where most of these rays run, so it may be offered as well. With the other box
    // it makes the world reach from z -1 to 4.
    scene.Add("start", {btVector3(0, 0, -1), btVector3(1, 1, 0)});
    scene.Add("box", {btVector3(20, 0, 3), btVector3(22, 1, 4)});
    const std::string seen =
        scene.Names(scene.RayTest(btVector3(-5, 0.5f, c.rayZ), btVector3(40, 0.5f, c.rayZ), c.castMin, c.castMax));
    // Looks for "box" among the names instead of comparing the whole list, since the start box may
    // rightly be there too.
    EXPECT_EQ(seen.find("box") != std::string::npos, c.hit) << seen;
}

// The shape covers z from rayZ + castMin to rayZ + castMax, and the box lies at 3 to 4. From 0, a
// reach of 3.5 meets it and one of 1 does not. At 6 the ray itself is outside the world, but with
// -2.5 the shape comes down to 3.5 and hits, so the extents must count before a ray is given up as
// outside.
INSTANTIATE_TEST_SUITE_P(
    PhysicsGridBroadphase, BroadphaseCastTest,
    ::testing::Values(CastCase{"a thin ray beside it", 0, btVector3(0, 0, 0), btVector3(0, 0, 0), false},
                      CastCase{"a small shape beside it", 0, btVector3(-1, -1, -1), btVector3(1, 1, 1), false},
                      CastCase{"a shape reaching toward it", 0, btVector3(0, 0, 0), btVector3(0, 0, 3.5f), true},
                      CastCase{"a shape reaching away from it", 0, btVector3(0, 0, -3.5f), btVector3(0, 0, 0), false},
                      CastCase{"a wide shape", 0, btVector3(-3.5f, -0.5f, -3.5f), btVector3(3.5f, 0.5f, 3.5f), true},
                      CastCase{"a shape from beyond the world reaching back in", 6, btVector3(0, 0, -2.5f),
                               btVector3(0, 0, 0), true},
                      CastCase{"a shape beyond the world reaching further out", 6, btVector3(0, 0, 0),
                               btVector3(0, 0, 2.5f), false}),
    [](const auto& info) { return Slug(info.param.name); });

TEST(PhysicsGridBroadphaseRayTest, FindsNothingPastTheWorldsBounds) {
    Named scene;
    // With no proxy yet there are no real bounds to clip the ray against, and the query must
    // simply come back empty.
    EXPECT_EQ(scene.RayTest(btVector3(-50, 0.5f, 0), btVector3(50, 0.5f, 0)).size(), 0u) << "an empty world";
    scene.Add("a", {btVector3(-10, 0, -10), btVector3(-8, 1, -8)});
    scene.Add("c", {btVector3(-1, 0, -1), btVector3(1, 1, 1)});
    scene.Add("b", {btVector3(8, 0, 8), btVector3(10, 1, 10)});
    struct Case {
        btVector3 from, to;
        const char* found;  // in the order offered
    };
    // The boxes reach from -10 to 10 in x and z and up to y 1. The first ray starts beyond them
    // and leads away, the fourth passes above, and the last ends before it gets there. Sorted, the
    // diagonal would read "a b c", so the order along the ray shows.
    for (const Case& c : {Case{btVector3(50, 0.5f, 0), btVector3(100, 0.5f, 0), ""},
                          Case{btVector3(50, 0.5f, 0), btVector3(-50, 0.5f, 0), "c"},
                          Case{btVector3(-50, 0.5f, -50), btVector3(50, 0.5f, 50), "a c b"},
                          Case{btVector3(-50, 5, 0), btVector3(50, 5, 0), ""},
                          Case{btVector3(-50, 0.5f, 0), btVector3(-20, 0.5f, 0), ""}})
        EXPECT_EQ(scene.Names(scene.RayTest(c.from, c.to), false), c.found)
            << "from " << c.from.x() << " to " << c.to.x();
}

TEST(PhysicsGridBroadphaseRayTest, OffersNearerProxiesFirst) {
    Named scene;
    // Added out of order, so that neither the order of adding nor going through one grid after
    // another gives the expected list. The boxes are entered at x 10, 30, 44, 48, 60 and 100, with
    // the mid one between two fine ones.
    scene.Add("huge", {btVector3(100, 0, -3), btVector3(200, 1, 3)});
    scene.Add("fine3", {btVector3(48, 0, -0.5f), btVector3(49, 1, 0.5f)});
    scene.Add("mid", {btVector3(30, 0, -3), btVector3(36, 1, 3)});
    scene.Add("fine2", {btVector3(44, 0, -0.5f), btVector3(45, 1, 0.5f)});
    scene.Add("fine1", {btVector3(10, 0, -0.5f), btVector3(11, 1, 0.5f)});
    scene.Add("coarse", {btVector3(60, 0, -3), btVector3(84, 1, 3)});
    EXPECT_EQ(scene.Names(scene.RayTest(btVector3(0, 0.5f, 0), btVector3(250, 0.5f, 0.5f)), false),
              "fine1 mid fine2 fine3 coarse huge");
    // The same ray turned round must give the reverse, now by the far faces: 200, 84, 49, 45, 36
    // and 11.
    EXPECT_EQ(scene.Names(scene.RayTest(btVector3(250, 0.5f, 0.5f), btVector3(0, 0.5f, 0)), false),
              "huge coarse fine3 fine2 mid fine1");
}

// A ray for some layers passes over the rest, and a callback that shortens the ray as it finds
// hits is not offered the boxes beyond the nearest one.
TEST(PhysicsGridBroadphaseRayTest, LayeredRayOffersItsLayersUpToTheNearestHit) {
    struct StopAtFirst : RayRecorder {
        using RayRecorder::RayRecorder;
        bool process(const btBroadphaseProxy* proxy) override {
            RayRecorder::process(proxy);
            // Right only for a ray that starts at x 0 and runs along +x, where the x of a face
            // equals its distance. The near box gives 17.
            m_lambda_max = proxy->m_aabbMin.x();  // as if it hit the near face
            return true;
        }
    };
    Named scene;
    scene.ClassifyByUserPointer();
    // Bits 3 and 9. The crowd box stands on the ray before the near one, so it would be the first
    // offered if the ray's mask were ignored.
    PairClass ground{1u << 3, 0, true}, crowd{1u << 9, 0, true};
    scene.Add("crowd", Around(5, 0, 1), &crowd);
    scene.Add("near", Around(20, 0, 6), &ground);
    scene.Add("far", Around(60, 0, 6), &ground);
    scene.Add("huge", {btVector3(100, 0, -300), btVector3(400, 1, 300)}, &ground);
    const btVector3 from(0, 0.5f, 0), to(500, 0.5f, 0);
    RayRecorder all(from, to);
    scene.grid.rayTest(from, to, all, 1u << 3);
    EXPECT_EQ(scene.Names(all.seen, false), "near far huge");
    StopAtFirst first(from, to);
    // After the near box the ray is only 17 long, while far begins at 57 and huge at 100. The huge
    // one is too big for a cell, so the shortened length has to hold for those boxes too.
    scene.grid.rayTest(from, to, first, 1u << 3);
    EXPECT_EQ(scene.Names(first.seen, false), "near");
}

// Random rays and cast shapes over a crowd of boxes in the grids: a ray offers exactly the boxes
// its swept shape crosses, each once, by where it enters them (to within a piece of the walk).
TEST(PhysicsGridBroadphaseRayTest, MatchesABruteForceLookOverRandomRays) {
    std::mt19937 rng(77);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    GridScene scene;
    std::map<const btBroadphaseProxy*, Box> boxes;
    for (int i = 0; i < 150; ++i) {
        // Goes through six extents in turn, 25 boxes of each.
        const float extent = std::vector<float>{0.5f, 1.5f, 5, 12, 30, 90}[static_cast<size_t>(i % 6)];
        const float y0 = uniform(-1, 3);
        const Box b = Around(uniform(-60, 60), uniform(-60, 60), extent, y0, y0 + uniform(0.5f, 2));
        boxes[scene.Add(b)] = b;
    }
    // Where the segment from + d·t, t in [0, 1], first lies in b; negative when it never does.
    auto entry = [](const btVector3& from, const btVector3& d, const Box& b) {
        float t0 = 0, t1 = 1;
        for (int i = 0; i < 3; ++i) {
            float a = (b.lo[i] - from[i]) / d[i], c = (b.hi[i] - from[i]) / d[i];
            // Running toward negative, the ray meets the upper face first, so the two are put in
            // order.
            if (a > c) std::swap(a, c);
            t0 = std::max(t0, a);
            t1 = std::min(t1, c);
        }
        // t0 starts at 0, so a ray that begins inside the box enters it at 0, not at a time before
        // its start.
        return t0 <= t1 ? t0 : -1.f;
    };
    for (int r = 0; r < 300; ++r) {
        SCOPED_TRACE("ray " + std::to_string(r));
        const btVector3 from(uniform(-80, 80), uniform(-1, 5), uniform(-80, 80));
        const btVector3 to(uniform(-80, 80), uniform(-1, 5), uniform(-80, 80));
        // One ray in three is thin; the rest carry a shape.
        const float reach = r % 3 == 0 ? 0 : uniform(0, 1.5f);
        // The shape is lopsided on purpose of the check: it reaches only half as far to +z as to
        // -z, so taking castMin for castMax would give other boxes.
        const btVector3 castMin(-reach, -uniform(0, reach), -reach), castMax(reach, uniform(0, reach), reach * 0.5f);
        const btVector3 d = to - from;

        std::multiset<const btBroadphaseProxy*> want, got;
        for (const auto& [p, b] : boxes)
            if (entry(from, d, {b.lo - castMax, b.hi - castMin}) >= 0) want.insert(p);
        const Seen seen = scene.RayTest(from, to, castMin, castMax);
        got.insert(seen.begin(), seen.end());
        ASSERT_EQ(got, want);

        const float flat = std::sqrt(d.x() * d.x() + d.z() * d.z());
        // Two units of walk in x and z as a fraction of the ray, the slack the order is allowed,
        // plus a little for rounding. A ray 100 long in the plane gets about 0.02.
        const float piece = 2 / flat + 1e-4f;
        float last = 0;
        for (const btBroadphaseProxy* p : seen) {
            const Box& b = boxes[p];
            const float t = entry(from, d, {b.lo - castMax, b.hi - castMin});
            ASSERT_GE(t, last - piece) << "offered after a box it enters later";
            // Keeps the latest entry so far, not the previous one, so small steps back cannot add
            // up over a long list.
            last = std::max(last, t);
        }
    }
}

}  // namespace
}  // namespace mega
