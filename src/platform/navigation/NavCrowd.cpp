#include "platform/navigation/NavCrowd.hpp"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <type_traits>

#include "platform/navigation/NavMesh.hpp"

namespace mega {
namespace {

static_assert(std::is_same_v<dtPolyRef, unsigned>, "slots keep polygon refs as unsigned");

constexpr int kQueryNodes = 2048;
constexpr int kMaxRemainingCorners = 64;
// Targets that move less than this are not worth touching the path for.
constexpr float kSameTarget = 0.1f;
// Moves up to this long are slid along the mesh; longer ones place the agent anew.
constexpr float kNudgeDistance = 1.f;
// A target that moved up to this far is reached by stretching the current path.
constexpr float kSlideDistance = 4.f;
// While a path is being planned, only a jump this big restarts the planning.
constexpr float kReplanDistance = 2.f;

void ToArray(Vector3 v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
Vector3 FromArray(const float* a) { return {a[0], a[1], a[2]}; }

// Tuned on a hundred cars chasing the monster. The query range (neighbours and walls an agent
// looks at) is the per-agent cost that grows fastest: four radii (4-7 m for our vehicles) still
// see two cars closing at full speed a quarter second ahead, and the stronger separation makes
// up for the shorter reach when the cars crowd round a standing target. Visibility shortcuts
// are off: they cost a raycast per agent per frame, and on a city's straight streets the
// corners found each frame already steer straight; topology optimisation still shortens old
// paths now and then.
dtCrowdAgentParams MakeParams(float radius, float height, float speed, float acceleration) {
    dtCrowdAgentParams p{};
    p.radius = radius;
    p.height = height;
    p.maxSpeed = speed;
    p.maxAcceleration = acceleration;
    float range = radius > 0.1f ? radius : 0.1f;
    p.collisionQueryRange = range * 4.f;
    p.pathOptimizationRange = range * 30.f;
    p.separationWeight = 6.f;
    p.updateFlags =
        DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
}

// Avoidance from coarse to fine; agents use the first: hundreds of chasing vehicles need it
// cheap more than smooth (seven headings in one ring, and the wanted one: eight samples).
// Detour's pattern leaves one sample unset for an even number of headings: keep them odd, or
// the crowd steers by whatever memory held.
void SetupAvoidance(dtCrowd& crowd) {
    const unsigned char settings[4][3] = {{7, 1, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        dtObstacleAvoidanceParams params = *crowd.getObstacleAvoidanceParams(0);
        params.velBias = 0.5f;
        params.adaptiveDivs = settings[i][0];
        params.adaptiveRings = settings[i][1];
        params.adaptiveDepth = settings[i][2];
        crowd.setObstacleAvoidanceParams(i, &params);
    }
}

}  // namespace

NavCrowd::NavCrowd(Scene& scene) : NavCrowd(scene.GetSystem<NavMesh>()) {}

NavCrowd::NavCrowd(NavMesh& mesh, int maxAgents, float maxAgentRadius)
    : searchExtents(mesh.queryExtents()),
      mesh_(&mesh),
      maxAgentRadius_(maxAgentRadius),
      slots_(static_cast<size_t>(maxAgents > 0 ? maxAgents : 1)) {
    mesh.crowds_.push_back(this);
    Rebind();
}

NavCrowd::~NavCrowd() {
    FreeCrowd();
    if (mesh_) std::erase(mesh_->crowds_, this);
}

void NavCrowd::FreeCrowd() {
    dtFreeCrowd(crowd_);
    dtFreeNavMeshQuery(query_);
    crowd_ = nullptr;
    query_ = nullptr;
    lastProjection_ = Projection{};
    for (Slot& s : slots_) s.crowdIndex = -1;
}

// The mesh is going away before the crowd: agents stay, off any mesh.
void NavCrowd::Detach() {
    FreeCrowd();
    mesh_ = nullptr;
}

NavCrowd::Slot* NavCrowd::Find(int agent) {
    if (agent < 0 || agent >= maxAgents() || !slots_[static_cast<size_t>(agent)].used) return nullptr;
    return &slots_[static_cast<size_t>(agent)];
}

const NavCrowd::Slot* NavCrowd::Find(int agent) const { return const_cast<NavCrowd*>(this)->Find(agent); }

// The crowd holds the mesh's Detour data: after a rebuild it starts over on the new mesh and
// places every agent again where it was.
void NavCrowd::Rebind() {
    FreeCrowd();
    if (!mesh_ || !mesh_->IsBuilt()) return;
    searchExtents = mesh_->queryExtents();  // the stage's agent size may have changed
    crowd_ = dtAllocCrowd();
    query_ = dtAllocNavMeshQuery();
    if (!crowd_ || !query_ || !crowd_->init(maxAgents(), maxAgentRadius_, mesh_->detourMesh()) ||
        dtStatusFailed(query_->init(mesh_->detourMesh(), kQueryNodes))) {
        FreeCrowd();
        return;
    }
    *crowd_->getEditableFilter(0) = mesh_->filter();
    SetupAvoidance(*crowd_);
    for (Slot& s : slots_) {
        if (!s.used || !Place(s) || !s.wantsTarget) continue;
        if (Vector3 t; Project(s.target, TargetExtents(), t, s.targetRef)) {
            s.target = t;
            if (!s.stopped) RequestTarget(s);
        } else {
            s.wantsTarget = false;
        }
    }
}

bool NavCrowd::Project(Vector3 p, Vector3 extents, Vector3& onMesh, unsigned& ref) const {
    // Obstacles come and go (smashed props), so only the mesh lookup is kept.
    if (!query_ || mesh_->IsInsideObstacle(p)) return false;
    Projection& last = lastProjection_;
    if (!last.valid || last.point != p || last.extents != extents) {
        last = Projection{true, p, extents, false, {}, 0};
        float center[3], ext[3], nearest[3];
        ToArray(p, center);
        ToArray(extents, ext);
        dtPolyRef found = 0;
        if (dtStatusSucceed(query_->findNearestPoly(center, ext, crowd_->getFilter(0), &found, nearest)) && found) {
            last.found = true;
            last.onMesh = FromArray(nearest);
            last.ref = found;
        }
    }
    if (!last.found) return false;
    onMesh = last.onMesh;
    ref = last.ref;
    return true;
}

bool NavCrowd::Place(Slot& slot) {
    Vector3 onMesh;
    unsigned ref = 0;
    if (!crowd_ || !Project(slot.position, searchExtents, onMesh, ref)) return false;
    float pos[3];
    ToArray(onMesh, pos);
    dtCrowdAgentParams params = MakeParams(slot.radius, slot.height, slot.speed, slot.acceleration);
    slot.crowdIndex = crowd_->addAgent(pos, &params);
    if (slot.crowdIndex < 0) return false;
    slot.position = onMesh;
    if (slot.stopped) crowd_->resetMoveTarget(slot.crowdIndex);
    return true;
}

int NavCrowd::AddAgent(Vector3 position, float radius, float height, float speed, float acceleration) {
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (s.used) continue;
        s = Slot{};
        s.used = true;
        s.position = position;
        s.radius = radius;
        s.height = height;
        s.speed = speed;
        s.acceleration = acceleration;
        Place(s);
        ++agentCount_;
        return static_cast<int>(i);
    }
    return -1;
}

void NavCrowd::RemoveAgent(int agent) {
    Slot* s = Find(agent);
    if (!s) return;
    if (s->crowdIndex >= 0) crowd_->removeAgent(s->crowdIndex);
    *s = Slot{};
    --agentCount_;
}

void NavCrowd::SetAgentParams(int agent, float radius, float height, float speed, float acceleration) {
    Slot* s = Find(agent);
    if (!s) return;
    s->radius = radius;
    s->height = height;
    s->speed = speed;
    s->acceleration = acceleration;
    if (s->crowdIndex < 0) return;
    dtCrowdAgentParams params = MakeParams(radius, height, speed, acceleration);
    crowd_->updateAgentParameters(s->crowdIndex, &params);
}

void NavCrowd::SetListener(int agent, Listener* listener) {
    if (Slot* s = Find(agent)) s->listener = listener;
}

bool NavCrowd::SetTarget(int agent, Vector3 target) {
    Slot* s = Find(agent);
    Vector3 onMesh;
    unsigned ref = 0;
    if (!s || s->crowdIndex < 0 || !Project(target, TargetExtents(), onMesh, ref)) return false;
    s->wantsTarget = true;
    s->target = onMesh;
    s->targetRef = ref;
    if (!s->stopped) SyncTarget(*s);
    return true;
}

void NavCrowd::ResetTarget(int agent) {
    Slot* s = Find(agent);
    if (!s) return;
    s->wantsTarget = false;
    if (s->crowdIndex >= 0) crowd_->resetMoveTarget(s->crowdIndex);
}

void NavCrowd::SetStopped(int agent, bool stopped) {
    Slot* s = Find(agent);
    if (!s || s->stopped == stopped) return;
    s->stopped = stopped;
    if (s->crowdIndex < 0) return;
    if (stopped) crowd_->resetMoveTarget(s->crowdIndex);
    else if (s->wantsTarget)
        RequestTarget(*s);
}

bool NavCrowd::Teleport(int agent, Vector3 position) {
    Slot* s = Find(agent);
    if (!s) return false;
    if (s->crowdIndex >= 0) crowd_->removeAgent(s->crowdIndex);
    s->crowdIndex = -1;
    s->position = position;
    if (!Place(*s)) return false;
    if (s->wantsTarget && !s->stopped) RequestTarget(*s);
    return true;
}

bool NavCrowd::Nudge(int agent, Vector3 position) {
    Slot* s = Find(agent);
    if (!s) return false;
    Vector3 step = position - s->position;
    if (s->crowdIndex < 0 || step.x * step.x + step.z * step.z > kNudgeDistance * kNudgeDistance)
        return Teleport(agent, position);
    dtCrowdAgent* ag = crowd_->getEditableAgent(s->crowdIndex);
    float pos[3];
    ToArray(position, pos);
    if (!ag->corridor.movePosition(pos, query_, crowd_->getFilter(0)))
        return Teleport(agent, position);
    dtVcopy(ag->npos, ag->corridor.getPos());
    s->position = FromArray(ag->npos);
    return true;
}

void NavCrowd::RequestTarget(Slot& slot) {
    float pos[3];
    ToArray(slot.target, pos);
    crowd_->requestMoveTarget(slot.crowdIndex, slot.targetRef, pos);
}

// A chased target moves a little every frame: stretching the corridor to it is cheap and keeps
// the path, where a new request would throw the path away and plan again.
bool NavCrowd::SlideTarget(Slot& slot) {
    dtCrowdAgent* ag = crowd_->getEditableAgent(slot.crowdIndex);
    float pos[3];
    ToArray(slot.target, pos);
    if (!ag->corridor.moveTargetPosition(pos, query_, crowd_->getFilter(0))) return false;
    Vector3 reached = FromArray(ag->corridor.getTarget());
    Vector3 miss = reached - slot.target;
    if (miss.x * miss.x + miss.z * miss.z > kSameTarget * kSameTarget) return false;
    dtVcopy(ag->targetPos, ag->corridor.getTarget());
    ag->targetRef = ag->corridor.getLastPoly();
    return true;
}

void NavCrowd::SyncTarget(Slot& slot) {
    const dtCrowdAgent* ag = crowd_->getAgent(slot.crowdIndex);
    float moved = (slot.target - FromArray(ag->targetPos)).Magnitude();
    switch (ag->targetState) {
        case DT_CROWDAGENT_TARGET_VALID:
            if (moved < kSameTarget) return;
            if (moved <= kSlideDistance && SlideTarget(slot)) return;
            RequestTarget(slot);
            return;
        case DT_CROWDAGENT_TARGET_REQUESTING:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
            if (moved > kReplanDistance) RequestTarget(slot);
            return;
        default:
            RequestTarget(slot);
            return;
    }
}

void NavCrowd::Update(float deltaTime) {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].used && slots_[i].listener) slots_[i].listener->BeforeCrowdStep();
    if (crowd_ && deltaTime > 0) {
        crowd_->update(deltaTime, nullptr);
        for (Slot& s : slots_) {
            if (!s.used || s.crowdIndex < 0) continue;
            s.position = FromArray(crowd_->getAgent(s.crowdIndex)->npos);
            // Targets that moved while a plan was pending are caught up once the plan lands.
            if (s.wantsTarget && !s.stopped) SyncTarget(s);
        }
    }
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].used && slots_[i].listener) slots_[i].listener->AfterCrowdStep(deltaTime);
}

