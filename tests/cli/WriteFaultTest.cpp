// dotsign's files under faults: a write that cannot finish, a special file
// where a file goes or is read, and an output that names its own input.
// Every case runs the real program and looks at the disk afterwards.
#include "CliSupport.h"
#include "FullFileSystem.h"

#include "signfile/HexTable.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using clitest::Outcome;
using clitest::pngBytes;
using clitest::readFile;

const QByteArray OldContent = "the earlier file, which must survive\n";

// dotsign in `folder`; `inChild` prepares its process. A FIFO must never
// make it wait: a hang fails the test.
Outcome run(const QStringList& args, const QString& folder,
            const std::function<void()>& inChild = {}) {
    return clitest::dotsign(args, {}, folder, inChild);
}

// Every name in a folder with what it is: the bytes of a regular file, or
// its type for anything else (a FIFO's "content" is never read).
std::map<std::string, std::string> folderState(const QString& folder) {
    std::map<std::string, std::string> state;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                      QDir::System | QDir::NoDotAndDotDot)) {
        const QString path = folder + QLatin1Char('/') + name;
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
            state[name.toStdString()] = "<vanished>";
            continue;
        }
        std::string& entry = state[name.toStdString()];
        if (S_ISREG(st.st_mode))
            entry = readFile(path).toStdString();
        else if (S_ISDIR(st.st_mode))
            entry = "<folder>";
        else if (S_ISFIFO(st.st_mode))
            entry = "<fifo>";
        else if (S_ISCHR(st.st_mode))
            entry = "<device " + std::to_string(major(st.st_rdev)) + "," +
                    std::to_string(minor(st.st_rdev)) + ">";
        else if (S_ISLNK(st.st_mode))
            entry = "<link to " + QFile::symLinkTarget(path).toStdString() + ">";
        else
            entry = "<other>";
    }
    return state;
}

// The inputs every writing command can take: a dot data file, its hex
// table and an image of the sign.
void writeInputs(const QString& folder) {
    const signfile::Picture picture = clitest::randomPicture(5);
    clitest::writeFile(folder + "/in.dat", clitest::dotFileBytes(picture));
    clitest::writeFile(folder + "/in.txt", QByteArray::fromStdString(signfile::hexTable(picture)));
    clitest::writeFile(folder + "/in.png", pngBytes());
}

// One subcommand and its command line, FILE standing for the file under
// test (the output of a writer, the input of a reader).
struct Command {
    const char* name;
    QStringList args;
    QStringList on(const QString& file) const {
        QStringList line = args;
        line.replaceInStrings(QStringLiteral("FILE"), file);
        return line;
    }
    friend void PrintTo(const Command& c, std::ostream* os) { *os << c.name; }
};

// Every subcommand that writes a file.
const Command writers[] = {
    {"txt", {"txt", "in.dat", "-o", "FILE"}},
    {"import", {"import", "in.txt", "-o", "FILE"}},
    {"png", {"png", "in.png", "-o", "FILE"}},
    {"text", {"text", "-o", "FILE", "AB"}},
    {"pattern", {"pattern", "checker", "-o", "FILE"}},
    {"render", {"render", "in.dat", "-o", "FILE"}},
};

// Every subcommand that reads a file.
const Command readers[] = {
    {"txt", {"txt", "FILE", "-o", "out"}}, {"import", {"import", "FILE", "-o", "out"}},
    {"png", {"png", "FILE", "-o", "out"}}, {"render", {"render", "FILE", "-o", "out"}},
    {"stats", {"stats", "FILE"}},
};

// ---- A write that cannot finish ----------------------------------------------

enum class WriteFault { FileSizeLimit, FullDisk, ReadOnlyFolder };

const char* nameOf(WriteFault fault) {
    switch (fault) {
    case WriteFault::FileSizeLimit:
        return "UnderAFileSizeLimit";
    case WriteFault::FullDisk:
        return "OnAFullDisk";
    case WriteFault::ReadOnlyFolder:
        break;
    }
    return "InAReadOnlyFolder";
}

void PrintTo(WriteFault fault, std::ostream* os) {
    *os << nameOf(fault);
}

std::string reasonOf(WriteFault fault) {
    switch (fault) {
    case WriteFault::FileSizeLimit:
        return std::strerror(EFBIG);
    case WriteFault::FullDisk:
        return "the disk is full";
    case WriteFault::ReadOnlyFolder:
        break;
    }
    return "you have no permission to write there";
}

