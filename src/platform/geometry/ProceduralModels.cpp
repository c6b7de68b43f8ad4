/*
 * Builds low-poly models out of simple shapes and hands them out by name. A request goes through
 * Get, which looks in its cache, then in the table of makers, then among the plain primitives. A
 * maker usually fills a Pieces list with coloured, placed shapes, bakes it into one mesh and wraps
 * that as a single-part model; Monster and Helicopter bake several lists, so that they have
 * separate parts as well as a combined mesh. Pieces are placed in model space, with y up and the
 * front towards +z. The alpha of a vertex colour and uvs of (-1, -1) serve as markers, so later
 * steps must keep them.
 */
#include "platform/geometry/ProceduralModels.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "platform/geometry/MeshFactory.hpp"

namespace mega {

namespace {

// Colours: Tinted pieces take the renderer's tint, Own pieces keep theirs.
constexpr Color Tinted(float r, float g, float b) { return {r, g, b, 1}; }
// The fourth component is a flag and not opacity: 1 for Tinted, 0 for Own. A piece with alpha 0 is
// still meant to be drawn solid.
constexpr Color Own(float r, float g, float b) { return {r, g, b, 0}; }
// MapSkin finds skin vertices by this exact white, so a darker value here would leave the monster
// without its texture. Other monster pieces must stay below 0.999 in some channel; the eyeballs,
// at 0.98, 0.98, 0.94, do.
constexpr Color kSkin{1, 1, 1, 1};  // the monster's textured skin
constexpr Color kWhitePaint = Tinted(0.97f, 0.97f, 0.97f);
constexpr Color kIvory = Own(0.96f, 0.92f, 0.8f);
constexpr Color kBlack = Own(0.08f, 0.08f, 0.09f);
constexpr Color kTyre = Own(0.12f, 0.12f, 0.13f);
constexpr Color kHub = Own(0.7f, 0.7f, 0.72f);
constexpr Color kGlass = Own(0.22f, 0.36f, 0.52f);
constexpr Color kGlassLight = Own(0.42f, 0.6f, 0.78f);
constexpr Color kFrame = Own(0.93f, 0.93f, 0.9f);
constexpr Color kSkinTone = Own(1.f, 0.83f, 0.66f);
constexpr Color kOlive = Own(0.38f, 0.45f, 0.24f);
constexpr Color kOliveDark = Own(0.27f, 0.33f, 0.17f);
constexpr Color kNavy = Own(0.12f, 0.2f, 0.45f);
constexpr Color kConcrete = Own(0.72f, 0.72f, 0.7f);
constexpr Color kDarkMetal = Own(0.25f, 0.26f, 0.28f);

// Gives the rotation that turns +y onto `direction`, for shapes modelled along y. Rod and Spike
// use it to point a cylinder or cone from one point to another.
Quaternion FromUp(Vector3 direction) {
    Vector3 d = direction.Normalized();
    Vector3 axis = Vector3::Cross(Vector3::up(), d);
    // Rounding can push the dot product of two unit vectors slightly past 1, and acos would then
    // return NaN, so it is clamped first.
    float dot = Mathf::Clamp(Vector3::Dot(Vector3::up(), d), -1.f, 1.f);
    // The squared length of the cross product is the squared sine of the angle, so this catches
    // directions within about 0.00001 radians of straight up or down, where there is no usable
    // axis. Up needs no turn; down takes a half turn about x. A tooth from y 2.71 to y 2.6 takes
    // the second case.
    if (axis.SqrMagnitude() < 1e-10f) return dot > 0 ? Quaternion::identity() : Quaternion::Euler(180, 0, 0);
    float angle = std::acos(dot) * Mathf::Rad2Deg;
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    // Guard against the rotation sense of AngleAxis: pick the one that really lands on d.
    if (Vector3::Dot(q * Vector3::up(), d) < 0.99f) q = Quaternion::AngleAxis(-angle, axis);
    return q;
}

// A scale on its own, for chains that a single TRS cannot express. Building1 needs one scale
// before a rotation and another after it.
Matrix4x4 Scaling(Vector3 s) { return Matrix4x4::TRS(Vector3::zero(), Quaternion::identity(), s); }

// Pieces of one part, baked with Combine.
class Pieces {
public:
    // Only records the piece; the geometry is merged later, in Bake. The matrix takes the shape
    // from its own space to model space.
    void Add(std::shared_ptr<const Mesh> mesh, const Matrix4x4& m, Color c) { parts_.push_back({std::move(mesh), m, c}); }
    // The size is used directly as the scale, so it means full edge lengths as long as the factory
    // box is a unit cube about its origin. `euler` turns the box about its own centre, not about
    // the model's origin.
    void Box(Vector3 center, Vector3 size, Color c, Vector3 euler = {}) {
        Add(MeshFactory::Box(), Matrix4x4::TRS(center, Quaternion::Euler(euler), size), c);
    }
    // Radius 0.5 gives a ball of diameter 1, so the scale equals the full diameters and unequal
    // values make an ellipsoid. `rings` and `segments` set how coarse the facets are, and with
    // them the vertex count.
    void Ball(Vector3 center, Vector3 size, Color c, int rings = 4, int segments = 8, Vector3 euler = {}) {
        Add(MeshFactory::Sphere(0.5f, rings, segments, true), Matrix4x4::TRS(center, Quaternion::Euler(euler), size), c);
    }
    void Ball(Vector3 center, float diameter, Color c, int rings = 4, int segments = 8) {
        // The braces form a Vector3, so this picks the other overload and does not call itself.
        Ball(center, {diameter, diameter, diameter}, c, rings, segments);
    }
    // Axis along y before `euler`; size = (diameter x, height, diameter z).
    void Cyl(Vector3 center, Vector3 size, Color c, int segments = 8, Vector3 euler = {}) {
        Add(MeshFactory::Cylinder(0.5f, 1.f, segments, true), Matrix4x4::TRS(center, Quaternion::Euler(euler), size), c);
    }
    // A wheel lying on the x axis.
    void Wheel(Vector3 center, float diameter, float width, Color tyre = kTyre) {
        // A quarter turn about z lays the cylinder's y axis along x, which is why the width goes
        // in the height slot of the size.
        Cyl(center, {diameter, width, diameter}, tyre, 10, {0, 0, 90});
        // The hub is moved towards the outer side, taken from the sign of x, with 0 counted as the
        // negative side. Its outer end lies 0.3 + 0.25 = 0.55 widths from the wheel's centre while
        // the tyre ends at 0.5, so it shows. For a width of 0.16 that is 0.088 against 0.08.
        Cyl(center + Vector3{center.x > 0 ? width * 0.3f : -width * 0.3f, 0, 0}, {diameter * 0.5f, width * 0.5f, diameter * 0.5f},
            kHub, 6, {0, 0, 90});
    }
    // Stretches a unit cylinder to the distance between the ends, turns it along the line and puts
    // its centre at the midpoint. A tank leg from h to h + 0.76 becomes a cylinder 0.76 long
    // centred at h + 0.38. The scale acts before the turn, so a slanted rod keeps its round
    // section.
    void Rod(Vector3 a, Vector3 b, float diameter, Color c, int segments = 6) {
        Vector3 d = b - a;
        Add(MeshFactory::Cylinder(0.5f, 1.f, segments, true),
            Matrix4x4::TRS((a + b) * 0.5f, FromUp(d), {diameter, d.Magnitude(), diameter}), c);
    }
    // Works like Rod, but the order of the points matters: the cone's apex is taken to be on its
    // +y side, so swapping `base` and `tip` turns the spike round.
    void Spike(Vector3 base, Vector3 tip, float diameter, Color c, int segments = 5) {
        Vector3 d = tip - base;
        Add(MeshFactory::Cone(0.5f, 1.f, segments, true),
            Matrix4x4::TRS((base + tip) * 0.5f, FromUp(d), {diameter, d.Magnitude(), diameter}), c);
    }
    // A flat panel on a wall whose outward normal is `normal` (horizontal axes only).
    void Panel(Vector3 center, Vector3 normal, Vector2 size, Color c, float depth = 0.04f) {
        // Turns local z onto the normal, so size.x runs along the wall, size.y stays vertical for
        // a horizontal normal and `depth` goes through the wall. The panel is centred on `center`,
        // so only half of the depth stands out in front of that point.
        Quaternion q = Quaternion::LookRotation(normal);
        Add(MeshFactory::Box(), Matrix4x4::TRS(center, q, {size.x, size.y, depth}), c);
    }
    void Raw(std::shared_ptr<const Mesh> mesh, const Matrix4x4& m, Color c) { Add(std::move(mesh), m, c); }
    std::shared_ptr<Mesh> Bake(const std::string& name) const { return MeshFactory::Combine(parts_, true, name); }
    bool empty() const { return parts_.empty(); }

private:
    std::vector<MeshPart> parts_;
};

// Every vertex ignores the texture.
void NoTexture(Mesh& mesh) {
    // The marker lies outside the 0 to 1 range of ordinary uvs. The array is sized from the
    // vertices, so this must run after any step that adds or splits them.
    mesh.uv.assign(mesh.vertices.size(), Vector2{-1, -1});
}

float Triangle01(float x) {
    float f = x - std::floor(x);
    return f < 0.5f ? f * 2 : 2 - f * 2;
}

// Skin mapping for the monster: pure white vertices get box-projected uvs in the scales area of
// the skin texture, and front-facing belly faces the belly band; everything else ignores it.
void MapSkin(Mesh& mesh, bool belly) {
    // Everything starts as untextured, and only skin vertices are overwritten below. The mesh must
    // already be baked, because the choice depends on its vertex colours. A vertex shared by
    // several triangles keeps the uv of the last one visited.
    mesh.uv.assign(mesh.vertices.size(), Vector2{-1, -1});
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        uint32_t i0 = mesh.triangles[t], i1 = mesh.triangles[t + 1], i2 = mesh.triangles[t + 2];
        Vector3 a = mesh.vertices[i0], b = mesh.vertices[i1], c = mesh.vertices[i2];
        Vector3 n = Vector3::Cross(b - a, c - a).Normalized();
        Vector3 an{std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)};
        // The belly test needs a face that looks forward, within about 63 degrees of +z, with its
        // centre below y 2.45. The height limit leaves the upper neck, whose ball reaches up to
        // 2.78, with scales.
        bool bellyFace = belly && n.z > 0.45f && (a.y + b.y + c.y) / 3 < 2.45f;
        for (uint32_t i : {i0, i1, i2}) {
            Color col = mesh.colors[i];
            if (col.r < 0.999f || col.g < 0.999f || col.b < 0.999f) continue;
            Vector3 p = mesh.vertices[i];
            // Drops the axis the face looks along most and uses the other two as texture
            // coordinates, which keeps the pattern from being smeared over steep faces. Ties go to
            // x first, then y.
            Vector2 planar = an.x >= an.y && an.x >= an.z ? Vector2{p.z, p.y}
                             : an.y >= an.z              ? Vector2{p.x, p.z}
                                                         : Vector2{p.x, p.y};
            if (bellyFace) {
                // Maps into u 0.2 to 0.8 and v 0.14 to 0.32. The shift of 0.5 puts the fold on the
                // body's centre line, so left and right match: x of 0.5 and -0.5 give 0.7 and 0.3,
                // both folded to 0.6, hence u 0.56.
                mesh.uv[i] = {0.2f + 0.6f * Triangle01(p.x * 0.4f + 0.5f), 0.14f + 0.18f * Triangle01(p.y * 0.35f)};
            } else {
                // Maps into u 0 to 1 and v 0.37 to 0.97, above the belly band, so the two areas do
                // not overlap. A planar y of 1 folds 0.4 to 0.8 and gives v 0.85.
                mesh.uv[i] = {Triangle01(planar.x * 0.45f), 0.37f + 0.6f * Triangle01(planar.y * 0.4f)};
            }
        }
    }
}

