// The real program as its own process on a real X server: it must end
// with status 0 both when "Exit" is chosen from its menu and when a window
// manager asks its window to close. The test brings its own Xvfb and
// drives it through the XTEST extension, as real input would arrive.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <locale.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Xlib defines macros such as None, Bool and Status that clash with names
// in other headers, so it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// RGB as an X server with a 24-bit TrueColor visual reads it: 0xRRGGBB.
constexpr unsigned long GridPixel = 0xABABAB;
constexpr unsigned long BlackPixel = 0x000000;
constexpr unsigned long GreenPixel = 0x00EE00;

constexpr int ClientHeight = 484;
// Where the raster sits in the client area.
constexpr int RasterLeft = 8;
constexpr int RasterTop = 72;

bool waitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// An empty string if `program` is on PATH, else why the test cannot run.
std::string missingTool(const char* program, const char* package) {
    if (!QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
        return {};
    return std::string(program) + " is not installed: install the Debian package " + package +
           " (scripts/install-deps.sh does)";
}

QString readLog(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

// A private Xvfb on the first free display number; it ends with the
// object, whatever the test did.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const QString& logDir) : log_(logDir + QStringLiteral("/xvfb.log")) {
        server_.setStandardErrorFile(log_);
        // -displayfd makes the server pick a free number and write it to
        // our end of its stdout, so parallel tests never collide.
        server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                               QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                               QStringLiteral("-screen"), QStringLiteral("0"),
                                               QStringLiteral("1600x1000x24")});
        if (!server_.waitForStarted(5000))
            return;
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        while (!out.contains('\n') && clock.elapsed() < 10000 &&
               server_.state() == QProcess::Running) {
            server_.waitForReadyRead(200);
            out += server_.readAllStandardOutput();
        }
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        if (ok)
            name_ = QStringLiteral(":%1").arg(number);
    }
    ~VirtualDisplay() {
        if (server_.state() == QProcess::NotRunning)
            return;
        server_.terminate();
        if (!server_.waitForFinished(3000)) {
            server_.kill();
            server_.waitForFinished(3000);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Empty when the server did not come up.
    const QString& Name() const { return name_; }
    QString Log() const { return readLog(log_); }

private:
    QString log_;
    QProcess server_;
    QString name_;
};

// The editor binary on `display`, killed with the object if still running.
class EditorProcess {
public:
    EditorProcess(const QString& display, const QString& logDir, const QStringList& args = {})
        : log_(logDir + QStringLiteral("/editor.log")) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.setStandardOutputFile(log_);
        // A save before any open writes NoName.dat where the editor started.
        process_.setWorkingDirectory(logDir);
        process_.start(QStringLiteral(DOTSIGN_EDITOR_PATH), args);
        started_ = process_.waitForStarted(5000);
    }
    ~EditorProcess() {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.kill();
        process_.waitForFinished(3000);
    }
    EditorProcess(const EditorProcess&) = delete;
    EditorProcess& operator=(const EditorProcess&) = delete;

    bool Started() const { return started_; }
    bool Running() const { return process_.state() != QProcess::NotRunning; }
    bool WaitForEnd(int ms) { return process_.waitForFinished(ms); }
    QProcess::ExitStatus HowItEnded() const { return process_.exitStatus(); }
    int ExitCode() const { return process_.exitCode(); }
    std::string Output() const { return "editor output:\n" + readLog(log_).toStdString(); }

private:
    QString log_;
    QProcess process_;
    bool started_ = false;
};

// Windows come and go while we look at them; a request about one that is
// gone must not end the test process.
int ignoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

// A client of our own on the virtual display: finds windows, reads their
// pixels and sends input through XTEST.
class XClient {
public:
    explicit XClient(const QString& display) {
        XSetErrorHandler(ignoreXErrors);
        dpy_ = XOpenDisplay(display.toLatin1().constData());
        if (!dpy_)
            return;
        int event = 0, error = 0, major = 0, minor = 0;
        hasXTest_ = XTestQueryExtension(dpy_, &event, &error, &major, &minor);
    }
    ~XClient() {
        if (dpy_)
            XCloseDisplay(dpy_);
    }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool Connected() const { return dpy_ != nullptr; }
    bool HasXTest() const { return hasXTest_; }

