/*
 * Turns the mesh and material names of a renderer into a shared model and a material list, on
 * demand. The getters go through Resolve, which compares the names with those last loaded, so
 * writing to a field is enough to switch. A mesh or material set in code replaces the loaded one.
 */
#include "platform/geometry/MeshRenderer.hpp"

#include <algorithm>

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Resources.hpp"
#include "platform/core/Transform.hpp"
#include "platform/geometry/ProceduralModels.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(MeshRenderer);

namespace {
// A plain counter without a lock, so Awake has to run on one thread.
unsigned nextVariant = 0;

std::string MaterialPath(std::string path) {
    // "Rocks/Grey.json" becomes "Rocks/Grey"; a bare ".json" is left alone.
    if (path.size() > 5 && path.compare(path.size() - 5, 5, ".json") == 0) path.resize(path.size() - 5);
    return path;
}
}  // namespace

MaterialPtr MeshRenderer::DefaultMaterial() {
    // One object shared by all renderers that fall back to it, so an edit shows on each of them.
    static MaterialPtr material = std::make_shared<Material>("Default");
    return material;
}

void MeshRenderer::Awake() { variant_ = nextVariant++; }

void MeshRenderer::Resolve() const {
    // A custom mesh blocks the lookup by name. While model_ is null, the lookup is repeated on
    // each call.
    if (!customMesh_ && (resolvedName_ != mesh || !model_)) {
        resolvedName_ = mesh;
        model_ = ProceduralModels::Get(mesh);
    }
    // The flag covers the first call with an empty path: both strings are equal then, and
    // materials_ would stay empty, which GetMaterial's front() cannot take. A failed load leaves
    // the default until the path changes.
    if (!materialResolved_ || resolvedMaterial_ != material) {
        materialResolved_ = true;
        resolvedMaterial_ = material;
        MaterialPtr loaded = material.empty() ? nullptr : Resources::LoadMaterial(MaterialPath(material));
        materials_.assign(1, loaded ? loaded : DefaultMaterial());
    }
}

MaterialPtr MeshRenderer::GetMaterial() const {
    Resolve();
    return materials_.front();
}

void MeshRenderer::SetMaterial(MaterialPtr m) {
    // Marks the current path as handled first; otherwise the next getter would load it over `m`. A
    // later change of `material` still replaces `m`.
    Resolve();
    materials_.assign(1, m ? std::move(m) : DefaultMaterial());
}

void MeshRenderer::SetMaterials(std::vector<MaterialPtr> materials) {
    Resolve();
    for (auto& m : materials)
        if (!m) m = DefaultMaterial();
    // Keeps the list from ever being empty.
    if (materials.empty()) materials.push_back(DefaultMaterial());
    materials_ = std::move(materials);
}

const std::vector<MaterialPtr>& MeshRenderer::GetMaterials() const {
    Resolve();
    return materials_;
}

std::shared_ptr<Mesh> MeshRenderer::GetMesh() const {
    Resolve();
    return model_ ? model_->combined : nullptr;
}

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> m) {
    // Tested before the move below empties `m`.
    customMesh_ = m != nullptr;
    model_ = ProceduralModels::FromMesh(std::move(m));
    // With the name forgotten, the next Resolve fetches the named model again.
    if (!customMesh_) resolvedName_.clear();
}

std::shared_ptr<const ProceduralModel> MeshRenderer::model() const {
    Resolve();
    return model_;
}

Matrix4x4 MeshRenderer::ModelMatrix() const {
    const Transform& t = transform();
    return Matrix4x4::TRS(t.position(), t.rotation(), Vector3::Scale(t.lossyScale(), size));
}

Bounds MeshRenderer::WorldBounds() const {
    auto m = GetMesh();
    Bounds local = m ? m->bounds : Bounds{};
    Matrix4x4 world = ModelMatrix();
    // Starts at the transformed centre, so the world origin is not pulled in.
    Bounds out{world.MultiplyPoint3x4(local.center), {}};
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the corner: 5 is max x, min y, max z.
        Vector3 corner{i & 1 ? local.max().x : local.min().x, i & 2 ? local.max().y : local.min().y,
                       i & 4 ? local.max().z : local.min().z};
        out.Encapsulate(world.MultiplyPoint3x4(corner));
    }
    return out;
}

Color MeshRenderer::DrawColor() const {
    Resolve();
    if (color == Color::white() && model_ && !model_->palette.empty()) {
        // A fixed scramble of the creation index, so neighbours rarely match.
        unsigned h = variant_ * 2654435761u;
        // With a palette of four, indices 0, 1 and 2 pick entries 0, 3 and 2.
        return model_->palette[(h >> 16) % model_->palette.size()];
    }
    return color;
}

// The material is loaded at first draw; a broken file is refused with the stage instead.
void MeshRenderer::Validate(const StageCheck& check) const {
    // An empty path is valid and means the default material.
    if (!material.empty() && !Resources::LoadMaterial(MaterialPath(material)))
        check.Fail("material", "material \"" + material + "\": " + Resources::LastError());
}

void MeshRenderer::Reflect(FieldBinder& f) {
    f("mesh", mesh);
    f("size", size);
    f("color", color);
    f("material", material);
    f("castShadows", castShadows);
}

}  // namespace mega