// The part and the combined mesh are the same object here, so a change made through one shows in
// the other. The final -1 means that the part has no parent.
std::shared_ptr<ProceduralModel> SinglePart(const std::string& name, std::shared_ptr<Mesh> mesh) {
    auto model = std::make_shared<ProceduralModel>();
    model->name = name;
    model->combined = mesh;
    model->parts.push_back({"main", mesh, {}, {}, 0, -1});
    return model;
}

// The usual last step of a one-piece maker. Baking must come before NoTexture, which needs the
// final vertex count. The palette is only stored with the model; the baked colours do not depend
// on it.
std::shared_ptr<ProceduralModel> Static(const std::string& name, const Pieces& pieces, std::vector<Color> palette = {}) {
    auto mesh = pieces.Bake(name);
    NoTexture(*mesh);
    auto model = SinglePart(name, mesh);
    model->palette = std::move(palette);
    return model;
}

// ---- Monster ------------------------------------------------------------------------------------

void MonsterBody(Pieces& p) {
    // The balls overlap deeply so that no gap shows between them: this one spans y 0.75 to 1.85
    // and the next one 1.25 to 2.55.
    p.Ball({0, 1.3f, -0.05f}, {1.25f, 1.1f, 1.25f}, kSkin, 5, 8);
    p.Ball({0, 1.9f, 0.08f}, {1.15f, 1.3f, 1.05f}, kSkin, 5, 8);
    p.Ball({0, 2.42f, 0.26f}, {0.72f, 0.72f, 0.72f}, kSkin, 4, 8);
    p.Spike({0, 2.45f, -0.1f}, {0, 2.85f, -0.32f}, 0.3f, kIvory);
    p.Spike({0, 2.1f, -0.42f}, {0, 2.5f, -0.78f}, 0.36f, kIvory);
    p.Spike({0, 1.65f, -0.62f}, {0, 1.95f, -1.02f}, 0.32f, kIvory);
}

void MonsterHead(Pieces& p) {
    p.Ball({0, 2.95f, 0.45f}, {0.86f, 0.76f, 0.9f}, kSkin, 4, 8);
    p.Ball({0, 2.82f, 0.95f}, {0.68f, 0.46f, 0.78f}, kSkin, 4, 8);
    p.Box({0, 2.6f, 0.86f}, {0.56f, 0.18f, 0.66f}, kSkin);
    p.Box({0, 2.7f, 1.0f}, {0.5f, 0.07f, 0.52f}, Own(0.5f, 0.1f, 0.12f));
    // The base is above the tip, so these teeth point down from the upper edge of the mouth box.
    for (float x : {-0.2f, -0.07f, 0.07f, 0.2f}) p.Spike({x, 2.71f, 1.22f}, {x, 2.6f, 1.22f}, 0.08f, kIvory, 4);
    for (float x : {-0.24f, 0.24f}) {
        p.Ball({x, 3.06f, 0.8f}, 0.26f, Own(0.98f, 0.98f, 0.94f), 3, 6);
        p.Ball({x * 1.04f, 3.07f, 0.9f}, 0.13f, kBlack, 3, 6);
        // The tilt changes sign with the side, so that the two brows mirror each other. The horn
        // below leans outwards because its tip is at 1.5 times the base's x, 0.36 against 0.24.
        p.Box({x, 3.21f, 0.78f}, {0.3f, 0.08f, 0.16f}, kSkin, {0, 0, x > 0 ? -12.f : 12.f});
        p.Spike({x, 3.22f, 0.36f}, {x * 1.5f, 3.6f, 0.12f}, 0.16f, kIvory);
    }
}

void MonsterTail(Pieces& p) {
    p.Ball({0, 1.15f, -0.85f}, {0.82f, 0.76f, 0.95f}, kSkin, 4, 8);
    p.Ball({0, 0.88f, -1.42f}, {0.56f, 0.52f, 0.86f}, kSkin, 4, 8);
    // The tip of the tail is a spike in the skin colour, so it gets the scales texture, unlike the
    // ivory spikes. Its base lies inside the second ball, which reaches back to z -1.85.
    p.Spike({0, 0.8f, -1.7f}, {0, 0.5f, -2.55f}, 0.42f, kSkin, 6);
    p.Spike({0, 1.45f, -0.95f}, {0, 1.7f, -1.2f}, 0.22f, kIvory);
    p.Spike({0, 1.08f, -1.5f}, {0, 1.28f, -1.75f}, 0.18f, kIvory);
}

// `side` is -1 or 1 and multiplies x only. Mirroring the joint positions instead of scaling by -1
// keeps the triangles' winding, and so their outward faces, intact. The shoulder repeats the arm
// pivot in Monster's bone table; move both together or the arm will turn about a point off its
// joint.
void MonsterArm(Pieces& p, float side) {
    Vector3 shoulder{0.58f * side, 2.1f, 0.2f};
    Vector3 elbow{0.78f * side, 1.76f, 0.45f};
    Vector3 wrist{0.72f * side, 1.62f, 0.86f};
    p.Ball(shoulder, 0.44f, kSkin, 3, 6);
    p.Rod(shoulder, elbow, 0.32f, kSkin);
    p.Rod(elbow, wrist, 0.28f, kSkin);
    p.Ball(wrist + Vector3{0, 0, 0.04f}, 0.32f, kSkin, 3, 6);
    for (float dx : {-0.09f, 0.f, 0.09f})
        p.Spike(wrist + Vector3{dx, 0, 0.14f}, wrist + Vector3{dx * 1.3f, -0.05f, 0.34f}, 0.07f, kIvory, 4);
}

