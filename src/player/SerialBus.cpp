#include "player/SerialBus.h"

#include "player/PlayError.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace player {

SerialBus::SerialBus(const std::string& path) : path_(path) {
    // Not as the controlling terminal: a hang-up of the bus must not end
    // the player by SIGHUP.
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        throw PlayError(
            I18N_TEXT("player", "cannot open %1: %2").arg(path).arg(systemReason(errno)));
    if (::tcgetattr(fd_, &saved_) != 0) {
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        if (error == ENOTTY)
            throw PlayError(I18N_TEXT("player",
                                      "%1 is not a serial device: give the bus's port, such as "
                                      "/dev/ttyUSB0")
                                .arg(path));
        throw PlayError(
            I18N_TEXT("player", "cannot open %1: %2").arg(path).arg(systemReason(error)));
    }
    termios settings = saved_;
    ::cfmakeraw(&settings);
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARODD | CRTSCTS);
    settings.c_cflag |= CS7 | PARENB | CSTOPB | CREAD | CLOCAL;
    // A byte with a parity error arrives as 0, which no telegram holds, so
    // the telegram it spoils is dropped rather than read wrong.
    settings.c_iflag |= INPCK;
    settings.c_iflag &= ~static_cast<tcflag_t>(IGNPAR | PARMRK | ISTRIP);
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    ::cfsetispeed(&settings, B1200);
    ::cfsetospeed(&settings, B1200);
    if (::tcsetattr(fd_, TCSANOW, &settings) != 0) {
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        throw PlayError(
            I18N_TEXT("player", "cannot set up %1: %2").arg(path).arg(systemReason(error)));
    }
}

SerialBus::~SerialBus() {
    if (fd_ < 0)
        return;
    ::tcsetattr(fd_, TCSANOW, &saved_);
    ::close(fd_);
}

} // namespace player