    // The mapped top-level window titled `title`, or 0.
    Window FindWindow(const std::string& title) {
        for (Window w : mappedTopLevels())
            if (titleOf(w) == title)
                return w;
        return 0;
    }

    // A mapped override-redirect window other than `main`: an open menu.
    bool PopupShown(Window main) {
        for (Window w : mappedTopLevels()) {
            XWindowAttributes a;
            if (w != main && XGetWindowAttributes(dpy_, w, &a) && a.override_redirect)
                return true;
        }
        return false;
    }

    std::optional<QRect> Geometry(Window w) {
        XWindowAttributes a;
        Window child = 0;
        int x = 0, y = 0;
        if (!XGetWindowAttributes(dpy_, w, &a) ||
            !XTranslateCoordinates(dpy_, w, a.root, 0, 0, &x, &y, &child))
            return std::nullopt;
        return QRect(x, y, a.width, a.height);
    }

    // The pixel at (x, y) of window `w` as 0xRRGGBB, or nullopt.
    std::optional<unsigned long> Pixel(Window w, int x, int y) {
        XImage* image = XGetImage(dpy_, w, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return std::nullopt;
        const unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return p;
    }

    // What the screen shows in `area`, for people to look at.
    QImage Grab(const QRect& area) {
        QImage shot(area.size(), QImage::Format_RGB32);
        XImage* image = XGetImage(dpy_, DefaultRootWindow(dpy_), area.x(), area.y(),
                                  static_cast<unsigned>(area.width()),
                                  static_cast<unsigned>(area.height()), AllPlanes, ZPixmap);
        if (!image)
            return {};
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                shot.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y) & 0xFFFFFF));
        XDestroyImage(image);
        return shot;
    }

    // The sizes of the icons a window offers the window manager, such as
    // "16 x 16": its _NET_WM_ICON property, width and height before each
    // image's pixels.
    std::vector<std::string> IconSizes(Window w) {
        std::vector<std::string> sizes;
        const Atom icon = XInternAtom(dpy_, "_NET_WM_ICON", False);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy_, w, icon, 0, 1 << 20, False, XA_CARDINAL, &type, &format,
                               &items, &after, &data) != Success ||
            !data)
            return sizes;
        // Xlib hands 32-bit items over as longs.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; format == 32 && i + 2 <= items;) {
            const unsigned long width = values[i], height = values[i + 1];
            if (width == 0 || height == 0 || i + 2 + width * height > items)
                break;
            sizes.push_back(std::to_string(width) + " x " + std::to_string(height));
            i += 2 + width * height;
        }
        XFree(data);
        return sizes;
    }

    void Click(int rootX, int rootY) {
        XTestFakeMotionEvent(dpy_, -1, rootX, rootY, CurrentTime);
        settle();
        XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
        settle();
        XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
        settle();
    }

    void PressKey(KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(dpy_, symbol);
        XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
        settle();
        XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
        settle();
    }

    // What a window manager does when the user clicks the close box: ask
    // the client to close through WM_PROTOCOLS, provided the client said it
    // takes part in that protocol.
    bool RequestClose(Window w) {
        const Atom protocols = XInternAtom(dpy_, "WM_PROTOCOLS", False);
        const Atom deleteWindow = XInternAtom(dpy_, "WM_DELETE_WINDOW", False);
        Atom* supported = nullptr;
        int count = 0;
        bool takesPart = false;
        if (XGetWMProtocols(dpy_, w, &supported, &count)) {
            for (int i = 0; i < count; ++i)
                takesPart = takesPart || supported[i] == deleteWindow;
            XFree(supported);
        }
        if (!takesPart)
            return false;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = w;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(deleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy_, w, False, NoEventMask, &event);
        XFlush(dpy_);
        return true;
    }

