#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// What happened during a test, beyond the hit times the results record keeps: every press the
// grid counts (hits and misses), the grid being shown, reshuffles, metronome beats, the moment
// the last number was found and how the grid ended. Times are microseconds from StartTime on
// the clock the hit times come from. Lost marks the first event that found no room: from it on
// only the ends are kept.
enum class EventKind : std::uint8_t { GridShown, Press, AllFound, Reshuffle, Beat, End, Lost };
enum class EventPhase : std::uint8_t { Practice, Test };
enum class EndCause : std::uint8_t { None, TimeLimit, Examiner, PracticeDone };

struct TestEvent {
    std::int64_t Micros = 0;
    std::int16_t Number = -1;    // the number on the pressed cell (presses only)
    std::int16_t Required = -1;  // the number required at that moment (presses and ends)
    EventKind Kind = EventKind::Press;
    EventPhase Phase = EventPhase::Test;
    bool Hit = false;
    EndCause Cause = EndCause::None;
};

// The events of one test, kept in memory reserved once, before any test: adding never
// allocates, so nothing of it reaches the time of a press. Past the capacity (a fast metronome
// over a long test) the events are counted, not kept, and a Lost event at the time of the first
// of them says so; the ends of the preliminary task and of the test still find room after it,
// so that how the test ended stays known.
class TestEvents {
  public:
    static constexpr std::size_t kCapacity = 32768;

    TestEvents() { events_.reserve(kCapacity + kRoomAfterCut); }
    void Clear() {
        events_.clear();
        dropped_ = 0;
        cut_ = false;
    }
    void Add(const TestEvent& event) {
        if (events_.size() < kCapacity) {
            events_.push_back(event);
            return;
        }
        if (!cut_) {
            TestEvent lost;
            lost.Micros = event.Micros;
            lost.Phase = event.Phase;
            lost.Kind = EventKind::Lost;
            events_.push_back(lost);
            cut_ = true;
        }
        if (event.Kind == EventKind::End && events_.size() < kCapacity + kRoomAfterCut) {
            events_.push_back(event);
        } else {
            ++dropped_;
        }
    }
    std::span<const TestEvent> Events() const { return events_; }
    bool Empty() const { return events_.empty(); }
    std::size_t Dropped() const { return dropped_; }

  private:
    // The Lost mark and one end for each grid of a test (the preliminary task's and the test's).
    static constexpr std::size_t kRoomAfterCut = 3;

    std::vector<TestEvent> events_;
    std::size_t dropped_ = 0;
    bool cut_ = false;
};

// Notes an event of the running test in TestRun.Events, if there is a log, timed from
// StartTime. clock is a reading of ReadClock's clock (a press's is its input event's time).
void NoteEvent(EventKind kind, double clock, std::int16_t number = -1, std::int16_t required = -1,
               bool hit = false);
void NotePress(double clock, std::int16_t number, std::int16_t required, bool hit);
void NoteEnd(double clock, EndCause cause);
// How a grid run by ExecDialog ended, from its result: Close by the examiner gives the cancel
// result. Ends that the program caused itself (the time limit, the preliminary task done) are
// noted where they happen.
void NoteGridResult(int result);
// Whether number lies outside the chosen set's range, so that every number was found.
bool PastLastNumber(std::int16_t next, std::int16_t step, std::int16_t endNumber);
