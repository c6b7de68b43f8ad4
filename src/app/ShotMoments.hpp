#pragma once
// When the screenshots an input script asks for are taken (windowed runs). A plain shot is taken
// the frame its command runs; a shot "on" a moment waits, from its command on, for the next one
// and is taken a little into it, when the moment shows best:
//   levelup  0.3 s after the player's monster levels up ("Level Up!" half grown)
//   wreck    0.45 s after a vehicle is wrecked in the middle of the view (near the top of its
//            jump)
//   results  1 s after the results board shows (its buttons settled)
#include <string>
#include <vector>

#include "app/InputScript.hpp"
#include "platform/core/Event.hpp"
#include "population/NPCType.hpp"

namespace mega {

class Scene;
class CarDestroyEffector;

class ShotMoments {
public:
    ShotMoments();
    ~ShotMoments();
    ShotMoments(const ShotMoments&) = delete;
    ShotMoments& operator=(const ShotMoments&) = delete;

    static bool Knows(const std::string& moment);
    static std::string KindsList();  // "levelup, wreck or results"

    // A shot command that has just run, at run time `now`.
    void Arm(const InputCommand& shot, double now, Scene& scene);
    // The files to save this frame, in the order their commands ran.
    std::vector<std::string> Due(double now, Scene& scene);
    // The shots still waiting for their moment, for the message at the end of the run.
    std::vector<std::string> Waiting() const;

private:
    struct Armed {
        std::string file;
        std::string moment;
        int level = 0;         // levelup: the player's level when armed
        double fireAt = -1;    // the moment came: the run time to take it
    };
    void OnWrecked(CarDestroyEffector& wreck, NPCType type);
    static int PlayerLevel(Scene& scene);
    static bool ResultsShown(Scene& scene);

    std::vector<Armed> armed_;
    bool wreckSeen_ = false;  // a vehicle was wrecked on screen since the last Due
};

}  // namespace mega