void MonsterLeg(Pieces& p, float side) {
    p.Ball({0.5f * side, 0.95f, 0.02f}, {0.64f, 0.86f, 0.74f}, kSkin, 4, 8);
    p.Rod({0.5f * side, 0.72f, 0}, {0.52f * side, 0.2f, -0.04f}, 0.42f, kSkin);
    // The foot is 0.2 high and centred at y 0.1, so its sole lies exactly on y 0, the ground level
    // of the model.
    p.Box({0.52f * side, 0.1f, 0.12f}, {0.46f, 0.2f, 0.66f}, kSkin);
    for (float dx : {-0.14f, 0.f, 0.14f})
        p.Spike({0.52f * side + dx, 0.08f, 0.42f}, {0.52f * side + dx * 1.2f, 0.04f, 0.6f}, 0.1f, kIvory, 4);
}

std::shared_ptr<ProceduralModel> Monster() {
    // One row of the skeleton: `build` adds the shapes in model space, `pivot` is a point in that
    // same space, and `parent` is a row number, or -1 for a bone without a parent.
    struct Bone {
        const char* name;
        std::function<void(Pieces&)> build;
        Vector3 pivot;
        int parent;
    };
    // The position in this list is the bone's number, stored in boneOfVertex and compared with
    // kBody, so the rows must stay in step with the constants in ProceduralModels. The head, tail
    // and arms hang from the body; the legs have no parent, so they do not depend on the body's
    // movement.
    const std::vector<Bone> bones = {
        {"body", MonsterBody, {0, 1.25f, 0}, -1},
        {"head", MonsterHead, {0, 2.55f, 0.3f}, ProceduralModels::kBody},
        {"tail", MonsterTail, {0, 1.25f, -0.55f}, ProceduralModels::kBody},
        {"armL", [](Pieces& p) { MonsterArm(p, -1); }, {-0.58f, 2.1f, 0.2f}, ProceduralModels::kBody},
        {"armR", [](Pieces& p) { MonsterArm(p, 1); }, {0.58f, 2.1f, 0.2f}, ProceduralModels::kBody},
        {"legL", [](Pieces& p) { MonsterLeg(p, -1); }, {-0.45f, 1.15f, 0}, -1},
        {"legR", [](Pieces& p) { MonsterLeg(p, 1); }, {0.45f, 1.15f, 0}, -1},
    };
    auto model = std::make_shared<ProceduralModel>();
    model->name = "Monster";
    model->skinned = true;
    std::vector<MeshPart> all;
    for (size_t i = 0; i < bones.size(); ++i) {
        Pieces p;
        bones[i].build(p);
        auto mesh = p.Bake(std::string("Monster.") + bones[i].name);
        // Must happen before the final Combine, which reads the uvs from these same meshes. Only
        // the body gets belly faces.
        MapSkin(*mesh, i == ProceduralModels::kBody);
        model->parts.push_back({bones[i].name, mesh, bones[i].pivot, {}, 0, bones[i].parent});
        // The bones are already in model space and coloured, so they join the combined mesh with
        // an identity matrix and white.
        all.push_back({mesh, Matrix4x4::identity(), Color::white()});
        // Adds one entry per vertex, in the order in which the meshes are combined, so that entry
        // k belongs to vertex k of the combined mesh. If the body had 300 vertices and the head
        // 200, entries 0 to 299 would be 0 and 300 to 499 would be 1. Reordering or skipping a
        // mesh in only one of the two lists would bind vertices to the wrong bone.
        model->boneOfVertex.insert(model->boneOfVertex.end(), mesh->vertices.size(), static_cast<float>(i));
    }
    model->combined = MeshFactory::Combine(all, false, "Monster");
    return model;
}

// ---- Figures --------------------------------------------------------------------------------------

struct FigureStyle {
    // Filled by position in the makers below, so the order of the fields matters: four colours,
    // then cap, helmet, gun and rifle. `hat` is read only with a cap or a helmet, which is why
    // Stickman can leave it empty.
    Color shirt, pants, head, hat;
    bool cap = false, helmet = false, gun = false, rifle = false;
};

std::shared_ptr<ProceduralModel> Figure(const std::string& name, const FigureStyle& s, std::vector<Color> palette) {
    Pieces p;
    p.Ball({0, 0.8f, 0}, 0.24f, s.head, 3, 7);
    p.Box({0, 0.53f, 0}, {0.26f, 0.3f, 0.15f}, s.shirt);
    for (float side : {-1.f, 1.f}) {
        p.Rod({0.17f * side, 0.66f, 0}, {0.22f * side, 0.4f, 0.04f}, 0.08f, s.shirt, 4);
        p.Rod({0.07f * side, 0.38f, 0}, {0.08f * side, 0.02f, 0}, 0.1f, s.pants, 4);
    }
    if (s.cap) {
        p.Cyl({0, 0.93f, 0}, {0.25f, 0.07f, 0.25f}, s.hat, 7);
        p.Box({0, 0.9f, 0.1f}, {0.18f, 0.03f, 0.12f}, s.hat);
        p.Box({0, 0.55f, 0.08f}, {0.05f, 0.05f, 0.02f}, Own(1, 0.85f, 0.2f));
    }
    if (s.helmet) p.Ball({0, 0.87f, 0}, {0.28f, 0.18f, 0.29f}, s.hat, 3, 7);
    // Placed at the lower end of the arm on the +x side, which is at x 0.22, y 0.4. Moving the arm
    // means moving the gun too.
    if (s.gun) p.Box({0.22f, 0.4f, 0.1f}, {0.04f, 0.06f, 0.14f}, kBlack);
    if (s.rifle) p.Box({0.12f, 0.5f, 0.16f}, {0.05f, 0.06f, 0.4f}, kBlack, {-15, 0, 0});
    auto model = Static(name, p, std::move(palette));
    model->walker = true;
    return model;
}

std::shared_ptr<ProceduralModel> Stickman() {
    // Only the shirt is Tinted, so a tint recolours it and leaves the trousers and skin alone.
    return Figure("Stickman", {kWhitePaint, Own(0.22f, 0.25f, 0.35f), kSkinTone, {}},
                  {{0.95f, 0.3f, 0.3f}, {0.3f, 0.6f, 0.95f}, {0.98f, 0.8f, 0.2f}, {0.4f, 0.85f, 0.4f},
                   {0.95f, 0.55f, 0.2f}, {0.75f, 0.45f, 0.9f}, {0.95f, 0.95f, 0.95f}, {0.2f, 0.8f, 0.8f}});
}

std::shared_ptr<ProceduralModel> PoliceMan() {
    return Figure("PoliceMan", {kNavy, Own(0.1f, 0.12f, 0.22f), kSkinTone, Own(0.08f, 0.12f, 0.3f), true, false, true, false},
                  {});
}

std::shared_ptr<ProceduralModel> MilitaryMan() {
    return Figure("MilitaryMan", {kOlive, kOliveDark, kSkinTone, Own(0.3f, 0.36f, 0.2f), false, true, false, true}, {});
}

// ---- Vehicles -------------------------------------------------------------------------------------

