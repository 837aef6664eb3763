#include "platform/sound/pulse_output_posix.h"

#include <pulse/pulseaudio.h>

#include <utility>

namespace {

constexpr unsigned long kRetryUsec = 1'000'000;
// Once the last beep has sounded this long the stream is corked, so that neither the program
// nor the server wakes for it until the next beep.
constexpr unsigned long kCorkAfterUsec = 100'000;
// The stream asks the server for about this much audio ahead of what sounds.
constexpr unsigned kTargetMs = 3;

struct Lock {
    explicit Lock(pa_threaded_mainloop* loop) : loop(loop) { pa_threaded_mainloop_lock(loop); }
    ~Lock() { pa_threaded_mainloop_unlock(loop); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    pa_threaded_mainloop* loop;
};

}  // namespace

PulseOutput::PulseOutput(AudioClip clip) : clip_(std::move(clip)) {
    if (clip_.samples.empty()) return;
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr) return;
    pa_threaded_mainloop_set_name(loop_, "vadov-sound");
    if (pa_threaded_mainloop_start(loop_) < 0) {
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
        return;
    }
    Lock lock(loop_);
    // Both timers exist from here on, disarmed until needed (a timer disarms itself as it fires).
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    retry_ = api->time_new(api, nullptr, &PulseOutput::timerFired, this);
    cork_ = api->time_new(api, nullptr, &PulseOutput::timerFired, this);
    connect();
}

PulseOutput::~PulseOutput() {
    if (loop_ == nullptr) return;
    pa_threaded_mainloop_lock(loop_);
    disconnect();
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    if (retry_ != nullptr) api->time_free(retry_);
    if (cork_ != nullptr) api->time_free(cork_);
    retry_ = cork_ = nullptr;
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

bool PulseOutput::Play() {
    if (loop_ == nullptr) return false;
    Lock lock(loop_);
    if (stream_ == nullptr || pa_stream_get_state(stream_) != PA_STREAM_READY) {
        ready_ = false;
        // Try again now rather than at the next round, so that the following beep may sound.
        if (context_ == nullptr) scheduleRetry(0);
        return false;
    }
    // Uncorking and the write go to the server together; it takes them in order.
    if (corked_) pa_operation_unref(pa_stream_cork(stream_, 0, nullptr, nullptr));
    corked_ = false;
    const std::size_t bytes = clip_.samples.size() * sizeof(std::int16_t);
    const bool written = pa_stream_write(stream_, clip_.samples.data(), bytes, nullptr, 0,
                                         PA_SEEK_RELATIVE_ON_READ) == 0;
    scheduleCork();
    return written;
}

void PulseOutput::connect() {
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Vadov");
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "event");
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "Vadov", props);
    pa_proplist_free(props);
    if (context_ == nullptr) {
        scheduleRetry(kRetryUsec);
        return;
    }
    pa_context_set_state_callback(context_, &PulseOutput::contextChanged, this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        disconnect();
        scheduleRetry(kRetryUsec);
    }
}

void PulseOutput::dropStream() {
    ready_ = false;
    if (stream_ != nullptr) {
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
}

void PulseOutput::disconnect() {
    dropStream();
    if (context_ != nullptr) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
}

void PulseOutput::openStream() {
    const pa_sample_spec format{PA_SAMPLE_S16LE, clip_.rate, 1};
    stream_ = pa_stream_new(context_, "Vadov beep", &format, nullptr);
    if (stream_ == nullptr) {
        disconnect();
        scheduleRetry(kRetryUsec);
        return;
    }
    pa_stream_set_state_callback(stream_, &PulseOutput::streamChanged, this);
    // No pre-buffering: the stream plays from the moment it is connected, silence while nothing
    // is written, so a write at the read position sounds at once.
    pa_buffer_attr attr;
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kTargetMs * 1000, &format));
    attr.prebuf = 0;
    attr.minreq = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    // It starts corked: nothing plays, and nothing wakes, until the first beep.
    const auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
    corked_ = true;
    if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0) {
        disconnect();
        scheduleRetry(kRetryUsec);
    }
}

void PulseOutput::scheduleCork() {
    const auto clipUsec =
        static_cast<unsigned long>(clip_.samples.size() * 1'000'000ull / clip_.rate);
    arm(cork_, clipUsec + kCorkAfterUsec);
}

void PulseOutput::scheduleRetry(unsigned long usec) { arm(retry_, usec); }

void PulseOutput::arm(pa_time_event* event, unsigned long usec) {
    timeval when;
    pa_timeval_add(pa_gettimeofday(&when), usec);
    pa_threaded_mainloop_get_api(loop_)->time_restart(event, &when);
}

void PulseOutput::timerFired(pa_mainloop_api*, pa_time_event* event, const timeval*, void* data) {
    auto* self = static_cast<PulseOutput*>(data);
    if (event == self->retry_) {
        if (self->context_ == nullptr) {
            self->connect();
        } else if (self->stream_ == nullptr &&
                   pa_context_get_state(self->context_) == PA_CONTEXT_READY) {
            self->openStream();
        }
    } else if (self->stream_ != nullptr && pa_stream_get_state(self->stream_) == PA_STREAM_READY) {
        pa_operation_unref(pa_stream_cork(self->stream_, 1, nullptr, nullptr));
        self->corked_ = true;
    }
}

void PulseOutput::contextChanged(pa_context* context, void* data) {
    auto* self = static_cast<PulseOutput*>(data);
    switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            self->openStream();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            self->disconnect();
            self->scheduleRetry(kRetryUsec);
            break;
        default:
            break;
    }
}

void PulseOutput::streamChanged(pa_stream* stream, void* data) {
    auto* self = static_cast<PulseOutput*>(data);
    switch (pa_stream_get_state(stream)) {
        case PA_STREAM_READY:
            self->ready_ = true;
            break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            // The stream alone has ended (the output it played to went away, say) while the
            // connection may still stand. Tearing the connection down here, inside the server's
            // message that ended the stream, would free it under the library's feet: only the
            // stream goes, and the retry opens a new one, or a new connection if that has gone.
            self->dropStream();
            self->scheduleRetry(kRetryUsec);
            break;
        default:
            break;
    }
}