private:
    // Lets the server and the client take in one input event before the
    // next, as a person's hand would.
    void settle() {
        XSync(dpy_, False);
        QThread::msleep(50);
    }

    std::vector<Window> mappedTopLevels() {
        std::vector<Window> found;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &count))
            return found;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy_, children[i], &a) && a.map_state == IsViewable)
                found.push_back(children[i]);
        }
        if (children)
            XFree(children);
        return found;
    }

    std::string titleOf(Window w) {
        const Atom netName = XInternAtom(dpy_, "_NET_WM_NAME", False);
        for (Atom property : {netName, static_cast<Atom>(XA_WM_NAME)}) {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(dpy_, w, property, 0, 256, False, AnyPropertyType, &type,
                                   &format, &items, &after, &data) == Success &&
                data) {
                std::string title(reinterpret_cast<char*>(data), items);
                XFree(data);
                if (format == 8)
                    return title;
            }
        }
        return {};
    }

    Display* dpy_ = nullptr;
    bool hasXTest_ = false;
};

// The editor on a private Xvfb with its window found, painted and measured.
class OnDisplay : public ::testing::Test {
protected:
    void Start(const QStringList& args = {}) {
        const std::string missing = missingTool("Xvfb", "xvfb");
        ASSERT_TRUE(missing.empty()) << missing;
        ASSERT_TRUE(logs.isValid());
        display = std::make_unique<VirtualDisplay>(logs.path());
        ASSERT_FALSE(display->Name().isEmpty()) << "Xvfb did not start:\n"
                                                << display->Log().toStdString();
        x = std::make_unique<XClient>(display->Name());
        ASSERT_TRUE(x->Connected())
            << "cannot connect to Xvfb on " << display->Name().toStdString();
        ASSERT_TRUE(x->HasXTest()) << "Xvfb offers no XTEST extension";

        editor = std::make_unique<EditorProcess>(display->Name(), logs.path(), args);
        ASSERT_TRUE(editor->Started()) << "cannot start " << DOTSIGN_EDITOR_PATH;

        ASSERT_TRUE(
            waitUntil([&] { return (window = x->FindWindow("Form1")) != 0 || !editor->Running(); },
                      30000) &&
            window != 0)
            << "no window \"Form1\" appeared\n"
            << editor->Output();
        ASSERT_TRUE(waitUntil([&] { return (frame = x->Geometry(window)).has_value(); }, 5000));

        // The menu bar takes what the window has above its client area.
        menuBar = frame->height() - ClientHeight;
        ASSERT_GT(menuBar, 0) << "window is only " << frame->height() << " pixels high";
        ASSERT_LT(menuBar, 80) << "window is " << frame->height() << " pixels high";
        raster = QPoint(RasterLeft, menuBar + RasterTop);

        // The window is on the screen with its start-up paint done before any
        // input is sent.
        ASSERT_TRUE(waitUntil(
            [&] {
                return x->Pixel(window, raster.x(), raster.y()) == GridPixel &&
                       x->Pixel(window, raster.x() + 3, raster.y() + 3) != std::nullopt;
            },
            15000))
            << "the raster was never painted\n"
            << editor->Output();
    }

    // The centre of dot (c, r) in the window.
    QPoint Dot(int c, int r) const { return raster + QPoint(8 * c + 4, 8 * r + 4); }
    bool WaitForDotColour(int c, int r, unsigned long rgb) {
        const QPoint at = Dot(c, r);
        return waitUntil([&] { return x->Pixel(window, at.x(), at.y()) == rgb; }, 5000);
    }

    // The editor's own question or error box, a window of its own titled
    // with the program's name.
    Window WaitForBox() {
        Window box = 0;
        waitUntil([&] { return (box = x->FindWindow("dotsign-editor")) != 0; }, 10000);
        return box;
    }

    QTemporaryDir logs;
    std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<XClient> x;
    std::unique_ptr<EditorProcess> editor;
    Window window = 0;
    std::optional<QRect> frame;
    int menuBar = 0;
    QPoint raster;
};

enum class Ending { ExitFromMenu, CloseWindow };

struct EndingCase {
    const char* name;
    Ending ending;
    bool paintFirst; // paint a dot just before ending, as a user might
    friend void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }
};

