/*
 * Builds primitive shapes, extruded prisms and merged meshes as vertex and index arrays. A
 * primitive request clamps its counts, turns its parameters into a text key and goes through one
 * mutex-guarded map, so the generator runs only when the key has no mesh yet. The generators write
 * through a small builder that keeps the attribute arrays in step and computes the bounds last.
 * Extrusion uses the same builder and merging appends to a fresh mesh; both skip the map and
 * return a new mesh on each call.
 */
#include "platform/geometry/MeshFactory.hpp"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>

#include "platform/geometry/Triangulator.hpp"

namespace mega {
namespace {

// Vertex pushes one entry to each of the position, normal and uv arrays, so the index it returns
// is valid in all three. Triangle takes indices as given and checks nothing.
class Builder {
public:
    explicit Builder(const char* name) { mesh_->name = name; }
    uint32_t Vertex(Vector3 p, Vector3 n, Vector2 uv) {
        mesh_->vertices.push_back(p);
        mesh_->normals.push_back(n);
        mesh_->uv.push_back(uv);
        return static_cast<uint32_t>(mesh_->vertices.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) { mesh_->triangles.insert(mesh_->triangles.end(), {a, b, c}); }
    // Corners in order around the outward normal.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        // Both halves share the diagonal a-c and keep the winding of the corner order, so corners
        // 0, 1, 2, 3 give (0, 1, 2) and (0, 2, 3).
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    std::shared_ptr<Mesh> Finish(bool flat = false) {
        // Flat shading rewrites the vertex arrays, so it comes before the bounds are measured.
        if (flat) mesh_->MakeFlatShaded();
        mesh_->RecalculateBounds();
        return mesh_;
    }

private:
    std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
};

// The mutex and the map live inside functions so that they are built on first use, even when a
// mesh is requested during static initialisation.
std::mutex& CacheMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, std::shared_ptr<Mesh>>& Cache() {
    static std::map<std::string, std::shared_ptr<Mesh>> cache;
    return cache;
}

// The lock stays held while `make` runs, so two threads asking for one key build it once. `make`
// must therefore not call a cached factory method: std::mutex is not recursive and the call would
// block on itself.
std::shared_ptr<Mesh> Cached(const std::string& key, const std::function<std::shared_ptr<Mesh>()>& make) {
    std::lock_guard lock(CacheMutex());
    // operator[] adds a null pointer for a new key, and that null is what triggers the build. If
    // `make` throws, the null stays and the next request tries again.
    auto& slot = Cache()[key];
    if (!slot) slot = make();
    return slot;
}

// Exact float text so nearby sizes never share a mesh.
std::string Key(const char* kind, std::initializer_list<float> values) {
    std::string key = kind;
    char buffer[32];
    for (float v : values) {
        // %a writes the float in hexadecimal without rounding; the leading space keeps
        // neighbouring values apart. A unit box gets a key such as "Box 0x1p+0 0x1p+0 0x1p+0".
        std::snprintf(buffer, sizeof buffer, " %a", static_cast<double>(v));
        key += buffer;
    }
    return key;
}

// The seam column repeats the first one exactly, so the surface closes there bit for bit.
float Turn(int i, int segments) {
    // With 16 segments, i = 4 gives a quarter turn and i = 16 wraps to 0 rather than 2 pi, whose
    // float sine is not exactly zero.
    return 2.f * Mathf::PI * static_cast<float>(i % segments) / static_cast<float>(segments);
}
float Fraction(int i, int n) { return static_cast<float>(i) / static_cast<float>(n); }

// A closed disc at height y facing up or down.
void Disc(Builder& b, float radius, float y, int segments, bool up) {
    // The disc makes its own vertices instead of reusing the side's rim, which leaves a hard edge
    // between them. Angles run from +x towards +z, so (centre, next, here) faces up and the
    // swapped order faces down.
    Vector3 n = up ? Vector3::up() : Vector3::down();
    uint32_t centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
    std::vector<uint32_t> ring;
    for (int i = 0; i < segments; ++i) {
        float c = std::cos(Turn(i, segments)), s = std::sin(Turn(i, segments));
        ring.push_back(b.Vertex({radius * c, y, radius * s}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s}));
    }
    for (int i = 0; i < segments; ++i) {
        // The modulo joins the last rim vertex to the first. No doubled seam column is needed,
        // because the uv here follows the position and not the angle.
        uint32_t here = ring[i], next = ring[(i + 1) % segments];
        if (up) b.Triangle(centre, next, here);
        else b.Triangle(centre, here, next);
    }
}

struct Row {
    float polar;  // 0 at the top pole, pi at the bottom one
    float yOffset;
    float v;
};

// Rows of latitude joined into a closed surface of revolution (sphere, capsule).
void Revolve(Builder& b, const std::vector<Row>& rows, float radius, int segments) {
    // Rows must run from the top pole to the bottom one, and fewer than three give no triangles.
    // Each row has one extra column, since the seam needs both u = 0 and u = 1. A sphere of 12
    // rings and 16 segments has 13 * 17 = 221 vertices and 16 + 10 * 32 + 16 = 352 triangles.
    int columns = segments + 1;
    int last = static_cast<int>(rows.size()) - 1;
    for (int j = 0; j <= last; ++j) {
        const Row& row = rows[j];
        // Exact poles: sin(pi) in floats is not zero and would spread the pole into a tiny ring.
        bool pole = j == 0 || j == last;
        float sinP = pole ? 0.f : std::sin(row.polar), cosP = pole ? (j == 0 ? 1.f : -1.f) : std::cos(row.polar);
        for (int i = 0; i <= segments; ++i) {
            Vector3 n{sinP * std::cos(Turn(i, segments)), cosP, sinP * std::sin(Turn(i, segments))};
            // The offset moves the position but not the normal, so a capsule's halves keep the
            // normals of a sphere.
            b.Vertex(n * radius + Vector3{0, row.yOffset, 0}, n, {Fraction(i, segments), row.v});
        }
    }
    for (int j = 0; j < last; ++j) {
        for (int i = 0; i < segments; ++i) {
            auto at = [&](int r, int c) { return static_cast<uint32_t>(r * columns + c); };
            uint32_t a = at(j, i), bb = at(j, i + 1), c = at(j + 1, i + 1), d = at(j + 1, i);
            // In the first band a and bb are the same point, in the last one c and d are, so each
            // of these bands gets one triangle per segment instead of two.
            if (j != 0) b.Triangle(a, bb, c);  // the rows at the poles collapse to a point
            if (j != last - 1) b.Triangle(a, c, d);
        }
    }
}

std::shared_ptr<Mesh> MakeBox(Vector3 size) {
    Builder b("Box");
    const Vector3 normals[6] = {Vector3::right(), Vector3::left(), Vector3::up(),
                                Vector3::down(), Vector3::forward(), Vector3::back()};
    for (Vector3 n : normals) {
        // u only has to be perpendicular to n: up works for the four sides, but is parallel to the
        // top and bottom normals, which take right instead.
        Vector3 u = std::abs(n.y) > 0.5f ? Vector3::right() : Vector3::up();
        Vector3 v = Vector3::Cross(n, u);  // Cross(u, v) = n, so u then v turns around n
        // The sum is a corner of a cube from -1 to 1, halved and then stretched per axis. For size
        // (2, 4, 6) and the right face, corner(-1, -1) is (0.5, -0.5, -0.5) and becomes (1, -2,
        // -3).
        auto corner = [&](float su, float sv) { return Vector3::Scale((n + u * su + v * sv) * 0.5f, size); };
        uint32_t c0 = b.Vertex(corner(-1, -1), n, {0, 0});
        uint32_t c1 = b.Vertex(corner(1, -1), n, {1, 0});
        uint32_t c2 = b.Vertex(corner(1, 1), n, {1, 1});
        uint32_t c3 = b.Vertex(corner(-1, 1), n, {0, 1});
        b.Quad(c0, c1, c2, c3);
    }
    return b.Finish();
}

std::shared_ptr<Mesh> MakeCylinder(float radius, float height, int segments, bool flat) {
    Builder b("Cylinder");
    float h = height * 0.5f;
    for (int i = 0; i <= segments; ++i) {
        Vector3 n{std::cos(Turn(i, segments)), 0, std::sin(Turn(i, segments))};
        b.Vertex(n * radius + Vector3{0, -h, 0}, n, {Fraction(i, segments), 0});
        b.Vertex(n * radius + Vector3{0, h, 0}, n, {Fraction(i, segments), 1});
    }
    // Column i put its bottom vertex at 2i and its top one at 2i + 1, so the corners go bottom,
    // top, next top, next bottom. This numbering holds only while the sides are the first vertices
    // in the builder.
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) b.Quad(2 * i, 2 * i + 1, 2 * i + 3, 2 * i + 2);
    Disc(b, radius, h, segments, true);
    Disc(b, radius, -h, segments, false);
    return b.Finish(flat);
}

std::shared_ptr<Mesh> MakeCone(float radius, float height, int segments, bool flat) {
    Builder b("Cone");
    float h = height * 0.5f;
    for (int i = 0; i < segments; ++i) {
        float mid = 2.f * Mathf::PI * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
        // The slope from rim to apex runs (-radius, height) in the (outward, up) plane, and
        // (height, radius) is perpendicular to it. Radius 0.5 and height 1 give about (0.894,
        // 0.447).
        auto side = [&](float angle) { return Vector3{height * std::cos(angle), radius, height * std::sin(angle)}.Normalized(); };
        auto rim = [&](float angle) { return Vector3{radius * std::cos(angle), -h, radius * std::sin(angle)}; };
        uint32_t a = b.Vertex(rim(Turn(i, segments)), side(Turn(i, segments)), {Fraction(i, segments), 0});
        // Each segment has its own apex vertex, since one shared tip could hold only a single
        // normal. It takes the normal and the u of the segment's middle, for example u = 0.03125
        // for the first of 16.
        uint32_t apex = b.Vertex({0, h, 0}, side(mid), {(Fraction(i, segments) + Fraction(i + 1, segments)) * 0.5f, 1});
        uint32_t c = b.Vertex(rim(Turn(i + 1, segments)), side(Turn(i + 1, segments)), {Fraction(i + 1, segments), 0});
        b.Triangle(a, apex, c);
    }
    Disc(b, radius, -h, segments, false);
    return b.Finish(flat);
}

std::shared_ptr<Mesh> MakeSphere(float radius, int rings, int segments, bool flat) {
    Builder b("Sphere");
    std::vector<Row> rows;
    // v falls from 1 at the top pole to 0 at the bottom one.
    for (int j = 0; j <= rings; ++j) rows.push_back({Mathf::PI * Fraction(j, rings), 0, 1 - Fraction(j, rings)});
    Revolve(b, rows, radius, segments);
    return b.Finish(flat);
}

std::shared_ptr<Mesh> MakeCapsule(float radius, float height, int segments, int rings, bool flat) {
    Builder b("Capsule");
    // A height below the diameter is raised to it, which makes the capsule a sphere with offset 0.
    float h = std::max(height, 2 * radius);
    float offset = h * 0.5f - radius;
    std::vector<Row> rows;
    // v is the row's height as a share of the total, so the texture is not squeezed at the caps.
    // With radius 0.5 and height 2 the poles get 1 and 0, the two equators 0.75 and 0.25.
    auto add = [&](float polar, float y) { rows.push_back({polar, y, (radius * std::cos(polar) + y + h * 0.5f) / h}); };
    for (int j = 0; j <= rings; ++j) add(Mathf::PI * 0.5f * Fraction(j, rings), offset);
    // The equator repeats lower down to make the straight part; a capsule too short for one has none.
    for (int j = offset > 1e-6f ? 0 : 1; j <= rings; ++j) add(Mathf::PI * 0.5f * (1 + Fraction(j, rings)), -offset);
    Revolve(b, rows, radius, segments);
    return b.Finish(flat);
}

std::shared_ptr<Mesh> MakePlane(Vector2 size, int n) {
    Builder b("Plane");
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            b.Vertex({size.x * (Fraction(i, n) - 0.5f), 0, size.y * (Fraction(j, n) - 0.5f)}, Vector3::up(),
                     {Fraction(i, n), Fraction(j, n)});
    // Must match the push order above: j runs fastest, so a step in z adds 1 and a step in x adds
    // n + 1.
    auto at = [n](int i, int j) { return static_cast<uint32_t>(i * (n + 1) + j); };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) b.Quad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
    return b.Finish();
}

