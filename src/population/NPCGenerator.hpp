#pragma once
// Sends police and military units into the city. Placement and behaviour of the units come with
// the units themselves; for now it keeps what it was asked for.
#include <array>
#include <vector>

#include "platform/Component.hpp"
#include "population/NPCType.hpp"

namespace mega {

class NPCGenerator : public Component {
public:
    struct Request {
        int count = 0;
        NPCType type = NPCType::PoliceMen;
    };

    void GenerateObjects(int count, NPCType type);

    // Every call, in order.
    const std::vector<Request>& Requests() const { return requests_; }
    // Units asked for of one kind, over all calls.
    int RequestedCount(NPCType type) const { return requestedByType_[static_cast<size_t>(type)]; }

    void Reflect(FieldBinder& f) override;

private:
    std::vector<Request> requests_;
    std::array<int, kNPCTypeCount> requestedByType_{};
};

}  // namespace mega
