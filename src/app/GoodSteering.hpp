#pragma once
// How the good autoplay profile steers: hunts the nearest smaller rival, runs from a bigger one
// close by, and otherwise wanders with a pull back toward the middle of the city.
#include "platform/core/Math.hpp"

namespace mega {

class Character;
class DriverRandom;
class Scene;

class GoodSteering {
public:
    explicit GoodSteering(DriverRandom& random) : random_(random) {}
    // The way to walk, along the ground.
    Vector3 Wish(Scene& scene, double now, const Character& player);

private:
    DriverRandom& random_;
    double nextTurn_ = 0;
    Vector3 heading_;
};

}  // namespace mega
