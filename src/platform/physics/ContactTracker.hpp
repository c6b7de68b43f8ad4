#pragma once
// Turns the pairs found touching in one physics step into phases: a pair begins once, stays while
// it keeps touching and exits in the first step it no longer does.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics/PhysicsWorld.hpp"

namespace mega {

class ContactTracker {
public:
    struct Pair {
        uint64_t key = 0;  // see Key()
        PhysicsCollider* a = nullptr;
        PhysicsCollider* b = nullptr;
        uint32_t firstPoint = 0;
        uint32_t pointCount = 0;
    };
    struct Change {
        ContactPhase phase;
        Pair pair;
    };

    // The lower serial goes first, so a pair has one key whichever side found it.
    static uint64_t Key(uint32_t serialA, uint32_t serialB) {
        if (serialA > serialB) std::swap(serialA, serialB);
        return (static_cast<uint64_t>(serialA) << 32) | serialB;
    }

    // `touching` is sorted by key without repeats. Changes come in key order; exits carry the
    // pair as it was last seen.
    void Update(const std::vector<Pair>& touching, std::vector<Change>& changes);
    // A collider left the world: its pairs are dropped without exits.
    void Forget(const PhysicsCollider* collider);
    void Clear() { previous_.clear(); }
    size_t size() const { return previous_.size(); }

private:
    std::vector<Pair> previous_;
};

}  // namespace mega
