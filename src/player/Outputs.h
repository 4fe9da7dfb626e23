#pragma once

#include "player/RgbFrame.h"
#include "signfile/DotColours.h"
#include "signlayout/Layout.h"

#include "i18n/Translatable.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <vector>

// Where the frames of a play go.
namespace player {

using Clock = std::chrono::steady_clock;

class FrameOutput {
public:
    virtual ~FrameOutput() = default;
    // Shows `frame`, which was due at `due`. Throws PlayError when the
    // output cannot take it.
    virtual void show(const signlayout::Frame& frame, Clock::time_point due) = 0;
    // Something else was written where this output draws (a message on the
    // same terminal): the next frame must not draw over it.
    virtual void overwritten() {}
};

// Raw RGB frames (rgb888) written whole to a file descriptor, a pipe as
// a rule. A reader that went away ends the program by SIGPIPE, as it ends
// any program writing into a pipe. `stopFd` as writeWhole takes it.
class RgbStream : public FrameOutput {
public:
    RgbStream(int fd, signfile::LedColours colours, int stopFd)
        : fd_(fd), stopFd_(stopFd), colours_(colours) {}
    void show(const signlayout::Frame& frame, Clock::time_point due) override;

private:
    int fd_;
    int stopFd_;
    signfile::LedColours colours_;
};

// Where UDP datagrams go: HOST, HOST:PORT, [IPV6]:PORT or an IPv6 address
// without brackets (which takes the default port).
struct UdpTarget {
    std::string host;
    int port = 0;
};
inline constexpr int DefaultPanelPort = 1337;

// `text` as a host and port, or nothing when its port is not a number of
// 1 to 65535 or its host is empty.
std::optional<UdpTarget> parseUdpTarget(const std::string& text);

// One PPM image a datagram to a panel on the network. The host is looked
// up once, when it is made (PlayError when it cannot be found); an IPv4 or
// an IPv6 address, whichever the lookup answers first.
class UdpPanel : public FrameOutput {
public:
    // `trouble` hears of a datagram that could not be sent (the network
    // down for a moment), once until one is sent again; playing goes on.
    UdpPanel(const UdpTarget& target, signfile::LedColours colours,
             std::optional<PanelOffset> offset, std::function<void(const i18n::Text&)> trouble);
    ~UdpPanel() override;
    UdpPanel(const UdpPanel&) = delete;
    UdpPanel& operator=(const UdpPanel&) = delete;

    void show(const signlayout::Frame& frame, Clock::time_point due) override;

private:
    std::string shown_;
    int socket_ = -1;
    sockaddr_storage address_{};
    socklen_t addressLength_ = 0;
    signfile::LedColours colours_;
    std::optional<PanelOffset> offset_;
    std::function<void(const i18n::Text&)> trouble_;
    bool failing_ = false;
};

// The sign drawn on a terminal as `dotsign show` draws it, each frame over
// the one before, the cursor hidden meanwhile and shown again when done.
// Into a file or a pipe, each frame as 32 lines of dot letters and an
// empty line, without control sequences.
class TerminalSign : public FrameOutput {
public:
    TerminalSign(int fd, int stopFd);
    ~TerminalSign() override;
    TerminalSign(const TerminalSign&) = delete;
    TerminalSign& operator=(const TerminalSign&) = delete;

    void show(const signlayout::Frame& frame, Clock::time_point due) override;
    void overwritten() override { drawn_ = false; }

private:
    int fd_;
    int stopFd_;
    bool terminal_;
    bool drawn_ = false;
    bool cursorHidden_ = false;
};

// Writes all of `bytes` to `fd`; PlayError naming `what` otherwise. Once
// `stopFd` (a StopSignals' descriptor, or -1 for none) holds a stop, the
// write goes on for StopGrace at most and is then given up, so that a
// reader that takes nothing more (a pipe nobody reads, a terminal held
// with Ctrl-S) cannot keep the program from stopping; AlreadyStopping
// starts that grace at once.
inline constexpr int AlreadyStopping = -2;
inline constexpr auto StopGrace = std::chrono::seconds(1);
void writeWhole(int fd, const std::string& bytes, const i18n::Text& what, int stopFd);

} // namespace player
