/*
 * Holds requested shots until their moment has come and hands back their file names when they are
 * due. Arm queues a request, and Due, called with the current time, looks for its moment, adds
 * that moment's delay and removes the request once the time is reached. Levels and the results
 * menu are polled in Due, while wrecks arrive by event and are kept as a flag until the next Due.
 */
#include "app/ShotMoments.hpp"

#include <utility>

#include "characters/Character.hpp"
#include "platform/camera/Camera.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Transform.hpp"
#include "ui/GameResultMenu.hpp"
#include "world/CarDestroyEffector.hpp"

namespace mega {

namespace {

struct Moment {
    const char* name;
    double delay;
};
// Knows and DelayOf read this table, but a new moment also needs its own test in Due and a mention
// in KindsList.
constexpr Moment kMoments[] = {{"levelup", 0.3}, {"wreck", 0.45}, {"results", 1.0}};

double DelayOf(const std::string& moment) {
    for (const Moment& m : kMoments)
        if (moment == m.name) return m.delay;
    return 0;
}

// In the middle of the view, so the whole flight shows.
bool OnScreen(Vector3 position) {
    Camera* camera = Camera::main();
    if (!camera) return false;
    Vector3 v = camera->WorldToViewportPoint(position);
    // A point behind the camera can still project into the view, hence the test on z. The limits
    // keep the middle 60 percent each way: (0.5, 0.1) is too near the edge.
    return v.z > 0 && v.x > 0.2f && v.x < 0.8f && v.y > 0.2f && v.y < 0.8f;
}

}  // namespace

ShotMoments::ShotMoments() { CarDestroyEffector::Wrecked.Subscribe(this, &ShotMoments::OnWrecked); }

ShotMoments::~ShotMoments() { CarDestroyEffector::Wrecked.Unsubscribe(this, &ShotMoments::OnWrecked); }

bool ShotMoments::Knows(const std::string& moment) {
    for (const Moment& m : kMoments)
        if (moment == m.name) return true;
    return false;
}

std::string ShotMoments::KindsList() { return "levelup, wreck or results"; }

void ShotMoments::OnWrecked(CarDestroyEffector& wreck, NPCType) {
    if (OnScreen(wreck.transform().position())) wreckSeen_ = true;
}

int ShotMoments::PlayerLevel(Scene& scene) {
    Character* player = scene.FindObjectOfType<Character>();
    // Level 0 stands for no player, so a levelup shot cannot fire while none is in the scene.
    return player ? player->GetLevel() : 0;
}

bool ShotMoments::ResultsShown(Scene& scene) {
    GameResultMenu* results = scene.FindObjectOfType<GameResultMenu>();
    return results && results->IsShown();
}

void ShotMoments::Arm(const InputCommand& shot, double now, Scene& scene) {
    Armed a;
    a.file = shot.text;
    a.moment = shot.target;
    // The level to beat is the one at arming; level-ups from before do not count.
    a.level = PlayerLevel(scene);
    // With no moment to wait for, the shot is due at the next Due.
    if (a.moment.empty()) a.fireAt = now;
    armed_.push_back(std::move(a));
}

// Also lists shots whose moment has come but whose delay is still running.
std::vector<std::string> ShotMoments::Waiting() const {
    std::vector<std::string> files;
    for (const Armed& a : armed_) files.push_back(a.file + " (on " + a.moment + ")");
    return files;
}

std::vector<std::string> ShotMoments::Due(double now, Scene& scene) {
    // Read and cleared once before the loop, so one wreck serves all the wreck shots waiting now
    // and none armed after this call.
    bool wrecked = std::exchange(wreckSeen_, false);
    std::vector<std::string> files;
    for (auto it = armed_.begin(); it != armed_.end();) {
        if (it->fireAt < 0) {
            bool came = (it->moment == "levelup" && PlayerLevel(scene) > it->level) ||
                        (it->moment == "wreck" && wrecked) || (it->moment == "results" && ResultsShown(scene));
            // Set once, after which the moment is not tested again: results first seen at 12.0
            // give a shot at 13.0, even if the menu closes meanwhile.
            if (came) it->fireAt = now + DelayOf(it->moment);
        }
        // The tolerance keeps a rounding error in the time from delaying the shot by a frame.
        if (it->fireAt >= 0 && now + 1e-9 >= it->fireAt) {
            files.push_back(it->file);
            it = armed_.erase(it);
        } else {
            ++it;
        }
    }
    return files;
}

}  // namespace mega
