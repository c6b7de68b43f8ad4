#pragma once
// The push that moves a body along the ground for a while: a monster bounced off a building or
// off a rival of its own level, or a vehicle unit thrown back by a hit.
//
// While the dash flag is set, every physics step starts one more push sequence; the first of them
// to run out clears the flag and the rest finish over the following dashTime. So the push builds
// up, holds and dies away, and DashEnded comes once per sequence, not once per dash. The steps
// of all the sequences running in a frame are made as one move of the body.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"

namespace mega {

class CharacterController;

class Dash : public Component {
public:
    Event<> DashEnded;

    Ref<CharacterController> controller;
    float dashTime = 0.5f;
    float baseForce = 5;
    float dashForce = 5;
    bool isDash = false;
    Vector3 moveDirection;

    float BaseForce() const { return baseForce; }
    float DashForce() const { return dashForce; }
    void SetDashForce(float force) { dashForce = force; }
    bool IsDash() const { return isDash; }

    // Pushes away from dashVector: only its horizontal direction counts, reversed.
    void RunDash(Vector3 dashVector);

    void Awake() override;
    void FixedUpdate() override;
    void Reflect(FieldBinder& f) override;

private:
    // Lists a running sequence for as long as it lives, oldest first.
    class Listing {
    public:
        Listing(Dash& dash, float startTime);
        ~Listing();
        Listing(const Listing&) = delete;
        Listing& operator=(const Listing&) = delete;

    private:
        Dash& dash_;
        long id_;
    };
    struct Running {
        long id;
        float startTime;
        long firstFrame;  // the first frame it resumes in
    };

    Sequence DashSequence();
    int ResumingInTime() const;
    void Push(int sequences);

    std::vector<Running> running_;
    long nextId_ = 0;
    long movedFrame_ = -1;
};

}  // namespace mega
