#pragma once
// A stickman's walk: a random heading, and a straight run away from any monster attack part
// that enters its trigger volume.
#include "population/CommonAI.hpp"

namespace mega {

class StickmanAI : public CommonAI {
public:
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
