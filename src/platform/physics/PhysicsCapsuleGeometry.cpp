#include "platform/physics/PhysicsCapsuleGeometry.hpp"

#include <algorithm>
#include <limits>
#include <utility>

namespace mega {
namespace {

// Squared distance from p to the box [-half, half], and the nearest box point.
btScalar BoxDistance2(const btVector3& p, const btVector3& half, btVector3& onBox) {
    onBox.setValue(std::clamp(p.x(), -half.x(), half.x()), std::clamp(p.y(), -half.y(), half.y()),
                   std::clamp(p.z(), -half.z(), half.z()));
    return (p - onBox).length2();
}

// Bullet's convex cast: close enough, and its iteration limit.
constexpr btScalar kCastTolerance = btScalar(0.001);
constexpr int kCastIterations = 64;

}  // namespace

// The squared distance along the segment is convex and, between the points where the segment
// crosses a face plane of the box, a plain quadratic: minimise each piece exactly.
SegmentBoxClosest ClosestSegmentBox(const btVector3& a, const btVector3& b, const btVector3& half) {
    const btVector3 d = b - a;
    btScalar cuts[8];
    int count = 0;
    cuts[count++] = 0;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        for (btScalar face : {-half[i], half[i]}) {
            btScalar t = (face - a[i]) / d[i];
            if (t > 0 && t < 1) cuts[count++] = t;
        }
    }
    cuts[count++] = 1;
    for (int i = 1; i < count; ++i)  // at most eight: insertion sort
        for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);

    SegmentBoxClosest best;
    best.distance2 = std::numeric_limits<btScalar>::max();
    auto consider = [&](btScalar t) {
        btVector3 p = a + d * t, q;
        btScalar d2 = BoxDistance2(p, half, q);
        if (d2 < best.distance2) best = {p, q, d2};
    };
    consider(0);
    for (int k = 0; k + 1 < count; ++k) {
        const btScalar t0 = cuts[k], t1 = cuts[k + 1];
        if (t1 <= t0) continue;
        const btScalar mid = (t0 + t1) * btScalar(0.5);
        // On this piece each axis is either inside its slab or beyond one fixed face.
        btScalar qa = 0, qb = 0;
        for (int i = 0; i < 3; ++i) {
            const btScalar p = a[i] + d[i] * mid;
            if (p >= -half[i] && p <= half[i]) continue;
            const btScalar offset = a[i] - (p > half[i] ? half[i] : -half[i]);
            qa += d[i] * d[i];
            qb += 2 * offset * d[i];
        }
        if (qa > 0) consider(std::clamp(-qb / (2 * qa), t0, t1));
        consider(t1);
    }
    return best;
}

bool AxisSegmentPenetration(const btVector3& a, const btVector3& b, const btVector3& half, btVector3& normal,
                            btScalar& push) {
    constexpr btScalar kAlong = btScalar(1e-5);
    const btVector3 d = b - a;
    int across = 0;  // axes the segment does not run along
    for (int i = 0; i < 3; ++i) across += btFabs(d[i]) > kAlong;
    if (across > 1) return false;
    push = std::numeric_limits<btScalar>::max();
    for (int i = 0; i < 3; ++i) {
        const btScalar lo = std::min(a[i], b[i]), hi = std::max(a[i], b[i]);
        const btScalar up = half[i] - lo, down = hi + half[i];  // out through the + and - faces
        if (up < push) {
            push = up;
            normal.setValue(0, 0, 0);
            normal[i] = 1;
        }
        if (down < push) {
            push = down;
            normal.setValue(0, 0, 0);
            normal[i] = -1;
        }
    }
    return push >= 0;
}

void CapsuleSegmentIn(const btCapsuleShape& capsule, const btTransform& capsuleT, const btTransform& boxT,
                      btVector3& a, btVector3& b) {
    btVector3 axis(0, 0, 0);
    axis[capsule.getUpAxis()] = capsule.getHalfHeight();
    a = boxT.invXform(capsuleT(axis));
    b = boxT.invXform(capsuleT(-axis));
}