bool NavCrowd::IsValid(int agent) const { return Find(agent) != nullptr; }

bool NavCrowd::IsOnMesh(int agent) const {
    const Slot* s = Find(agent);
    return s && s->crowdIndex >= 0;
}

bool NavCrowd::HasTarget(int agent) const {
    const Slot* s = Find(agent);
    return s && s->wantsTarget;
}

Vector3 NavCrowd::Position(int agent) const {
    const Slot* s = Find(agent);
    return s ? s->position : Vector3{};
}

Vector3 NavCrowd::Velocity(int agent) const {
    if (!IsOnMesh(agent)) return {};
    return FromArray(crowd_->getAgent(Find(agent)->crowdIndex)->vel);
}

Vector3 NavCrowd::Target(int agent) const {
    const Slot* s = Find(agent);
    return s && s->wantsTarget ? s->target : Vector3{};
}

float NavCrowd::RemainingDistance(int agent) const {
    const Slot* s = Find(agent);
    if (!s || !s->wantsTarget) return 0;
    if (!IsOnMesh(agent)) return Vector3::Distance(s->position, s->target);
    dtCrowdAgent* ag = crowd_->getEditableAgent(s->crowdIndex);
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return Vector3::Distance(s->position, s->target);
    float verts[kMaxRemainingCorners * 3];
    unsigned char flags[kMaxRemainingCorners];
    dtPolyRef polys[kMaxRemainingCorners];
    // findCorners only reads the corridor; the query is ours.
    int n = ag->corridor.findCorners(verts, flags, polys, kMaxRemainingCorners, query_, crowd_->getFilter(0));
    float length = 0;
    Vector3 from = s->position;
    for (int i = 0; i < n; ++i) {
        Vector3 corner = FromArray(&verts[i * 3]);
        length += Vector3::Distance(from, corner);
        from = corner;
    }
    if (n == 0 || !(flags[n - 1] & DT_STRAIGHTPATH_END)) length += Vector3::Distance(from, s->target);
    return length;
}

}  // namespace mega
