#include "app/GoodSteering.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/DriverRandom.hpp"
#include "characters/Bot.hpp"
#include "characters/Character.hpp"
#include "characters/Damager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Transform.hpp"
#include "platform/locomotion/ThirdPersonLocomotion.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "population/CarNPCController.hpp"
#include "population/ShooterNPCController.hpp"
#include "population/Stickman.hpp"
#include "world/Building.hpp"
#include "world/DestructionReward.hpp"
#include "world/Health.hpp"
#include "world/UselessObject.hpp"

namespace mega {
namespace {
constexpr double kPickPeriod = 0.3;     // a player looks around about this often
constexpr float kFleeRange = 18;        // bigger monsters this close (plus their size) are run from
constexpr float kEqualRange = 6;        // ...and monsters of the same level this close
constexpr float kDangerRange = 15;      // targets this close to a bigger monster are not worth it
constexpr float kPreyWorth = 1.5f;      // a smaller monster is worth its reward and more
constexpr float kClusterRange = 7;      // what stands this close to a target comes with it
constexpr float kClusterShare = 0.35f;  // ...at this share of its worth
constexpr float kStickiness = 1.25f;    // a new target must beat the current one by this much
constexpr float kWallMargin = 5;        // closer than this to the edge, walk back in
constexpr float kHitPeriod = 0.3f;      // the period attack on buildings
constexpr double kStillCheck = 0.5;     // how often progress is checked
constexpr int kStillChecksToDetour = 3; // this many checks without progress make a detour
constexpr double kDetourTime = 0.8;

float Flat(Vector3 a, Vector3 b) { return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

struct Candidate {
    Transform* where;
    Vector3 at;
    float worth;
    float work;  // seconds spent on it once there
};

// The worth of what stands around each candidate joins it: dense blocks pay more.
void AddClusters(std::vector<Candidate>& list) {
    std::vector<float> extra(list.size(), 0);
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t j = 0; j < list.size(); ++j)
            if (i != j && Flat(list[i].at, list[j].at) < kClusterRange) extra[i] += kClusterShare * list[j].worth;
    for (size_t i = 0; i < list.size(); ++i) list[i].worth += extra[i];
}
}  // namespace

Vector3 GoodSteering::Wish(Scene& scene, double now, const Character& player) {
    const Vector3 at = player.transform().position();
    if (cityHalf_ <= 0) {
        GameObject* ground = scene.Find("Ground");
        BoxCollider* box = ground ? ground->GetComponent<BoxCollider>() : nullptr;
        cityHalf_ = box ? box->size.x / 2 : 50;
    }
    Vector3 wish = Flee(scene, player);
    if (wish.Magnitude() > 0) return KeepInside(at, wish).Normalized();
    if (now >= detourUntil_ && Stuck(now, at)) {
        // Sideways from the way it was going, either side.
        const Vector3 ahead = target_.where.Exists() ? target_.where->position() - at : Vector3::forward();
        detour_ = Vector3(ahead.z, 0, -ahead.x).Normalized() * (random_.Next() < 0.5f ? 1.f : -1.f);
        detourUntil_ = now + kDetourTime;
        stillChecks_ = 0;
        target_ = {};
    }
    if (now < detourUntil_) return KeepInside(at, detour_).Normalized();
    if (now >= nextPick_ || !target_.where.Exists()) {
        PickTarget(scene, player);
        nextPick_ = now + kPickPeriod;
    }
    if (target_.where.Exists()) wish = target_.where->position() - at;
    else
        wish = Vector3(-at.x, 0, -at.z);  // nothing in sight: the middle has most
    wish.y = 0;
    return KeepInside(at, wish).Normalized();
}

// Away from every bigger monster in range, the nearest weighing most; a monster of the same level
// is kept at a shorter distance, since one level-up makes it the bigger.
Vector3 GoodSteering::Flee(Scene& scene, const Character& player) const {
    const Vector3 at = player.transform().position();
    Vector3 away;
    for (const Bot* bot : scene.FindObjectsOfType<Bot>()) {
        if (bot->IsDeathed() || bot->GetLevel() < player.GetLevel()) continue;
        const Vector3 from = bot->transform().position();
        const float reach = bot->GetLevel() > player.GetLevel() ? kFleeRange : kEqualRange;
        const float range = reach + 2 * bot->transform().localScale().x;
        const float d = Flat(at, from);
        if (d < range) away = away + Vector3(at.x - from.x, 0, at.z - from.z).Normalized() * (range - d);
    }
    return away;
}

void GoodSteering::PickTarget(Scene& scene, const Character& player) {
    const Vector3 at = player.transform().position();
    const float speed = std::max(1.f, player.thirdPersonController.Exists() ? player.thirdPersonController->moveSpeed : 5);
    const float damage = std::max(1.f, player.damager.Exists() ? player.damager->Damage() : 1);
    std::vector<Vector3> threats;
    std::vector<Candidate> buildings, small;
    for (Bot* bot : scene.FindObjectsOfType<Bot>()) {
        if (bot->IsDeathed()) continue;
        if (bot->GetLevel() > player.GetLevel()) threats.push_back(bot->transform().position());
        else if (bot->GetLevel() < player.GetLevel())
            // A kill pays and takes a rival out of the race.
            small.push_back({&bot->transform(), bot->transform().position(),
                             kPreyWorth * static_cast<float>(BaseCharacter::kKillExperience), 0});
    }
    for (Building* b : scene.FindObjectsOfType<Building>()) {
        if (b->isColldown || !b->health.Exists() || !b->destructionReward.Exists()) continue;
        const float hits = std::ceil(std::max(0.f, b->health->Hp()) / damage);
        // The stickmen it lets out come with it.
        const float worth = static_cast<float>(b->destructionReward->Experience() + 4 * Building::StickmansCount(b->BuildingType()));
        buildings.push_back({&b->transform(), b->transform().position(), worth, hits * kHitPeriod});
    }
    AddClusters(buildings);
    auto rewardOf = [](const Ref<DestructionReward>& r) { return r.Exists() ? static_cast<float>(r->Experience()) : 0.f; };
    std::vector<Candidate> crowd;
    for (Stickman* s : scene.FindObjectsOfType<Stickman>())
        crowd.push_back({&s->transform(), s->transform().position(), rewardOf(s->destructionReward), 0});
    for (ShooterNPCController* u : scene.FindObjectsOfType<ShooterNPCController>())
        crowd.push_back({&u->transform(), u->transform().position(), rewardOf(u->destructionReward), 0});
    for (CarNPCController* u : scene.FindObjectsOfType<CarNPCController>())
        if (u->isActive) crowd.push_back({&u->transform(), u->transform().position(), rewardOf(u->destructionReward), 0});
    for (UselessObject* p : scene.FindObjectsOfType<UselessObject>())
        crowd.push_back({&p->transform(), p->transform().position(), rewardOf(p->destructionReward), 0});
    AddClusters(crowd);

    Target best;
    float current = 0;
    auto consider = [&](const std::vector<Candidate>& list) {
        for (const Candidate& c : list) {
            bool risky = false;
            for (const Vector3& t : threats) risky = risky || Flat(c.at, t) < kDangerRange;
            if (risky || c.worth <= 0) continue;
            const float score = c.worth / (Flat(at, c.at) / speed + c.work + 0.5f);
            if (c.where == target_.where.get()) current = score;
            if (score > best.score) best = {Ref<Transform>(c.where), score};
        }
    };
    consider(small);
    consider(buildings);
    consider(crowd);
    // Keep going for the one chosen unless another is clearly better.
    if (target_.where.Exists() && current > 0 && best.score < kStickiness * current) return;
    target_ = best;
}

Vector3 GoodSteering::KeepInside(Vector3 at, Vector3 wish) const {
    const float edge = cityHalf_ - kWallMargin;
    if (at.x > edge) wish.x = std::min(wish.x, -1.f);
    if (at.x < -edge) wish.x = std::max(wish.x, 1.f);
    if (at.z > edge) wish.z = std::min(wish.z, -1.f);
    if (at.z < -edge) wish.z = std::max(wish.z, 1.f);
    wish.y = 0;
    return wish;
}

// True once the monster has made no way for a while; standing at the building it is after counts
// as work, not as being stuck, for as long as the building loses hit points.
bool GoodSteering::Stuck(double now, Vector3 at) {
    if (lastCheck_ >= 0 && now - lastCheck_ < kStillCheck) return false;
    const bool still = lastCheck_ >= 0 && Flat(at, lastAt_) < 0.4f;
    lastAt_ = at;
    lastCheck_ = now;
    float hp = -1;
    if (target_.where.Exists())
        if (Building* b = target_.where->gameObject().GetComponent<Building>(); b && b->health.Exists()) hp = b->health->Hp();
    const bool working = hp >= 0 && hp < targetHp_;
    targetHp_ = hp;
    if (!still || working) {
        stillChecks_ = 0;
        return false;
    }
    return ++stillChecks_ >= kStillChecksToDetour;
}

}  // namespace mega