using testing_support::FullFileSystem;

// The exit status of a child that could not give up root before dotsign.
constexpr int CannotDropRoot = 99;
// As nobody, the program cannot be run from a build folder inside a
// private one (a checkout in a mode-0700 temporary folder).
constexpr int ProgramOutOfReach = 98;

class FailedWrite : public ::testing::TestWithParam<std::tuple<Command, WriteFault>> {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override {
        // Lets the temporary folder go again.
        ::chmod(QFile::encodeName(dir.filePath("ro")).constData(), 0755);
    }
    QTemporaryDir dir;
};

TEST_P(FailedWrite, KeepsTheOldFileAndSaysWhy) {
    const auto& [writer, fault] = GetParam();
    writeInputs(dir.path());
    QString folder = dir.path();
    std::optional<FullFileSystem> full;
    std::function<void()> prepare;
    switch (fault) {
    case WriteFault::FileSizeLimit:
        // Smaller than any output; the signal's default action would kill
        // the program, so the program itself must not let it.
        prepare = [] {
            const rlimit limit{512, 512};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, SIG_DFL);
        };
        break;
    case WriteFault::FullDisk:
        folder = dir.filePath("full");
        full.emplace(QFile::encodeName(folder).toStdString());
        if (!full->whyNot().empty())
            GTEST_SKIP() << full->whyNot();
        break;
    case WriteFault::ReadOnlyFolder:
        folder = dir.filePath("ro");
        ASSERT_TRUE(QDir().mkdir(folder));
        // Root writes into any folder: run as nobody, who may still read
        // the inputs.
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        prepare = [program = QFile::encodeName(clitest::dotsignProgram())] {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(CannotDropRoot);
            if (::access(program.constData(), X_OK) != 0)
                ::_exit(ProgramOutOfReach);
        };
        break;
    }
    const QString out = QDir(dir.path()).relativeFilePath(folder + "/out");
    clitest::writeFile(dir.filePath(out), OldContent);
    if (full)
        full->fill();
    if (fault == WriteFault::ReadOnlyFolder) {
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    }
    const auto before = folderState(folder);

    const Outcome outcome = run(writer.on(out), dir.path(), prepare);
    if (outcome.exitCode == CannotDropRoot && outcome.err.isEmpty())
        GTEST_SKIP() << "root here cannot become nobody, and root writes into any folder";
    if (outcome.exitCode == ProgramOutOfReach && outcome.err.isEmpty())
        GTEST_SKIP() << "nobody cannot reach " << clitest::dotsignProgram().toStdString()
                     << ": a folder on its way is private";
    EXPECT_EQ(outcome.exitCode, 1) << outcome.errText();
    EXPECT_EQ(outcome.errText(), std::string("dotsign ") + writer.name + ": cannot write " +
                                     out.toStdString() + ": " + reasonOf(fault) + "\n");
    EXPECT_EQ(readFile(dir.filePath(out)), OldContent);
    EXPECT_EQ(folderState(folder), before) << "files changed or a temporary was left";
}

INSTANTIATE_TEST_SUITE_P(Cli, FailedWrite,
                         ::testing::Combine(::testing::ValuesIn(writers),
                                            ::testing::Values(WriteFault::FileSizeLimit,
                                                              WriteFault::FullDisk,
                                                              WriteFault::ReadOnlyFolder)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    nameOf(std::get<1>(info.param));
                         });

// ---- Special files where a file is written or read ---------------------------

struct SpecialFile {
    const char* name;
    // Makes it at `path`; an empty answer, or why it cannot be made here.
    std::function<std::string(const std::string& path)> make;
    const char* reason;
    // Folders and missing files are refused as inputs with words of their
    // own (CommandTest); the rest the same way as outputs.
    bool asInput;
    friend void PrintTo(const SpecialFile& f, std::ostream* os) { *os << f.name; }
};

std::string made(int result) {
    return result == 0 ? std::string{} : std::strerror(errno);
}