std::shared_ptr<Mesh> MakeQuad(Vector2 size) {
    Builder b("Quad");
    float x = size.x * 0.5f, y = size.y * 0.5f;
    uint32_t a = b.Vertex({-x, -y, 0}, Vector3::back(), {0, 0});
    uint32_t c = b.Vertex({-x, y, 0}, Vector3::back(), {0, 1});
    uint32_t d = b.Vertex({x, y, 0}, Vector3::back(), {1, 1});
    uint32_t e = b.Vertex({x, -y, 0}, Vector3::back(), {1, 0});
    b.Quad(a, c, d, e);
    return b.Finish();
}

std::vector<Vector2> Wound(std::vector<Vector2> loop, bool counterClockwise) {
    // Works on its own copy, so the caller's outline keeps its order.
    if ((Triangulator::SignedArea2(loop) > 0) != counterClockwise) std::reverse(loop.begin(), loop.end());
    return loop;
}

// Walls of one outline; the solid lies left of each edge, so walls face right.
void Walls(Builder& b, const std::vector<Vector2>& loop, float height) {
    // Runs on from edge to edge, so u is the distance walked along the outline and v the height,
    // both in model units; a texture continues around corners without stretching.
    float along = 0;
    for (size_t i = 0; i < loop.size(); ++i) {
        Vector2 p = loop[i], q = loop[(i + 1) % loop.size()];
        Vector2 e = q - p;
        // The edge turned to its right: going from (0, 0) to (2, 0), e is (2, 0) and the wall
        // faces (0, 0, -1). A hole wound clockwise also has the solid on its left, so its walls
        // face into the opening.
        Vector3 n = Vector3{e.y, 0, -e.x}.Normalized();
        float length = e.Magnitude();
        uint32_t a = b.Vertex({p.x, 0, p.y}, n, {along, 0});
        uint32_t c = b.Vertex({p.x, height, p.y}, n, {along, height});
        uint32_t d = b.Vertex({q.x, height, q.y}, n, {along + length, height});
        uint32_t f = b.Vertex({q.x, 0, q.y}, n, {along + length, 0});
        b.Quad(a, c, d, f);
        along += length;
    }
}

