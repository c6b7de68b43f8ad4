/*
 * Draws a scene with OpenGL. Render collects the instances that the camera or the sun can see,
 * uploads their matrices and tints to one shared buffer, fills the shadow map, and then draws the
 * lit scene and the particles over it. The passes find their instances by offset into that buffer,
 * so upload order and draw offsets must agree. Meshes and textures are cached on the GPU by
 * address, stamped with the frame of last use and swept now and then.
 */
#include "platform/render/Renderer.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/animation/Animator.hpp"
#include "platform/camera/Camera.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Material.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Texture.hpp"
#include "platform/core/Time.hpp"
#include "platform/core/Transform.hpp"
#include "platform/geometry/MeshRenderer.hpp"
#include "platform/geometry/ProceduralModels.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/render/RendererShaders.hpp"

namespace mega {

namespace {

// The look of the city: a warm sun from the left, ahead of the camera, so shadows fall towards
// the player; a blue sky above.
const Vector3 kSunColor{0.52f, 0.49f, 0.43f};
const Vector3 kSkyColor{0.52f, 0.57f, 0.66f};
const Vector3 kGroundColor{0.42f, 0.38f, 0.34f};
// Two groups of four: x, y, z and size, then the colour. The attribute setup in Init and the data
// in DrawParticles both follow this layout.
constexpr int kParticleFloats = 8;
// The sweep runs on every 120th frame, so an idle entry really goes 181 to 300 frames after its
// last use.
constexpr long kKeepUnusedFrames = 180;

Vector3 Rgb(Color c) { return {c.r, c.g, c.b}; }

float MaxScale(const Matrix4x4& m) {
    float s = 0;
    // The length of each of the first three columns is the scale along that axis. The largest one
    // keeps a bounding sphere big enough when the scale is uneven.
    for (int c = 0; c < 3; ++c) s = std::max(s, Vector3{m.at(0, c), m.at(1, c), m.at(2, c)}.Magnitude());
    return s;
}

Matrix4x4 About(Vector3 pivot, Quaternion r) {
    // Read from right to left: move the pivot to the origin, rotate, move it back.
    return Matrix4x4::TRS(pivot, r, Vector3::one()) * Matrix4x4::TRS(pivot * -1.f, Quaternion::identity(), Vector3::one());
}

// Small figures waddle while they move: a hop and a sway in step with their speed.
Matrix4x4 Waddle(const MeshRenderer& r) {
    auto& w = r.walkState();
    Vector3 position = r.transform().position();
    float dt = Time::deltaTime();
    // Without priming, the first call would measure a jump from the stored default position and
    // read it as a very high speed.
    if (!w.primed) {
        w.primed = true;
        w.lastPosition = position;
    }
    // A paused frame leaves lastPosition alone and avoids dividing by zero. The state advances on
    // each call, so a renderer must pass here once per frame; a second call would see no movement
    // and damp the gait.
    if (dt > 0) {
        Vector3 d = position - w.lastPosition;
        float speed = std::sqrt(d.x * d.x + d.z * d.z) / dt;
        // The amplitude reaches full strength at a speed of 2.5 and closes a quarter of the gap
        // per call, so starts and stops blend in. The phase runs on even at rest, where the zero
        // amplitude hides it.
        w.speed = Mathf::Lerp(w.speed, Mathf::Clamp01(speed / 2.5f), 0.25f);
        w.phase += dt * (7.f + speed * 1.5f);
        w.lastPosition = position;
    }
    // The absolute value gives two hops for each full sway from side to side.
    float hop = std::fabs(std::sin(w.phase)) * 0.18f * w.speed;
    float sway = std::sin(w.phase) * 9.f * w.speed;
    return Matrix4x4::TRS({0, hop, 0}, Quaternion::Euler(0, 0, sway), Vector3::one());
}

unsigned MakeTexture(int w, int h, const void* pixels, bool bilinear, bool repeat) {
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The trilinear filter needs the full mip chain; without it the texture would be incomplete
    // and could not be sampled properly.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, bilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, bilinear ? GL_LINEAR : GL_NEAREST);
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return id;
}

// Whether `point` lies inside the mesh's box placed by `model`.
bool ContainsPoint(const Mesh& mesh, const Matrix4x4& model, Vector3 point) {
    // In the mesh's own space the box is axis-aligned, so a rotated or scaled model needs no
    // special handling.
    Vector3 local = model.Inverse().MultiplyPoint3x4(point);
    Vector3 d = local - mesh.bounds.center, e = mesh.bounds.extents;
    return std::fabs(d.x) <= e.x && std::fabs(d.y) <= e.y && std::fabs(d.z) <= e.z;
}

}  // namespace

void Renderer::Planes::From(const Matrix4x4& m) {
    // Gribb-Hartmann: each plane is the fourth row plus or minus one of the others.
    for (int i = 0; i < 6; ++i) {
        // Planes come in pairs per row: i = 2 adds row 1 (bottom) and i = 3 subtracts it (top).
        // The normals point into the volume.
        int row = i / 2;
        float sign = i % 2 ? -1.f : 1.f;
        float len = 0;
        for (int c = 0; c < 4; ++c) {
            p[i][c] = m.at(3, c) + sign * m.at(row, c);
            if (c < 3) len += p[i][c] * p[i][c];
        }
        len = std::sqrt(len);
        // With unit normals the plane equation gives a distance in world units, which Touches
        // compares with a radius.
        if (len > 0)
            for (float& v : p[i]) v /= len;
    }
}

// Rejects a sphere only when it lies wholly behind one plane. A sphere near a corner may pass
// although it is outside, which costs a draw but never loses a visible object.
bool Renderer::Planes::Touches(Vector3 c, float radius) const {
    for (const auto& q : p)
        if (q[0] * c.x + q[1] * c.y + q[2] * c.z + q[3] < -radius) return false;
    return true;
}

Renderer::Renderer() = default;

Renderer::~Renderer() {
    // The GL context must still be current here. An id of zero means the object was never created,
    // so a renderer whose Init stopped halfway can be destroyed as well.
    meshes_.clear();
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    if (shadowMap_) glDeleteTextures(1, &shadowMap_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (particleBuffer_) glDeleteBuffers(1, &particleBuffer_);
    if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
}

bool Renderer::Init(std::string* error) {
    namespace S = RendererShaders;
    // Init stops at the first failure and leaves what it has already created to the destructor.
    if (!lit_.Build(S::kLitVertex, S::kLitFragment, error)) return false;
    if (!shadow_.Build(S::kShadowVertex, S::kShadowFragment, error)) return false;
    if (!particles_.Build(S::kParticleVertex, S::kParticleFragment, error)) return false;
    glGenBuffers(1, &instanceBuffer_);

    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // In comparison mode a lookup returns the result of testing a reference depth against the
    // stored one instead of the depth itself; with linear filtering, neighbouring results can be
    // blended.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    // The framebuffer has depth but no colour attachment, so colour drawing and reading are turned
    // off.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        if (error) *error = "the shadow map framebuffer is incomplete";
        return false;
    }

    const uint8_t white[4] = {255, 255, 255, 255};
    whiteTexture_ = MakeTexture(1, 1, white, false, true);

    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleBuffer_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    for (GLuint i = 0; i < 2; ++i) {
        glEnableVertexAttribArray(i);
        // The vertex array remembers this buffer with the attributes, so later uploads only refill
        // the same buffer. The stride is 32 bytes and the second attribute starts at byte 16.
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, kParticleFloats * sizeof(float),
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(i * 4 * sizeof(float))));
        // Advances the attributes once per particle instead of once per corner.
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    return true;
}

