#pragma once

#include "player/Outputs.h"
#include "player/Programme.h"

#include <csignal>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace player {

// SIGINT, SIGTERM and SIGHUP held back while this lives, to be read as
// events between frames: a stop never cuts a frame in two, and the
// program puts its terminal and its serial device back before it ends.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    int fd() const { return fd_; }
    // The stop signal that has come, or 0; does not wait.
    int take();

private:
    sigset_t saved_{};
    int fd_ = -1;
};

// Ends the program as `signal` ends a program that does not catch it, so
// that a shell or a service manager sees a stop by that signal.
[[noreturn]] void endBySignal(int signal);

// A source of bytes read while playing, such as the serial bus.
struct ByteSource {
    int fd = -1;
    // Told each chunk read, between frames.
    std::function<void(std::span<const std::uint8_t>)> bytes;
    // Told once when the source ends or fails (errno, 0 at its end); it is
    // not read again and playing goes on.
    std::function<void(int error)> lost;
};

// Plays `programme` on `outputs` in real time: each frame when it is due,
// its due time the start plus the durations of the frames before it, on
// the monotonic clock, so that a late frame never delays the ones after
// it. A frame that is late (a slow output) is still shown, at once.
// Answers the stop signal that ended playing, or 0 when the programme
// came to its end (after its last frame's time).
int play(Programme& programme, const std::vector<FrameOutput*>& outputs, StopSignals& stop,
         std::optional<ByteSource> source = std::nullopt);

} // namespace player