void CarBody(Pieces& p, Color paint, Color cabin, float length = 1.8f, float width = 0.86f) {
    // The front and rear details are placed from the half length, so a longer car keeps its
    // bumpers and lights at its ends. Heights are fixed.
    float hl = length * 0.5f;
    p.Box({0, 0.32f, 0}, {width, 0.3f, length}, paint);
    p.Box({0, 0.6f, -0.08f}, {width * 0.86f, 0.28f, length * 0.52f}, cabin);
    // Two glass boxes cross inside the cabin. This one is wider but shorter and shows only at the
    // sides, by about 0.009 each at the default width; the next is longer but narrower and shows
    // only at the front and back, by 0.018 each at the default length.
    p.Box({0, 0.6f, -0.08f}, {width * 0.88f, 0.2f, length * 0.44f}, kGlass);
    p.Box({0, 0.6f, -0.08f}, {width * 0.8f, 0.2f, length * 0.54f}, kGlass);
    p.Box({0, 0.2f, hl + 0.02f}, {width * 0.95f, 0.1f, 0.06f}, kDarkMetal);
    p.Box({0, 0.2f, -hl - 0.02f}, {width * 0.95f, 0.1f, 0.06f}, kDarkMetal);
    for (float side : {-1.f, 1.f}) {
        p.Box({side * width * 0.33f, 0.36f, hl + 0.01f}, {0.16f, 0.08f, 0.03f}, Own(1, 0.97f, 0.75f));
        p.Box({side * width * 0.33f, 0.36f, -hl - 0.01f}, {0.16f, 0.08f, 0.03f}, Own(0.9f, 0.1f, 0.1f));
        // The centre height of 0.17 is half the diameter, so the tyres touch y 0.
        for (float z : {-hl * 0.62f, hl * 0.62f}) p.Wheel({side * width * 0.47f, 0.17f, z}, 0.34f, 0.16f);
    }
}

std::shared_ptr<ProceduralModel> Car() {
    Pieces p;
    CarBody(p, kWhitePaint, kWhitePaint);
    return Static("Car", p,
                  {{0.9f, 0.2f, 0.2f}, {0.2f, 0.45f, 0.9f}, {1, 0.8f, 0.15f}, {0.95f, 0.95f, 0.95f}, {0.2f, 0.7f, 0.4f},
                   {1, 0.5f, 0.15f}, {0.35f, 0.35f, 0.4f}});
}

std::shared_ptr<ProceduralModel> PoliceCar() {
    Pieces p;
    CarBody(p, Own(0.96f, 0.96f, 0.97f), Own(0.96f, 0.96f, 0.97f), 1.9f);
    // The stripes sit at a fixed 0.435, just past the default half width of 0.43. They would sink
    // into the body or float beside it if this car were given another width.
    for (float side : {-1.f, 1.f}) p.Box({side * 0.435f, 0.32f, 0}, {0.02f, 0.12f, 1.3f}, Own(0.1f, 0.2f, 0.7f));
    p.Box({0, 0.32f, 0.7f}, {0.88f, 0.31f, 0.5f}, Own(0.1f, 0.1f, 0.14f));
    p.Box({0, 0.77f, -0.08f}, {0.5f, 0.06f, 0.14f}, kDarkMetal);
    p.Box({-0.14f, 0.82f, -0.08f}, {0.2f, 0.08f, 0.14f}, Own(1, 0.15f, 0.15f));
    p.Box({0.14f, 0.82f, -0.08f}, {0.2f, 0.08f, 0.14f}, Own(0.15f, 0.35f, 1));
    return Static("PoliceCar", p);
}

std::shared_ptr<ProceduralModel> MilitaryCar() {
    Pieces p;
    p.Box({0, 0.42f, 0}, {1.0f, 0.36f, 2.0f}, kOlive);
    p.Box({0, 0.72f, -0.2f}, {0.94f, 0.3f, 0.9f}, kOliveDark);
    p.Box({0, 0.74f, 0.26f}, {0.9f, 0.22f, 0.04f}, kGlass);
    p.Box({0, 0.62f, 0.7f}, {0.96f, 0.06f, 0.6f}, kOliveDark);
    p.Cyl({0, 0.95f, -0.25f}, {0.18f, 0.14f, 0.18f}, kDarkMetal, 6);
    p.Rod({0, 1.0f, -0.25f}, {0, 1.04f, 0.35f}, 0.06f, kBlack, 5);
    // A quarter turn about x makes the cylinder's axis run along z, so the spare wheel lies flat
    // against the back, partly sunk into the body that ends at z -1.
    p.Cyl({0, 0.55f, -1.04f}, {0.42f, 0.12f, 0.42f}, kTyre, 10, {90, 0, 0});
    for (float side : {-1.f, 1.f}) {
        p.Box({side * 0.3f, 0.45f, 1.01f}, {0.14f, 0.08f, 0.03f}, Own(1, 0.97f, 0.75f));
        for (float z : {-0.62f, 0.62f}) p.Wheel({side * 0.52f, 0.22f, z}, 0.44f, 0.2f);
    }
    return Static("MilitaryCar", p);
}

std::shared_ptr<ProceduralModel> Tank(const std::string& name, float scale, bool camo) {
    Pieces p;
    // Every position and size below is multiplied by this, so both tanks have the same
    // proportions. A new piece without the factor would fit only the tank of scale 1.
    float s = scale;
    p.Box({0, 0.45f * s, 0}, {1.1f * s, 0.36f * s, 2.1f * s}, kOlive);
    p.Box({0, 0.62f * s, 0.2f * s}, {1.0f * s, 0.1f * s, 1.3f * s}, kOliveDark);
    for (float side : {-1.f, 1.f}) {
        p.Box({side * 0.62f * s, 0.28f * s, 0}, {0.3f * s, 0.42f * s, 2.3f * s}, Own(0.2f, 0.2f, 0.2f));
        // Five wheels at z -0.8 to 0.8 in steps of 0.4, before scaling. Each reaches x 0.80 while
        // the track box ends at 0.77, so just a thin disc shows.
        for (int i = 0; i < 5; ++i)
            p.Cyl({side * 0.78f * s, 0.26f * s, (-0.8f + 0.4f * static_cast<float>(i)) * s}, {0.3f * s, 0.04f * s, 0.3f * s},
                  kHub, 6, {0, 0, 90});
    }
    p.Ball({0, 0.82f * s, -0.1f * s}, {0.95f * s, 0.42f * s, 1.1f * s}, kOlive, 3, 8);
    p.Rod({0, 0.86f * s, 0.3f * s}, {0, 0.9f * s, 1.75f * s}, 0.13f * s, kOliveDark, 6);
    p.Cyl({0, 0.9f * s, 1.72f * s}, {0.2f * s, 0.16f * s, 0.2f * s}, kDarkMetal, 6, {90, 0, 0});
    p.Cyl({0.2f * s, 1.05f * s, -0.25f * s}, {0.26f * s, 0.08f * s, 0.26f * s}, kOliveDark, 6);
    if (camo) {
        p.Box({0.3f * s, 0.64f * s, -0.6f * s}, {0.4f * s, 0.04f * s, 0.5f * s}, Own(0.45f, 0.38f, 0.22f), {0, 20, 0});
        p.Box({-0.25f * s, 0.64f * s, 0.5f * s}, {0.35f * s, 0.04f * s, 0.45f * s}, Own(0.2f, 0.25f, 0.14f), {0, -30, 0});
        p.Box({-0.2f * s, 1.0f * s, -0.35f * s}, {0.3f * s, 0.04f * s, 0.35f * s}, Own(0.45f, 0.38f, 0.22f), {0, 10, 0});
        p.Rod({-0.3f * s, 1.0f * s, -0.4f * s}, {-0.3f * s, 1.5f * s, -0.45f * s}, 0.03f * s, kBlack, 4);
    }
    return Static(name, p);
}

