/*
 * Runs a private X server and plays the fuzzer's pointer steps into it as real input, so that they
 * travel through the server to Qt. VirtualScreen owns the server process and learns its display
 * name. xtestInput opens a connection of its own to that display, apart from Qt's, and wraps it in
 * an XTestInput. Each motion, press or release sent there is followed by a wait in which Qt's
 * event loop runs, with an event filter counting what arrives. The screen has to outlive the
 * input.
 */
#include "XServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

// Xlib's macros (None, Bool, Status) clash with Qt's names: it comes last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace fuzz {

// Failure is not thrown: it leaves a text in problem_ and name_ unset.
VirtualScreen::VirtualScreen() {
    int fds[2];
    if (::pipe(fds) != 0) {
        problem_ = std::strerror(errno);
        return;
    }
    server_ = ::fork();
    if (server_ == 0) {
        ::close(fds[0]);
        // The pipe's write end stays open across the exec, so Xvfb can report its display number
        // on it.
        const std::string fd = std::to_string(fds[1]);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                 "1600x1000x24", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (server_ < 0) {
        problem_ = std::strerror(errno);
        ::close(fds[0]);
        return;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    // The ten seconds apply to each byte. The parent has closed its write end, so a failed exec
    // ends the read at once with number empty; "99" and a newline give ":99".
    while (::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    if (number.empty())
        problem_ = "Xvfb did not start (install the Debian package xvfb)";
    else
        name_ = ":" + number;
}

VirtualScreen::~VirtualScreen() {
    // A pid of 0 or -1 must not reach kill, which would signal a whole group of processes.
    if (server_ <= 0)
        return;
    ::kill(server_, SIGTERM);
    ::waitpid(server_, nullptr, 0);
}

namespace {

// Counts the mouse events that reach the window system's side of Qt, so
// a step can wait until the server's events have been handled.
class EventCounter : public QObject {
public:
    long count = 0;
    bool eventFilter(QObject* object, QEvent* event) override {
        const QEvent::Type t = event->type();
        // Qt passes a mouse event to the QWindow and then to widgets; counting windows alone
        // avoids counting it twice.
        if (object->isWindowType() && (t == QEvent::MouseMove || t == QEvent::MouseButtonPress ||
                                       t == QEvent::MouseButtonRelease))
            ++count;
        return false;
    }
};

unsigned xButton(Button b) {
    switch (b) {
    case Button::Left:
        return 1;
    case Button::Middle:
        return 2;
    case Button::Right:
        return 3;
    case Button::Back:
        // X uses buttons 4 to 7 for scrolling.
        return 8;
    }
    return 1;
}

class XTestInput : public PointerInput {
public:
    // Takes over the display connection and closes it in the destructor.
    explicit XTestInput(Display* display) : display_(display) {
        qApp->installEventFilter(&counter_);
    }
    ~XTestInput() override {
        qApp->removeEventFilter(&counter_);
        XCloseDisplay(display_);
    }

    void move(QWidget* raster, QPoint at, bool grabbed) override {
        const QPoint global = raster->mapToGlobal(at);
        // Without a grab only the window under the pointer hears of it.
        const bool heard = grabbed || raster->window()->frameGeometry().contains(global);
        XTestFakeMotionEvent(display_, -1, global.x(), global.y(), 0);
        settle(heard ? 1 : 0);
    }
    // The position is ignored: the button acts where the pointer already is, so a move must come
    // first.
    void press(QWidget*, Button b, QPoint) override {
        XTestFakeButtonEvent(display_, xButton(b), True, 0);
        settle(1);
    }
    void release(QWidget*, Button b, QPoint) override {
        XTestFakeButtonEvent(display_, xButton(b), False, 0);
        settle(1);
    }
    void doubleClick(QWidget* raster, Button b, QPoint at) override {
        for (int i = 0; i < 2; ++i) {
            press(raster, b, at);
            release(raster, b, at);
        }
    }

private:
    // Waits until Qt has taken `events` more mouse events from the server;
    // with none expected, until a round trip on Qt's own connection shows
    // that nothing else is on its way.
    void settle(int events) {
        // Makes the server process the fake event before the wait begins.
        XSync(display_, False);
        const long target = counter_.count + events;
        QElapsedTimer clock;
        clock.start();
        // After three seconds the wait gives up without reporting it.
        while (counter_.count < target && clock.elapsed() < 3000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            if (xcb_connection_t* xcb = x11->connection())
                std::free(xcb_get_input_focus_reply(xcb, xcb_get_input_focus(xcb), nullptr));
        QApplication::processEvents();
    }

    Display* display_;
    EventCounter counter_;
};

} // namespace

// Answers null when the display cannot be opened or lacks XTEST.
std::unique_ptr<PointerInput> xtestInput(const VirtualScreen& screen) {
    Display* display = XOpenDisplay(screen.Name().c_str());
    int event = 0, error = 0, major = 0, minor = 0;
    if (!display)
        return nullptr;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::make_unique<XTestInput>(display);
}

void quietenTestWarnings() {
    // Static, because a lambda that captures could not serve as a plain function pointer.
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (message.contains(QLatin1String("occurs outside target window")) ||
                message.contains(QLatin1String("not accepted by receiving widget")) ||
                message.startsWith(QLatin1String("This plugin does not support")))
                return;
            if (previous)
                previous(type, context, message);
        });
}

} // namespace fuzz