class ProcessTest : public OnDisplay, public ::testing::WithParamInterface<EndingCase> {
protected:
    void End(Ending ending) {
        switch (ending) {
        case Ending::ExitFromMenu:
            // "File" is the first title of the menu bar; in the open menu "E"
            // is the access key of "Exit".
            x->Click(frame->x() + 20, frame->y() + menuBar / 2);
            ASSERT_TRUE(waitUntil([&] { return x->PopupShown(window); }, 5000))
                << "clicking \"File\" opened no menu\n"
                << editor->Output();
            x->PressKey(XK_e);
            break;
        case Ending::CloseWindow:
            ASSERT_TRUE(x->RequestClose(window)) << "the window does not take WM_DELETE_WINDOW";
            break;
        }
    }
};

// Without a change the editor ends at once; after painting it asks first:
// Escape cancels and the editor goes on, Return saves (Save is the default
// answer) and then it ends.
TEST_P(ProcessTest, EndsWithStatusZero) {
    const EndingCase& c = GetParam();
    Start();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(WaitForDotColour(0, 0, BlackPixel));
    // The icon follows the first frame.
    std::vector<std::string> icons;
    EXPECT_TRUE(waitUntil([&] { return !(icons = x->IconSizes(window)).empty(); }, 5000))
        << "the window never got its icon";
    EXPECT_NE(std::find(icons.begin(), icons.end(), "48 x 48"), icons.end());

    if (c.paintFirst) {
        const QPoint dot = Dot(5, 6);
        x->Click(frame->x() + dot.x(), frame->y() + dot.y());
        ASSERT_TRUE(WaitForDotColour(5, 6, GreenPixel)) << "the click painted no dot\n"
                                                        << editor->Output();
        End(c.ending);
        const Window box = WaitForBox();
        ASSERT_NE(box, 0u) << "no question came\n" << editor->Output();
        if (c.ending == Ending::ExitFromMenu) {
            // The question over the window, kept in the build folder for
            // people to look at (in the language of the test's locale).
            QThread::msleep(300);
            const std::optional<QRect> shown = x->Geometry(box);
            ASSERT_TRUE(shown.has_value());
            const QImage shot = x->Grab(frame->united(*shown));
            EXPECT_TRUE(shot.save(QStringLiteral("save-changes-question.png")));
        }
        x->PressKey(XK_Escape);
        ASSERT_TRUE(waitUntil([&] { return x->FindWindow("dotsign-editor") == 0; }, 5000));
        EXPECT_FALSE(editor->WaitForEnd(500)) << "the editor ended on Cancel";
        EXPECT_TRUE(WaitForDotColour(5, 6, GreenPixel)) << "the picture changed on Cancel";
        EXPECT_FALSE(QFile::exists(logs.filePath(QStringLiteral("NoName.dat"))));
        End(c.ending);
        ASSERT_NE(WaitForBox(), 0u) << "no question came the second time\n" << editor->Output();
        x->PressKey(XK_Return);
    } else {
        End(c.ending);
    }

    ASSERT_TRUE(editor->WaitForEnd(15000)) << "the editor did not end\n" << editor->Output();
    EXPECT_EQ(editor->HowItEnded(), QProcess::NormalExit) << editor->Output();
    EXPECT_EQ(editor->ExitCode(), 0) << editor->Output();
    QFile saved(logs.filePath(QStringLiteral("NoName.dat")));
    if (!c.paintFirst) {
        EXPECT_FALSE(saved.exists()) << "the editor saved an unchanged picture";
        return;
    }
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << "Save wrote no NoName.dat";
    QByteArray want(1024, '\0');
    want[4 * 5] = static_cast<char>(0x80 >> 6); // green, column 5, row 6
    EXPECT_EQ(saved.readAll().toHex().toStdString(), want.toHex().toStdString());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Endings, ProcessTest, ::testing::Values(
    EndingCase{"ExitFromMenu",              Ending::ExitFromMenu, false},
    EndingCase{"ExitFromMenuAfterPainting", Ending::ExitFromMenu, true},
    EndingCase{"CloseWindow",               Ending::CloseWindow,  false},
    EndingCase{"CloseWindowAfterPainting",  Ending::CloseWindow,  true}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });
// clang-format on

