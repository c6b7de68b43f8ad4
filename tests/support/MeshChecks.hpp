/*
 * Tests hand a mesh to these functions to learn whether its surface is closed, how much it
 * encloses and how large its faces are. The edge check first merges vertices that share a
 * position, then counts directed edges between the merged ids. The volume and area sums skip the
 * merging and read corners through the index list. No state is kept between calls, so a mesh may
 * be edited and checked again.
 */
#pragma once
// Geometry checks shared by the rendering tests.
#include <bit>
#include <map>
#include <string>
#include <tuple>

#include "platform/geometry/Mesh.hpp"

namespace mega::test {

// Corners split for seams or hard edges count as one point.
inline std::vector<int> WeldByPosition(const Mesh& mesh) {
    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, int> ids;
    std::vector<int> weld;
    for (Vector3 v : mesh.vertices) {
        auto bits = [](float f) { return std::bit_cast<uint32_t>(f + 0.f); };  // -0 is +0
        // Positions match by exact bits, so two corners a rounding error apart get different ids
        // and leave an open seam.
        auto key = std::make_tuple(bits(v.x), bits(v.y), bits(v.z));
        // The size is read before the insertion and a known key keeps its id, so positions A, B, A
        // give 0, 1, 0.
        weld.push_back(ids.try_emplace(key, static_cast<int>(ids.size())).first->second);
    }
    return weld;
}

// Every edge is used by exactly two triangles, once in each direction (closed and consistently
// wound). `why` names the first edge that is not.
inline bool IsWatertight(const Mesh& mesh, std::string* why = nullptr) {
    std::vector<int> weld = WeldByPosition(mesh);
    std::map<std::pair<int, int>, int> directed;
    // Leftover indices short of a full triple are ignored, and a mesh without triangles passes.
    for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            int a = weld[mesh.triangles[i + k]], b = weld[mesh.triangles[i + (k + 1) % 3]];
            if (a == b) {
                if (why) *why = "triangle " + std::to_string(i / 3) + " has two corners at one point";
                return false;
            }
            ++directed[{a, b}];
        }
    for (const auto& [edge, count] : directed) {
        auto back = directed.find({edge.second, edge.first});
        int reverse = back == directed.end() ? 0 : back->second;
        // A border edge has count 1 and reverse 0; two neighbours wound opposite ways give count 2
        // and reverse 0.
        if (count != 1 || reverse != 1) {
            if (why) {
                Vector3 p = mesh.vertices[0], q = p;
                for (size_t v = 0; v < weld.size(); ++v) {
                    if (weld[v] == edge.first) p = mesh.vertices[v];
                    if (weld[v] == edge.second) q = mesh.vertices[v];
                }
                *why = "edge (" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + ")-(" +
                       std::to_string(q.x) + "," + std::to_string(q.y) + "," + std::to_string(q.z) + ") used " +
                       std::to_string(count) + " times forward, " + std::to_string(reverse) + " back";
            }
            return false;
        }
    }
    return true;
}

// Positive when the faces wind outward.
inline double SignedVolume(const Mesh& mesh) {
    double v = 0;
    for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
        Vector3 a = mesh.vertices[mesh.triangles[i]], b = mesh.vertices[mesh.triangles[i + 1]],
                c = mesh.vertices[mesh.triangles[i + 2]];
        // Each term is six times the signed volume of the tetrahedron from the origin to the face.
        // Corners (1,0,0), (0,1,0), (0,0,1) add 1, which becomes 1/6 at the end.
        v += static_cast<double>(Vector3::Dot(a, Vector3::Cross(b, c)));
    }
    return v / 6.0;
}

// The result is not unit length: its magnitude is twice the triangle's area, which Area halves.
inline Vector3 FaceNormal(const Mesh& mesh, size_t firstIndex) {
    Vector3 a = mesh.vertices[mesh.triangles[firstIndex]], b = mesh.vertices[mesh.triangles[firstIndex + 1]],
            c = mesh.vertices[mesh.triangles[firstIndex + 2]];
    return Vector3::Cross(b - a, c - a);
}

inline double Area(const Mesh& mesh, int submesh) {
    double area = 0;
    SubMesh s = mesh.GetSubMesh(submesh);
    for (size_t i = s.indexStart; i < s.indexStart + s.indexCount; i += 3) area += FaceNormal(mesh, i).Magnitude() * 0.5;
    return area;
}

}  // namespace mega::test
