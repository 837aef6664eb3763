#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Records a sound server's source (the null sink's monitor) in a thread of its own, and keeps
// where each sample stands on the steady clock, so that onsets found in the recording can be set
// against the moments the program was asked to beep.
//
// The recording is read in fragments of 2 ms. A sample's time is when the fragment holding it
// arrived: the moment the server had mixed it into the sink's output and handed it on, which is
// the earliest anything can hear it. (The null sink must not rewind: one that does holds its
// monitor's output back by as much as it may rewind.)
class MonitorRecorder {
  public:
    static constexpr unsigned kRate = 44100;

    // Server address (nullptr: the default) and source name.
    MonitorRecorder(const char* server, const char* source);
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    // False with `error` set when the server could not be reached.
    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    // Stops the recording; the samples and the clock of the first stay readable.
    void Stop();
    std::vector<std::int16_t> Samples();
    // Seconds on the steady clock at which the sample at `index` had arrived.
    double ArrivalOf(std::size_t index);

  private:
    void run(void* simple);

    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::int16_t> samples_;
    std::vector<double> arrivals_;  // of each fragment
    std::string error_;
};

// Seconds on the steady clock (the same clock the platform's MonotonicSeconds reads).
double SteadySeconds();
