#pragma once
// Draws a named model (a primitive or one of the procedural models) on its object, scaled by
// `size`, tinted by `color`, with a material (a path under assets/Resources, or one set in code).
// Renderers of the same model and material are drawn together in one instanced call.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Material.hpp"
#include "platform/core/Math.hpp"
#include "platform/geometry/Mesh.hpp"

namespace mega {

struct ProceduralModel;

class MeshRenderer : public Component {
public:
    std::string mesh;             // "box", "Building2", "Monster"... (see ProceduralModels)
    Vector3 size = Vector3::one();  // scale of the model inside the object
    Color color = Color::white();   // tint; white lets a model pick from its palette
    std::string material;         // e.g. "BrontaursMaterial/BrontaurMaterial_Normal"; empty: default
    bool castShadows = true;

    // The material in use; shared with other renderers, so copy it before editing.
    MaterialPtr GetMaterial() const;
    void SetMaterial(MaterialPtr m);
    // One material per submesh (sliced hulls keep their cut face in a slot of its own).
    void SetMaterials(std::vector<MaterialPtr> materials);
    const std::vector<MaterialPtr>& GetMaterials() const;

    // The whole model as one mesh at rest (slicing, fragments); null for an unknown name.
    std::shared_ptr<Mesh> GetMesh() const;
    // Draws `m` instead of the named model (sliced hulls).
    void SetMesh(std::shared_ptr<Mesh> m);
    std::shared_ptr<const ProceduralModel> model() const;
    // The model's box in world space.
    Bounds WorldBounds() const;
    // Model space to world: the object's matrix with `size` applied.
    Matrix4x4 ModelMatrix() const;

    // The tint actually drawn: `color`, or the palette pick when `color` is white.
    Color DrawColor() const;
    static MaterialPtr DefaultMaterial();

    void Awake() override;
    void Reflect(FieldBinder& f) override;
    void Validate(const StageCheck& check) const override;

    // Renderer-side walk state of small walking figures (the renderer updates it).
    struct WalkState {
        Vector3 lastPosition;
        float phase = 0;
        float speed = 0;
        bool primed = false;
    };
    WalkState& walkState() const { return walk_; }

private:
    void Resolve() const;

    mutable std::shared_ptr<const ProceduralModel> model_;
    mutable std::string resolvedName_;
    mutable bool customMesh_ = false;
    mutable std::vector<MaterialPtr> materials_;
    mutable std::string resolvedMaterial_;
    mutable bool materialResolved_ = false;
    mutable WalkState walk_;
    unsigned variant_ = 0;
};

}  // namespace mega
