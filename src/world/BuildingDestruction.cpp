/*
 * Shortens a building by cutting its pieces and tracking the halves in two lists. SliceBuilding
 * replaces each piece in _buildingParts with its lower hull and puts the upper hull in upperParts,
 * where it stays until the jump's completion callback removes and destroys it. Recolouring and
 * replacing the building cover both lists, so hulls in flight are included.
 */
#include "world/BuildingDestruction.hpp"

#include <algorithm>

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Transform.hpp"
#include "platform/geometry/MeshRenderer.hpp"
#include "platform/tween/TransformTweens.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(BuildingDestruction);

namespace {

void DestroyAll(Scene& scene, std::vector<Ref<GameObject>>& parts) {
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        if (it->Exists()) scene.Destroy(**it);
    parts.clear();
}

// The copies are gathered in slot order and set together. A piece that is gone or has no renderer
// is skipped.
void Recolor(const Ref<GameObject>& piece, Color color) {
    if (!piece.Exists()) return;
    auto* renderer = piece->GetComponent<MeshRenderer>();
    if (!renderer) return;
    std::vector<MaterialPtr> materials;
    for (const MaterialPtr& shared : renderer->GetMaterials()) {
        materials.push_back(Material::Copy(*shared));
        materials.back()->color = color;
    }
    renderer->SetMaterials(std::move(materials));
}

}  // namespace

void BuildingDestruction::SetBuildingParts(std::vector<Ref<GameObject>> buildingParts) {
    DestroyAll(scene(), _buildingParts);
    DestroyAll(scene(), upperParts);
    _buildingParts = std::move(buildingParts);
}

void BuildingDestruction::SetMaterialColor(Color newColor) {
    for (auto it = _buildingParts.rbegin(); it != _buildingParts.rend(); ++it) Recolor(*it, newColor);
    for (auto it = upperParts.rbegin(); it != upperParts.rend(); ++it) Recolor(*it, newColor);
}

void BuildingDestruction::SliceBuilding() {
    if (!_planeForSlice.Exists()) return;
    Transform& plane = _planeForSlice->transform();
    // The loop works on a copy because it erases from and appends to _buildingParts. Walking the
    // live list would invalidate the iteration and could cut the fresh lower hulls again.
    const std::vector<Ref<GameObject>> pieces = _buildingParts;
    for (const Ref<GameObject>& piece : pieces) {
        if (!piece.Exists()) return;  // a piece destroyed elsewhere cannot be cut: stop as for a miss
        Transform& at = piece->transform();
        // The plane takes over the piece's position and rotation, so each piece is cut through its
        // own origin and along its own axes.
        plane.SetPositionAndRotation(at.position(), at.rotation());
        _objectToSlice = piece;
        std::optional<Hulls> hulls = SliceObject(kDestructionRange, &transform(), piece.get(), _slicedMaterial,
                                                 _planeForSlice.get());
        // Pieces cut before the miss stay cut, and the later ones are left whole.
        if (!hulls) return;
        auto& [upper, lower] = *hulls;
        upperParts.push_back(upper);
        // For an upright piece at height 10 the jump ends at 10 + 2 - 5 = 7, three units below its
        // start.
        LaunchUpperPart(upper, at.position() + plane.up() * 2.f + Vector3{0, -5, 0});
        if (auto it = std::find(_buildingParts.begin(), _buildingParts.end(), piece); it != _buildingParts.end())
            _buildingParts.erase(it);
        scene().Destroy(*piece);
        // Appending keeps the order over a full pass: A, B, C becomes B, C, A', then C, A', B',
        // then A', B', C'. After a miss at B the list is B, C, A', so the next call starts with B.
        _buildingParts.push_back(lower);
    }
}

void BuildingDestruction::LaunchUpperPart(const Ref<GameObject>& upper, Vector3 end) {
    // The callback runs a second later, when this component or the hull may be gone, so it holds
    // references it can test instead of a plain this.
    Ref<BuildingDestruction> self(this);
    DOJump(upper->transform(), end, kJumpHeight, 1, kJumpDuration).OnComplete([self, upper] {
        if (upper.Exists()) DOKill(upper->transform());
        if (self.Exists()) self->RemoveUpperPart(upper);
        if (upper.Exists()) upper->scene().Destroy(*upper);
    });
}

void BuildingDestruction::RemoveUpperPart(const Ref<GameObject>& upper) {
    auto it = std::find(upperParts.begin(), upperParts.end(), upper);
    if (it != upperParts.end()) upperParts.erase(it);
}

// Standing pieces need no kill, since the jumps are started on upper hulls.
void BuildingDestruction::OnDestroy() {
    // A piece and its transform share one tween key, so one kill stops both kinds of tween.
    for (const Ref<GameObject>& piece : upperParts)
        if (!piece.IsNull()) DOKill(piece->transform());
}

void BuildingDestruction::Reflect(FieldBinder& f) {
    SliceDestruction::Reflect(f);
    f("_buildingParts", _buildingParts);
    f("upperParts", upperParts);
}

}  // namespace mega
