/*
 * Turns closed loops of 2D points into index triples. Triangulate flattens the loops into one
 * point list, sorts them into outers and holes by the sign of their area, and gives each hole to
 * an outer. A Polygon per outer then splices its holes into a single ring of indices and cuts ears
 * from that ring, so AddHoles has to run before ClipEars. The steps share the point list and one
 * tolerance scaled to the input's extent; no new points are made, which keeps the indices valid
 * for the caller.
 */
#include "platform/geometry/Triangulator.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace mega {
namespace {

struct Pt {
    double x, y;
};

// Twice the signed area of abc, positive when c lies left of a->b: (0,0), (1,0), (0,1) gives 1.
double Orient(Pt a, Pt b, Pt c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }
// Exact comparison is enough to find the repeated ring entries that Splice makes, since both read
// the same stored point.
bool Same(Pt a, Pt b) { return a.x == b.x && a.y == b.y; }
double Dot(Pt a, Pt b, Pt c) { return (b.x - a.x) * (c.x - a.x) + (b.y - a.y) * (c.y - a.y); }

// Zero is on neither side, so edges that merely touch or share an end with a bridge do not count
// as crossing it.
bool Opposite(double a, double b) { return (a > 0 && b < 0) || (a < 0 && b > 0); }

bool ProperCross(Pt a, Pt b, Pt c, Pt d) {
    return Opposite(Orient(a, b, c), Orient(a, b, d)) && Opposite(Orient(c, d, a), Orient(c, d, b));
}

struct Loop {
    std::vector<uint32_t> ids;
    double area2 = 0;
};

// One outer boundary being merged with its holes and cut into ears.
class Polygon {
public:
    // Keeps a reference to pts, which must outlive the polygon; ids is its own copy because
    // bridging rewrites it.
    Polygon(const std::vector<Pt>& pts, double eps, std::vector<uint32_t> ids)
        : pts_(pts), eps_(eps), ids_(std::move(ids)) {}

    // Holes are bridged from their rightmost point, rightmost hole first, as usual.
    void AddHoles(std::vector<const Loop*> holes) {
        auto maxX = [this](const Loop* l) {
            double m = -INFINITY;
            for (uint32_t id : l->ids) m = std::max(m, pts_[id].x);
            return m;
        };
        std::sort(holes.begin(), holes.end(), [&](const Loop* a, const Loop* b) { return maxX(a) > maxX(b); });
        // Holes already bridged are part of ids_, so only those still waiting are passed on as
        // extra obstacles.
        for (size_t i = 0; i < holes.size(); ++i)
            Bridge(*holes[i], std::vector<const Loop*>(holes.begin() + i + 1, holes.end()));
    }

    void ClipEars(std::vector<uint32_t>& out) const;

private:
    Pt At(uint32_t id) const { return pts_[id]; }
    void Bridge(const Loop& hole, const std::vector<const Loop*>& later);
    bool InCone(size_t k, Pt target) const;
    bool Blocked(Pt a, Pt b, const std::vector<const std::vector<uint32_t>*>& loops) const;
    void Splice(size_t k, const Loop& hole, size_t m);
    bool IsEar(const std::vector<uint32_t>& ring, const std::vector<int>& next, const std::vector<int>& prev, int p,
               int i, int q) const;