const SpecialFile specialFiles[] = {
    {"Fifo", [](const std::string& p) { return made(::mkfifo(p.c_str(), 0644)); },
     "it is a FIFO (named pipe), not a regular file", true},
    // A node like /dev/zero: endless bytes to read, anything accepted on
    // write. Only root may make one.
    {"Device",
     [](const std::string& p) { return made(::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 5))); },
     "it is a device, not a regular file", true},
    {"Socket",
     [](const std::string& p) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         if (p.size() >= sizeof address.sun_path)
             return std::string("the path is too long for a socket");
         std::strcpy(address.sun_path, p.c_str());
         const int result = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
         const std::string why = made(result);
         ::close(fd);
         return why;
     },
     "it is a socket, not a regular file", true},
    {"Folder", [](const std::string& p) { return made(::mkdir(p.c_str(), 0755)); },
     "it is a folder", false},
    {"LinkToAFifo",
     [](const std::string& p) {
         const std::string fifo = p + ".fifo";
         if (::mkfifo(fifo.c_str(), 0644) != 0)
             return std::string(std::strerror(errno));
         return made(::symlink(fifo.c_str(), p.c_str()));
     },
     "it is a FIFO (named pipe), not a regular file", true},
    // A link to nothing would create a file under another name than the
    // one given.
    {"LinkToNothing",
     [](const std::string& p) { return made(::symlink((p + ".missing").c_str(), p.c_str())); },
     "it is a symbolic link to a file that does not exist", false},
};

std::vector<SpecialFile> specialInputs() {
    std::vector<SpecialFile> inputs;
    for (const SpecialFile& special : specialFiles)
        if (special.asInput)
            inputs.push_back(special);
    return inputs;
}

class SpecialOutput : public ::testing::TestWithParam<std::tuple<Command, SpecialFile>> {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
};

TEST_P(SpecialOutput, IsRefusedAndLeftAsItWas) {
    const auto& [writer, special] = GetParam();
    writeInputs(dir.path());
    if (const std::string why = special.make(QFile::encodeName(dir.filePath("out")).toStdString());
        !why.empty())
        GTEST_SKIP() << "cannot make a " << special.name << " here: " << why;
    const auto before = folderState(dir.path());

    const Outcome outcome = run(writer.on("out"), dir.path());
    EXPECT_EQ(outcome.exitCode, 1) << outcome.errText();
    EXPECT_EQ(outcome.errText(), std::string("dotsign ") + writer.name +
                                     ": cannot write out: " + special.reason + "\n");
    EXPECT_EQ(folderState(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Cli, SpecialOutput,
                         ::testing::Combine(::testing::ValuesIn(writers),
                                            ::testing::ValuesIn(specialFiles)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "Onto" +
                                    std::get<1>(info.param).name;
                         });

class SpecialInput : public ::testing::TestWithParam<std::tuple<Command, SpecialFile>> {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
};

TEST_P(SpecialInput, IsRefusedWithoutWaiting) {
    const auto& [reader, special] = GetParam();
    if (const std::string why = special.make(QFile::encodeName(dir.filePath("in")).toStdString());
        !why.empty())
        GTEST_SKIP() << "cannot make a " << special.name << " here: " << why;
    const auto before = folderState(dir.path());

    const Outcome outcome = run(reader.on("in"), dir.path());
    EXPECT_EQ(outcome.exitCode, 1) << outcome.errText();
    EXPECT_EQ(outcome.errText(),
              std::string("dotsign ") + reader.name + ": cannot read in: " + special.reason + "\n");
    EXPECT_EQ(folderState(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Cli, SpecialInput,
                         ::testing::Combine(::testing::ValuesIn(readers),
                                            ::testing::ValuesIn(specialInputs())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "From" +
                                    std::get<1>(info.param).name;
                         });

// ---- What a replaced file keeps ----------------------------------------------

class Replacing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        writeInputs(dir.path());
    }
    mode_t modeOf(const QString& name) {
        struct stat st {};
        EXPECT_EQ(::lstat(QFile::encodeName(dir.filePath(name)).constData(), &st), 0);
        return st.st_mode & 07777;
    }
    QTemporaryDir dir;
};

TEST_F(Replacing, ANewFileGetsTheModeOfAnOrdinaryCreate) {
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
        const Outcome outcome =
            run({"pattern", "planes", "-o", "new.dat"}, dir.path(), [mask] { ::umask(mask); });
        EXPECT_EQ(outcome.exitCode, 0) << outcome.errText();
        EXPECT_EQ(modeOf("new.dat"), 0666 & ~mask);
        QFile::remove(dir.filePath("new.dat"));
    }
}

TEST_F(Replacing, AnExistingFileKeepsItsMode) {
    clitest::writeFile(dir.filePath("kept.dat"), OldContent);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath("kept.dat")).constData(), 0640), 0);
    const Outcome outcome = run({"pattern", "planes", "-o", "kept.dat"}, dir.path());
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errText();
    EXPECT_EQ(readFile(dir.filePath("kept.dat")).size(), 1024);
    EXPECT_EQ(modeOf("kept.dat"), mode_t{0640});
}

