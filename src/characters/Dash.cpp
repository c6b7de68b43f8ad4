#include "characters/Dash.hpp"

#include "platform/core/ComponentRegistry.hpp"
#include "platform/core/FieldBinder.hpp"
#include "platform/core/Time.hpp"
#include "platform/physics/CharacterController.hpp"

namespace mega {

MEGA_REGISTER_COMPONENT(Dash);

void Dash::Awake() { dashForce = baseForce; }

void Dash::RunDash(Vector3 dashVector) {
    moveDirection = Vector3(-dashVector.x, 0, -dashVector.z).Normalized();
    isDash = true;
}

void Dash::FixedUpdate() {
    if (isDash) StartSequence(DashSequence());
}

Dash::Listing::Listing(Dash& dash, float startTime) : dash_(dash), id_(dash.nextId_++) {
    dash.running_.push_back({id_, startTime, Time::frameCount() + 1});
}

Dash::Listing::~Listing() {
    std::erase_if(dash_.running_, [this](const Running& r) { return r.id == id_; });
}

// The sequences that resume this frame and still push: those that run out go first, being older.
int Dash::ResumingInTime() const {
    const long frame = Time::frameCount();
    int count = 0;
    for (const Running& r : running_)
        if (r.firstFrame <= frame && Time::time() < r.startTime + dashTime) ++count;
    return count;
}

// Direction and force are read afresh every frame: a new RunDash turns every running sequence.
// The step is the fixed physics step, whatever the frame time.
void Dash::Push(int sequences) {
    if (sequences > 0 && controller->enabled())
        controller->Move(moveDirection * (dashForce * Time::fixedDeltaTime() * static_cast<float>(sequences)));
}

Sequence Dash::DashSequence() {
    const float startTime = Time::time();
    const Listing listing(*this, startTime);
    controller->SetEnabled(true);
    if (Time::time() < startTime + dashTime) {
        Push(1);  // at once
        for (;;) {
            co_await NextFrame{};
            if (!(Time::time() < startTime + dashTime)) break;
            // Every running sequence pushes by the same step in a frame: the first to come moves
            // the body by all of them in one move.
            if (movedFrame_ != Time::frameCount()) {
                movedFrame_ = Time::frameCount();
                Push(ResumingInTime());
            }
        }
    }
    isDash = false;
    DashEnded.Invoke();
}

void Dash::Reflect(FieldBinder& f) {
    f("controller", controller);
    f("dashTime", dashTime);
    f("baseForce", baseForce);
    f("dashForce", dashForce);
}

}  // namespace mega