unsigned Renderer::TextureId(const std::shared_ptr<Texture>& texture) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return whiteTexture_;
    TextureEntry& e = textures_[texture.get()];
    e.lastFrame = frame_;
    // An address can be reused after a texture is freed, so a matching key is not enough: the weak
    // reference must still lead to this same object, and its revision must be the uploaded one.
    if (e.id && e.revision == texture->revision && e.source.lock() == texture) return e.id;
    if (e.id) glDeleteTextures(1, &e.id);
    e.id = MakeTexture(texture->width(), texture->height(), texture->data().data(),
                       texture->filterMode == FilterMode::Bilinear, texture->wrapMode == WrapMode::Repeat);
    e.revision = texture->revision;
    e.source = texture;
    return e.id;
}

GpuMesh* Renderer::Gpu(const Mesh* mesh) {
    MeshEntry& e = meshes_[mesh];
    e.lastFrame = frame_;
    auto alive = frameMeshes_.find(mesh);
    // The same guard against reused addresses as in TextureId. The owner comes from frameMeshes_,
    // so Collect must have registered the mesh in this frame; otherwise it would be uploaded again
    // on each call.
    bool same = alive != frameMeshes_.end() && e.source.lock() == alive->second;
    if (e.gpu && same && e.gpu->revision() == mesh->revision) return e.gpu.get();
    if (!e.gpu) e.gpu = std::make_unique<GpuMesh>();
    auto bones = bonesOf_.find(mesh);
    // Skinned meshes carry a bone index per vertex; others upload an empty list.
    e.gpu->Upload(*mesh, bones != bonesOf_.end() && bones->second ? *bones->second : std::vector<float>{});
    if (alive != frameMeshes_.end()) e.source = alive->second;
    return e.gpu.get();
}