namespace {

// Bullet's convex cast by conservative advancement: step by the gap over the approach speed
// along the normal until within the tolerance. `measure(at, gap, normal)` gives the gap and the
// other shape's normal (toward the moving one) with the move done up to `at`; false: unsure.
template <class Measure>
CapsuleCast Advance(const btVector3& move, Measure measure, btScalar& fraction, btVector3& normal) {
    if (move.length2() == 0) return CapsuleCast::Miss;
    btScalar lambda = 0, lastLambda = 0, gap = 0;
    btVector3 n;
    if (!measure(btScalar(0), gap, n)) return CapsuleCast::Unsure;
    // Moving away from (or along) it never hits it, even from inside its margin.
    if (-move.dot(n) <= SIMD_EPSILON) return CapsuleCast::Miss;
    for (int iteration = 0; gap > kCastTolerance; ++iteration) {
        const btScalar approach = -move.dot(n);
        if (approach <= SIMD_EPSILON) return CapsuleCast::Miss;
        lambda += gap / approach;
        if (lambda > 1 || lambda < 0 || lambda <= lastLambda) return CapsuleCast::Miss;
        lastLambda = lambda;
        if (!measure(lambda, gap, n)) return CapsuleCast::Unsure;
        if (iteration >= kCastIterations) return CapsuleCast::Miss;
    }
    fraction = lambda;
    normal = n;
    return CapsuleCast::Hit;
}

void SegmentOf(const btCapsuleShape& capsule, const btTransform& t, btVector3& a, btVector3& b) {
    btVector3 axis(0, 0, 0);
    axis[capsule.getUpAxis()] = capsule.getHalfHeight();
    a = t(axis);
    b = t(-axis);
}

}  // namespace

// Ericson's clamped closest points; parallel segments (upright capsules) get one of the pairs
// at the shortest distance.
SegmentSegmentClosest ClosestSegmentSegment(const btVector3& a0, const btVector3& a1, const btVector3& b0,
                                            const btVector3& b1) {
    constexpr btScalar kTiny = btScalar(1e-12);
    const btVector3 d1 = a1 - a0, d2 = b1 - b0, r = a0 - b0;
    const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    btScalar s = 0, t = 0;
    if (a <= kTiny && e <= kTiny) {
        s = t = 0;
    } else if (a <= kTiny) {
        t = std::clamp(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2), denom = a * e - b * b;
            s = denom > kTiny * a * e ? std::clamp((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    SegmentSegmentClosest out;
    out.onA = a0 + d1 * s;
    out.onB = b0 + d2 * t;
    out.distance2 = (out.onA - out.onB).length2();
    return out;
}

CapsuleCast CastCapsuleBox(const btCapsuleShape& capsule, const btTransform& from, const btVector3& delta,
                           const btBoxShape& box, const btTransform& boxT, btScalar& fraction, btVector3& normal) {
    btVector3 a, b;
    CapsuleSegmentIn(capsule, from, boxT, a, b);
    const btVector3 move = delta * boxT.getBasis();  // into the box's frame
    const btVector3 half = box.getHalfExtentsWithoutMargin();
    const btScalar margins = capsule.getMargin() + box.getMargin();
    auto measure = [&](btScalar at, btScalar& gap, btVector3& n) {
        SegmentBoxClosest c = ClosestSegmentBox(a + move * at, b + move * at, half);
        if (c.distance2 >= kCapsuleTouchingCores * kCapsuleTouchingCores) {
            const btScalar core = btSqrt(c.distance2);
            n = (c.onSegment - c.onBox) / core;
            gap = core - margins;
            return true;
        }
        // Sunk in: the way out, as the penetration solver finds it for an upright walker.
        btScalar push = 0;
        if (!AxisSegmentPenetration(a + move * at, b + move * at, half, n, push)) return false;
        gap = -push - margins;
        return true;
    };
    CapsuleCast cast = Advance(move, measure, fraction, normal);
    if (cast == CapsuleCast::Hit) normal = boxT.getBasis() * normal;
    return cast;
}

CapsuleCast CastCapsuleCapsule(const btCapsuleShape& capsule, const btTransform& from, const btVector3& delta,
                               const btCapsuleShape& other, const btTransform& otherT, btScalar& fraction,
                               btVector3& normal) {
    btVector3 a0, a1, b0, b1;
    SegmentOf(capsule, from, a0, a1);
    SegmentOf(other, otherT, b0, b1);
    const btScalar margins = capsule.getMargin() + other.getMargin();
    auto measure = [&](btScalar at, btScalar& gap, btVector3& n) {
        SegmentSegmentClosest c = ClosestSegmentSegment(a0 + delta * at, a1 + delta * at, b0, b1);
        if (c.distance2 < kCapsuleTouchingCores * kCapsuleTouchingCores) return false;
        const btScalar core = btSqrt(c.distance2);
        n = (c.onA - c.onB) / core;
        gap = core - margins;
        return true;
    };
    return Advance(delta, measure, fraction, normal);
}

}  // namespace mega
