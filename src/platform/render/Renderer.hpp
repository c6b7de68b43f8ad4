#pragma once
// Draws a scene through a camera with OpenGL 3.3: opaque instances batched by mesh and material
// (one instanced call per batch), the monsters skinned one call each, a sun with a shadow map,
// hemispheric ambient light and distance fog, transparent instances back to front, then the
// particle systems as one instanced call of camera-facing quads. Needs a current GL context.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/render/GpuMesh.hpp"
#include "platform/render/RenderQueue.hpp"
#include "platform/render/RendererMonsterPose.hpp"
#include "platform/render/ShaderProgram.hpp"

namespace mega {

class Scene;
class Camera;
class Texture;
class MeshRenderer;

struct RenderStats {
    int drawCalls = 0;
    long triangles = 0;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool Init(std::string* error);
    // Renders into the bound framebuffer of `size` pixels. Without a camera only the sky shows.
    void Render(Scene& scene, Camera* camera, Vector2 size);
    const RenderStats& stats() const { return stats_; }
    // Drops the GPU copies of meshes and textures no longer used (stage switches).
    void ReleaseUnused();
    // The GL texture for an image (uploaded on first use and after it changes).
    unsigned TextureId(const std::shared_ptr<Texture>& texture);

private:
    struct SkinnedDraw {
        RenderInstance instance;
        RendererMonsterPose::Bones bones;
    };
    struct MeshEntry {
        std::weak_ptr<const Mesh> source;
        std::unique_ptr<GpuMesh> gpu;
        long lastFrame = 0;
    };
    struct TextureEntry {
        std::weak_ptr<Texture> source;
        unsigned id = 0;
        uint64_t revision = 0;
        long lastFrame = 0;
    };

    struct Planes {
        float p[6][4] = {};
        void From(const Matrix4x4& viewProj);
        bool Touches(Vector3 center, float radius) const;
    };

    void Collect(Scene& scene, const Camera& camera);
    void AddRenderer(MeshRenderer& renderer, Vector3 cameraPosition);
    void AddInstance(const std::shared_ptr<Mesh>& mesh, const MeshRenderer& r, const Matrix4x4& model, Color tint,
                     Vector3 cameraPosition, const RendererMonsterPose::Bones* bones = nullptr,
                     const std::vector<float>* boneOfVertex = nullptr);
    GpuMesh* Gpu(const Mesh* mesh);
    // A see-through copy of an opaque material, for surfaces the camera is inside of.
    const Material* Faded(const Material* material);
    void UploadInstances();
    void ShadowPass();
    void MainPass(const Camera& camera, Vector2 size);
    void DrawBatches(const std::vector<RenderBatch>& batches, uint32_t base);
    void DrawSkinned(ShaderProgram& program, bool withMaterials);
    void DrawParticles(Scene& scene, const Camera& camera);
    void BindMaterial(const Material* material);
    void SetupLight(const Camera& camera);

    ShaderProgram lit_, shadow_, particles_;
    unsigned instanceBuffer_ = 0, particleVao_ = 0, particleBuffer_ = 0;
    unsigned shadowFbo_ = 0, shadowMap_ = 0, whiteTexture_ = 0;
    int shadowSize_ = 2048;
    RenderQueue queue_;
    std::vector<SkinnedDraw> skinned_;
    std::vector<float> instanceData_;
    std::unordered_map<const Mesh*, MeshEntry> meshes_;
    std::unordered_map<const Mesh*, std::shared_ptr<Mesh>> frameMeshes_;  // keeps this frame's meshes alive
    std::unordered_map<const Mesh*, const std::vector<float>*> bonesOf_;
    std::unordered_map<const Texture*, TextureEntry> textures_;
    std::unordered_map<const Material*, std::pair<std::weak_ptr<const Material>, std::shared_ptr<Material>>> faded_;
    Matrix4x4 viewProj_, lightViewProj_;
    Planes viewPlanes_, lightPlanes_;
    Vector3 focus_;
    float viewDistance_ = 20;
    Vector3 sunDirection_;
    long frame_ = 0;
    RenderStats stats_;
    const Material* boundMaterial_ = nullptr;
};

}  // namespace mega