void Renderer::ReleaseUnused() {
    for (auto it = meshes_.begin(); it != meshes_.end();)
        it = (it->second.source.expired() || frame_ - it->second.lastFrame > kKeepUnusedFrames) ? meshes_.erase(it) : ++it;
    for (auto it = faded_.begin(); it != faded_.end();) it = it->second.first.expired() ? faded_.erase(it) : ++it;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired() || frame_ - it->second.lastFrame > kKeepUnusedFrames) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::SetupLight(const Camera& camera) {
    Vector3 eye = camera.transform().position();
    Vector3 forward = camera.transform().rotation() * Vector3::forward();
    // The sun frames the ground the camera looks at.
    float t = forward.y < -0.05f ? std::min(-eye.y / forward.y, 200.f) : 30.f;
    focus_ = eye + forward * t;
    viewDistance_ = std::max(8.f, Vector3::Distance(eye, focus_));
    sunDirection_ = Vector3{-0.38f, 0.86f, 0.34f}.Normalized();
    // The shadow area grows with the view: a distance of 40 gives a half width of 60. A wider area
    // spreads the same texels over more ground, hence the upper limit.
    float half = Mathf::Clamp(viewDistance_ * 1.5f, 20.f, 140.f);
    // Snap the centre to whole shadow texels so edges do not crawl as the camera moves.
    float texel = 2 * half / static_cast<float>(shadowSize_);
    Vector3 center{std::round(focus_.x / texel) * texel, 0, std::round(focus_.z / texel) * texel};
    // The light sits 200 units from the centre and sees 450 deep, so casters above the ground and
    // receivers beyond the centre both fit.
    Vector3 lightEye = center + sunDirection_ * 200.f;
    Matrix4x4 view = Matrix4x4::TRS(lightEye, Quaternion::LookRotation(sunDirection_ * -1.f), Vector3::one()).Inverse();
    lightViewProj_ = Matrix4x4::Orthographic(-half, half, -half, half, 1.f, 450.f) * view;
    lightPlanes_.From(lightViewProj_);
}

void Renderer::AddInstance(const std::shared_ptr<Mesh>& mesh, const MeshRenderer& r, const Matrix4x4& model, Color tint,
                           Vector3 cameraPosition, const RendererMonsterPose::Bones* bones,
                           const std::vector<float>* boneOfVertex) {
    if (!mesh || mesh->triangles.empty()) return;
    Vector3 center = model.MultiplyPoint3x4(mesh->bounds.center);
    // Posed limbs reach past the rest pose; a margin keeps them from popping at the edges.
    float radius = mesh->bounds.extents.Magnitude() * MaxScale(model) * (bones ? 1.6f : 1.f);
    RenderInstance instance;
    instance.mesh = mesh.get();
    instance.model = model;
    instance.color = tint;
    instance.depth = Vector3::Distance(center, cameraPosition);
    // The two tests are separate because an object outside the view can still throw a shadow into
    // it.
    instance.visible = viewPlanes_.Touches(center, radius);
    instance.castShadows = r.castShadows && lightPlanes_.Touches(center, radius);
    if (!instance.visible && !instance.castShadows) return;
    // The lists hold raw mesh pointers. This shared pointer keeps the mesh alive through the frame
    // and lets Gpu check its identity.
    frameMeshes_[mesh.get()] = mesh;
    if (boneOfVertex) bonesOf_[mesh.get()] = boneOfVertex;
    const auto& materials = r.GetMaterials();
    // Posed meshes bypass the queue: each has its own bone matrices in a uniform array, so they
    // cannot share an instanced call.
    if (bones) {
        instance.material = materials.front().get();
        skinned_.push_back({instance, *bones});
        return;
    }
    int slots = mesh->subMeshCount();
    if (slots > 1 && materials.size() > 1) {
        for (int i = 0; i < slots; ++i) {
            instance.submesh = i;
            // Slots beyond the last material repeat it: three slots with two materials use 0, 1,
            // 1. With a single material the mesh is drawn whole instead, in one batch.
            instance.material = materials[std::min<size_t>(static_cast<size_t>(i), materials.size() - 1)].get();
            queue_.Add(instance);
        }
        return;
    }
    instance.material = materials.front().get();
    // When the camera ends up inside a building, draw that building see-through instead of
    // filling the view with its walls.
    if (Vector3::Distance(center, cameraPosition) < radius && ContainsPoint(*mesh, model, cameraPosition) &&
        instance.material->shaderKind == ShaderKind::Opaque) {
        // The weak owner lets ReleaseUnused drop the see-through copy once the original is gone.
        // The shadow stays, because the shadow list ignores materials.
        faded_[instance.material].first = materials.front();
        instance.material = Faded(instance.material);
    }
    queue_.Add(instance);
}