// The inverse transpose keeps normals perpendicular under uneven scale. With scale (2, 1, 1) the
// tangent (1, -1, 0) becomes (2, -1, 0) and the normal (1, 1, 0) becomes (0.5, 1, 0); their dot
// product is still 0.
Matrix4x4 NormalMatrix(const Matrix4x4& m) {
    Matrix4x4 inverse = m.Inverse(), t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.at(r, c) = inverse.at(c, r);
    return t;
}

// Only the sign is used: scale (-1, 1, 1) gives a negative value and mirrors, while (-1, -1, 1)
// gives a positive one and is just a rotation.
float Determinant3(const Matrix4x4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

void Append(Mesh& out, const MeshPart& part) {
    const Mesh& m = *part.mesh;
    // Read before any vertex is pushed, as the part's indices are shifted by it: after a 24-vertex
    // box, index 0 of the next part becomes 24.
    uint32_t base = static_cast<uint32_t>(out.vertices.size());
    Matrix4x4 normalMatrix = NormalMatrix(part.transform);
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        out.vertices.push_back(part.transform.MultiplyPoint3x4(m.vertices[i]));
        // Attributes the part lacks are filled with defaults, so the output arrays stay as long as
        // its vertex array.
        Vector3 n = i < m.normals.size() ? m.normals[i] : Vector3::zero();
        out.normals.push_back(normalMatrix.MultiplyVector(n).Normalized());
        out.uv.push_back(i < m.uv.size() ? m.uv[i] : Vector2{});
        Color c = i < m.colors.size() ? m.colors[i] : Color::white();
        out.colors.push_back({c.r * part.color.r, c.g * part.color.g, c.b * part.color.b, c.a * part.color.a});
    }
    // A mirroring matrix turns faces inside out unless the winding flips with it.
    bool mirrored = Determinant3(part.transform) < 0;
    for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
        out.triangles.push_back(base + m.triangles[i]);
        out.triangles.push_back(base + m.triangles[i + (mirrored ? 2 : 1)]);
        out.triangles.push_back(base + m.triangles[i + (mirrored ? 1 : 2)]);
    }
}

}  // namespace