std::shared_ptr<ProceduralModel> Helicopter() {
    Pieces body;
    Color paint = Own(0.3f, 0.38f, 0.25f);
    body.Ball({0, 1.0f, 0.1f}, {1.0f, 0.9f, 2.0f}, paint, 4, 8);
    body.Ball({0, 1.08f, 0.62f}, {0.76f, 0.6f, 0.9f}, kGlassLight, 3, 8);
    body.Rod({0, 1.15f, -0.7f}, {0, 1.32f, -2.4f}, 0.26f, paint, 6);
    body.Box({0, 1.55f, -2.35f}, {0.06f, 0.5f, 0.34f}, paint, {-15, 0, 0});
    body.Box({0, 1.32f, -2.2f}, {0.7f, 0.05f, 0.22f}, paint);
    body.Cyl({0, 1.55f, 0.05f}, {0.16f, 0.3f, 0.16f}, kDarkMetal, 6);
    for (float side : {-1.f, 1.f}) {
        body.Rod({side * 0.48f, 0.06f, -0.6f}, {side * 0.48f, 0.06f, 0.8f}, 0.07f, kBlack, 4);
        body.Rod({side * 0.3f, 0.6f, 0.35f}, {side * 0.48f, 0.06f, 0.4f}, 0.05f, kBlack, 4);
        body.Rod({side * 0.3f, 0.6f, -0.35f}, {side * 0.48f, 0.06f, -0.35f}, 0.05f, kBlack, 4);
        body.Box({side * 0.55f, 0.85f, 0.1f}, {0.14f, 0.14f, 0.5f}, kDarkMetal);
    }
    // The rotors get lists of their own so that they stay separate parts which can turn without
    // the body.
    Pieces rotor;
    rotor.Cyl({0, 1.72f, 0.05f}, {0.22f, 0.08f, 0.22f}, kDarkMetal, 6);
    rotor.Box({0, 1.74f, 0.05f}, {4.2f, 0.03f, 0.2f}, Own(0.15f, 0.15f, 0.16f));
    rotor.Box({0, 1.74f, 0.05f}, {0.2f, 0.03f, 4.2f}, Own(0.15f, 0.15f, 0.16f));
    Pieces tail;
    tail.Box({0.08f, 1.6f, -2.45f}, {0.03f, 0.8f, 0.1f}, Own(0.15f, 0.15f, 0.16f));
    tail.Box({0.08f, 1.6f, -2.45f}, {0.03f, 0.1f, 0.8f}, Own(0.15f, 0.15f, 0.16f));

    auto model = std::make_shared<ProceduralModel>();
    model->name = "Helicopter";
    auto bodyMesh = body.Bake("Helicopter.body");
    auto rotorMesh = rotor.Bake("Helicopter.rotor");
    auto tailMesh = tail.Bake("Helicopter.tailRotor");
    // Done before Combine, so that the combined mesh takes over the markers too.
    for (auto* m : {bodyMesh.get(), rotorMesh.get(), tailMesh.get()}) NoTexture(*m);
    model->parts.push_back({"body", bodyMesh, {}, {}, 0, -1});
    // The first vector repeats the centre of the blades and the second is perpendicular to their
    // plane. If the blades move, this pivot must follow, or they would swing around a point beside
    // the hub. The tail rotor below is set up in the same way, with x as its perpendicular.
    model->parts.push_back({"rotor", rotorMesh, {0, 1.74f, 0.05f}, {0, 1, 0}, 900, -1});
    model->parts.push_back({"tailRotor", tailMesh, {0.08f, 1.6f, -2.45f}, {1, 0, 0}, 1400, -1});
    model->combined = MeshFactory::Combine({{bodyMesh, Matrix4x4::identity(), Color::white()},
                                            {rotorMesh, Matrix4x4::identity(), Color::white()},
                                            {tailMesh, Matrix4x4::identity(), Color::white()}},
                                           false, "Helicopter");
    return model;
}

// ---- Buildings ------------------------------------------------------------------------------------

struct Face {
    // A wall described so that a point on it is normal * distance + along * offset + height,
    // whichever way it faces.
    Vector3 normal;
    Vector3 along;  // the wall's horizontal direction
    float halfWidth;
    float distance;  // from the centre to the wall
};

// The front, +z, comes first. On the side walls width and depth swap roles: for 4 by 6 the front
// has half width 2 at distance 3, and the right wall half width 3 at distance 2. `along` is up
// crossed with the normal, so columns run the same way round the building on every wall.
std::vector<Face> Faces(float width, float depth) {
    return {{{0, 0, 1}, {1, 0, 0}, width * 0.5f, depth * 0.5f},
            {{0, 0, -1}, {-1, 0, 0}, width * 0.5f, depth * 0.5f},
            {{1, 0, 0}, {0, 0, -1}, depth * 0.5f, width * 0.5f},
            {{-1, 0, 0}, {0, 0, 1}, depth * 0.5f, width * 0.5f}};
}

// Deterministic variety for window glass.
Color GlassFor(int i) {
    // A multiplicative hash that spreads neighbouring numbers; the cast comes first because
    // unsigned overflow wraps in a defined way. With 32 bits, an eighth of the values have the top
    // three bits clear and give a warm, lit pane, and bit 28 chooses between the two blues for the
    // rest. Panes 0 and 5 are warm, pane 1 is light blue.
    unsigned h = static_cast<unsigned>(i) * 2654435761u;
    return (h >> 29) == 0 ? Own(0.95f, 0.86f, 0.55f) : ((h >> 28) & 1 ? kGlassLight : kGlass);
}

// A grid of framed windows on every face. Returns nothing; `skipFrontBottom` leaves the ground
// floor of the front face free for a door or a shop front.
void WindowGrid(Pieces& p, float width, float depth, float y0, float floorHeight, int floors, int columns,
                Vector2 windowSize, bool skipFrontBottom, bool sills) {
    // Counts panes across all walls, so each wall gets a different pattern. A skipped ground floor
    // does not advance it, so changing that flag also shifts the colours of later panes.
    int n = 0;
    for (const Face& f : Faces(width, depth)) {
        bool front = f.normal.z > 0.5f;
        for (int floor = 0; floor < floors; ++floor) {
            if (front && skipFrontBottom && floor == 0) continue;
            float y = y0 + floorHeight * (static_cast<float>(floor) + 0.55f);
            for (int c = 0; c < columns; ++c) {
                // Spreads the column centres evenly over -1 to 1: two columns give -0.5 and 0.5,
                // three give -0.67, 0 and 0.67. The 0.78 below pulls them in from the corners.
                // With no columns the loop does not run, so there is no division by zero.
                float t = (static_cast<float>(c) + 0.5f) / static_cast<float>(columns) * 2 - 1;
                Vector3 center = f.normal * f.distance + f.along * (t * f.halfWidth * 0.78f) + Vector3{0, y, 0};
                // The layers stand out by different amounts so that their surfaces do not flicker
                // against each other: the frame's front is 0.03 from the wall, the glass 0.045 and
                // the sill 0.09. The frame is 0.1 larger than the glass, which leaves a rim of
                // 0.05.
                p.Panel(center + f.normal * 0.01f, f.normal, windowSize + Vector2{0.1f, 0.1f}, kFrame, 0.04f);
                p.Panel(center + f.normal * 0.025f, f.normal, windowSize, GlassFor(n++), 0.04f);
                if (sills)
                    p.Panel(center + f.normal * 0.04f + Vector3{0, -windowSize.y * 0.5f - 0.06f, 0}, f.normal,
                            {windowSize.x + 0.16f, 0.06f}, kFrame, 0.1f);
            }
        }
    }
}

std::shared_ptr<ProceduralModel> Building1() {
    Pieces p;
    float w = 3.5f, d = 3.5f, h = 3.2f;
    p.Box({0, h * 0.5f, 0}, {w, h, d}, kWhitePaint);
    p.Box({0, 0.12f, 0}, {w + 0.06f, 0.24f, d + 0.06f}, Own(0.55f, 0.5f, 0.46f));
    p.Box({0, 1.55f, 0}, {w + 0.06f, 0.1f, d + 0.06f}, kFrame);
    WindowGrid(p, w, d, 0.1f, 1.5f, 2, 2, {0.7f, 0.7f}, true, true);
    // Shop front: a wide window, a door and a striped awning.
    p.Panel({0.55f, 0.85f, d * 0.5f + 0.02f}, {0, 0, 1}, {1.5f, 0.95f}, kFrame, 0.05f);
    p.Panel({0.55f, 0.85f, d * 0.5f + 0.04f}, {0, 0, 1}, {1.38f, 0.83f}, kGlassLight, 0.05f);
    p.Panel({-1.0f, 0.62f, d * 0.5f + 0.02f}, {0, 0, 1}, {0.7f, 1.1f}, Own(0.45f, 0.28f, 0.16f), 0.06f);
    // Six slats 0.52 wide, spaced 0.52 apart, meet edge to edge from x -1.56 to 1.56. They start
    // with red and tilt forward.
    for (int i = 0; i < 6; ++i)
        p.Box({-1.3f + 0.52f * static_cast<float>(i), 1.42f, d * 0.5f + 0.25f}, {0.52f, 0.06f, 0.55f},
              i % 2 ? Own(0.95f, 0.95f, 0.92f) : Own(0.88f, 0.2f, 0.2f), {20, 0, 0});
    // Hipped roof from a squashed diamond, and a chimney.
    auto roof = Matrix4x4::TRS({0, h, 0}, Quaternion::identity(), Vector3::one()) * Scaling({1, 0.42f, 1}) *
                Matrix4x4::TRS({}, Quaternion::Euler(0, 0, 45), Vector3::one()) * Scaling({(w + 0.3f) / 1.4142f, (w + 0.3f) / 1.4142f, d + 0.3f});
    // The matrices apply from right to left: the box is sized, turned 45 degrees into a diamond,
    // squashed to 0.42 in height and lifted to the wall top. Dividing by the square root of 2
    // makes the diagonal, not the side, equal to w + 0.3 = 3.8, so the eaves overhang by 0.15. The
    // ridge is at 3.2 + 1.9 * 0.42, about 4.0, and the lower half is hidden in the house.
    p.Raw(MeshFactory::Box(), roof, Own(0.78f, 0.34f, 0.22f));
    p.Box({0.9f, h + 0.75f, -0.6f}, {0.35f, 0.8f, 0.35f}, Own(0.6f, 0.3f, 0.22f));
    return Static("Building1", p,
                  {{1, 0.86f, 0.72f}, {0.8f, 0.94f, 0.8f}, {1, 0.95f, 0.7f}, {0.78f, 0.88f, 1}, {1, 0.82f, 0.82f},
                   {0.95f, 0.95f, 0.95f}});
}