    const std::vector<Pt>& pts_;
    double eps_;
    // The current ring. After bridging, the same index can occur more than once, with different
    // neighbours each time.
    std::vector<uint32_t> ids_;
};

// Tells whether the segment from ring entry k to b starts out into the interior. At a convex or
// straight corner b must lie strictly between the two edges; at a reflex corner it must just not
// lie in the outside wedge. Working on the entry, not the point, picks the right copy of a
// repeated corner.
bool Polygon::InCone(size_t k, Pt b) const {
    size_t n = ids_.size();
    Pt a = At(ids_[k]), a0 = At(ids_[(k + n - 1) % n]), a1 = At(ids_[(k + 1) % n]);
    if (Orient(a0, a, a1) >= 0) return Orient(a, b, a0) > 0 && Orient(b, a, a1) > 0;
    return !(Orient(a, b, a1) >= 0 && Orient(b, a, a0) >= 0);
}

bool Polygon::Blocked(Pt a, Pt b, const std::vector<const std::vector<uint32_t>*>& loops) const {
    for (const auto* loop : loops) {
        size_t n = loop->size();
        for (size_t i = 0; i < n; ++i) {
            Pt u = At((*loop)[i]), v = At((*loop)[(i + 1) % n]);
            if (ProperCross(a, b, u, v)) return true;
            // A point lying on the bridge would be crossed too.
            bool endpoint = Same(u, a) || Same(u, b);
            // Near-zero area puts u on the bridge's line, and the two positive dot products put it
            // strictly between the ends. Testing u alone is enough, as v is the next edge's u.
            if (!endpoint && std::abs(Orient(a, b, u)) <= eps_ && Dot(a, b, u) > 0 && Dot(b, a, u) > 0) return true;
        }
    }
    return false;
}

void Polygon::Bridge(const Loop& hole, const std::vector<const Loop*>& later) {
    size_t m = 0;
    for (size_t i = 1; i < hole.ids.size(); ++i)
        if (At(hole.ids[i]).x > At(hole.ids[m]).x) m = i;
    Pt target = At(hole.ids[m]);

    std::vector<size_t> order(ids_.size());
    std::iota(order.begin(), order.end(), size_t{0});
    auto dist = [&](size_t k) { return Dot(target, At(ids_[k]), At(ids_[k])); };
    // Nearest candidates come first, by squared distance; the stable sort keeps ring order on
    // ties, so the result is repeatable.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return dist(a) < dist(b); });

    std::vector<const std::vector<uint32_t>*> loops{&ids_, &hole.ids};
    for (const Loop* l : later) loops.push_back(&l->ids);
    for (size_t k : order) {
        Pt p = At(ids_[k]);
        if (Same(p, target) || !InCone(k, target) || Blocked(p, target, loops)) continue;
        Splice(k, hole, m);
        return;
    }
    // Rounding left no clean bridge: take the nearest point so the cap still closes.
    Splice(order.front(), hole, m);
}

// Walks the hole once from m back to m, then returns to k, so the bridge is used in both
// directions. Ring 0 1 2 3 with hole 4 5 6, k = 1 and m = 2 becomes 0 1 6 4 5 6 1 2 3.
void Polygon::Splice(size_t k, const Loop& hole, size_t m) {
    std::vector<uint32_t> merged(ids_.begin(), ids_.begin() + k + 1);
    size_t n = hole.ids.size();
    for (size_t i = 0; i <= n; ++i) merged.push_back(hole.ids[(m + i) % n]);
    merged.push_back(ids_[k]);
    merged.insert(merged.end(), ids_.begin() + k + 1, ids_.end());
    ids_ = std::move(merged);
}

bool Polygon::IsEar(const std::vector<uint32_t>& ring, const std::vector<int>& next, const std::vector<int>& prev,
                    int p, int i, int q) const {
    Pt a = At(ring[p]), b = At(ring[i]), c = At(ring[q]);
    if (Orient(a, b, c) <= eps_) return false;
    const Pt corners[3] = {a, b, c};
    // Visits just the corners still linked, from after q round to p.
    for (int j = next[q]; j != p; j = next[j]) {
        Pt v = At(ring[j]);
        int corner = Same(v, a) ? 0 : Same(v, b) ? 1 : Same(v, c) ? 2 : -1;
        if (corner < 0) {
            // Closed test: a point on the new diagonal would leave a T-junction in the cap.
            if (Orient(a, b, v) >= -eps_ && Orient(b, c, v) >= -eps_ && Orient(c, a, v) >= -eps_) return false;
            continue;
        }
        // A second copy of a corner (the end of a hole's bridge): its own edges must stay out.
        Pt x = corners[corner], y = corners[(corner + 1) % 3], z = corners[(corner + 2) % 3];
        // An edge leaving x strictly between the sides to y and z would run into the triangle. One
        // along a side is allowed, as the bridge's own edges lie there.
        for (Pt d : {At(ring[prev[j]]), At(ring[next[j]])})
            if (!Same(d, x) && Orient(x, y, d) > eps_ && Orient(x, d, z) > eps_) return false;
    }
    return true;
}

void Polygon::ClipEars(std::vector<uint32_t>& out) const {
    const std::vector<uint32_t>& ring = ids_;
    int n = static_cast<int>(ring.size());
    if (n < 3) return;
    std::vector<int> prev(n), next(n);
    for (int i = 0; i < n; ++i) {
        prev[i] = (i + n - 1) % n;
        next[i] = (i + 1) % n;
    }
    int remaining = n;
    // Returns the previous corner because its angle has just changed and it may now be an ear.
    auto unlink = [&](int i) {
        next[prev[i]] = next[i];
        prev[next[i]] = prev[i];
        --remaining;
        return prev[i];
    };
    auto emit = [&](int i) {
        out.insert(out.end(), {ring[prev[i]], ring[i], ring[next[i]]});
        return unlink(i);
    };
    int i = 0, misses = 0;
    while (remaining > 3) {
        int p = prev[i], q = next[i];
        // The two copies of a bridge can meet once everything between them is clipped: a spike
        // or a repeated point has no area and its edges cancel, so it goes without a triangle.
        if (Same(At(ring[i]), At(ring[q])) || Same(At(ring[p]), At(ring[q]))) {
            i = unlink(i);
            misses = 0;
            continue;
        }
        if (IsEar(ring, next, prev, p, i, q)) {
            i = emit(i);
            misses = 0;
            continue;
        }
        i = q;
        // Counts failures in a row; only a full lap without any change to the ring reaches the
        // fallback below.
        if (++misses < remaining) continue;
        // No clean ear left (rounding): cut the most convex corner so the loop still closes.
        int best = i;
        double bestTurn = -INFINITY;
        for (int j = 0, k = i; j < remaining; ++j, k = next[k]) {
            double turn = Orient(At(ring[prev[k]]), At(ring[k]), At(ring[next[k]]));
            if (turn > bestTurn) {
                bestTurn = turn;
                best = k;
            }
        }
        i = emit(best);
        misses = 0;
    }
    // The last three corners need no ear test. The nine-entry ring from the Splice example gives
    // at most 9 - 2 = 7 triangles, this one included.
    emit(i);
}

// Even-odd test with a ray towards +x. The half-open comparison on y counts a shared vertex once
// and skips level edges, so the division never meets a zero height.
bool Inside(const std::vector<Pt>& pts, const std::vector<uint32_t>& ids, Pt p) {
    bool inside = false;
    for (size_t i = 0, j = ids.size() - 1; i < ids.size(); j = i++) {
        Pt a = pts[ids[i]], b = pts[ids[j]];
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
    }
    return inside;
}

// The smallest outer boundary holding most of the hole's points, or -1.
int OwnerOf(const std::vector<Pt>& pts, const std::vector<Loop>& outers, const Loop& hole) {
    int best = -1;
    for (size_t o = 0; o < outers.size(); ++o) {
        size_t in = 0;
        for (uint32_t id : hole.ids) in += Inside(pts, outers[o].ids, pts[id]) ? 1 : 0;
        // More than half is required: 2 of 4 points is not enough, 3 of 4 is.
        if (2 * in <= hole.ids.size()) continue;
        if (best < 0 || outers[o].area2 < outers[best].area2) best = static_cast<int>(o);
    }
    return best;
}

// Squared because it is compared with areas: coordinates spanning 0 to 10 give 100 * 1e-10 = 1e-8.
// The floor keeps it above zero when the points coincide.
double Tolerance(const std::vector<Pt>& pts) {
    double lo = INFINITY, hi = -INFINITY;
    for (Pt p : pts) {
        lo = std::min({lo, p.x, p.y});
        hi = std::max({hi, p.x, p.y});
    }
    double scale = pts.empty() ? 1.0 : std::max(hi - lo, 1e-12);
    return scale * scale * 1e-10;
}

}  // namespace

