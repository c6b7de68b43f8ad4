#pragma once
// Keeps the city's crowds of stickmen. The crowds themselves come with the stickmen; for now it
// keeps what it was asked for.
#include "platform/Component.hpp"

namespace mega {

class StickmansGenerator : public Component {
public:
    void AddMainStickmans(int count);

    int AddMainStickmansCalls() const { return addCalls_; }
    int RequestedMainStickmans() const { return requested_; }

    void Reflect(FieldBinder& f) override;

private:
    int addCalls_ = 0;
    int requested_ = 0;
};

}  // namespace mega