std::shared_ptr<ProceduralModel> Building2() {
    Pieces p;
    // The height and the storeys are set separately and must agree: 0.3 + 5 * 1.45 = 7.55 keeps
    // the last ledge just below the roof at 7.6.
    float w = 4.5f, d = 4.5f, h = 7.6f;
    int floors = 5;
    float fh = 1.45f;
    p.Box({0, h * 0.5f, 0}, {w, h, d}, kWhitePaint);
    p.Box({0, 0.15f, 0}, {w + 0.08f, 0.3f, d + 0.08f}, Own(0.5f, 0.48f, 0.46f));
    for (int i = 1; i <= floors; ++i)
        p.Box({0, 0.3f + fh * static_cast<float>(i), 0}, {w + 0.06f, 0.08f, d + 0.06f}, Own(0.88f, 0.86f, 0.82f));
    WindowGrid(p, w, d, 0.3f, fh, floors, 3, {0.62f, 0.8f}, true, true);
    // Entrance with a canopy.
    p.Panel({0, 0.8f, d * 0.5f + 0.02f}, {0, 0, 1}, {1.1f, 1.2f}, kGlassLight, 0.06f);
    // The frame is added after the glass but still ends up behind it, with its front at 0.03
    // against 0.05. The offsets decide what shows, not the order of the calls.
    p.Panel({0, 0.8f, d * 0.5f + 0.01f}, {0, 0, 1}, {1.3f, 1.35f}, kFrame, 0.04f);
    p.Box({0, 1.5f, d * 0.5f + 0.35f}, {1.7f, 0.08f, 0.7f}, Own(0.3f, 0.32f, 0.36f));
    // Roof: parapet, stair hut and a water tank on legs.
    for (const Face& f : Faces(w, d))
        p.Box(f.normal * (f.distance - 0.06f) + Vector3{0, h + 0.15f, 0},
              Vector3{std::fabs(f.along.x) * (w) + 0.12f, 0.3f, std::fabs(f.along.z) * d + 0.12f}, Own(0.6f, 0.6f, 0.6f));
    p.Box({0, h + 0.01f, 0}, {w - 0.1f, 0.02f, d - 0.1f}, Own(0.45f, 0.45f, 0.47f));
    p.Box({-1.0f, h + 0.5f, -1.0f}, {1.2f, 1.0f, 1.1f}, Own(0.78f, 0.76f, 0.72f));
    // The tank spans h + 0.75 to h + 1.55. The legs end at h + 0.76, slightly inside it, and the
    // cone starts exactly on its top, so these heights belong together.
    p.Cyl({1.1f, h + 1.15f, 0.9f}, {0.9f, 0.8f, 0.9f}, Own(0.55f, 0.4f, 0.3f), 8);
    p.Spike({1.1f, h + 1.55f, 0.9f}, {1.1f, h + 1.85f, 0.9f}, 0.95f, Own(0.45f, 0.32f, 0.25f), 8);
    for (float dx : {-0.3f, 0.3f})
        for (float dz : {-0.3f, 0.3f})
            p.Rod({1.1f + dx, h, 0.9f + dz}, {1.1f + dx, h + 0.76f, 0.9f + dz}, 0.06f, kDarkMetal, 4);
    return Static("Building2", p,
                  {{0.88f, 0.55f, 0.45f}, {0.96f, 0.87f, 0.66f}, {0.82f, 0.82f, 0.85f}, {0.78f, 0.84f, 0.64f},
                   {0.98f, 0.72f, 0.6f}, {0.7f, 0.8f, 0.9f}});
}

std::shared_ptr<ProceduralModel> Building3() {
    Pieces p;
    // Ten storeys of 1.2 above a base of 0.8 reach 12.8, which leaves 0.2 of plain wall under the
    // roof at 13. Changing one of these numbers means checking the others.
    float w = 5.f, d = 5.f, h = 13.f;
    int floors = 10;
    float fh = 1.2f, base = 0.8f;
    p.Box({0, h * 0.5f, 0}, {w, h, d}, kWhitePaint);
    p.Box({0, base * 0.5f, 0}, {w + 0.1f, base, d + 0.1f}, Own(0.35f, 0.38f, 0.42f));
    int n = 0;
    for (const Face& f : Faces(w, d)) {
        for (int floor = 0; floor < floors; ++floor) {
            float y = base + fh * (static_cast<float>(floor) + 0.5f);
            Vector3 c = f.normal * (f.distance + 0.02f) + Vector3{0, y, 0};
            // One strip per storey instead of separate windows, which keeps the mesh small. It is
            // 0.7 narrower than the wall, so 4.3 here.
            p.Panel(c, f.normal, {f.halfWidth * 2 - 0.7f, fh * 0.62f}, GlassFor(n++ * 3), 0.04f);
        }
        // Four uprights run from the base to the roof. Their fronts are 0.07 from the wall against
        // 0.04 for the glass, so they cross in front and divide each strip into three windows. The
        // inset of 0.18 keeps the outer ones within the corners.
        for (float t : {-1.f, -0.33f, 0.33f, 1.f}) {
            Vector3 c = f.normal * (f.distance + 0.03f) + f.along * (t * (f.halfWidth - 0.18f)) + Vector3{0, h * 0.5f + base * 0.5f, 0};
            p.Panel(c, f.normal, {0.22f, h - base}, Own(0.9f, 0.9f, 0.9f), 0.08f);
        }
    }
    // Glass lobby on the front.
    p.Panel({0, base * 0.5f, d * 0.5f + 0.06f}, {0, 0, 1}, {2.2f, base - 0.1f}, kGlassLight, 0.04f);
    // Roof: a setback crown, machinery and an antenna with a warning light.
    p.Box({0, h + 0.5f, 0}, {w - 1.4f, 1.0f, d - 1.4f}, Own(0.82f, 0.84f, 0.86f));
    p.Box({0, h + 0.05f, 0}, {w + 0.1f, 0.1f, d + 0.1f}, Own(0.6f, 0.62f, 0.64f));
    p.Box({1.6f, h + 0.3f, 1.6f}, {0.7f, 0.6f, 0.7f}, Own(0.55f, 0.56f, 0.58f));
    p.Box({-1.6f, h + 0.25f, 1.5f}, {0.6f, 0.5f, 0.9f}, Own(0.55f, 0.56f, 0.58f));
    p.Rod({0.5f, h + 1.0f, 0}, {0.5f, h + 3.2f, 0}, 0.1f, kDarkMetal, 5);
    p.Ball({0.5f, h + 3.25f, 0}, 0.18f, Own(1, 0.2f, 0.15f), 2, 6);
    return Static("Building3", p,
                  {{0.75f, 0.86f, 0.96f}, {0.96f, 0.96f, 0.96f}, {0.8f, 0.92f, 0.86f}, {0.96f, 0.9f, 0.78f},
                   {0.85f, 0.82f, 0.92f}});
}

// ---- Props ----------------------------------------------------------------------------------------

std::shared_ptr<ProceduralModel> Tree() {
    Pieces p;
    // The trunk is Own and the leaves are Tinted, so a tint changes the foliage alone.
    p.Cyl({0, 0.45f, 0}, {0.22f, 0.9f, 0.22f}, Own(0.5f, 0.33f, 0.2f), 6);
    p.Ball({0, 1.25f, 0}, {1.2f, 1.05f, 1.2f}, Tinted(0.35f, 0.7f, 0.3f), 3, 7);
    p.Ball({0.22f, 1.62f, 0.1f}, {0.8f, 0.7f, 0.8f}, Tinted(0.42f, 0.78f, 0.34f), 3, 6);
    p.Ball({-0.28f, 1.45f, -0.15f}, {0.7f, 0.6f, 0.7f}, Tinted(0.3f, 0.62f, 0.27f), 3, 6);
    return Static("Tree", p, {{1, 1, 1}, {0.85f, 1, 0.75f}, {1.1f, 0.95f, 0.7f}, {0.8f, 0.95f, 0.9f}});
}

