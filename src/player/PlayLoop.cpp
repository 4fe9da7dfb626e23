#include "player/PlayLoop.h"

#include "player/PlayError.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace player {

namespace {

sigset_t stopSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

timespec until(Clock::time_point due) {
    const auto left = std::max(due - Clock::now(), Clock::duration::zero());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    return {static_cast<time_t>(seconds.count()),
            static_cast<long>(std::chrono::nanoseconds(left - seconds).count())};
}

// Reads what `source` has; false once it is lost.
bool readFrom(ByteSource& source) {
    std::array<std::uint8_t, 256> buffer{};
    const ssize_t got = ::read(source.fd, buffer.data(), buffer.size());
    if (got > 0) {
        source.bytes(std::span(buffer.data(), static_cast<std::size_t>(got)));
        return true;
    }
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return true;
    source.lost(got < 0 ? errno : 0);
    return false;
}

} // namespace

StopSignals::StopSignals() {
    const sigset_t set = stopSet();
    ::pthread_sigmask(SIG_BLOCK, &set, &saved_);
    fd_ = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (fd_ < 0) {
        const int error = errno;
        ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
        throw PlayError(
            I18N_TEXT("player", "cannot watch for signals: %1").arg(systemReason(error)));
    }
}

StopSignals::~StopSignals() {
    ::close(fd_);
    ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

int StopSignals::take() {
    signalfd_siginfo info{};
    if (::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
        return static_cast<int>(info.ssi_signo);
    return 0;
}

void endBySignal(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    std::_Exit(128 + signal);
}

int play(Programme& programme, const std::vector<FrameOutput*>& outputs, StopSignals& stop,
         std::optional<ByteSource> source) {
    // The kernel may wake a waiting thread up to its timer slack late (50
    // microseconds unless set); a frame's time is worth being exact.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    Clock::time_point due = Clock::now();
    for (;;) {
        // Until the frame is due, only signals and the bus are heard.
        for (;;) {
            std::array<pollfd, 2> watched{{{stop.fd(), POLLIN, 0}, {-1, POLLIN, 0}}};
            if (source)
                watched[1].fd = source->fd;
            const timespec left = until(due);
            const int ready = ::ppoll(watched.data(), watched.size(), &left, nullptr);
            if (ready < 0 && errno != EINTR)
                throw PlayError(I18N_TEXT("player", "cannot wait for the next frame: %1")
                                    .arg(systemReason(errno)));
            if (ready > 0 && (watched[0].revents & POLLIN) != 0)
                if (const int signal = stop.take())
                    return signal;
            if (ready > 0 && source && watched[1].revents != 0 && !readFrom(*source))
                source.reset();
            if (Clock::now() >= due)
                break;
        }
        const signlayout::Frame* frame = programme.next();
        if (!frame)
            return 0;
        for (FrameOutput* output : outputs)
            output->show(*frame, due);
        due += std::chrono::milliseconds(frame->durationMs);
    }
}

} // namespace player
