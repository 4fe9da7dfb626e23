// How closely dotsign play keeps time: frames played over UDP on loopback
// to a listener in this program, each frame's due time against when it
// was sent and when it was received. Prints the median, the 99th
// percentile and the worst of each, and how late the last frame was, which
// shows whether lateness adds up.
//   play_timing [FRAMES [MS]]   (default 500 frames of 20 ms)

#include "player/Outputs.h"
#include "player/PlayLoop.h"
#include "player/Programme.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using player::Clock;

// Frame i carries i in binary, one green dot a bit along the top row, so
// the listener can tell which frame came.
signfile::Picture numbered(int i) {
    signfile::Picture picture;
    for (int bit = 0; bit < 16; ++bit)
        if ((i >> bit) & 1)
            picture.set(bit, 0, signfile::Dot::Green);
    picture.set(64 + i % 64, 16, signfile::Dot::Orange);
    return picture;
}

int numberOf(const std::vector<std::uint8_t>& datagram, std::size_t header) {
    int i = 0;
    for (int bit = 0; bit < 16; ++bit)
        if (datagram.size() > header + bit * 3 + 1 && datagram[header + bit * 3 + 1] != 0)
            i |= 1 << bit;
    return i;
}

// The UDP panel, noting when each frame was due and when it had gone.
class TimedPanel : public player::FrameOutput {
public:
    explicit TimedPanel(player::UdpPanel& panel) : panel_(panel) {}
    void show(const signlayout::Frame& frame, Clock::time_point due) override {
        panel_.show(frame, due);
        sent.push_back(Clock::now());
        dues.push_back(due);
    }
    std::vector<Clock::time_point> dues;
    std::vector<Clock::time_point> sent;

private:
    player::UdpPanel& panel_;
};

struct Spread {
    double median;
    double p99;
    double worst;
};

Spread spreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto at = [&](double share) {
        return values[std::min(values.size() - 1, static_cast<std::size_t>(share * values.size()))];
    };
    return {at(0.5), at(0.99), values.back()};
}

double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 500;
    const int ms = argc > 2 ? std::atoi(argv[2]) : 20;
    if (frames < 1 || frames > 65535 || ms < 1) {
        std::fprintf(stderr, "usage: play_timing [FRAMES (1 to 65535) [MS]]\n");
        return 2;
    }

    const int listener = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("play_timing: listener");
        return 1;
    }
    std::vector<Clock::time_point> received(static_cast<std::size_t>(frames));
    std::atomic<bool> done = false;
    std::atomic<int> count = 0;
    std::thread receiver([&] {
        std::vector<std::uint8_t> buffer(70000);
        while (!done) {
            pollfd fd{listener, POLLIN, 0};
            if (::poll(&fd, 1, 50) <= 0)
                continue;
            const ssize_t got = ::recv(listener, buffer.data(), buffer.size(), 0);
            const Clock::time_point now = Clock::now();
            if (got <= 0)
                continue;
            const std::vector<std::uint8_t> datagram(buffer.begin(), buffer.begin() + got);
            const int i = numberOf(datagram, 14);
            if (i < frames)
                received[static_cast<std::size_t>(i)] = now;
            ++count;
        }
    });

    std::vector<player::Destination> destinations(1);
    destinations[0].name = "timing";
    destinations[0].frames = [&] {
        std::vector<signlayout::Frame> played;
        for (int i = 0; i < frames; ++i)
            played.push_back({numbered(i), ms});
        return played;
    };
    player::Programme programme(destinations, {0}, player::Programme::Repeat::No);
    player::UdpPanel panel({"127.0.0.1", ntohs(address.sin_port)}, {}, std::nullopt, {});
    TimedPanel timed(panel);
    player::StopSignals stop;
    player::play(programme, {&timed}, stop);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    done = true;
    receiver.join();
    ::close(listener);

    std::vector<double> sendLate;
    std::vector<double> receiveLate;
    int lost = 0;
    for (std::size_t i = 0; i < timed.dues.size(); ++i) {
        sendLate.push_back(microseconds(timed.sent[i] - timed.dues[i]));
        if (received[i] == Clock::time_point{})
            ++lost;
        else
            receiveLate.push_back(microseconds(received[i] - timed.dues[i]));
    }
    const double lastDue = microseconds(timed.dues.back() - timed.dues.front());
    std::printf("%d frames of %d ms over UDP on loopback, %d received, %d lost\n", frames, ms,
                count.load(), lost);
    std::printf("%-28s %10s %10s %10s\n", "after the due time", "median", "99th pct", "worst");
    const Spread sentSpread = spreadOf(sendLate);
    std::printf("%-28s %7.0f us %7.0f us %7.0f us\n", "sent", sentSpread.median, sentSpread.p99,
                sentSpread.worst);
    if (!receiveLate.empty()) {
        const Spread receivedSpread = spreadOf(receiveLate);
        std::printf("%-28s %7.0f us %7.0f us %7.0f us\n", "received", receivedSpread.median,
                    receivedSpread.p99, receivedSpread.worst);
    }
    std::printf("last frame due %.3f s after the first (%.3f s planned), sent %.0f us late\n",
                lastDue / 1e6, (frames - 1) * ms / 1e3, sendLate.back());
    return lost == 0 ? 0 : 1;
}
