#include "platform/geometry/Triangulator.hpp"

#include <gtest/gtest.h>

#include <map>

namespace mega {
namespace {

using Loops = std::vector<std::vector<Vector2>>;

struct PolygonCase {
    const char* name;
    Loops loops;  // outer boundaries counter-clockwise, holes clockwise
};

void PrintTo(const PolygonCase& c, std::ostream* os) { *os << c.name; }

std::vector<Vector2> Reversed(std::vector<Vector2> loop) { return {loop.rbegin(), loop.rend()}; }

std::vector<Vector2> Square(float x, float y, float size) {
    return {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
}

// A comb: teeth pointing up from a spine, the classic trap for ear clipping without an inside test.
std::vector<Vector2> Comb(int teeth) {
    std::vector<Vector2> loop{{0, 0}, {2.f * teeth - 1, 0}};
    for (int t = teeth - 1; t >= 0; --t) {
        float x = 2.f * t;
        loop.insert(loop.end(), {{x + 1, 3}, {x, 3}});
        if (t > 0) loop.insert(loop.end(), {{x, 1}, {x - 1, 1}});
    }
    return loop;
}

std::vector<PolygonCase> Cases() {
    return {
        {"Triangle", {{{0, 0}, {1, 0}, {0, 1}}}},
        {"SquareWithPointsOnItsSides", {{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}}},
        {"L", {{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {0, 2}}}},
        {"U", {{{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}}},
        {"Comb", {Comb(5)}},
        {"Star", {{{0, -3}, {1, -1}, {3, 0}, {1, 1}, {0, 3}, {-1, 1}, {-3, 0}, {-1, -1}}}},
        {"Frame", {Square(-2, -2, 4), Reversed(Square(-1, -1, 2))}},
        {"TwoHolesSideBySide", {Square(0, 0, 6), Reversed(Square(1, 1, 1)), Reversed(Square(4, 1, 1))}},
        // The right hole sits straight across from the left one: its bridge must go around it.
        {"HoleBehindAHole", {Square(0, 0, 9), Reversed(Square(1, 4, 1)), Reversed(Square(4, 4, 1)),
                             Reversed(Square(7, 3.5f, 1))}},
        {"HoleWithPointsOnItsSides", {Square(0, 0, 4), Reversed({{1, 1}, {2, 1}, {3, 1}, {3, 3}, {1, 3}})}},
        {"IslandInAHole", {Square(0, 0, 10), Reversed(Square(2, 2, 6)), Square(4, 4, 2)}},
        {"TwoSeparateOutlines", {Square(0, 0, 1), Square(3, 0, 1)}},
    };
}

double Area2(Vector2 a, Vector2 b, Vector2 c) {
    return static_cast<double>(b.x - a.x) * (c.y - a.y) - static_cast<double>(b.y - a.y) * (c.x - a.x);
}

class TriangulatorCase : public ::testing::TestWithParam<PolygonCase> {};

// A proper triangulation of the region: every triangle counter-clockwise, areas adding up to the
// region's, each outline edge used once in its own direction and every inner edge once each way
// (no gaps, no overlaps, no T-junctions: what a watertight cap needs).
TEST_P(TriangulatorCase, CoversTheRegionExactlyOnce) {
    const Loops& loops = GetParam().loops;
    std::vector<Vector2> points;
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    double region = 0;
    for (const auto& loop : loops) {
        uint32_t first = static_cast<uint32_t>(points.size()), n = static_cast<uint32_t>(loop.size());
        points.insert(points.end(), loop.begin(), loop.end());
        for (uint32_t i = 0; i < n; ++i) ++edges[{first + (i + 1) % n, first + i}];  // outlines, reversed
        region += Triangulator::SignedArea2(loop);
    }
    std::vector<uint32_t> tris = Triangulator::Triangulate(loops);
    ASSERT_EQ(tris.size() % 3, 0u);
    double covered = 0;
    for (size_t i = 0; i < tris.size(); i += 3) {
        double a = Area2(points[tris[i]], points[tris[i + 1]], points[tris[i + 2]]);
        EXPECT_GT(a, 0) << "triangle " << i / 3 << " is not counter-clockwise";
        covered += a;
        for (int k = 0; k < 3; ++k) ++edges[{tris[i + k], tris[i + (k + 1) % 3]}];
    }
    EXPECT_NEAR(covered, region, 1e-6 * region);
    // With the outlines added reversed, every edge must now pair with its twin.
    for (const auto& [edge, count] : edges) {
        auto twin = edges.find({edge.second, edge.first});
        EXPECT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second;
        EXPECT_TRUE(twin != edges.end() && twin->second == 1) << "edge " << edge.first << "-" << edge.second;
    }
}

INSTANTIATE_TEST_SUITE_P(Polygons, TriangulatorCase, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Triangulator, SkipsLoopsWithoutArea) {
    EXPECT_TRUE(Triangulator::Triangulate({}).empty());
    EXPECT_TRUE(Triangulator::Triangulate({{{0, 0}, {1, 1}}}).empty());
    EXPECT_TRUE(Triangulator::Triangulate({{{0, 0}, {1, 1}, {2, 2}}}).empty()) << "all on one line";
    // A degenerate loop next to a real one leaves the real one whole.
    std::vector<uint32_t> tris = Triangulator::Triangulate({{{0, 0}, {1, 0}}, Square(0, 0, 1)});
    EXPECT_EQ(tris.size(), 6u);
    for (uint32_t id : tris) EXPECT_GE(id, 2u);
}

}  // namespace
}  // namespace mega