std::shared_ptr<ProceduralModel> PineTree() {
    Pieces p;
    p.Cyl({0, 0.3f, 0}, {0.2f, 0.6f, 0.2f}, Own(0.45f, 0.3f, 0.18f), 6);
    // The cones overlap in height, 0.5 to 1.4, 0.95 to 1.8 and 1.4 to 2.2, so the trunk does not
    // show between the tiers.
    p.Spike({0, 0.5f, 0}, {0, 1.4f, 0}, 1.2f, Tinted(0.2f, 0.5f, 0.3f), 7);
    p.Spike({0, 0.95f, 0}, {0, 1.8f, 0}, 0.95f, Tinted(0.24f, 0.56f, 0.33f), 7);
    p.Spike({0, 1.4f, 0}, {0, 2.2f, 0}, 0.7f, Tinted(0.28f, 0.62f, 0.36f), 7);
    return Static("PineTree", p);
}

std::shared_ptr<ProceduralModel> Bush() {
    Pieces p;
    p.Ball({0, 0.3f, 0}, {0.9f, 0.6f, 0.8f}, Tinted(0.35f, 0.66f, 0.3f), 3, 7);
    p.Ball({0.3f, 0.35f, 0.1f}, {0.6f, 0.5f, 0.6f}, Tinted(0.42f, 0.74f, 0.34f), 3, 6);
    return Static("Bush", p);
}

std::shared_ptr<ProceduralModel> Fence() {
    Pieces p;
    Color wood = Tinted(0.96f, 0.96f, 0.94f);
    for (float x : {-0.9f, -0.3f, 0.3f, 0.9f}) p.Box({x, 0.3f, 0}, {0.09f, 0.6f, 0.09f}, wood);
    p.Box({0, 0.42f, 0}, {2.0f, 0.08f, 0.05f}, wood);
    p.Box({0, 0.2f, 0}, {2.0f, 0.08f, 0.05f}, wood);
    return Static("Fence", p, {{1, 1, 1}, {0.7f, 0.5f, 0.35f}});
}

std::shared_ptr<ProceduralModel> Hydrant() {
    Pieces p;
    Color red = Tinted(0.9f, 0.15f, 0.12f);
    p.Cyl({0, 0.03f, 0}, {0.26f, 0.06f, 0.26f}, red, 8);
    p.Cyl({0, 0.2f, 0}, {0.18f, 0.34f, 0.18f}, red, 8);
    p.Ball({0, 0.38f, 0}, {0.2f, 0.12f, 0.2f}, red, 2, 8);
    p.Cyl({0, 0.45f, 0}, {0.06f, 0.06f, 0.06f}, kHub, 5);
    // One cylinder passes right through the body and makes both side outlets: it is 0.3 long
    // against a body 0.18 wide, so 0.06 shows on each side.
    p.Cyl({0, 0.25f, 0}, {0.08f, 0.3f, 0.08f}, kHub, 5, {0, 0, 90});
    p.Cyl({0, 0.25f, 0.1f}, {0.09f, 0.08f, 0.09f}, kHub, 5, {90, 0, 0});
    return Static("Hydrant", p);
}

std::shared_ptr<ProceduralModel> Lamp() {
    Pieces p;
    p.Cyl({0, 0.08f, 0}, {0.22f, 0.16f, 0.22f}, kDarkMetal, 6);
    p.Cyl({0, 1.1f, 0}, {0.08f, 2.2f, 0.08f}, kDarkMetal, 6);
    p.Rod({0, 2.15f, 0}, {0, 2.2f, 0.45f}, 0.05f, kDarkMetal, 4);
    p.Box({0, 2.15f, 0.5f}, {0.2f, 0.1f, 0.34f}, kDarkMetal);
    // The light panel is narrower than the housing and reaches 0.03 below it, so it is seen from
    // underneath and at the lower edge.
    p.Box({0, 2.09f, 0.5f}, {0.16f, 0.04f, 0.28f}, Own(1, 0.95f, 0.7f));
    return Static("Lamp", p);
}

std::shared_ptr<ProceduralModel> ElectricPole() {
    Pieces p;
    Color wood = Own(0.45f, 0.32f, 0.22f);
    p.Cyl({0, 1.6f, 0}, {0.14f, 3.2f, 0.14f}, wood, 6);
    p.Box({0, 2.9f, 0}, {1.2f, 0.08f, 0.08f}, wood);
    for (float x : {-0.5f, 0.f, 0.5f}) p.Cyl({x, 3.0f, 0}, {0.07f, 0.12f, 0.07f}, Own(0.3f, 0.6f, 0.4f), 5);
    p.Cyl({0.12f, 2.4f, 0}, {0.22f, 0.35f, 0.22f}, kConcrete, 6);
    return Static("ElectricPole", p);
}

std::shared_ptr<ProceduralModel> TrafficLight() {
    Pieces p;
    p.Cyl({0, 1.0f, 0}, {0.08f, 2.0f, 0.08f}, kDarkMetal, 6);
    p.Box({0, 2.0f, 0.02f}, {0.22f, 0.6f, 0.18f}, Own(0.15f, 0.15f, 0.15f));
    // The lamps are centred on the front face of the box, at z 0.02 + 0.09 = 0.11, so half of each
    // ball stands out.
    p.Ball({0, 2.18f, 0.11f}, 0.12f, Own(1, 0.2f, 0.15f), 2, 6);
    p.Ball({0, 2.0f, 0.11f}, 0.12f, Own(1, 0.8f, 0.1f), 2, 6);
    p.Ball({0, 1.82f, 0.11f}, 0.12f, Own(0.2f, 0.9f, 0.3f), 2, 6);
    return Static("TrafficLight", p);
}

std::shared_ptr<ProceduralModel> Bench() {
    Pieces p;
    Color wood = Tinted(0.72f, 0.48f, 0.28f);
    for (float z : {-0.1f, 0.f, 0.1f}) p.Box({0, 0.32f, z}, {1.3f, 0.04f, 0.08f}, wood);
    for (float y : {0.5f, 0.62f}) p.Box({0, y, -0.18f}, {1.3f, 0.08f, 0.04f}, wood, {-10, 0, 0});
    for (float x : {-0.55f, 0.55f}) {
        p.Box({x, 0.16f, 0}, {0.06f, 0.32f, 0.32f}, kDarkMetal);
        p.Box({x, 0.45f, -0.19f}, {0.06f, 0.3f, 0.05f}, kDarkMetal);
    }
    return Static("Bench", p);
}

std::shared_ptr<ProceduralModel> Rock() {
    Pieces p;
    // Both balls dip a little below y 0, which hides the curved underside when the rock stands on
    // flat ground.
    p.Ball({0, 0.25f, 0}, {0.9f, 0.6f, 0.75f}, Tinted(0.6f, 0.6f, 0.62f), 3, 6, {8, 20, 5});
    p.Ball({0.35f, 0.15f, 0.2f}, {0.45f, 0.35f, 0.4f}, Tinted(0.52f, 0.52f, 0.55f), 2, 5, {0, 40, 12});
    return Static("Rock", p);
}

std::shared_ptr<ProceduralModel> TrashBin() {
    Pieces p;
    p.Cyl({0, 0.28f, 0}, {0.36f, 0.56f, 0.36f}, Tinted(0.2f, 0.55f, 0.3f), 8);
    p.Cyl({0, 0.58f, 0}, {0.4f, 0.05f, 0.4f}, kDarkMetal, 8);
    return Static("TrashBin", p);
}

std::shared_ptr<ProceduralModel> Mailbox() {
    Pieces p;
    p.Cyl({0, 0.3f, 0}, {0.08f, 0.6f, 0.08f}, kDarkMetal, 5);
    p.Box({0, 0.72f, 0}, {0.3f, 0.3f, 0.45f}, Tinted(0.2f, 0.35f, 0.85f));
    // The cylinder lies along z with its axis on the top edge of the box, y 0.87, and is as wide
    // and as long as the box. Its upper half forms the rounded lid and the lower half is hidden.
    p.Cyl({0, 0.87f, 0}, {0.3f, 0.45f, 0.3f}, Tinted(0.2f, 0.35f, 0.85f), 8, {90, 0, 0});
    return Static("Mailbox", p);
}

