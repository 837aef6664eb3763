#pragma once

#include <cstdint>

// When the subject's input happened, as opposed to when the program came to handle it. The window
// system stamps every input event in milliseconds of its own clock (32 bits, base unknown);
// InputStampClock maps those stamps onto MonotonicSeconds, so that presses queued while the
// program was busy keep their own times.

class InputStampClock {
  public:
    // The time, on the clock now is read from, at which the event stamped stampMs happened; now
    // is the time it is being handled. Every event is handled after it happened, so the smallest
    // gap between a handling time and a stamp seen is the clocks' offset. A stamp that goes back
    // (the 32 bits wrapped, or the window system's clock restarted) or a gap more than
    // kLongestWait over the offset (its base moved forward) starts the offset again from this
    // event. The result is never later than now, nor earlier than the event placed before.
    double Place(std::uint32_t stampMs, double now);

    static constexpr double kLongestWait = 1.0;

  private:
    bool calibrated_ = false;
    std::uint32_t lastStamp_ = 0;
    double offset_ = 0;
    double lastPlaced_ = 0;
};

// The time the input event being handled happened, or MonotonicSeconds() when none is.
double InputEventSeconds();

// Whether the window system stamps its input events finely enough to time a press by: X and
// Wayland stamp each to the millisecond; Windows stamps its messages with the tick count, in
// steps of about 16 ms, and there a press counts from when its handling begins.
bool InputStampsArePrecise();

// Marks, for its lifetime, the input event stamped stampMs as the one being handled (a stamp of 0,
// an event the program made itself, marks none, and so does every event while a test's source
// stands in for the monotonic clock). Every input event handled is noted, so that the
// offset stays the smallest seen.
class HandledInputEvent {
  public:
    explicit HandledInputEvent(std::uint32_t stampMs);
    ~HandledInputEvent();
    HandledInputEvent(const HandledInputEvent&) = delete;
    HandledInputEvent& operator=(const HandledInputEvent&) = delete;

  private:
    bool hadEvent_;
    double previous_;
};
