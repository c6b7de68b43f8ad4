#pragma once
// Every named low-poly model of the game, built from MeshFactory pieces at first use and cached.
// A model is one or more parts: static models bake everything that does not move into part 0;
// moving bits (rotors) are extra parts that spin; the monster's parts are bones that the skinned
// renderer poses. Vertex colour conventions the shaders rely on:
//   alpha 1 = takes the renderer's tint, alpha 0 = keeps its own colour (windows, eyes, wheels);
//   uv.x < 0 = ignores the material's texture (only the monster's skin parts carry real uvs).
// Models stand on y = 0, centred on x and z, facing +z.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/geometry/Mesh.hpp"

namespace mega {

struct ModelPart {
    std::string name;
    std::shared_ptr<Mesh> mesh;  // in model space (already placed)
    Vector3 pivot;               // joint or spin centre, model space
    Vector3 spinAxis;            // non-zero: the part spins about this axis through the pivot
    float spinSpeed = 0;         // degrees per second
    int parent = -1;             // skinned models: the bone this one hangs from
};

struct ProceduralModel {
    std::string name;
    std::vector<ModelPart> parts;
    std::shared_ptr<Mesh> combined;   // every part at rest in one mesh: slicing, fragments, bounds
    std::vector<float> boneOfVertex;  // skinned models: the part index of each combined vertex
    bool skinned = false;
    bool walker = false;              // small walking figures waddle while they move
    std::vector<Color> palette;       // tints picked per object when the renderer's colour is white
};

class ProceduralModels {
public:
    // Null for an unknown name. Primitives ("box", "cylinder", "sphere", "capsule", "plane",
    // "cone", "quad") are unit sized: 1 across and 1 high (capsule 2 high).
    static std::shared_ptr<const ProceduralModel> Get(const std::string& name);
    static bool Has(const std::string& name);
    static std::vector<std::string> Names();
    // A single-part model around a mesh made elsewhere (sliced hulls, fragments).
    static std::shared_ptr<const ProceduralModel> FromMesh(std::shared_ptr<Mesh> mesh);

    // Bone names of the monster, in part order.
    enum MonsterBone { kBody, kHead, kTail, kArmL, kArmR, kLegL, kLegR, kMonsterBones };
};

}  // namespace mega
