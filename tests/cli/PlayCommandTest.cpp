#include "CliSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

// dotsign play: the frames it sends equal, frame for frame, what animate
// plays, to standard output, over UDP and on the terminal; it stops
// cleanly on SIGINT and SIGTERM, and answers the bus's telegrams.
namespace {

using clitest::dotsign;
using signfile::Dot;

constexpr std::size_t FrameBytes = 128 * 32 * 3;
// Long enough for a loaded machine, never a measure of speed.
constexpr auto Patience = std::chrono::seconds(30);

struct Colours {
    std::uint32_t green = 0x11EE22;
    std::uint32_t red = 0xEE1133;
    std::uint32_t orange = 0xFFAA00;
};
const Colours colours;
const QStringList colourOptions = {"--green-rgb", "11EE22",       "--red-rgb",
                                   "EE1133",      "--orange-rgb", "FFAA00"};

// The frame as the panel tools take it, written out here dot by dot.
QByteArray rgbOf(const signfile::Picture& picture) {
    QByteArray bytes;
    for (int row = 0; row < 32; ++row)
        for (int column = 0; column < 128; ++column) {
            const Dot dot = picture.at(column, row);
            const std::uint32_t rgb = dot == Dot::Green    ? colours.green
                                      : dot == Dot::Red    ? colours.red
                                      : dot == Dot::Orange ? colours.orange
                                                           : 0;
            bytes += static_cast<char>(rgb >> 16);
            bytes += static_cast<char>(rgb >> 8);
            bytes += static_cast<char>(rgb);
        }
    return bytes;
}

QByteArray lettersOf(const signfile::Picture& picture) {
    QByteArray text;
    for (int row = 0; row < 32; ++row) {
        for (int column = 0; column < 128; ++column)
            text += ".GRO"[static_cast<int>(picture.at(column, row))];
        text += '\n';
    }
    return text + '\n';
}

// A picture lit only in rows `top` to `top + height - 1`, columns below `width`.
signfile::Picture litIn(std::uint32_t seed, int top, int height, int width) {
    const signfile::Picture random = clitest::randomPicture(seed);
    signfile::Picture picture;
    for (int row = top; row < top + height; ++row)
        for (int column = 0; column < width; ++column)
            picture.set(column, row, random.at(column, row));
    return picture;
}

// A child process with its standard output and error in pipes (or its
// standard output on a given descriptor), read as it runs.
class Child {
public:
    explicit Child(const QStringList& args, int stdoutFd = -1) {
        int out[2] = {-1, -1};
        int err[2];
        if (stdoutFd < 0) {
            EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
        }
        EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, stdoutFd < 0 ? out[1] : stdoutFd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        std::vector<std::string> words = {DOTSIGN_CLI_PATH};
        for (const QString& arg : args)
            words.push_back(arg.toStdString());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        std::vector<std::string> environment = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
        for (char** e = environ; *e; ++e)
            if (!std::string_view(*e).starts_with("LANG") &&
                !std::string_view(*e).starts_with("LC_"))
                environment.push_back(*e);
        std::vector<char*> envp;
        for (std::string& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        EXPECT_EQ(::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        if (stdoutFd < 0) {
            ::close(out[1]);
            out_ = out[0];
        }
        ::close(err[1]);
        err_ = err[0];
    }
    ~Child() {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (const int fd : {out_, err_})
            if (fd >= 0)
                ::close(fd);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Reads until `enough` says so or both pipes end; false on running
    // out of patience.
    bool readUntil(const std::function<bool()>& enough) {
        const auto until = std::chrono::steady_clock::now() + Patience;
        while (!enough()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            if (!readSome())
                return enough();
        }
        return true;
    }
    // Reads both pipes to their ends.
    void drain() {
        readUntil([] { return false; });
    }
    void signal(int number) { ::kill(pid_, number); }
    pid_t pid() const { return pid_; }
    // Waited for elsewhere.
    void forget() { waited_ = true; }
    // The status waitpid gives.
    int wait() {
        drain();
        int status = 0;
        ::waitpid(pid_, &status, 0);
        waited_ = true;
        return status;
    }

    QByteArray out;
    QByteArray err;

private:
    bool readSome() {
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        if (out_ < 0 && err_ < 0)
            return false;
        if (::poll(fds, 2, 200) <= 0)
            return true;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[65536];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got <= 0) {
                ::close(fds[i].fd);
                (i == 0 ? out_ : err_) = -1;
                continue;
            }
            (i == 0 ? out : err).append(buffer, got);
        }
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    bool waited_ = false;
};

// A UDP socket on loopback that takes every datagram while it lives.
class Listener {
public:
    explicit Listener(int family) {
        fd_ = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_storage address{};
        socklen_t length = 0;
        if (family == AF_INET6) {
            auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
            v6->sin6_family = AF_INET6;
            v6->sin6_addr = in6addr_loopback;
            length = sizeof *v6;
        } else {
            auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
            v4->sin_family = AF_INET;
            v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof *v4;
        }
        bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0;
        if (bound_) {
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
            port_ = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                                             : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
            thread_ = std::thread([this] { receive(); });
        }
    }
    ~Listener() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool bound() const { return bound_; }
    int port() const { return port_; }
    // The datagrams so far, once the sender has ended.
    std::vector<QByteArray> datagrams() {
        // Loopback hands a datagram over before sendto returns; the
        // thread only has to take what is queued.
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        return received_;
    }

private:
    void receive() {
        std::vector<char> buffer(70000);
        for (;;) {
            pollfd fd{fd_, POLLIN, 0};
            if (::poll(&fd, 1, 50) <= 0) {
                if (stop_)
                    return;
                continue;
            }
            const ssize_t got = ::recv(fd_, buffer.data(), buffer.size(), 0);
            if (got >= 0)
                received_.emplace_back(buffer.data(), static_cast<qsizetype>(got));
        }
    }

    int fd_ = -1;
    bool bound_ = false;
    int port_ = 0;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
    std::vector<QByteArray> received_;
};

class Play : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir("set") && QDir(dir.path()).mkdir("lines"));
        for (std::uint32_t i = 0; i < 3; ++i)
            clitest::writeFile(path(QStringLiteral("set/p%1.dat").arg(i)),
                               clitest::dotFileBytes(clitest::randomPicture(40 + i)));
        clitest::writeFile(path("set/alpha.pages"), "p0.dat 30\np1.dat 20\n");
        clitest::writeFile(path("set/beta.pages"), "p2.dat 40\n");
        // A scroll stored as strips: 2 dots a frame at 1000 dots a second,
        // 6 frames, the first 10 ms longer, in a box of 20 x 8 at (10, 4).
        clitest::writeFile(path("set/still.dat"),
                           clitest::dotFileBytes(clitest::randomPicture(50)));
        clitest::writeFile(path("set/strip.dat"), clitest::dotFileBytes(litIn(51, 4, 8, 30)));
        clitest::writeFile(path("set/gamma.pages"), "still.dat 22\n\tscroll 1000 2 10 6\n"
                                                    "\tbox 10 4 20 8\n\tstrip strip.dat\n");
        clitest::writeFile(path("set/destinations.csv"),
                           "name,code,route\nalpha,1,7\nbeta,2,7\ngamma,30,8\n");
        // Code 1 on line 8 too: a list that numbers its destinations per line.
        clitest::writeFile(path("lines/p3.dat"), clitest::dotFileBytes(clitest::randomPicture(43)));
        clitest::writeFile(path("lines/delta.pages"), "p3.dat 30\n");
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    // The frames animate plays for a manifest, from the frames it writes.
    std::vector<signfile::Picture> animated(const QString& manifest) {
        const QString frames = path("frames-" + QFileInfo(manifest).baseName());
        const auto run = dotsign({"animate", manifest, "-o", frames + ".gif", "--frames", frames});
        EXPECT_EQ(run.exitCode, 0) << run.errText();
        std::vector<signfile::Picture> pictures;
        const QList<QByteArray> lines =
            clitest::readFile(frames + "/frames.pages").trimmed().split('\n');
        for (const QByteArray& line : lines)
            pictures.push_back(clitest::pictureOf(
                clitest::readFile(frames + "/" + QString::fromUtf8(line.split(' ').at(0)))));
        return pictures;
    }
    QByteArray rgbOfAll(const std::vector<QString>& manifests) {
        QByteArray bytes;
        for (const QString& manifest : manifests)
            for (const signfile::Picture& picture : animated(path(manifest)))
                bytes += rgbOf(picture);
        return bytes;
    }