const Material* Renderer::Faded(const Material* material) {
    // The copy is cached so that its address stays the same between frames and parts sharing a
    // material can still be merged. Its alpha is capped, not replaced: 1 becomes 0.28, while 0.1
    // stays 0.1.
    auto& slot = faded_[material];
    if (!slot.second || slot.second->color.r != material->color.r || slot.second->mainTexture != material->mainTexture) {
        slot.second = std::make_shared<Material>(*material);
        slot.second->shaderKind = ShaderKind::Transparent;
        slot.second->color.a = std::min(material->color.a, 0.28f);
    }
    return slot.second.get();
}

void Renderer::AddRenderer(MeshRenderer& r, Vector3 cameraPosition) {
    auto model = r.model();
    if (!model || model->parts.empty()) return;
    Matrix4x4 m = r.ModelMatrix();
    Color tint = r.DrawColor();
    // Multiplied on the right, the waddle acts in model space before placement and so moves the
    // whole figure, parts or skin alike.
    if (model->walker) m = m * Waddle(r);
    if (model->skinned) {
        auto* animator = r.gameObject().GetComponent<Animator>();
        auto bones = RendererMonsterPose::Compute(*model, animator ? animator->PoseValues() : std::vector<AnimatorPoseValue>{});
        // The bones are local to this block; AddInstance copies them into its draw entry, so
        // passing their address is enough.
        AddInstance(model->combined, r, m, tint, cameraPosition, &bones, &model->boneOfVertex);
        return;
    }
    for (const ModelPart& part : model->parts) {
        Matrix4x4 pm = m;
        if (part.spinSpeed != 0 && part.spinAxis != Vector3::zero())
            pm = m * About(part.pivot, Quaternion::AngleAxis(part.spinSpeed * Time::time(), part.spinAxis));
        AddInstance(part.mesh, r, pm, tint, cameraPosition);
    }
}

void Renderer::Collect(Scene& scene, const Camera& camera) {
    queue_.Clear();
    skinned_.clear();
    frameMeshes_.clear();
    bonesOf_.clear();
    viewProj_ = camera.projectionMatrix() * camera.worldToCameraMatrix();
    // Both sets of planes, the camera's here and the sun's in SetupLight, must be ready before the
    // first renderer is added, since AddInstance culls against them.
    viewPlanes_.From(viewProj_);
    SetupLight(camera);
    Vector3 eye = camera.transform().position();
    for (MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>())
        if (r->isActiveAndEnabled()) AddRenderer(*r, eye);
    queue_.Build();
}

