/*
 * A thread started by the constructor reads blocks of 88 samples and appends each block, with the
 * time its read returned, under one mutex. The getters take the same mutex, so they can be called
 * while the recording goes on. Stop ends the loop and joins the thread, which frees the stream
 * itself.
 */
#include "monitor_recorder.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <chrono>

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

MonitorRecorder::MonitorRecorder(const char* server, const char* source) {
    const pa_sample_spec format{PA_SAMPLE_S16LE, kRate, 1};
    pa_buffer_attr attr;
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = attr.prebuf = attr.minreq = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(2000, &format));  // 2 ms
    int err = 0;
    pa_simple* simple = pa_simple_new(server, "vadov-tests", PA_STREAM_RECORD, source, "monitor",
                                      &format, nullptr, &attr, &err);
    if (simple == nullptr) {
        error_ = pa_strerror(err);
        return;
    }
    thread_ = std::thread([this, simple] { run(simple); });
}

MonitorRecorder::~MonitorRecorder() { Stop(); }

void MonitorRecorder::run(void* handle) {
    auto* simple = static_cast<pa_simple*>(handle);
    std::vector<std::int16_t> fragment(kRate / 500);  // 2 ms
    while (!stop_) {
        int err = 0;
        if (pa_simple_read(simple, fragment.data(), fragment.size() * 2, &err) < 0) break;
        const double arrived = SteadySeconds();
        std::lock_guard lock(mutex_);
        samples_.insert(samples_.end(), fragment.begin(), fragment.end());
        arrivals_.push_back(arrived);
    }
    pa_simple_free(simple);
}

void MonitorRecorder::Stop() {
    stop_ = true;
    // Nothing to join when the connection failed or an earlier Stop already did it, as when the
    // destructor follows a Stop.
    if (thread_.joinable()) thread_.join();
}

std::vector<std::int16_t> MonitorRecorder::Samples() {
    std::lock_guard lock(mutex_);
    return samples_;
}

double MonitorRecorder::ArrivalOf(std::size_t index) {
    std::lock_guard lock(mutex_);
    if (arrivals_.empty()) return 0;
    // 44100 / 500 is 88 in whole numbers, the block length run() reads: sample 200 lies in block
    // 2. An index past the end gets the last block's time.
    return arrivals_[std::min(arrivals_.size() - 1, index / (kRate / 500))];
}
