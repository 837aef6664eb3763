#pragma once

#include <atomic>

#include "platform/sound/audio_wav.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_time_event;
struct pa_mainloop_api;
struct timeval;

// One short sound played through the desktop's sound server (PulseAudio, or PipeWire's
// PulseAudio service). The connection and a playback stream are opened when the output is made
// and kept running with nothing queued, so that a sound starts at once: each Play writes the
// clip at the stream's read position, over whatever is still queued there, so a sound that still
// plays starts again from its beginning and sounds never queue behind each other.
//
// When the server cannot be reached or goes away, the output tries again in the background every
// second (and at once when Play finds it down); Play says whether the sound went out.
class PulseOutput {
  public:
    explicit PulseOutput(AudioClip clip);
    ~PulseOutput();
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    // Starts the clip from its beginning. False when no stream is ready: nothing sounds then.
    bool Play();
    // True while a stream is connected and ready to play.
    bool Ready() const { return ready_.load(); }

  private:
    static void contextChanged(pa_context* context, void* self);
    static void streamChanged(pa_stream* stream, void* self);
    void connect();     // mainloop locked
    void disconnect();  // mainloop locked
    void dropStream();  // mainloop locked
    void openStream();  // mainloop locked
    void scheduleRetry(unsigned long usec);
    void scheduleCork();
    void arm(pa_time_event* event, unsigned long usec);
    static void timerFired(pa_mainloop_api* api, pa_time_event* event, const timeval* when,
                           void* self);

    AudioClip clip_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    pa_time_event* retry_ = nullptr;
    pa_time_event* cork_ = nullptr;
    bool corked_ = true;
    std::atomic<bool> ready_{false};
};
