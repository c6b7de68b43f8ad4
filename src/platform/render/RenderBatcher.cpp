/*
 * Turns a list of draw instances into batches, each a key plus a range of that list. One path
 * reorders the list so that equal keys meet; the other keeps the order and joins only neighbours.
 * In both, firstInstance indexes the list as it stands after the call.
 */
#include "platform/render/RenderBatcher.hpp"

#include <unordered_map>

namespace mega {

namespace {

struct Key {
    const Mesh* mesh;
    const Material* material;
    int submesh;
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    size_t operator()(const Key& k) const {
        size_t a = std::hash<const void*>()(k.mesh);
        size_t b = std::hash<const void*>()(k.material);
        size_t h = a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
        // Adding 1 maps the whole-mesh value -1 to 0, which leaves the hash of the two pointers as
        // it is.
        return h ^ (static_cast<size_t>(k.submesh + 1) * 0x85ebca6bULL);
    }
};

}  // namespace

std::vector<RenderBatch> RenderBatcher::Group(std::vector<RenderInstance>& instances, bool ignoreMaterial) {
    std::unordered_map<Key, uint32_t, KeyHash> slot;
    std::vector<RenderBatch> batches;
    std::vector<uint32_t> batchOf(instances.size());
    for (size_t i = 0; i < instances.size(); ++i) {
        Key key{instances[i].mesh, ignoreMaterial ? nullptr : instances[i].material, instances[i].submesh};
        // The candidate index is the place the push below will fill; a known key keeps its old
        // index.
        auto [it, added] = slot.try_emplace(key, static_cast<uint32_t>(batches.size()));
        if (added) batches.push_back({key.mesh, key.material, key.submesh, 0, 0});
        batchOf[i] = it->second;
        ++batches[it->second].instanceCount;
    }
    // Running totals turn counts into start positions. Keys A B A give counts 2 and 1, so the
    // starts are 0 and 2 and the sorted list is A A B.
    uint32_t offset = 0;
    for (auto& b : batches) {
        b.firstInstance = offset;
        offset += b.instanceCount;
    }
    // A stable counting sort by batch.
    std::vector<uint32_t> cursor(batches.size());
    for (size_t b = 0; b < batches.size(); ++b) cursor[b] = batches[b].firstInstance;
    std::vector<RenderInstance> sorted(instances.size());
    for (size_t i = 0; i < instances.size(); ++i) sorted[cursor[batchOf[i]]++] = instances[i];
    instances.swap(sorted);
    return batches;
}

std::vector<RenderBatch> RenderBatcher::Runs(const std::vector<RenderInstance>& instances) {
    std::vector<RenderBatch> batches;
    for (size_t i = 0; i < instances.size(); ++i) {
        const RenderInstance& r = instances[i];
        // Only the last batch is compared, so A B A gives three batches where Group would give
        // two.
        if (!batches.empty() && batches.back().mesh == r.mesh && batches.back().material == r.material &&
            batches.back().submesh == r.submesh) {
            ++batches.back().instanceCount;
            continue;
        }
        batches.push_back({r.mesh, r.material, r.submesh, static_cast<uint32_t>(i), 1});
    }
    return batches;
}

}  // namespace mega