std::shared_ptr<Mesh> MeshFactory::Box(Vector3 size) {
    return Cached(Key("Box", {size.x, size.y, size.z}), [=] { return MakeBox(size); });
}

std::shared_ptr<Mesh> MeshFactory::Cylinder(float radius, float height, int segments, bool flat) {
    // Clamped before the key is made, so requests for 1 and 3 segments share one mesh.
    segments = std::max(segments, 3);
    return Cached(Key(flat ? "CylinderFlat" : "Cylinder", {radius, height, static_cast<float>(segments)}),
                  [=] { return MakeCylinder(radius, height, segments, flat); });
}

std::shared_ptr<Mesh> MeshFactory::Capsule(float radius, float height, int segments, int rings, bool flat) {
    segments = std::max(segments, 3);
    // One ring per half is enough, because the equator already gives a row between the poles.
    rings = std::max(rings, 1);
    return Cached(Key(flat ? "CapsuleFlat" : "Capsule",
                      {radius, height, static_cast<float>(segments), static_cast<float>(rings)}),
                  [=] { return MakeCapsule(radius, height, segments, rings, flat); });
}

std::shared_ptr<Mesh> MeshFactory::Sphere(float radius, int rings, int segments, bool flat) {
    // Two rings give the three rows needed for a surface: pole, equator, pole.
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    return Cached(Key(flat ? "SphereFlat" : "Sphere", {radius, static_cast<float>(rings), static_cast<float>(segments)}),
                  [=] { return MakeSphere(radius, rings, segments, flat); });
}