// What a file manager's "Open with" does: the file as the one argument.
TEST_F(OnDisplay, OpensTheFileNamedOnItsCommandLine) {
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    QByteArray picture(1024, '\0');
    picture[4 * 9] = static_cast<char>(0x80 >> 2); // green, column 9, row 2
    const QString path = files.filePath(QStringLiteral("start.dat"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(picture);
    file.close();
    Start({path});
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(WaitForDotColour(9, 2, GreenPixel)) << editor->Output();
    EXPECT_TRUE(WaitForDotColour(0, 0, BlackPixel));
    // Nothing changed since the open: closing asks nothing.
    ASSERT_TRUE(x->RequestClose(window));
    ASSERT_TRUE(editor->WaitForEnd(15000)) << "the editor did not end\n" << editor->Output();
    EXPECT_EQ(editor->ExitCode(), 0) << editor->Output();
}

// ---- The command line without a window ----------------------------------------

struct CommandLineCase {
    const char* name;
    QStringList args;
    int status;
    const char* out;
    const char* err; // the start of standard error
    friend void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }
};

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

struct Answer {
    int status = -1;
    QString out;
    QString err;
};

// Runs the real editor with no display at all, as in a terminal on a
// machine without one: neither DISPLAY nor WAYLAND_DISPLAY, and no
// platform chosen, unless `platform` names one.
Answer runWithoutDisplay(const QString& program, const QStringList& args,
                         const QString& locale = QStringLiteral("C"),
                         const QString& platform = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    env.insert(QStringLiteral("LANG"), locale);
    env.insert(QStringLiteral("LC_ALL"), locale);
    env.remove(QStringLiteral("LANGUAGE"));
    process.setProcessEnvironment(env);
    process.start(program, args);
    Answer answer;
    if (!process.waitForFinished(15000)) {
        ADD_FAILURE() << "did not end";
        process.kill();
        process.waitForFinished();
        return answer;
    }
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "it crashed or aborted";
    answer.status = process.exitCode();
    answer.out = QString::fromUtf8(process.readAllStandardOutput());
    // Qt's own notes about the environment are not ours to pin.
    QStringList ours;
    for (const QString& line : QString::fromUtf8(process.readAllStandardError()).split('\n'))
        if (!line.startsWith(QLatin1String("QStandardPaths:")))
            ours.append(line);
    answer.err = ours.join(QLatin1Char('\n'));
    return answer;
}

void expectAnswer(const Answer& got, const CommandLineCase& c) {
    EXPECT_EQ(got.status, c.status);
    if (*c.out == '\0') {
        EXPECT_TRUE(got.out.isEmpty()) << got.out.toStdString();
    } else {
        EXPECT_TRUE(got.out.startsWith(QString::fromUtf8(c.out))) << got.out.toStdString();
    }
    EXPECT_EQ(got.err, QString::fromUtf8(c.err)) << got.err.toStdString();
}

// Help, version and a refused command line need no display; a good one
// without a display ends with the reason rather than Qt's abort. Where
// there is a platform to start on, a refused command line ends alike,
// before any window opens.
TEST_P(CommandLine, AnswersAndEnds) {
    const CommandLineCase& c = GetParam();
    expectAnswer(runWithoutDisplay(QStringLiteral(DOTSIGN_EDITOR_PATH), c.args), c);
    if (c.status == 2)
        expectAnswer(runWithoutDisplay(QStringLiteral(DOTSIGN_EDITOR_PATH), c.args,
                                       QStringLiteral("C"), QStringLiteral("offscreen")),
                     c);
}

const char* const NoDisplay =
    "dotsign-editor needs a graphical display (DISPLAY or WAYLAND_DISPLAY is not set)\n";
const char* const NoDisplayJapanese = "dotsign-editor にはグラフィカルなディスプレイが必要です"
                                      "（DISPLAY も WAYLAND_DISPLAY も設定されていません）\n";

const char* const Help = "Usage: dotsign-editor [FILE.dat]\n"
                         "Paints the dot picture of a 128 x 32 two-colour LED destination sign.\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine, ::testing::Values(
    CommandLineCase{"Help",          {"--help"},                  0, Help, ""},
    CommandLineCase{"ShortHelp",     {"-h"},                      0, Help, ""},
    CommandLineCase{"HelpAfterFile", {"a.dat", "--help"},         0, Help, ""},
    CommandLineCase{"Version",       {"--version"},               0, "dotsign-editor 0.1.0\n", ""},
    CommandLineCase{"UnknownOption", {"--bogus"},                 2, "",
        "dotsign-editor: unknown option '--bogus'\nUsage: dotsign-editor [FILE.dat]\n"},
    CommandLineCase{"TwoFiles",      {"a.dat", "b.dat"},          2, "",
        "dotsign-editor: one file at most, not 2\nUsage: dotsign-editor [FILE.dat]\n"},
    CommandLineCase{"TwoAfterDashes", {"--", "--a.dat", "b.dat"}, 2, "",
        "dotsign-editor: one file at most, not 2\nUsage: dotsign-editor [FILE.dat]\n"},
    // Qt's own options are Qt's, with a display or without.
    CommandLineCase{"UnknownAfterQtOption", {"-style", "fusion", "--bogus"}, 2, "",
        "dotsign-editor: unknown option '--bogus'\nUsage: dotsign-editor [FILE.dat]\n"},
    CommandLineCase{"TwoFilesAmongQtOptions", {"-reverse", "a.dat", "--style=fusion", "b.dat"}, 2, "",
        "dotsign-editor: one file at most, not 2\nUsage: dotsign-editor [FILE.dat]\n"},
    CommandLineCase{"NoDisplay",     {},                          1, "", NoDisplay},
    CommandLineCase{"NoDisplayForAFile", {"a.dat"},               1, "", NoDisplay},
    CommandLineCase{"NoDisplayWithQtOptions", {"-style", "fusion", "a.dat"}, 1, "", NoDisplay}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });
// clang-format on

bool japaneseInstalled() {
    locale_t japanese = newlocale(LC_ALL_MASK, "ja_JP.UTF-8", nullptr);
    if (japanese)
        freelocale(japanese);
    return japanese != nullptr;
}

// The same answers in Japanese.
TEST(CommandLineInJapanese, AnswersInTheUsersLanguage) {
    if (!japaneseInstalled())
        GTEST_SKIP() << "the locale ja_JP.UTF-8 is not installed (scripts/install-deps.sh "
                        "makes it when run as root)";
    const QString ja = QStringLiteral("ja_JP.UTF-8");
    const Answer none = runWithoutDisplay(QStringLiteral(DOTSIGN_EDITOR_PATH), {"a.dat"}, ja);
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, QString::fromUtf8(NoDisplayJapanese));
    const Answer bogus = runWithoutDisplay(QStringLiteral(DOTSIGN_EDITOR_PATH), {"--bogus"}, ja);
    EXPECT_EQ(bogus.status, 2);
    EXPECT_EQ(bogus.err, QString::fromUtf8("dotsign-editor: オプション「--bogus」はありません\n"
                                           "使い方: dotsign-editor [FILE.dat]\n"));
}

// scripts/start.sh says what the editor would, in the same words, before
// it installs or builds anything.
TEST(StartScript, WithoutADisplaySaysSoBeforeBuilding) {
    const QString script = QStringLiteral(DOTSIGN_SOURCE_DIR "/scripts/start.sh");
    struct Run {
        const char* locale;
        const char* message;
    };
    std::vector<Run> runs = {{"C", NoDisplay}, {"C.UTF-8", NoDisplay}};
    if (japaneseInstalled())
        runs.push_back({"ja_JP.UTF-8", NoDisplayJapanese});
    for (const Run& run : runs) {
        SCOPED_TRACE(run.locale);
        const QString locale = QString::fromLatin1(run.locale);
        const Answer got = runWithoutDisplay(QStringLiteral("bash"), {script}, locale);
        EXPECT_EQ(got.status, 1);
        EXPECT_EQ(got.out, QString());
        EXPECT_EQ(got.err, QString::fromUtf8(run.message));
        const Answer editor = runWithoutDisplay(QStringLiteral(DOTSIGN_EDITOR_PATH), {}, locale);
        EXPECT_EQ(got.err, editor.err) << "start.sh and the editor say it differently";
    }
}

} // namespace