    QTemporaryDir dir;
};

TEST_F(Play, StandardOutputTakesEveryFrameOfEveryDestinationInTurn) {
    const QByteArray want = rgbOfAll({"set/alpha.pages", "set/beta.pages", "set/gamma.pages"});
    ASSERT_EQ(want.size(), static_cast<qsizetype>(9 * FrameBytes));
    const auto run = dotsign(QStringList{"play", path("set"), "--to", "-"} << colourOptions);
    EXPECT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(run.errText(), "");
    EXPECT_TRUE(run.out == want) << run.out.size() << " bytes, want " << want.size();
}

TEST_F(Play, AFolderWithoutAListPlaysItsManifestsByName) {
    QFile::remove(path("set/destinations.csv"));
    const auto run = dotsign(QStringList{"play", path("set"), "--to", "-"} << colourOptions);
    EXPECT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_TRUE(run.out == rgbOfAll({"set/alpha.pages", "set/beta.pages", "set/gamma.pages"}));
}

TEST_F(Play, ABundlePlaysAsTheFolderItWasMadeFrom) {
    const auto bundled = dotsign({"bundle", path("set"), "-o", path("set.bundle")});
    ASSERT_EQ(bundled.exitCode, 0) << bundled.errText();
    auto run = dotsign(QStringList{"play", path("set.bundle"), "--to", "-"} << colourOptions);
    EXPECT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_TRUE(run.out == rgbOfAll({"set/alpha.pages", "set/beta.pages", "set/gamma.pages"}));
    run = dotsign(QStringList{"play", path("set.bundle"), "--to", "-", "--destination", "30"}
                  << colourOptions);
    EXPECT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_TRUE(run.out == rgbOfAll({"set/gamma.pages"}));
}

struct ChosenCase {
    const char* name;
    const char* destination;
    const char* manifest;
};

class PlayChosen : public Play, public ::testing::WithParamInterface<ChosenCase> {};

TEST_P(PlayChosen, PlaysThatDestinationAlone) {
    const auto run = dotsign(
        QStringList{"play", path("set"), "--to", "-", "--destination", GetParam().destination}
        << colourOptions);
    EXPECT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_TRUE(run.out == rgbOfAll({GetParam().manifest}));
}

INSTANTIATE_TEST_SUITE_P(Cli, PlayChosen,
                         ::testing::Values(ChosenCase{"ByCode", "2", "set/beta.pages"},
                                           ChosenCase{"ByCodeWithZeros", "030", "set/gamma.pages"},
                                           ChosenCase{"ByName", "alpha", "set/alpha.pages"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Play, ManifestsAndDotDataFilesEachAreADestination) {
    const auto run = dotsign(QStringList{"play", path("set/gamma.pages"), path("set/p1.dat"),
                                         "--duration", "5", "--to", "-"}
                             << colourOptions);
    EXPECT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_TRUE(run.out == rgbOfAll({"set/gamma.pages"}) +
                               rgbOf(clitest::pictureOf(clitest::readFile(path("set/p1.dat")))));
}

TEST_F(Play, IntoAPipeTheTerminalSignIsDotLetters) {
    const auto run = dotsign({"play", path("set/alpha.pages")});
    EXPECT_EQ(run.exitCode, 0) << run.errText();
    QByteArray want;
    for (const signfile::Picture& picture : animated(path("set/alpha.pages")))
        want += lettersOf(picture);
    EXPECT_EQ(run.outText(), want.toStdString());
}

struct UdpCase {
    const char* name;
    int family;
    const char* host;
    QStringList options;
    QByteArray header;
};

class PlayUdp : public Play, public ::testing::WithParamInterface<UdpCase> {};

TEST_P(PlayUdp, EachFrameOneImageInOneDatagram) {
    Listener listener(GetParam().family);
    if (!listener.bound())
        GTEST_SKIP() << "no loopback for this address family";
    const QString target = QStringLiteral("%1:%2").arg(GetParam().host).arg(listener.port());
    const auto run = dotsign(QStringList{"play", path("set"), "--to", target} << GetParam().options
                                                                              << colourOptions);
    EXPECT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(run.errText(), "");
    std::vector<QByteArray> want;
    for (const char* manifest : {"set/alpha.pages", "set/beta.pages", "set/gamma.pages"})
        for (const signfile::Picture& picture : animated(path(manifest)))
            want.push_back(GetParam().header + rgbOf(picture));
    const std::vector<QByteArray> got = listener.datagrams();
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_TRUE(got[i] == want[i])
            << "datagram " << i << " starts " << got[i].left(30).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cli, PlayUdp,
    ::testing::Values(UdpCase{"Ipv4", AF_INET, "127.0.0.1", {}, "P6\n128 32\n255\n"},
                      UdpCase{"Ipv6WithOffset",
                              AF_INET6,
                              "[::1]",
                              {"--offset", "64,3"},
                              "P6\n128 32\n#FT: 64 3 0\n255\n"},
                      UdpCase{"ByNameWithLayer",
                              AF_INET,
                              "localhost",
                              {"--offset", "0,0,2"},
                              "P6\n128 32\n#FT: 0 0 2\n255\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The frames in `bytes`, each the index of the picture of `pictures` it is
// (-1 for none).
std::vector<int> framesAmong(const QByteArray& bytes, const std::vector<QByteArray>& pictures) {
    std::vector<int> found;
    for (qsizetype at = 0; at + static_cast<qsizetype>(FrameBytes) <= bytes.size();
         at += FrameBytes) {
        const QByteArray frame = bytes.mid(at, FrameBytes);
        int index = -1;
        for (std::size_t i = 0; i < pictures.size(); ++i)
            if (frame == pictures[i])
                index = static_cast<int>(i);
        found.push_back(index);
    }
    return found;
}

class PlayStopped : public Play, public ::testing::WithParamInterface<int> {};

// A stop comes between frames: the pipe holds whole frames only, in the
// order of the loop, and the program ends as the signal ends it, quietly.
TEST_P(PlayStopped, LoopsUntilTheSignalAndStopsBetweenFrames) {
    Child child(QStringList{"play", path("set/alpha.pages"), "--loop", "--to", "-"}
                << colourOptions);
    ASSERT_TRUE(child.readUntil([&] { return child.out.size() >= 5 * qsizetype(FrameBytes); }));
    child.signal(GetParam());
    const int status = child.wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << status;
    EXPECT_EQ(child.err.toStdString(), "");
    EXPECT_EQ(child.out.size() % qsizetype(FrameBytes), 0);
    const std::vector<signfile::Picture> pictures = animated(path("set/alpha.pages"));
    const std::vector<int> frames =
        framesAmong(child.out, {rgbOf(pictures.at(0)), rgbOf(pictures.at(1))});
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i], static_cast<int>(i % 2)) << "frame " << i;
}

INSTANTIATE_TEST_SUITE_P(Cli, PlayStopped, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) {
                             return std::string(info.param == SIGINT    ? "Sigint"
                                                : info.param == SIGTERM ? "Sigterm"
                                                                        : "Sighup");
                         });

// A pseudo-terminal pair: the test holds the master, the slave is named.
struct PseudoTerminal {
    PseudoTerminal() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0)
            slave = ::ptsname(master);
    }
    ~PseudoTerminal() {
        if (master >= 0)
            ::close(master);
    }
    int master = -1;
    std::string slave;
};

TEST_F(Play, OnATerminalEachFrameIsDrawnOverTheLastAndTheCursorComesBack) {
    PseudoTerminal terminal;
    ASSERT_FALSE(terminal.slave.empty());
    const int slave = ::open(terminal.slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave, 0);
    // The terminal reads all the time, as a terminal does, until the last
    // holder of its other end has gone.
    std::mutex lock;
    QByteArray shown;
    std::thread reader([&] {
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(terminal.master, buffer, sizeof buffer);
            if (got <= 0)
                return;
            const std::lock_guard hold(lock);
            shown.append(buffer, got);
        }
    });
    const auto redraws = [&] {
        const std::lock_guard hold(lock);
        return shown.count("\x1b[16A");
    };
    {
        Child child({"play", path("set/alpha.pages"), "--loop"}, slave);
        ::close(slave);
        const auto until = std::chrono::steady_clock::now() + Patience;
        while (redraws() < 3 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        child.signal(SIGTERM);
        const int status = child.wait();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        EXPECT_EQ(child.err.toStdString(), "");
    }
    reader.join();
    EXPECT_TRUE(shown.startsWith("\x1b[?25l")) << shown.left(20).toStdString();
    EXPECT_GE(shown.count("\x1b[16A"), 3);
    EXPECT_TRUE(shown.endsWith("\x1b[?25h")) << shown.right(20).toStdString();
}

// A reader that takes nothing more cannot keep the player from stopping.
TEST_F(Play, StopsThoughThePipeIsFull) {
    Child child(QStringList{"play", path("set/alpha.pages"), "--loop", "--to", "-"});
    // Nothing is read from the pipe: once the frames fill it, play waits
    // in the middle of writing one.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    child.signal(SIGTERM);
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + Patience;
    pid_t ended = 0;
    while ((ended = ::waitpid(child.pid(), &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(ended, child.pid()) << "play did not stop";
    child.forget();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

TEST_F(Play, RawFramesRefuseATerminal) {
    PseudoTerminal terminal;
    ASSERT_FALSE(terminal.slave.empty());
    const int slave = ::open(terminal.slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave, 0);
    Child child({"play", path("set"), "--to", "-"}, slave);
    ::close(slave);
    const int status = child.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    EXPECT_NE(child.err.toStdString().find("raw frames are binary"), std::string::npos)
        << child.err.toStdString();
}

struct ErrorCase {
    const char* name;
    QStringList args;
    int exitCode;
    const char* says;
};

class PlayRefuses : public Play, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(PlayRefuses, WithAMessageAndNoFrame) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("badcode") && QDir(dir.path()).mkdir("unlisted"));
    clitest::writeFile(path("badcode/destinations.csv"), "name,code\nalpha,x1\n");
    clitest::writeFile(path("unlisted/destinations.csv"), "name,code\nomega,4\n");
    QStringList args = {"play"};
    for (const QString& arg : GetParam().args)
        args << (arg.startsWith("@") ? path(arg.mid(1)) : arg);
    const auto run = dotsign(args);
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.errText();
    EXPECT_NE(run.errText().find(GetParam().says), std::string::npos) << run.errText();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(clitest::plainText(run.err));
}

INSTANTIATE_TEST_SUITE_P(
    Cli, PlayRefuses,
    ::testing::Values(
        ErrorCase{"UnknownDestination",
                  {"@set", "--destination", "omega"},
                  1,
                  "no destination has the code or name 'omega'"},
        ErrorCase{"UnknownCode", {"@set", "--destination", "3"}, 1, "code or name '3'"},
        ErrorCase{"BadHost",
                  {"@set", "--to", "no-such-panel.invalid"},
                  1,
                  "cannot find the host 'no-such-panel.invalid'"},
        ErrorCase{"PortTooLarge", {"@set", "--to", "127.0.0.1:65536"}, 2, "a port of 1 to 65535"},
        ErrorCase{"PortNotANumber", {"@set", "--to", "panel:http"}, 2, "a port of 1 to 65535"},
        ErrorCase{"OffsetWithoutAPanel", {"@set", "--offset", "1,2"}, 2, "--offset places"},
        ErrorCase{"OffsetOfOneNumber",
                  {"@set", "--to", "127.0.0.1", "--offset", "4"},
                  2,
                  "--offset takes X,Y or X,Y,Z"},
        ErrorCase{"TwoStandardOutputs", {"@set", "--to", "-", "--to", "terminal"}, 2, "only one"},
        ErrorCase{
            "ListenToAFile", {"@set", "--listen", "@set/p0.dat"}, 1, "is not a serial device"},
        ErrorCase{"ListenToNothing", {"@set", "--listen", "@no-such-device"}, 1, "cannot open"},
        ErrorCase{"FolderWithoutManifests", {"@set/..", "--to", "-"}, 1, "holds neither"},
        ErrorCase{"CodeNotANumber", {"@badcode"}, 1, "the code 'x1' is not a whole number"},
        ErrorCase{"RowWithoutItsManifest", {"@unlisted", "--to", "-"}, 1, "omega.pages"}),
    [](const auto& info) { return std::string(info.param.name); });

// A telegram as the on-board computer sends it, worked out here: its
// bytes, CR, and 0x7F XOR all of them.
QByteArray telegram(const char* text) {
    QByteArray bytes = QByteArray(text) + '\r';
    char sum = 0x7F;
    for (const char c : bytes)
        sum ^= c;
    return bytes + sum;
}

void send(int fd, const QByteArray& bytes) {
    ASSERT_EQ(::write(fd, bytes.constData(), bytes.size()), bytes.size());
}

TEST_F(Play, ListeningTheBusSwitchesDestinationsAndKeepsOneForAnUnknownCode) {
    PseudoTerminal bus;
    ASSERT_FALSE(bus.slave.empty());
    for (const char* file : {"alpha.pages", "beta.pages", "p0.dat", "p1.dat", "p2.dat"})
        ASSERT_TRUE(QFile::copy(path(QStringLiteral("set/") + file),
                                path(QStringLiteral("lines/") + file)));
    clitest::writeFile(path("lines/destinations.csv"),
                       "name,code,route\nalpha,1,7\nbeta,2,7\ndelta,1,8\n");
    Child child(QStringList{"play", path("lines"), "--listen", QString::fromStdString(bus.slave),
                            "--to", "-"}
                << colourOptions);
    const std::vector<signfile::Picture> alpha = animated(path("set/alpha.pages"));
    const std::vector<QByteArray> pictures = {rgbOf(signfile::Picture{}), rgbOf(alpha.at(0)),
                                              rgbOf(alpha.at(1)),
                                              rgbOf(animated(path("set/beta.pages")).at(0)),
                                              rgbOf(animated(path("lines/delta.pages")).at(0))};
    enum { Dark, Alpha1, Alpha2, Beta, Delta };
    const auto frames = [&] { return framesAmong(child.out, pictures); };
    const auto shows = [&](int picture) {
        const std::vector<int> seen = frames();
        return std::find(seen.begin(), seen.end(), picture) != seen.end();
    };
    // The first frame goes out once the bus is set up: dark, as no
    // destination is chosen yet.
    ASSERT_TRUE(child.readUntil([&] { return !frames().empty(); }));
    EXPECT_EQ(frames().front(), Dark);

    send(bus.master, "\x05\x7f" + telegram("z002"));
    ASSERT_TRUE(child.readUntil([&] { return shows(Beta); })) << child.err.toStdString();

    // A wrong checksum and an unknown code change nothing.
    QByteArray wrongSum = telegram("z001");
    wrongSum.back() = static_cast<char>(wrongSum.back() ^ 0x20);
    send(bus.master, wrongSum + "##" + telegram("z099"));
    ASSERT_TRUE(child.readUntil([&] { return child.err.contains("099"); }))
        << child.err.toStdString();
    const qsizetype toldAt = frames().size();
    ASSERT_TRUE(child.readUntil([&] { return frames().size() >= std::size_t(toldAt) + 3; }));
    for (std::size_t i = toldAt; i < frames().size(); ++i)
        EXPECT_EQ(frames()[i], Beta) << "frame " << i;

    // The line and then the destination, glued together and split across
    // two writes.
    const QByteArray both = telegram("l007") + telegram("z001");
    send(bus.master, both.left(7));
    send(bus.master, both.mid(7));
    ASSERT_TRUE(child.readUntil([&] { return shows(Alpha2); })) << child.err.toStdString();
    // Another line: of the destinations of code 1, the one on that line.
    send(bus.master, telegram("l008"));
    ASSERT_TRUE(child.readUntil([&] { return shows(Delta); })) << child.err.toStdString();
    child.signal(SIGTERM);
    const int status = child.wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;

    // Dark, then beta, then alpha from its first frame, then delta, nothing
    // else and nothing back.
    const std::vector<int> seen = frames();
    std::vector<int> phases;
    std::size_t alphaStart = 0;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const int phase = seen[i] == Alpha2 ? Alpha1 : seen[i];
        if (phases.empty() || phases.back() != phase) {
            phases.push_back(phase);
            if (phase == Alpha1)
                alphaStart = i;
        }
        if (phase == Alpha1) {
            EXPECT_EQ(seen[i], (i - alphaStart) % 2 == 0 ? Alpha1 : Alpha2) << "frame " << i;
        }
    }
    EXPECT_EQ(phases, (std::vector<int>{Dark, Beta, Alpha1, Delta}));
    EXPECT_EQ(child.err.toStdString(),
              "dotsign play: ignored a telegram whose checksum is wrong (1 ignored so far)\n"
              "dotsign play: the bus asks for destination 099, which the set does not have; "
              "destination 2 ('beta') stays\n");
}

// The sign goes on with what it shows when the bus names a line no
// destination runs, and when the bus itself goes away.
TEST_F(Play, ListeningGoesOnWithAnUnknownLineAndWithoutTheBus) {
    auto bus = std::make_unique<PseudoTerminal>();
    ASSERT_FALSE(bus->slave.empty());
    Child child(QStringList{"play", path("set"), "--listen", QString::fromStdString(bus->slave),
                            "--destination", "alpha", "--to", "-"}
                << colourOptions);
    const std::vector<signfile::Picture> alpha = animated(path("set/alpha.pages"));
    const std::vector<QByteArray> pictures = {rgbOf(alpha.at(0)), rgbOf(alpha.at(1))};
    const auto frames = [&] { return framesAmong(child.out, pictures); };
    ASSERT_TRUE(child.readUntil([&] { return !frames().empty(); }));
    send(bus->master, telegram("l099"));
    ASSERT_TRUE(child.readUntil([&] { return child.err.contains("line 099"); }))
        << child.err.toStdString();
    bus.reset();
    ASSERT_TRUE(child.readUntil([&] { return child.err.contains("the sign keeps"); }))
        << child.err.toStdString();
    const std::size_t toldAt = frames().size();
    ASSERT_TRUE(child.readUntil([&] { return frames().size() >= toldAt + 3; }));
    child.signal(SIGTERM);
    const int status = child.wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    const std::vector<int> seen = frames();
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], static_cast<int>(i % 2)) << "frame " << i;
    const std::string err = child.err.toStdString();
    EXPECT_NE(err.find("dotsign play: the bus names line 099, the route of no destination; the "
                       "destinations play as their codes say\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("; the sign keeps what it shows\n"), std::string::npos) << err;
    EXPECT_TRUE(clitest::plainText(child.err));
}

} // namespace
