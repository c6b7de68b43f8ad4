#pragma once
// Agents that steer along paths of a NavMesh and avoid each other (DetourCrowd). Agents are
// small integer handles that stay valid when the mesh is rebuilt: the mesh tells its crowds,
// which place their agents again where they were.
// An agent whose position is off the mesh exists but is not placed; it cannot take a target
// until it is teleported onto the mesh.
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/core/Scene.hpp"

class dtCrowd;
class dtNavMeshQuery;

namespace mega {

class NavMesh;

class NavCrowd : public SceneSystem {
public:
    static constexpr int kDefaultMaxAgents = 512;

    // Told around each crowd step, so a component can read its object's pose before the step
    // and write the agent's pose after it.
    class Listener {
    public:
        virtual void BeforeCrowdStep() = 0;
        virtual void AfterCrowdStep(float deltaTime) = 0;

    protected:
        ~Listener() = default;
    };

    // As a scene server: on the scene's NavMesh.
    explicit NavCrowd(Scene& scene);
    NavCrowd(NavMesh& mesh, int maxAgents = kDefaultMaxAgents, float maxAgentRadius = 4.f);
    ~NavCrowd() override;
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // A handle, or -1 when every slot is taken.
    int AddAgent(Vector3 position, float radius, float height, float speed, float acceleration);
    void RemoveAgent(int agent);
    void SetAgentParams(int agent, float radius, float height, float speed, float acceleration);
    void SetListener(int agent, Listener* listener);

    // False when the agent is not on the mesh or the target has no mesh point within the target
    // box; the previous target then stays.
    bool SetTarget(int agent, Vector3 target);
    void ResetTarget(int agent);
    // A stopped agent keeps its target but brakes to a halt until it is released.
    void SetStopped(int agent, bool stopped);
    // Moves the agent without steering; false (and the agent leaves the mesh) when the
    // position has no mesh point within the search box.
    bool Teleport(int agent, Vector3 position);
    // Moves the agent to a point close by along the mesh, keeping its path and speed (an object
    // held back by a collision, a small push); it stops at the mesh's edge. A point farther off
    // is a Teleport.
    bool Nudge(int agent, Vector3 position);

    void Update(float deltaTime);
    void FrameStep(float deltaTime) override { Update(deltaTime); }

    bool IsValid(int agent) const;
    bool IsOnMesh(int agent) const;
    bool HasTarget(int agent) const;
    Vector3 Position(int agent) const;
    Vector3 Velocity(int agent) const;
    Vector3 Target(int agent) const;
    // Length of the path still to go (0 without a target).
    float RemainingDistance(int agent) const;
    int agentCount() const { return agentCount_; }
    int maxAgents() const { return static_cast<int>(slots_.size()); }

    // Half size of the box in which agents are placed on the mesh; set from the mesh's agent size
    // at every build.
    Vector3 searchExtents;
    // How much farther a target may be from the mesh sideways: what agents chase is often much
    // bigger than they are (a monster's middle stays its radius away from the wall it leans on).
    float targetReach = 4.f;

private:
    struct Slot {
        bool used = false;
        int crowdIndex = -1;  // -1 while not on the mesh
        Vector3 position;
        float radius = 0.5f, height = 2.f, speed = 3.5f, acceleration = 8.f;
        bool wantsTarget = false;
        bool stopped = false;
        Vector3 target;
        unsigned targetRef = 0;
        Listener* listener = nullptr;
    };
    // The last point put on the mesh and what came of it: every chaser of one target asks for
    // the same point in a frame.
    struct Projection {
        bool valid = false;
        Vector3 point, extents;
        bool found = false;
        Vector3 onMesh;
        unsigned ref = 0;
    };
    friend class NavMesh;
    Slot* Find(int agent);
    const Slot* Find(int agent) const;
    void Rebind();
    void Detach();
    void FreeCrowd();
    bool Place(Slot& slot);
    bool Project(Vector3 p, Vector3 extents, Vector3& onMesh, unsigned& ref) const;
    Vector3 TargetExtents() const { return searchExtents + Vector3{targetReach, 0, targetReach}; }
    void SyncTarget(Slot& slot);
    void RequestTarget(Slot& slot);
    bool SlideTarget(Slot& slot);

    NavMesh* mesh_;  // null once the mesh is gone
    float maxAgentRadius_;
    dtCrowd* crowd_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;  // our own, for corridor edits the crowd's const one cannot do
    std::vector<Slot> slots_;
    int agentCount_ = 0;
    mutable Projection lastProjection_;
};

}  // namespace mega
