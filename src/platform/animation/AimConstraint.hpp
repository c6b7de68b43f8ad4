#pragma once
// Turns its object toward the weighted average of its sources (a turret toward its target).
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"

namespace mega {

class Transform;

struct ConstraintSource {
    Ref<Transform> sourceTransform;
    float weight = 1;
    void Reflect(FieldBinder& f);
};

class AimConstraint : public Component {
public:
    std::vector<ConstraintSource> sources;
    bool constraintActive = true;
    bool yawOnly = false;  // keep the object upright (turrets)

    int sourceCount() const { return static_cast<int>(sources.size()); }
    void AddSource(ConstraintSource source) { sources.push_back(std::move(source)); }
    void RemoveSource(int index);
    ConstraintSource GetSource(int index) const { return sources.at(static_cast<size_t>(index)); }

    void LateUpdate() override;
    void Reflect(FieldBinder& f) override;
};

}  // namespace mega