std::shared_ptr<ProceduralModel> Stand() {
    Pieces p;
    p.Cyl({0, 0.15f, 0}, {2.4f, 0.3f, 2.4f}, Tinted(0.95f, 0.75f, 0.25f), 12);
    p.Cyl({0, 0.34f, 0}, {2.1f, 0.08f, 2.1f}, Own(0.98f, 0.95f, 0.85f), 12);
    return Static("Stand", p);
}

// A flat ground with patches of slightly different greens (tintable).
std::shared_ptr<ProceduralModel> Ground() {
    // Works on a copy, so the edits below do not reach the mesh that the factory returned.
    auto mesh = std::make_shared<Mesh>(*MeshFactory::Plane({1, 1}, 24));
    mesh->name = "Ground";
    // Gives each triangle three vertices of its own, in order, which the loop below depends on
    // when it colours them in groups of three. It changes the vertex count, so colours and uvs are
    // sized afterwards.
    mesh->MakeFlatShaded();
    mesh->colors.resize(mesh->vertices.size());
    for (size_t t = 0; t + 2 < mesh->vertices.size(); t += 3) {
        Vector3 c = (mesh->vertices[t] + mesh->vertices[t + 1] + mesh->vertices[t + 2]) / 3;
        // Hashes the grid cell that holds the triangle's centre, so both halves of a square get
        // the same shade and the pattern is the same on each run. A centre at x 0.1 falls in
        // column floor(0.6 * 24) = 14. The 24 must match the number of divisions given to Plane.
        unsigned h = static_cast<unsigned>(std::floor((c.x + 0.5f) * 24)) * 73856093u ^
                     static_cast<unsigned>(std::floor((c.z + 0.5f) * 24)) * 19349663u;
        // The remainder 0 to 6 becomes one of seven steps from 0 to 1, so green, for example,
        // ranges from 0.72 to 0.77.
        float k = static_cast<float>(h % 7) / 6.f;
        Color g = Tinted(0.42f + 0.06f * k, 0.72f + 0.05f * k, 0.34f + 0.03f * k);
        for (size_t i = 0; i < 3; ++i) mesh->colors[t + i] = g;
    }
    NoTexture(*mesh);
    mesh->RecalculateBounds();
    return SinglePart("Ground", mesh);
}

// A 6 x 6 road tile along z with a dashed centre line; Crossroad has zebra crossings instead.
std::shared_ptr<ProceduralModel> Road(bool cross) {
    Pieces p;
    p.Box({0, 0.01f, 0}, {6, 0.02f, 6}, Tinted(0.3f, 0.31f, 0.34f));
    Color paint = Own(0.96f, 0.96f, 0.9f);
    if (!cross) {
        // The dashes run from 0.8 to 2.2 on either side of the centre. The gap in the middle is
        // 1.6, and two tiles laid end to end leave 0.8 + 0.8 = 1.6 as well, so the line stays
        // regular across tiles. The paint's underside is at y 0.02, the road's surface.
        p.Box({0, 0.025f, -1.5f}, {0.15f, 0.01f, 1.4f}, paint);
        p.Box({0, 0.025f, 1.5f}, {0.15f, 0.01f, 1.4f}, paint);
    } else {
        // Seven stripes from x -2.4 to 2.4, 0.4 wide with gaps of 0.4, at the two z ends of the
        // tile.
        for (int i = 0; i < 7; ++i) {
            float x = -2.4f + 0.8f * static_cast<float>(i);
            p.Box({x, 0.025f, 2.6f}, {0.4f, 0.01f, 0.6f}, paint);
            p.Box({x, 0.025f, -2.6f}, {0.4f, 0.01f, 0.6f}, paint);
        }
    }
    return Static(cross ? "Crossroad" : "Road", p);
}

std::shared_ptr<ProceduralModel> Sidewalk() {
    Pieces p;
    p.Box({0, 0.05f, 0}, {1, 0.1f, 1}, Tinted(0.8f, 0.79f, 0.76f));
    return Static("Sidewalk", p);
}

// Returns null for a name it does not know. Unlike the built models, these keep the uvs of the
// factory mesh, because NoTexture is not called.
std::shared_ptr<ProceduralModel> Primitive(const std::string& name) {
    std::shared_ptr<Mesh> mesh;
    if (name == "box") mesh = MeshFactory::Box();
    if (name == "cylinder") mesh = MeshFactory::Cylinder(0.5f, 1.f, 16, true);
    if (name == "sphere") mesh = MeshFactory::Sphere(0.5f, 8, 12, true);
    if (name == "capsule") mesh = MeshFactory::Capsule(0.5f, 2.f, 12, 4, true);
    if (name == "plane") mesh = MeshFactory::Plane({1, 1}, 1);
    if (name == "cone") mesh = MeshFactory::Cone(0.5f, 1.f, 12, true);
    if (name == "quad") mesh = MeshFactory::Quad({1, 1});
    return mesh ? SinglePart(name, mesh) : nullptr;
}

using Maker = std::function<std::shared_ptr<ProceduralModel>()>;

// Built once, on first use. The keys are the names that Get accepts, and one listed here takes
// precedence over a primitive of the same name.
const std::map<std::string, Maker>& Makers() {
    static const std::map<std::string, Maker> makers = {
        {"Monster", Monster},
        {"Stickman", Stickman},
        {"PoliceMan", PoliceMan},
        {"MilitaryMan", MilitaryMan},
        {"Car", Car},
        {"PoliceCar", PoliceCar},
        {"MilitaryCar", MilitaryCar},
        {"SmallTank", [] { return Tank("SmallTank", 1.f, false); }},
        {"BigTank", [] { return Tank("BigTank", 1.45f, true); }},
        {"Helicopter", Helicopter},
        {"Building1", Building1},
        {"Building2", Building2},
        {"Building3", Building3},
        {"Tree", Tree},
        {"PineTree", PineTree},
        {"Bush", Bush},
        {"Fence", Fence},
        {"Hydrant", Hydrant},
        {"Lamp", Lamp},
        {"ElectricPole", ElectricPole},
        {"TrafficLight", TrafficLight},
        {"Bench", Bench},
        {"Rock", Rock},
        {"TrashBin", TrashBin},
        {"Mailbox", Mailbox},
        {"Stand", Stand},
        {"Ground", Ground},
        {"Road", [] { return Road(false); }},
        {"Crossroad", [] { return Road(true); }},
        {"Sidewalk", Sidewalk},
    };
    return makers;
}

// Must list the same names as the tests in Primitive. Has and Names read this list while Get calls
// Primitive, so a name in only one place would make them disagree.
const std::vector<std::string>& PrimitiveNames() {
    static const std::vector<std::string> names = {"box", "cylinder", "sphere", "capsule", "plane", "cone", "quad"};
    return names;
}

}  // namespace

// Builds a model on its first request and returns the same shared object from then on. The cache
// holds a reference of its own, so a model stays in memory after its users have let it go.
std::shared_ptr<const ProceduralModel> ProceduralModels::Get(const std::string& name) {
    static std::map<std::string, std::shared_ptr<const ProceduralModel>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<ProceduralModel> model;
    if (auto it = Makers().find(name); it != Makers().end()) model = it->second();
    else
        model = Primitive(name);
    if (model) {
        // Both loops are needed for models of several parts, whose combined mesh is separate. With
        // a single part it is the same mesh and is simply measured twice. Makers must therefore
        // set `combined`.
        for (auto& part : model->parts) part.mesh->RecalculateBounds();
        model->combined->RecalculateBounds();
    }
    // An unknown name is stored as null too, so asking for it again does not repeat the search.
    cache[name] = model;
    return model;
}

// Answers from the name tables alone, without building or caching a model.
bool ProceduralModels::Has(const std::string& name) {
    return Makers().count(name) > 0 ||
           std::find(PrimitiveNames().begin(), PrimitiveNames().end(), name) != PrimitiveNames().end();
}

// Primitives come first in their listed order, then the models in the map's sorted order, not the
// order in which they are written above.
std::vector<std::string> ProceduralModels::Names() {
    std::vector<std::string> names = PrimitiveNames();
    for (auto& [name, maker] : Makers()) names.push_back(name);
    return names;
}

// Wraps a caller's mesh without copying or caching it, so later changes to that mesh show in the
// model. Its bounds and uvs are left as they are, and null gives null.
std::shared_ptr<const ProceduralModel> ProceduralModels::FromMesh(std::shared_ptr<Mesh> mesh) {
    if (!mesh) return nullptr;
    return SinglePart(mesh->name, mesh);  // not moved: the name is read from it
}

}  // namespace mega
