#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/text_file_lock.h"

namespace {

// The signal that ends a blocking lock request when its time is up. Its handler does nothing:
// the signal only makes the request return with EINTR (the handler is installed without
// SA_RESTART). Nothing else in the program uses it.
int WakeSignal() { return SIGRTMAX - 4; }

void IgnoreWake(int) {}

void InstallWakeHandler() {
    struct sigaction current {};
    if (::sigaction(WakeSignal(), nullptr, &current) == 0 && current.sa_handler == IgnoreWake) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = IgnoreWake;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    ::sigaction(WakeSignal(), &action, nullptr);
}

// A timer that sends the wake signal to the calling thread at the deadline and every 20 ms
// after it, so that a signal that came just before the request began is followed by another.
class WakeTimer {
  public:
    explicit WakeTimer(std::chrono::steady_clock::time_point deadline) {
        InstallWakeHandler();
        sigset_t wake;
        sigemptyset(&wake);
        sigaddset(&wake, WakeSignal());
        masked_ = ::pthread_sigmask(SIG_UNBLOCK, &wake, &saved_) == 0;
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = WakeSignal();
        event._sigev_un._tid = ::gettid();  // sigev_notify_thread_id
        if (::timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0) return;
        armed_ = true;
        using namespace std::chrono;
        const auto left = std::max(deadline - steady_clock::now(), steady_clock::duration{1});
        const auto whole = duration_cast<seconds>(left);
        itimerspec timing{};
        timing.it_value.tv_sec = static_cast<time_t>(whole.count());
        timing.it_value.tv_nsec =
            static_cast<long>(duration_cast<nanoseconds>(left - whole).count());
        timing.it_interval.tv_nsec = 20'000'000;
        ::timer_settime(timer_, 0, &timing, nullptr);
    }
    ~WakeTimer() {
        if (armed_) ::timer_delete(timer_);
        // A signal sent before the timer went is still pending; it reaches the empty handler.
        if (masked_) ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
    }
    WakeTimer(const WakeTimer&) = delete;
    WakeTimer& operator=(const WakeTimer&) = delete;
    bool Armed() const { return armed_; }

  private:
    timer_t timer_{};
    bool armed_ = false;
    bool masked_ = false;
    sigset_t saved_{};
};

struct flock WholeFile(short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;  // to the end of the file, however far it grows
    return lock;
}

// One lock request. Open-file-description locks belong to the handle, not to the process, so
// closing another handle of the same file never drops them; where the kernel lacks them the
// classic process locks are used.
int Request(int fd, struct flock& lock, bool wait, bool& descriptionLocks) {
#ifdef F_OFD_SETLK
    if (descriptionLocks) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return 0;
        if (errno != EINVAL) return errno;
        descriptionLocks = false;
    }
#else
    descriptionLocks = false;
#endif
    return ::fcntl(fd, wait ? F_SETLKW : F_SETLK, &lock) == 0 ? 0 : errno;
}

// Whether a refused request says that another handle holds the lock (rather than that the file
// system keeps no locks).
bool HeldByAnother(int err) { return err == EAGAIN || err == EACCES || err == EDEADLK; }

}  // namespace

LockOutcome LockWholeFile(int fd, bool exclusive, std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono;
    bool descriptionLocks = true;
    struct flock lock = WholeFile(exclusive ? F_WRLCK : F_RDLCK);
    // A lock that is free is taken at once, without a timer.
    int err = Request(fd, lock, false, descriptionLocks);
    if (err == 0) return LockOutcome::Held;
    if (!HeldByAnother(err) && err != EINTR) return LockOutcome::NotKept;
    WakeTimer timer(deadline);
    for (;;) {
        if (steady_clock::now() >= deadline) return LockOutcome::InUse;
        lock = WholeFile(exclusive ? F_WRLCK : F_RDLCK);
        err = Request(fd, lock, timer.Armed(), descriptionLocks);
        if (err == 0) return LockOutcome::Held;
        if (err == EINTR) continue;
        if (!HeldByAnother(err)) return LockOutcome::NotKept;
        // Without a timer (or after a deadlock report) the request is tried again shortly.
        ::usleep(2000);
    }
}

bool TryLockWholeFile(int fd) {
    bool descriptionLocks = true;
    struct flock lock = WholeFile(F_WRLCK);
    for (;;) {
        const int err = Request(fd, lock, false, descriptionLocks);
        if (err == 0) return true;
        if (err == EINTR) continue;
        return !HeldByAnother(err);
    }
}
