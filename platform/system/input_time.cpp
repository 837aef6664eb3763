/*
 * Keeps the time of the input event being handled in one shared state. HandledInputEvent sets it
 * and its destructor puts the former value back, so events handled inside one another nest;
 * InputEventSeconds reads it. The clock's offset outlives the single events.
 */
#include "platform/system/input_time.h"

#include <algorithm>

#include "platform/system/clock.h"

double InputStampClock::Place(std::uint32_t stampMs, double now) {
    const double stamp = stampMs / 1000.0;
    const double gap = now - stamp;
    if (!calibrated_ || stampMs < lastStamp_ || gap > offset_ + kLongestWait) {
        offset_ = gap;
        calibrated_ = true;
    } else {
        // Stamp 5000 at now 105 sets the offset to 100; stamp 5200 at 105.5 has a gap of 100.3, so
        // the offset stays 100 and the event is placed at 105.2.
        offset_ = std::min(offset_, gap);
    }
    lastStamp_ = stampMs;
    // The inner min keeps the lower bound from exceeding now, as std::clamp requires.
    lastPlaced_ = std::clamp(stamp + offset_, std::min(lastPlaced_, now), now);
    return lastPlaced_;
}

namespace {

struct HandledEvent {
    InputStampClock clock;
    bool handling = false;
    double time = 0;
};

HandledEvent& handled() {
    static HandledEvent state;
    return state;
}

}  // namespace

double InputEventSeconds() { return handled().handling ? handled().time : MonotonicSeconds(); }

HandledInputEvent::HandledInputEvent(std::uint32_t stampMs)
    : hadEvent_(handled().handling), previous_(handled().time) {
    // A test's clock bears no relation to the window system's: its events count when handled.
    if (stampMs == 0 || !MonotonicIsSystemClock()) return;
    handled().time = InputStampsArePrecise() ? handled().clock.Place(stampMs, MonotonicSeconds())
                                             : MonotonicSeconds();
    handled().handling = true;
}

HandledInputEvent::~HandledInputEvent() {
    // After an early return in the constructor this changes nothing, as the saved values still
    // stand.
    handled().handling = hadEvent_;
    handled().time = previous_;
}
