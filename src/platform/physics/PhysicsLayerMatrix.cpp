/*
 * Keeps both tables symmetric, so a pair can be asked about from either side, and keeps reporting
 * within collision: each setter adjusts the other table when its own change would break that.
 */
#include "platform/physics/PhysicsLayerMatrix.hpp"

namespace mega {

PhysicsLayerMatrix::PhysicsLayerMatrix() {
    collide_.fill(~0u);
    report_.fill(~0u);
}

void PhysicsLayerMatrix::Set(std::array<uint32_t, kLayers>& m, int a, int b, bool on) {
    a = Index(a);
    b = Index(b);
    if (on) {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
}

void PhysicsLayerMatrix::SetCollision(int a, int b, bool collide) {
    Set(collide_, a, b, collide);
    if (!collide) Set(report_, a, b, false);
}

void PhysicsLayerMatrix::SetReporting(int a, int b, bool report) {
    Set(report_, a, b, report);
    if (report) Set(collide_, a, b, true);
}

uint32_t PhysicsLayerMatrix::MaskOf(const std::array<uint32_t, kLayers>& m, uint32_t bits) {
    uint32_t mask = 0;
    // Clearing the lowest set bit each turn visits only set layers: 0b101 merges rows 0 and 2.
    for (; bits; bits &= bits - 1) mask |= m[__builtin_ctz(bits)];
    return mask;
}

}  // namespace mega
