/*
 * Finds what changed between two steps by merging their key-sorted pair lists, then keeps the new
 * list for the next call.
 */
#include "platform/physics/ContactTracker.hpp"

#include <algorithm>

namespace mega {

void ContactTracker::Update(const std::vector<Pair>& touching, std::vector<Change>& changes) {
    size_t i = 0, j = 0;
    while (i < touching.size() || j < previous_.size()) {
        // With previous keys 2 and 5 and touching keys 2 and 7, the merge gives Stay 2, Exit 5,
        // Begin 7.
        if (j == previous_.size() || (i < touching.size() && touching[i].key < previous_[j].key)) {
            changes.push_back({ContactPhase::Begin, touching[i++]});
        } else if (i == touching.size() || previous_[j].key < touching[i].key) {
            Pair gone = previous_[j++];
            // The remembered point range came with an earlier step's pair, so an exit carries
            // none.
            gone.firstPoint = gone.pointCount = 0;
            changes.push_back({ContactPhase::Exit, gone});
        } else {
            changes.push_back({ContactPhase::Stay, touching[i++]});
            ++j;
        }
    }
    previous_ = touching;
}

void ContactTracker::Forget(const PhysicsCollider* collider) {
    // remove_if keeps the order of the remaining pairs, which the merge in Update relies on.
    previous_.erase(std::remove_if(previous_.begin(), previous_.end(),
                                   [collider](const Pair& p) { return p.a == collider || p.b == collider; }),
                    previous_.end());
}

}  // namespace mega
