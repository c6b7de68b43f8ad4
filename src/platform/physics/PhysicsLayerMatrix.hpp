#pragma once
// Which of the 32 layers meet: a pair may collide (bodies stop each other, controllers slide) and,
// on top of that, report contacts and trigger entries. Pairs that only collide cost nothing per
// step between static and moved colliders: the broadphase never pairs them.
#include <array>
#include <cstdint>

namespace mega {

class PhysicsLayerMatrix {
public:
    static constexpr int kLayers = 32;

    PhysicsLayerMatrix();

    // Turning collision off also turns reporting off.
    void SetCollision(int a, int b, bool collide);
    // Turning reporting on also turns collision on.
    void SetReporting(int a, int b, bool report);

    bool Collides(int a, int b) const { return (collide_[Index(a)] >> Index(b)) & 1u; }
    bool Reports(int a, int b) const { return (report_[Index(a)] >> Index(b)) & 1u; }
    // Layers that any layer of `bits` collides / reports with, as bits.
    uint32_t CollisionMaskOf(uint32_t bits) const { return MaskOf(collide_, bits); }
    uint32_t ReportMaskOf(uint32_t bits) const { return MaskOf(report_, bits); }
    // Any layer of `bitsA` against any layer of `bitsB` (bodies made of several layers).
    bool CollidesAny(uint32_t bitsA, uint32_t bitsB) const { return (MaskOf(collide_, bitsA) & bitsB) != 0; }
    bool ReportsAny(uint32_t bitsA, uint32_t bitsB) const { return (MaskOf(report_, bitsA) & bitsB) != 0; }

private:
    static int Index(int layer) { return layer & (kLayers - 1); }
    static uint32_t MaskOf(const std::array<uint32_t, kLayers>& m, uint32_t bits);
    static void Set(std::array<uint32_t, kLayers>& m, int a, int b, bool on);

    std::array<uint32_t, kLayers> collide_;
    std::array<uint32_t, kLayers> report_;
};

}  // namespace mega
