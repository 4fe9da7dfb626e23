#include "player/Outputs.h"

#include "panel/PanelLayout.h"
#include "player/PlayError.h"
#include "signlayout/TerminalView.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <unistd.h>

namespace player {

i18n::Text systemReason(int error) {
    return i18n::Text(std::strerror(error));
}

void writeWhole(int fd, const std::string& bytes, const i18n::Text& what, int stopFd) {
    // Pieces a pipe takes whole once poll says it has room, so that no
    // write blocks past a stop; a terminal takes fewer at a time.
    const std::size_t piece = ::isatty(fd) == 1 ? 256 : 4096;
    std::optional<Clock::time_point> giveUpAt;
    if (stopFd == AlreadyStopping)
        giveUpAt = Clock::now() + StopGrace;
    std::size_t done = 0;
    while (done < bytes.size()) {
        pollfd watched[2] = {{fd, POLLOUT, 0}, {giveUpAt ? -1 : stopFd, POLLIN, 0}};
        int timeout = -1;
        if (giveUpAt)
            timeout = static_cast<int>(std::max<Clock::rep>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(*giveUpAt - Clock::now())
                       .count()));
        const int ready = ::poll(watched, 2, timeout);
        if (ready < 0 && errno != EINTR)
            throw PlayError(
                I18N_TEXT("player", "cannot write to %1: %2").arg(what).arg(systemReason(errno)));
        if (ready == 0 && giveUpAt)
            return;
        if ((watched[1].revents & POLLIN) != 0)
            giveUpAt = Clock::now() + StopGrace;
        if ((watched[0].revents & (POLLOUT | POLLERR | POLLHUP)) == 0)
            continue;
        const ssize_t wrote =
            ::write(fd, bytes.data() + done, std::min(piece, bytes.size() - done));
        if (wrote < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            throw PlayError(
                I18N_TEXT("player", "cannot write to %1: %2").arg(what).arg(systemReason(errno)));
        }
        done += static_cast<std::size_t>(wrote);
    }
}

void RgbStream::show(const signlayout::Frame& frame, Clock::time_point) {
    const std::vector<std::uint8_t> pixels = panel::rgb888(frame.picture, colours_);
    writeWhole(fd_, std::string(pixels.begin(), pixels.end()),
               I18N_TEXT("player", "standard output"), stopFd_);
}

std::optional<UdpTarget> parseUdpTarget(const std::string& text) {
    UdpTarget target{text, DefaultPanelPort};
    std::string port;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string::npos)
            return std::nullopt;
        target.host = text.substr(1, close - 1);
        const std::string rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return std::nullopt;
            port = rest.substr(1);
            if (port.empty())
                return std::nullopt;
        }
    } else if (const std::size_t colon = text.find(':');
               colon != std::string::npos && text.find(':', colon + 1) == std::string::npos) {
        // One colon parts host and port; more make an IPv6 address.
        target.host = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (port.empty())
            return std::nullopt;
    }
    if (target.host.empty())
        return std::nullopt;
    if (!port.empty()) {
        int value = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
        if (error != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535)
            return std::nullopt;
        target.port = value;
    }
    return target;
}

UdpPanel::UdpPanel(const UdpTarget& target, signfile::LedColours colours,
                   std::optional<PanelOffset> offset,
                   std::function<void(const i18n::Text&)> trouble)
    : shown_(target.host), colours_(colours), offset_(offset), trouble_(std::move(trouble)) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(target.port);
    if (const int error = ::getaddrinfo(target.host.c_str(), port.c_str(), &hints, &found);
        error != 0) {
        const i18n::Text reason =
            error == EAI_SYSTEM ? systemReason(errno) : i18n::Text(::gai_strerror(error));
        throw PlayError(
            I18N_TEXT("player", "cannot find the host '%1': %2").arg(target.host).arg(reason));
    }
    int lastError = 0;
    for (const addrinfo* at = found; at; at = at->ai_next) {
        socket_ = ::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
        if (socket_ < 0) {
            lastError = errno;
            continue;
        }
        std::memcpy(&address_, at->ai_addr, at->ai_addrlen);
        addressLength_ = at->ai_addrlen;
        break;
    }
    ::freeaddrinfo(found);
    if (socket_ < 0)
        throw PlayError(I18N_TEXT("player", "cannot send to '%1': %2")
                            .arg(target.host)
                            .arg(systemReason(lastError)));
}

UdpPanel::~UdpPanel() {
    if (socket_ >= 0)
        ::close(socket_);
}

void UdpPanel::show(const signlayout::Frame& frame, Clock::time_point) {
    const std::vector<std::uint8_t> image = ppmImage(frame.picture, colours_, offset_);
    // Not connected, so that a panel that is not listening yet (the
    // port unreachable) costs nothing; a network that is down for a moment
    // is told once and playing goes on, as a sign on a vehicle must.
    const ssize_t sent = ::sendto(socket_, image.data(), image.size(), MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&address_), addressLength_);
    if (sent == static_cast<ssize_t>(image.size())) {
        failing_ = false;
        return;
    }
    const int error = sent < 0 ? errno : EMSGSIZE;
    if (!failing_ && trouble_)
        trouble_(I18N_TEXT("player", "cannot send a frame to '%1': %2; playing on")
                     .arg(shown_)
                     .arg(systemReason(error)));
    failing_ = true;
}

namespace {

constexpr const char* HideCursor = "\x1b[?25l";
constexpr const char* ShowCursor = "\x1b[?25h";
// Back to the first of the 16 lines a frame takes.
constexpr const char* FrameUp = "\x1b[16A\r";

} // namespace

TerminalSign::TerminalSign(int fd, int stopFd)
    : fd_(fd), stopFd_(stopFd), terminal_(::isatty(fd) == 1) {}

TerminalSign::~TerminalSign() {
    if (!cursorHidden_)
        return;
    // Nothing may leave a destructor; a terminal that cannot take these
    // few bytes cannot be helped.
    try {
        writeWhole(fd_, ShowCursor, I18N_TEXT("player", "standard output"), AlreadyStopping);
    } catch (const PlayError&) {
    }
}

void TerminalSign::show(const signlayout::Frame& frame, Clock::time_point) {
    if (!terminal_) {
        writeWhole(fd_, signlayout::asciiView(frame.picture) + '\n',
                   I18N_TEXT("player", "standard output"), stopFd_);
        return;
    }
    std::string text;
    if (!cursorHidden_)
        text += HideCursor;
    cursorHidden_ = true;
    if (drawn_)
        text += FrameUp;
    text += signlayout::halfBlockView(frame.picture);
    writeWhole(fd_, text, I18N_TEXT("player", "standard output"), stopFd_);
    drawn_ = true;
}

} // namespace player