// Shoelace sum, with j trailing i so the closing edge is included. The unit square gives 2, an
// empty loop 0.
double Triangulator::SignedArea2(const std::vector<Vector2>& loop) {
    double a = 0;
    for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++)
        a += static_cast<double>(loop[j].x) * loop[i].y - static_cast<double>(loop[i].x) * loop[j].y;
    return a;
}

std::vector<uint32_t> Triangulator::Triangulate(const std::vector<std::vector<Vector2>>& loops) {
    std::vector<Pt> pts;
    std::vector<Loop> all;
    for (const auto& loop : loops) {
        Loop l;
        for (Vector2 v : loop) {
            // Points of loops that are later skipped are numbered too, or the indices would no
            // longer match the caller's list.
            l.ids.push_back(static_cast<uint32_t>(pts.size()));
            pts.push_back({v.x, v.y});
        }
        // Shorter loops keep area 0 and so land in neither list below.
        if (loop.size() >= 3) l.area2 = SignedArea2(loop);
        all.push_back(std::move(l));
    }
    double eps = Tolerance(pts);
    std::vector<Loop> outers, holes;
    for (Loop& l : all) {
        if (l.area2 > eps) outers.push_back(std::move(l));
        else if (l.area2 < -eps) holes.push_back(std::move(l));
    }
    // Holds pointers into holes, which must not grow from here on. A hole with no owner is
    // dropped.
    std::vector<std::vector<const Loop*>> holesOf(outers.size());
    for (const Loop& h : holes) {
        int owner = OwnerOf(pts, outers, h);
        if (owner >= 0) holesOf[owner].push_back(&h);
    }
    std::vector<uint32_t> out;
    for (size_t o = 0; o < outers.size(); ++o) {
        Polygon polygon(pts, eps, outers[o].ids);
        polygon.AddHoles(holesOf[o]);
        polygon.ClipEars(out);
    }
    return out;
}

}  // namespace mega
