#pragma once
// Real time in, fixed frames out. The windowed game draws as fast as the display lets it, but its
// simulation runs only whole frames of one fixed length, the headless one's, so that the same
// seed and the same input give the same match whatever the display did. A frame that comes a
// little early is taken now and repaid from the next (a steady display steps once per frame
// instead of stuttering between none and two); a long stall is slowed down, not caught up.
namespace mega {

class FrameClock {
public:
    // `step`: the frame length; `maxRealDelta`: the most real time one call may bring in.
    FrameClock(double step, double maxRealDelta);

    // Adds real seconds; returns how many frames are due now.
    int Advance(double realSeconds);
    // Drops the time carried over (after a pause nothing is owed).
    void Reset() { carried_ = 0; }
    double carried() const { return carried_; }

private:
    double step_;
    double maxRealDelta_;
    double carried_ = 0;
};

}  // namespace mega
