#pragma once

#include <vector>

#include "engine/test_events.h"

// The events that results_saver keeps with its i-th save: a grid shown, a miss, a hit and an
// end, with times and numbers that differ from save to save, so that a block paired with the
// wrong record shows.
inline std::vector<TestEvent> SaverEvents(int i) {
    std::vector<TestEvent> events(4);
    events[0].Kind = EventKind::GridShown;
    events[0].Micros = i;
    events[1].Micros = 1000 + i;
    events[1].Number = static_cast<std::int16_t>(i % 100);
    events[1].Required = static_cast<std::int16_t>((i + 1) % 100);
    events[2].Micros = 2000 + i;
    events[2].Number = events[2].Required = static_cast<std::int16_t>(i / 100);
    events[2].Hit = true;
    events[3].Kind = EventKind::End;
    events[3].Micros = 3000 + i;
    events[3].Required = static_cast<std::int16_t>(i % 50);
    events[3].Cause = EndCause::Examiner;
    return events;
}
