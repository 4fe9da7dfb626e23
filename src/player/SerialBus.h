#pragma once

#include <string>
#include <termios.h>

namespace player {

// The vehicle's serial bus as the sign's end of it: 1200 baud, 7 data
// bits, even parity, 2 stop bits, raw bytes (no line editing, no CR
// turned into LF), read without waiting. The device's settings are put
// back when this ends. A pseudo-terminal takes the settings but ignores
// speed and parity, which is what the tests use.
class SerialBus {
public:
    // PlayError when `path` cannot be opened or is not a terminal device.
    explicit SerialBus(const std::string& path);
    ~SerialBus();
    SerialBus(const SerialBus&) = delete;
    SerialBus& operator=(const SerialBus&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
    termios saved_{};
};

} // namespace player
