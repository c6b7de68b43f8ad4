#pragma once
// Cuts every piece of a building at once: each piece's upper hull jumps off and vanishes, its
// lower hull takes the piece's place, so the building gets shorter with every call until the
// plane no longer crosses it. Nothing in the match calls it; a stage event or a debug key does
// (SliceBuilding, SetBuildingParts and SetMaterialColor are the entry points).
// The component owns its pieces: it destroys them when they are replaced, when a new set is
// given, and, for the flying ones, when their jump ends.
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"
#include "world/SliceDestruction.hpp"

namespace mega {

class BuildingDestruction : public SliceDestruction {
public:
    std::vector<Ref<GameObject>> _buildingParts;  // the standing pieces
    std::vector<Ref<GameObject>> upperParts;      // upper hulls still in flight

    // Destroys the standing and flying pieces, then takes the given list.
    void SetBuildingParts(std::vector<Ref<GameObject>> buildingParts);
    // The main colour of every material of every piece (each piece gets its own copies, so the
    // stage's shared materials keep their colour).
    void SetMaterialColor(Color newColor);
    // One cut of every piece, in order; stops at the first piece the plane misses.
    void SliceBuilding();

    void OnDestroy() override;
    void Reflect(FieldBinder& f) override;

    static constexpr float kDestructionRange = 4;
    static constexpr float kJumpHeight = 5;
    static constexpr float kJumpDuration = 1;

private:
    void LaunchUpperPart(const Ref<GameObject>& upper, Vector3 end);
    void RemoveUpperPart(const Ref<GameObject>& upper);
};

}  // namespace mega
