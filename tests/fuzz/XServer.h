#pragma once

#include "Session.h"

#include <memory>
#include <string>
#include <sys/types.h>

namespace fuzz {

// A private Xvfb on a free display number (the server picks it and tells
// through -displayfd); it ends with the object.
class VirtualScreen {
public:
    VirtualScreen();
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    bool Ready() const { return !name_.empty(); }
    const std::string& Problem() const { return problem_; }
    const std::string& Name() const { return name_; }
    int Width() const { return 1600; }
    int Height() const { return 1000; }

private:
    pid_t server_ = -1;
    std::string name_, problem_;
};

// Pointer steps as real X input: XTEST moves the pointer and presses the
// buttons, and each step waits until Qt has handled what the server sent.
// Null when the server has no XTEST.
std::unique_ptr<PointerInput> xtestInput(const VirtualScreen& screen);

// Drops QTest's warnings about events outside the target window, which
// the fuzzer sends on purpose.
void quietenTestWarnings();

} // namespace fuzz