void Renderer::UploadInstances() {
    // The buffer holds opaque, transparent, shadow and skinned instances in that order. With 10, 4
    // and 6 in the first three lists, they start at 0, 10 and 14 and the skinned ones at 20; the
    // draw calls compute the same offsets. An instance that is both drawn and casting is stored
    // twice.
    size_t total = queue_.opaque().size() + queue_.transparent().size() + queue_.shadowCasters().size() + skinned_.size();
    instanceData_.resize(total * GpuMesh::kInstanceFloats);
    float* out = instanceData_.data();
    auto put = [&](const RenderInstance& r) {
        std::copy(r.model.m, r.model.m + 16, out);
        out[16] = r.color.r;
        out[17] = r.color.g;
        out[18] = r.color.b;
        out[19] = r.color.a;
        out += GpuMesh::kInstanceFloats;
    };
    for (const auto& r : queue_.opaque()) put(r);
    for (const auto& r : queue_.transparent()) put(r);
    for (const auto& r : queue_.shadowCasters()) put(r);
    for (const auto& s : skinned_) put(s.instance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Allocating with null first lets the driver hand out fresh storage instead of waiting for
    // draws that still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)), instanceData_.data());
}

void Renderer::BindMaterial(const Material* material) {
    // The comparison is by address, so a run of batches with one material sets its uniforms once.
    // A change to that material shows when it is next bound.
    if (material == boundMaterial_) return;
    boundMaterial_ = material;
    Color color = material ? material->color : Color::white();
    lit_.Set("uMaterialColor", color);
    bool textured = material && material->mainTexture;
    // Unit 0 is selected before TextureId runs, because an upload binds the new texture to the
    // active unit and would otherwise displace the shadow map on unit 1.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textured ? TextureId(material->mainTexture) : whiteTexture_);
    lit_.Set("uTextured", textured ? 1 : 0);
    lit_.Set("uTextureScale", material ? material->mainTextureScale : Vector2{1, 1});
    lit_.Set("uTextureOffset", material ? material->mainTextureOffset : Vector2{0, 0});
}

void Renderer::DrawBatches(const std::vector<RenderBatch>& batches, uint32_t base) {
    for (const RenderBatch& b : batches) {
        // Shadow batches carry no material, so the lit program's uniforms are left alone while the
        // shadow program is in use.
        if (b.material) BindMaterial(b.material);
        GpuMesh* gpu = Gpu(b.mesh);
        // firstInstance counts within its own list; base moves it to where that list starts in the
        // shared buffer.
        gpu->Bind(instanceBuffer_, base + b.firstInstance);
        gpu->DrawInstanced(b.instanceCount, b.submesh);
        ++stats_.drawCalls;
        stats_.triangles += static_cast<long>(gpu->SubmeshTriangles(b.submesh)) * b.instanceCount;
    }
}

void Renderer::DrawSkinned(ShaderProgram& program, bool mainPass) {
    uint32_t base = static_cast<uint32_t>(queue_.opaque().size() + queue_.transparent().size() + queue_.shadowCasters().size());
    program.Set("uSkinned", 1);
    for (size_t i = 0; i < skinned_.size(); ++i) {
        const SkinnedDraw& s = skinned_[i];
        // Skipped entries still count in i, because the upload wrote them too and the index has to
        // match the buffer.
        if (mainPass ? !s.instance.visible : !s.instance.castShadows) continue;
        if (mainPass) BindMaterial(s.instance.material);
        program.SetArray("uBones", s.bones.data(), RendererMonsterPose::kMaxBones);
        GpuMesh* gpu = Gpu(s.instance.mesh);
        gpu->Bind(instanceBuffer_, base + static_cast<uint32_t>(i));
        gpu->DrawInstanced(1);
        ++stats_.drawCalls;
        stats_.triangles += gpu->triangleCount();
    }
    // Back to rigid drawing, since the batches that follow with this program have no bones.
    program.Set("uSkinned", 0);
}

void Renderer::ShadowPass() {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    // Clearing depth obeys the depth mask, so the passes that switch depth writes off must switch
    // them on again before they end.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, more on steep slopes, so that lit
    // surfaces do not shadow themselves in stripes.
    glPolygonOffset(1.5f, 3.f);
    shadow_.Use();
    shadow_.Set("uLightViewProj", lightViewProj_);
    shadow_.Set("uSkinned", 0);
    DrawBatches(queue_.shadowBatches(), static_cast<uint32_t>(queue_.opaque().size() + queue_.transparent().size()));
    DrawSkinned(shadow_, false);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::MainPass(const Camera& camera, Vector2 size) {
    glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
    Color sky = camera.backgroundColor;
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    lit_.Use();
    boundMaterial_ = nullptr;
    lit_.Set("uViewProj", viewProj_);
    lit_.Set("uLightViewProj", lightViewProj_);
    lit_.Set("uSkinned", 0);
    lit_.Set("uTexture", 0);
    lit_.Set("uShadowMap", 1);
    lit_.Set("uShadowTexel", 1.f / static_cast<float>(shadowSize_));
    lit_.Set("uSunDirection", sunDirection_);
    lit_.Set("uSunColor", kSunColor);
    lit_.Set("uSkyColor", kSkyColor);
    lit_.Set("uGroundColor", kGroundColor);
    lit_.Set("uFogColor", Rgb(sky));
    // Fog follows the zoom: a view distance of 40 starts it at 88 and completes it at 220.
    lit_.Set("uFogRange", Vector2{viewDistance_ * 2.2f, viewDistance_ * 5.5f});
    lit_.Set("uCameraPosition", camera.transform().position());
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    BindMaterial(nullptr);
    boundMaterial_ = reinterpret_cast<const Material*>(1);  // force the first real bind
    DrawBatches(queue_.opaqueBatches(), 0);
    // Monsters hidden behind buildings show as a flat silhouette, drawn before the monsters
    // themselves so a monster never shows its own back through its front.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // The reversed test passes only where something nearer is already drawn. With depth writes
    // off, the buildings keep their depth and the normal pass below still hides the covered parts
    // behind them.
    glDepthFunc(GL_GREATER);
    lit_.Set("uSilhouette", 1);
    DrawSkinned(lit_, true);
    lit_.Set("uSilhouette", 0);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    DrawSkinned(lit_, true);
    // See-through surfaces last, farthest first, over what is already drawn.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // See-through surfaces are tested against solid ones but do not write depth, so one cannot cut
    // out another behind it.
    glDepthMask(GL_FALSE);
    DrawBatches(queue_.transparentBatches(), static_cast<uint32_t>(queue_.opaque().size()));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::DrawParticles(Scene& scene, const Camera& camera) {
    struct Item {
        float depth;
        float data[kParticleFloats];
    };
    std::vector<Item> items;
    Vector3 eye = camera.transform().position();
    for (ParticleSystem* ps : scene.FindObjectsOfType<ParticleSystem>()) {
        if (!ps->isActiveAndEnabled()) continue;
        for (const Particle& p : ps->particles()) {
            // The lower bound avoids dividing by a zero lifetime.
            float t = Mathf::Clamp01(p.age / std::max(p.lifetime, 1e-4f));
            Color c = Color::Lerp(ps->startColor, ps->endColor, t);
            if (!viewPlanes_.Touches(p.position, p.size)) continue;
            items.push_back({Vector3::Distance(p.position, eye), {p.position.x, p.position.y, p.position.z, p.size, c.r, c.g, c.b, c.a}});
        }
    }
    if (items.empty()) return;
    // Particles of all systems are sorted together, so overlapping effects blend in the right
    // order and one draw call covers them.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
    std::vector<float> data;
    data.reserve(items.size() * kParticleFloats);
    for (const Item& i : items) data.insert(data.end(), i.data, i.data + kParticleFloats);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    particles_.Use();
    particles_.Set("uViewProj", viewProj_);
    // The camera's right and up axes let the shader spread each particle into a quad that faces
    // the viewer.
    particles_.Set("uCameraRight", camera.transform().rotation() * Vector3::right());
    particles_.Set("uCameraUp", camera.transform().rotation() * Vector3::up());
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glBindVertexArray(particleVao_);
    // There is no per-corner buffer: four strip vertices make the two triangles of a quad, and the
    // attributes supply one particle per instance.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(items.size()));
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    ++stats_.drawCalls;
    stats_.triangles += static_cast<long>(items.size()) * 2;
}

void Renderer::Render(Scene& scene, Camera* camera, Vector2 size) {
    // Advanced before any lookup, so whatever is used below carries this frame's stamp and
    // survives the sweep at the end.
    ++frame_;
    stats_ = {};
    GLint target = 0;
    // The caller's framebuffer is remembered because the shadow pass binds its own; this lets the
    // scene be drawn into an offscreen target as well as the window.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    glDisable(GL_CULL_FACE);  // low-poly pieces are not all closed; both sides are lit
    // Our faces wind so that Cross(b - a, c - a) points out in a left-handed world: seen from
    // outside they turn clockwise on screen. Without this every outer face would count as a back
    // face and the shader would light it from behind.
    glFrontFace(GL_CW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Without a camera the target is only cleared to a plain sky colour, and the statistics stay
    // at zero.
    if (!camera) {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
        glClearColor(0.53f, 0.75f, 0.92f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    Collect(scene, *camera);
    UploadInstances();
    ShadowPass();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    MainPass(*camera, size);
    DrawParticles(scene, *camera);
    glBindVertexArray(0);
    if (frame_ % 120 == 0) ReleaseUnused();
}

}  // namespace mega