TEST_F(Replacing, ALinkStaysALinkAndTheFileItNamesIsReplaced) {
    // The link points into another folder: the temporary goes beside the
    // file it names, so the rename never crosses file systems.
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    clitest::writeFile(dir.filePath("real/route.dat"), OldContent);
    ASSERT_EQ(::symlink("real/route.dat", QFile::encodeName(dir.filePath("route.dat")).constData()),
              0);
    const Outcome outcome = run({"pattern", "checker", "-o", "route.dat"}, dir.path());
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errText();
    EXPECT_EQ(QFile::symLinkTarget(dir.filePath("route.dat")), dir.filePath("real/route.dat"));
    EXPECT_EQ(readFile(dir.filePath("real/route.dat")).size(), 1024);
    EXPECT_EQ(QDir(dir.filePath("real"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"route.dat"});
}

TEST_F(Replacing, ANameOfTheLongestLengthIsWritten) {
    // The temporary beside it must not need a longer name than it.
    const QString name(255, QLatin1Char('n'));
    clitest::writeFile(dir.filePath(name), OldContent);
    const Outcome outcome = run({"pattern", "planes", "-o", name}, dir.path());
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errText();
    EXPECT_EQ(readFile(dir.filePath(name)).size(), 1024);
}

TEST_F(Replacing, StandardOutputIsStillAStream) {
    const Outcome outcome = run({"pattern", "planes", "-o", "-"}, dir.path());
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errText();
    EXPECT_EQ(outcome.out.size(), 1024);
}

// ---- An output that names its own input --------------------------------------

struct SelfOverwrite {
    const char* name;
    // Makes any second name for the input.
    std::function<void(const QString& folder)> prepare;
    QStringList args;
    const char* input;
    friend void PrintTo(const SelfOverwrite& c, std::ostream* os) { *os << c.name; }
};

const SelfOverwrite selfOverwrites[] = {
    {"PngOntoItself", {}, {"png", "in.png", "-o", "in.png"}, "in.png"},
    {"ImportOntoItself", {}, {"import", "in.txt", "-o", "in.txt"}, "in.txt"},
    {"TxtOntoItself", {}, {"txt", "in.dat", "-o", "in.dat"}, "in.dat"},
    {"RenderOntoAnotherSpelling", {}, {"render", "in.dat", "-o", "./in.dat"}, "in.dat"},
    {"TxtOntoAHardLink",
     [](const QString& folder) {
         ASSERT_EQ(::link(QFile::encodeName(folder + "/in.dat").constData(),
                          QFile::encodeName(folder + "/hard.dat").constData()),
                   0);
     },
     {"txt", "in.dat", "-o", "hard.dat"},
     "in.dat"},
    {"PngOntoASymbolicLink",
     [](const QString& folder) {
         ASSERT_EQ(::symlink("in.png", QFile::encodeName(folder + "/soft.png").constData()), 0);
     },
     {"png", "in.png", "-o", "soft.png"},
     "in.png"},
    {"TextOntoItsFont",
     [](const QString& folder) { clitest::writeFile(folder + "/font.pcf", "not a font"); },
     {"text", "--font", "font.pcf", "-o", "font.pcf", "AB"},
     "font.pcf"},
    {"SheetOntoItsLastPicture", {}, {"sheet", "in.dat", "in.dat", "-o", "./in.dat"}, "in.dat"},
    {"AnimateOntoAPicture", {}, {"animate", "in.dat", "-o", "in.dat"}, "in.dat"},
    {"AnimateOntoAPageOfItsManifest",
     [](const QString& folder) { clitest::writeFile(folder + "/in.pages", "in.dat 500\n"); },
     {"animate", "in.pages", "-o", "in.dat"},
     "./in.dat"},
    {"ComposeOntoAPictureItPlaces",
     [](const QString& folder) {
         clitest::writeFile(folder + "/in.toml",
                            "[[element]]\ntype = \"picture\"\nfile = \"in.dat\"\nat = [1, 0]\n"
                            "clip = true\n");
     },
     {"compose", "in.toml", "-o", "in.dat"},
     "in.dat"},
    {"ComposeOntoItsLayout",
     [](const QString& folder) {
         clitest::writeFile(folder + "/layout.txt",
                            "[[element]]\ntype = \"line\"\nfrom = [0, 0]\nto = [3, 0]\n");
     },
     {"compose", "layout.txt", "-o", "layout.dat"},
     "layout.txt"},
    {"ComposeIntoThePicturesFolderThroughALink",
     [](const QString& folder) {
         clitest::writeFile(folder + "/in.toml",
                            "[[element]]\ntype = \"picture\"\nfile = \"in.dat\"\nat = [0, 0]\n");
         ASSERT_EQ(::symlink(".", QFile::encodeName(folder + "/alias").constData()), 0);
     },
     {"compose", "in.toml", "-o", "alias/in.dat"},
     "in.dat"},
    {"ComposeOntoAHardLinkOfAPictureInAnotherFolder",
     [](const QString& folder) {
         ASSERT_TRUE(QDir(folder).mkdir("pictures"));
         ASSERT_TRUE(QFile::copy(folder + "/in.dat", folder + "/pictures/in.dat"));
         clitest::writeFile(folder + "/pictures/in.toml",
                            "[[element]]\ntype = \"picture\"\nfile = \"in.dat\"\nat = [0, 0]\n");
         ASSERT_EQ(::link(QFile::encodeName(folder + "/pictures/in.dat").constData(),
                          QFile::encodeName(folder + "/hard.dat").constData()),
                   0);
     },
     {"compose", "pictures/in.toml", "-o", "hard.dat"},
     "pictures/in.dat"},
    {"BatchOntoAPictureItPlaces",
     [](const QString& folder) {
         clitest::writeFile(folder + "/in.toml",
                            "[[element]]\ntype = \"picture\"\nfile = \"{n}.dat\"\nat = [0, 0]\n");
         clitest::writeFile(folder + "/list.csv", "name,n\nin,in\n");
     },
     {"batch", "in.toml", "list.csv", "-d", "."},
     "in.dat"},
    {"BatchOntoAHardLinkOfAPicture",
     [](const QString& folder) {
         clitest::writeFile(folder + "/in.toml",
                            "[[element]]\ntype = \"picture\"\nfile = \"{n}.dat\"\nat = [0, 0]\n");
         clitest::writeFile(folder + "/list.csv", "name,n\nother,in\nhard,in\n");
         ASSERT_EQ(::link(QFile::encodeName(folder + "/in.dat").constData(),
                          QFile::encodeName(folder + "/hard.dat").constData()),
                   0);
     },
     {"batch", "in.toml", "list.csv", "-d", "."},
     "in.dat"},
    {"BatchOntoItsList",
     [](const QString& folder) {
         clitest::writeFile(folder + "/in.toml",
                            "[[element]]\ntype = \"line\"\nfrom = [0, 0]\nto = [3, 0]\n");
         clitest::writeFile(folder + "/rows.txt", "name\nrows\n");
     },
     {"batch", "in.toml", "rows.txt", "-d", "."},
     "rows.txt"},
    // The folder written into is told by what it is, not by how -d spells it.
    {"BatchIntoThePicturesFolderThroughALink",
     [](const QString& folder) {
         clitest::writeFile(folder + "/in.toml",
                            "[[element]]\ntype = \"picture\"\nfile = \"{n}.dat\"\nat = [0, 0]\n");
         clitest::writeFile(folder + "/list.csv", "name,n\nin,in\n");
         ASSERT_EQ(::symlink(".", QFile::encodeName(folder + "/alias").constData()), 0);
     },
     {"batch", "in.toml", "list.csv", "-d", "alias"},
     "in.dat"},
    {"BatchIntoThePicturesFolderUpFromASubfolder",
     [](const QString& folder) {
         clitest::writeFile(folder + "/in.toml",
                            "[[element]]\ntype = \"picture\"\nfile = \"{n}.dat\"\nat = [0, 0]\n");
         clitest::writeFile(folder + "/list.csv", "name,n\nin,in\n");
         ASSERT_TRUE(QDir(folder).mkdir("sub"));
     },
     {"batch", "in.toml", "list.csv", "-d", "sub/.."},
     "in.dat"},
    {"BatchOntoALinkToAPictureInAnotherFolder",
     [](const QString& folder) {
         ASSERT_TRUE(QDir(folder).mkdir("pictures"));
         ASSERT_TRUE(QFile::copy(folder + "/in.dat", folder + "/pictures/in.dat"));
         clitest::writeFile(folder + "/pictures/in.toml",
                            "[[element]]\ntype = \"picture\"\nfile = \"{n}.dat\"\nat = [0, 0]\n");
         clitest::writeFile(folder + "/list.csv", "name,n\nlink,in\n");
         const QByteArray link = QFile::encodeName(folder + "/link.dat");
         ASSERT_EQ(::symlink("pictures/in.dat", link.constData()), 0);
     },
     {"batch", "pictures/in.toml", "list.csv", "-d", "."},
     "pictures/in.dat"},
    {"BatchOntoAHardLinkOfAPictureInAnotherFolder",
     [](const QString& folder) {
         ASSERT_TRUE(QDir(folder).mkdir("pictures"));
         ASSERT_TRUE(QFile::copy(folder + "/in.dat", folder + "/pictures/in.dat"));
         clitest::writeFile(folder + "/pictures/in.toml",
                            "[[element]]\ntype = \"picture\"\nfile = \"{n}.dat\"\nat = [0, 0]\n");
         clitest::writeFile(folder + "/list.csv", "name,n\nhard,in\n");
         ASSERT_EQ(::link(QFile::encodeName(folder + "/pictures/in.dat").constData(),
                          QFile::encodeName(folder + "/hard.dat").constData()),
                   0);
     },
     {"batch", "pictures/in.toml", "list.csv", "-d", "."},
     "pictures/in.dat"},
};

class OutputOverInput : public ::testing::TestWithParam<SelfOverwrite> {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
};

TEST_P(OutputOverInput, IsRefusedAndTheInputKept) {
    const SelfOverwrite& c = GetParam();
    writeInputs(dir.path());
    if (c.prepare)
        c.prepare(dir.path());
    const auto before = folderState(dir.path());
    const Outcome outcome = run(c.args, dir.path());
    EXPECT_EQ(outcome.exitCode, 2) << outcome.errText();
    EXPECT_NE(outcome.errText().find(std::string("would replace the input ") + c.input),
              std::string::npos)
        << outcome.errText();
    EXPECT_EQ(folderState(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Cli, OutputOverInput, ::testing::ValuesIn(selfOverwrites),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// ---- A set of files that goes in place together ----------------------------

// animate --frames writes the frames, their manifest and the GIF as one set:
// a limit that lets a frame through but not the GIF must leave an earlier
// set whole, and no new folder or file behind.
struct FrameSetCase {
    const char* name;
    bool earlierSet;
};

class FailedFrameSet : public ::testing::TestWithParam<FrameSetCase> {};

TEST_P(FailedFrameSet, LeavesTheEarlierSetAsItWas) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    if (GetParam().earlierSet) {
        const Outcome first =
            run({"animate", "--scroll", "AB", "-o", "x.gif", "--frames", "f"}, dir.path());
        ASSERT_EQ(first.exitCode, 0) << first.errText();
        ASSERT_TRUE(QFileInfo::exists(dir.filePath("f/frames.pages")));
    }
    const auto before = folderState(dir.path());
    const auto framesBefore = folderState(dir.filePath("f"));

    // 3 KiB: a frame fits, the GIF of a long scroll does not.
    const Outcome outcome = run(
        {"animate", "--scroll", "東京行き Rapid", "-o", "x.gif", "--frames", "f"}, dir.path(), [] {
            const rlimit limit{3072, 3072};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, SIG_DFL);
        });
    EXPECT_EQ(outcome.exitCode, 1) << outcome.errText();
    EXPECT_NE(outcome.errText().find(std::strerror(EFBIG)), std::string::npos) << outcome.errText();
    EXPECT_EQ(folderState(dir.path()), before) << "files changed or a temporary was left";
    EXPECT_EQ(folderState(dir.filePath("f")), framesBefore)
        << "frames changed or a temporary was left";
}

INSTANTIATE_TEST_SUITE_P(Cli, FailedFrameSet,
                         ::testing::Values(FrameSetCase{"OverAnEarlierSet", true},
                                           FrameSetCase{"IntoANewFolder", false}),
                         [](const auto& info) { return std::string(info.param.name); });
