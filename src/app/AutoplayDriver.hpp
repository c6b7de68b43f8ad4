#pragma once
// The built-in player for --autoplay: presses Play, steers the monster by its profile, presses
// Next; with --shop it first spends the saved money on upgrades, in turn.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/DriverRandom.hpp"
#include "platform/core/Math.hpp"

namespace mega {

class GoodSteering;
class Scene;

class AutoplayDriver {
public:
    enum class Profile {
        Idle,      // presses Play and never moves
        Wanderer,  // a random heading every few seconds, like a rival, reacting to nothing
        Good,      // a competent player: rich targets, smaller monsters, away from bigger ones
    };
    // The profile of that name on the command line, if there is one.
    static std::optional<Profile> ProfileNamed(const std::string& name);

    AutoplayDriver(uint64_t seed, Profile profile, bool shop);
    ~AutoplayDriver();
    // pressNext: go on to the next stage after the results (false: stay on the results).
    void BeforeFrame(Scene& scene, double now, bool pressNext);

private:
    void InMenu(Scene& scene, double now);
    void Shop(Scene& scene);
    void Steer(Scene& scene, double now);
    Vector3 Wander(double now);

    Profile profile_;
    bool shop_;
    DriverRandom random_;
    std::unique_ptr<GoodSteering> good_;
    double menuSince_ = -1;
    double resultsSince_ = -1;
    bool shopped_ = false;
    double nextTurn_ = 0;
    Vector3 heading_;
};

}  // namespace mega
