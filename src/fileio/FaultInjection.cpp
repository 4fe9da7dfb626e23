#include "fileio/FaultInjection.h"

#include <csignal>
#include <cstdlib>
#include <string>

namespace fileio::faults {

namespace {

// A fault that strikes at the nth pass of its point, then no more.
struct Countdown {
    int left = 0;
    int error = 0;

    int pass() { return left > 0 && --left == 0 ? error : 0; }
};

Countdown commitFault;
Countdown syncFault;
bool linksAreRefused = false;
std::chrono::milliseconds lockWaitSet{0};

// The environment's seams, each read once, the first time its point is
// passed: a test sets them for the whole process it starts.
struct KillSeam {
    std::string point;
    int nth = 1;
    int passed = 0;
};

KillSeam readKillSeam() {
    KillSeam seam;
    const char* value = std::getenv("DOTSIGN_FAULT_KILL");
    if (!value)
        return seam;
    const std::string text = value;
    const auto colon = text.find(':');
    seam.point = text.substr(0, colon);
    if (colon != std::string::npos)
        seam.nth = std::atoi(text.c_str() + colon + 1);
    return seam;
}

struct SignalSeam {
    int signal = 0;
    SignalPoint point = SignalPoint::Add;
    int countdown = 0;
};

SignalSeam readSignalSeam() {
    SignalSeam seam;
    const char* text = std::getenv("DOTSIGN_FAULT_SIGNAL");
    if (!text)
        return seam;
    const std::string value = text;
    const auto first = value.find(':');
    if (first == std::string::npos)
        return seam;
    const std::string name = value.substr(0, first);
    const auto second = value.find(':', first + 1);
    const std::string point = value.substr(first + 1, second - first - 1);
    seam.countdown = second == std::string::npos ? 1 : std::atoi(value.c_str() + second + 1);
    seam.signal = name == "INT" ? SIGINT : name == "TERM" ? SIGTERM : name == "HUP" ? SIGHUP : 0;
    if (point == "add")
        seam.point = SignalPoint::Add;
    else if (point == "commit")
        seam.point = SignalPoint::Commit;
    else if (point == "rename")
        seam.point = SignalPoint::Rename;
    else
        seam.signal = 0;
    return seam;
}

} // namespace

void failCommit(int nth, int error) {
    commitFault = {nth, error};
}

void failSync(int nth, int error) {
    syncFault = {nth, error};
}

void refuseLinks(bool refuse) {
    linksAreRefused = refuse;
}

void lockWait(std::chrono::milliseconds wait) {
    lockWaitSet = wait.count() > 0 ? wait : std::chrono::milliseconds(0);
}

int injectedCommitFault() {
    return commitFault.pass();
}

int injectedSyncFault() {
    return syncFault.pass();
}

bool linksRefused() {
    return linksAreRefused;
}

std::chrono::milliseconds givenLockWait() {
    return lockWaitSet;
}

void killPoint(const char* point) {
    static KillSeam seam = readKillSeam();
    if (!seam.point.empty() && seam.point == point && ++seam.passed == seam.nth)
        ::raise(SIGKILL);
}

void signalPoint(SignalPoint point) {
    static SignalSeam seam = readSignalSeam();
    if (seam.signal == 0 || seam.point != point || seam.countdown <= 0)
        return;
    if (--seam.countdown == 0)
        ::raise(seam.signal);
}

} // namespace fileio::faults
