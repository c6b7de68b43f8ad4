#pragma once
// How the good autoplay profile steers, as a competent player would: it runs from bigger monsters
// close by, and otherwise walks to the target that pays most for the time it takes (a smaller
// monster, a building it can finish, a cluster of stickmen, units, props), valuing a building by
// the standing buildings around it too; it keeps moving and works its way out when stuck.
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"

namespace mega {

class Character;
class DriverRandom;
class Scene;
class Transform;

class GoodSteering {
public:
    explicit GoodSteering(DriverRandom& random) : random_(random) {}
    // The way to walk, along the ground.
    Vector3 Wish(Scene& scene, double now, const Character& player);

private:
    struct Target {
        Ref<Transform> where;
        float score = 0;
    };

    Vector3 Flee(Scene& scene, const Character& player) const;
    void PickTarget(Scene& scene, const Character& player);
    Vector3 KeepInside(Vector3 at, Vector3 wish) const;
    bool Stuck(double now, Vector3 at);

    DriverRandom& random_;
    Target target_;
    double nextPick_ = 0;
    float cityHalf_ = 0;
    // Where the monster was at the last check, for telling when it makes no way.
    Vector3 lastAt_;
    double lastCheck_ = -1;
    int stillChecks_ = 0;
    float targetHp_ = -1;  // the hit points of the building it is after, at the last check
    double detourUntil_ = -1;
    Vector3 detour_;
};

}  // namespace mega