std::shared_ptr<Mesh> MeshFactory::Cone(float radius, float height, int segments, bool flat) {
    segments = std::max(segments, 3);
    return Cached(Key(flat ? "ConeFlat" : "Cone", {radius, height, static_cast<float>(segments)}),
                  [=] { return MakeCone(radius, height, segments, flat); });
}

std::shared_ptr<Mesh> MeshFactory::Plane(Vector2 size, int subdivisions) {
    // The grid divides by this count, so it must not be zero.
    subdivisions = std::max(subdivisions, 1);
    return Cached(Key("Plane", {size.x, size.y, static_cast<float>(subdivisions)}),
                  [=] { return MakePlane(size, subdivisions); });
}

std::shared_ptr<Mesh> MeshFactory::Quad(Vector2 size) {
    return Cached(Key("Quad", {size.x, size.y}), [=] { return MakeQuad(size); });
}

std::shared_ptr<Mesh> MeshFactory::Extrude(const std::vector<Vector2>& footprint, float height,
                                           const std::vector<std::vector<Vector2>>& holes) {
    Builder b("Extrusion");
    // The footprint comes first and counter-clockwise, the holes follow clockwise; Walls and the
    // caps below both depend on this.
    std::vector<std::vector<Vector2>> loops{Wound(footprint, true)};
    for (const auto& hole : holes) loops.push_back(Wound(hole, false));
    for (const auto& loop : loops) Walls(b, loop, height);
    std::vector<uint32_t> tris = Triangulator::Triangulate(loops);
    // Counter-clockwise in (x, z) faces down, so the bottom keeps the order and the top flips it.
    for (float y : {0.f, height}) {
        // y > 0 is what tells the top cap from the bottom one, so the code relies on a positive
        // height.
        Vector3 n = y > 0 ? Vector3::up() : Vector3::down();
        // Maps the triangulator's indices, which count through all loops end to end, to this cap's
        // own vertices. The caps share none with the walls, which keeps the rim hard.
        std::vector<uint32_t> ids;
        for (const auto& loop : loops)
            for (Vector2 p : loop) ids.push_back(b.Vertex({p.x, y, p.y}, n, p));
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            if (y > 0) b.Triangle(ids[tris[i]], ids[tris[i + 2]], ids[tris[i + 1]]);
            else b.Triangle(ids[tris[i]], ids[tris[i + 1]], ids[tris[i + 2]]);
        }
    }
    return b.Finish();
}

std::shared_ptr<Mesh> MeshFactory::Combine(const std::vector<MeshPart>& parts, bool flat, const std::string& name) {
    // Parts without a mesh are skipped. Submeshes are not carried over: the list stays empty, so
    // one slot covers all triangles.
    auto out = std::make_shared<Mesh>();
    out->name = name;
    for (const MeshPart& part : parts)
        if (part.mesh) Append(*out, part);
    if (flat) out->MakeFlatShaded();
    out->RecalculateBounds();
    return out;
}

void MeshFactory::ClearCache() {
    // Meshes still held elsewhere live on through their shared pointers; a later request for the
    // same shape builds a new one.
    std::lock_guard lock(CacheMutex());
    Cache().clear();
}

size_t MeshFactory::CachedCount() {
    std::lock_guard lock(CacheMutex());
    return Cache().size();
}

}  // namespace mega
