#include "CliSupport.h"
#include "signfile/HexTable.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using clitest::plainText;

using clitest::dotsign;

// QProcess hands its arguments over as UTF-8 of a QString, so a byte that
// is not UTF-8 cannot reach the program through it: this runs dotsign with
// arguments that are raw bytes, in `folder`, standard output and error
// going to files there.
clitest::Outcome dotsignBytes(const std::vector<std::string>& args, const std::string& folder) {
    const std::string out = folder + "/.stdout";
    const std::string err = folder + "/.stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> command{"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", folder,
                                     DOTSIGN_CLI_PATH};
    command.insert(command.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : command)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment{"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).substr(0, 5) != "LANG=" &&
            std::string_view(*e).substr(0, 7) != "LC_ALL=")
            environment.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    clitest::Outcome run;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start dotsign: " << std::strerror(spawned);
        return run;
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "dotsign did not finish";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(WIFEXITED(status)) << "dotsign crashed";
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = clitest::readFile(QString::fromStdString(out));
    run.err = clitest::readFile(QString::fromStdString(err));
    ::unlink(out.c_str());
    ::unlink(err.c_str());
    return run;
}

// Every name in `folder` as its bytes, the dotfiles of dotsignBytes aside.
std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        ADD_FAILURE() << "cannot list " << folder;
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && name != ".stdout" && name != ".stderr")
            names.insert(name);
    }
    ::closedir(dir);
    return names;
}

std::string bytesOf(const QByteArray& bytes) {
    return bytes.toStdString();
}

void writeBytes(const std::string& path, const QByteArray& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())), bytes.size());
    ::close(fd);
}

QByteArray readBytes(const std::string& path) {
    QFile file;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    return file.readAll();
}

const char* const TwoPages = "[[page]]\nduration_ms = 500\n"
                             "[[page.element]]\ntype = \"line\"\nfrom = [0, 0]\nto = [5, 0]\n"
                             "[[page]]\nduration_ms = 700\n"
                             "[[page.element]]\ntype = \"rect\"\nrect = [0, 0, 4, 4]\n";

const char* const OnePage = "[[element]]\ntype = \"line\"\nfrom = [0, 0]\nto = [7, 3]\n";

class Names : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    std::string folder() const { return dir.path().toStdString(); }
    std::string at(const std::string& name) const { return folder() + "/" + name; }

    QTemporaryDir dir;
};

// ---- Names that are not UTF-8 ----------------------------------------

const std::string Invalid = "keep\xff.dat";
// What Qt's own decoding made of it, and wrote over.
const std::string Replaced = "keep\xef\xbf\xbd.dat";

TEST_F(Names, AnOutputNamedInBytesThatAreNotUtf8IsWrittenUnderExactlyThoseBytes) {
    const QByteArray other = clitest::dotFileBytes(clitest::randomPicture(3));
    writeBytes(at(Replaced), other);
    const auto run = dotsignBytes({"pattern", "corners", "-o", Invalid}, folder());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(namesIn(folder()), (std::set<std::string>{Invalid, Replaced}));
    EXPECT_EQ(readBytes(at(Replaced)), other) << "another file was replaced";
    EXPECT_EQ(readBytes(at(Invalid)).size(), qsizetype{1024});
}

struct ReadCase {
    const char* name;
    std::vector<std::string> args;
};

const ReadCase readCases[] = {
    {"Txt", {"txt", Invalid}},
    {"Show", {"show", "--ascii", Invalid}},
    {"Stats", {"stats", Invalid}},
    {"Render", {"render", Invalid, "-o", "out.png"}},
    {"Sheet", {"sheet", Invalid, "-o", "sheet.png"}},
    {"Animate", {"animate", Invalid, "-o", "a.gif"}},
    {"Diff", {"diff", Invalid, Invalid}},
};

class ReadsANameThatIsNotUtf8 : public Names, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadsANameThatIsNotUtf8, AndSaysSoWithTheByteEscaped) {
    const signfile::Picture picture = clitest::randomPicture(5);
    writeBytes(at(Invalid), clitest::dotFileBytes(picture));
    const auto run = dotsignBytes(GetParam().args, folder());
    EXPECT_EQ(run.exitCode, 0) << run.errText();
    if (GetParam().args[0] == "txt") {
        EXPECT_EQ(bytesOf(run.out), signfile::hexTable(picture));
    }
    // The same name missing: the message shows the byte as \xff.
    ::unlink(at(Invalid).c_str());
    const auto missing = dotsignBytes(GetParam().args, folder());
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_NE(missing.errText().find("cannot read keep\\xff.dat: there is no such file or folder"),
              std::string::npos)
        << missing.errText();
    EXPECT_TRUE(plainText(missing.err));
}

INSTANTIATE_TEST_SUITE_P(Cli, ReadsANameThatIsNotUtf8, ::testing::ValuesIn(readCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Names, PagesNamedInBytesThatAreNotUtf8ReadBackFromTheirManifest) {
    clitest::writeFile(dir.filePath("two.toml"), TwoPages);
    const auto composed = dotsignBytes({"compose", "two.toml", "-o", "r\xfe.dat"}, folder());
    ASSERT_EQ(composed.exitCode, 0) << composed.errText();
    EXPECT_EQ(readBytes(at("r\xfe.pages")), QByteArray("r\xfe-1.dat 500\nr\xfe-2.dat 700\n"));
    const auto played = dotsignBytes({"animate", "r\xfe.pages", "-o", "r.gif"}, folder());
    EXPECT_EQ(played.exitCode, 0) << played.errText();
}

TEST_F(Names, ABatchFolderNamedInBytesThatAreNotUtf8IsMadeUnderThoseBytes) {
    clitest::writeFile(dir.filePath("one.toml"), OnePage);
    clitest::writeFile(dir.filePath("list.csv"), "name\na\n");
    const auto run = dotsignBytes({"batch", "one.toml", "list.csv", "-d", "out\xfd/in"}, folder());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(namesIn(at("out\xfd/in")), (std::set<std::string>{"a.dat", "a.pages", "a.txt"}));
}

// ---- Output names that name no file ----------------------------------

struct RefusedOutput {
    const char* name;
    QStringList args;
    const char* message;
};

const RefusedOutput refusedOutputs[] = {
    {"PatternEmpty", {"pattern", "corners", "-o", ""}, "-o is empty"},
    {"PatternDot", {"pattern", "corners", "-o", "."}, "-o names a folder, not a file: ."},
    {"PatternRoot", {"pattern", "corners", "-o", "/"}, "-o names a folder, not a file: /"},
    {"PatternTrailingSlash",
     {"pattern", "corners", "-o", "sub/"},
     "-o names a folder, not a file: sub/"},
    {"PatternDotDot", {"pattern", "corners", "--output=sub/.."}, "not a file: sub/.."},
    {"TxtEmpty", {"txt", "in.dat", "-o", ""}, "-o is empty"},
    {"ImportFolder", {"import", "in.txt", "-o", "sub/."}, "not a file: sub/."},
    {"RenderTrailingSlash", {"render", "in.dat", "-o", "sub/"}, "not a file: sub/"},
    {"TextEmpty", {"text", "A", "-o", ""}, "-o is empty"},
    {"ComposeDot", {"compose", "one.toml", "-o", "."}, "not a file: ."},
    {"ComposeTrailingSlash", {"compose", "one.toml", "-o", "sub/"}, "not a file: sub/"},
    {"SheetRoot", {"sheet", "in.dat", "-o", "/"}, "not a file: /"},
    {"AnimateEmpty", {"animate", "in.dat", "-o", ""}, "-o is empty"},
    {"AnimateFramesEmpty",
     {"animate", "in.dat", "-o", "a.gif", "--frames", ""},
     "--frames is empty"},
    {"BatchFolderEmpty", {"batch", "one.toml", "list.csv", "-d", ""}, "-d is empty"},
};

class RefusesAnOutput : public Names, public ::testing::WithParamInterface<RefusedOutput> {};

TEST_P(RefusesAnOutput, ThatNamesAFolderOrNothing) {
    QDir(dir.path()).mkdir("sub");
    clitest::writeFile(dir.filePath("in.dat"), clitest::dotFileBytes(clitest::randomPicture(1)));
    clitest::writeFile(dir.filePath("in.txt"), "not read");
    clitest::writeFile(dir.filePath("one.toml"), OnePage);
    clitest::writeFile(dir.filePath("list.csv"), "name\na\n");
    const std::set<std::string> before = namesIn(folder());
    const auto run = dotsign(GetParam().args, {}, dir.path());
    EXPECT_EQ(run.exitCode, 2) << run.errText();
    EXPECT_NE(run.errText().find(GetParam().message), std::string::npos) << run.errText();
    EXPECT_EQ(namesIn(folder()), before);
    EXPECT_TRUE(namesIn(at("sub")).empty());
}

INSTANTIATE_TEST_SUITE_P(Cli, RefusesAnOutput, ::testing::ValuesIn(refusedOutputs),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The case of an extension ----------------------------------------

TEST_F(Names, ComposeToAnUpperCaseDatWritesThatFileAndNoLowerCaseOneBesideIt) {
    clitest::writeFile(dir.filePath("one.toml"), OnePage);
    clitest::writeFile(dir.filePath("ROUTE.DAT"), "old");
    const auto run = dotsign({"compose", "one.toml", "-o", "ROUTE.DAT"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(namesIn(folder()),
              (std::set<std::string>{"one.toml", "ROUTE.DAT", "ROUTE.PAGES", "ROUTE.TXT"}));
    EXPECT_EQ(clitest::readFile(dir.filePath("ROUTE.DAT")).size(), qsizetype{1024});
}

TEST_F(Names, PagesOfAnUpperCaseDatKeepItsCaseAndPlayFromTheirManifest) {
    clitest::writeFile(dir.filePath("two.toml"), TwoPages);
    const auto run = dotsign({"compose", "two.toml", "-o", "ROUTE.DAT"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(namesIn(folder()),
              (std::set<std::string>{"two.toml", "ROUTE-1.DAT", "ROUTE-1.TXT", "ROUTE-2.DAT",
                                     "ROUTE-2.TXT", "ROUTE.PAGES"}));
    EXPECT_EQ(clitest::readFile(dir.filePath("ROUTE.PAGES")),
              QByteArray("ROUTE-1.DAT 500\nROUTE-2.DAT 700\n"));
    const auto played = dotsign({"animate", "ROUTE.PAGES", "-o", "r.gif"}, {}, dir.path());
    EXPECT_EQ(played.exitCode, 0) << played.errText();
}

TEST_F(Names, ImportBesideAnUpperCaseTableNamesTheDotDataInUpperCase) {
    const signfile::Picture picture = clitest::randomPicture(8);
    clitest::writeFile(dir.filePath("ROUTE.TXT"),
                       QByteArray::fromStdString(signfile::hexTable(picture)));
    const auto run = dotsign({"import", "ROUTE.TXT"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(namesIn(folder()), (std::set<std::string>{"ROUTE.TXT", "ROUTE.DAT"}));
    EXPECT_EQ(clitest::differences(
                  picture, clitest::pictureOf(clitest::readFile(dir.filePath("ROUTE.DAT")))),
              "");
}

// ---- Names a manifest must carry -------------------------------------

struct RefusedRowName {
    const char* name;
    const char* field; // as the list writes it
    const char* message;
};

const RefusedRowName refusedRowNames[] = {
    {"LeadingSpace", "\" lead\"", "its name ' lead' cannot name its files: it starts with a space"},
    {"TrailingSpace", "\"trail \"",
     "its name 'trail ' cannot name its files: it ends with a space"},
    {"IdeographicSpace", "\"\xe3\x80\x80wide\"", "it starts with a space"},
    {"LineBreak", "\"a\nb\"", "its name 'a\\nb' cannot name its files: it holds a control"},
    {"CarriageReturn", "\"a\rb\"", "its name 'a\\rb' cannot name its files"},
    {"Escape", "\"\x1b]0;title\x07\"", "its name '\\x1b]0;title\\x07' cannot name its files"},
};

class BatchRefusesARowName : public Names, public ::testing::WithParamInterface<RefusedRowName> {};

TEST_P(BatchRefusesARowName, ThatItsManifestCouldNotCarry) {
    clitest::writeFile(dir.filePath("two.toml"), TwoPages);
    clitest::writeFile(dir.filePath("list.csv"),
                       QByteArray("name\nfine\n") + GetParam().field + "\n");
    const auto run = dotsign({"batch", "two.toml", "list.csv", "-d", "out"}, {}, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errText().find("nothing written; 1 of 2 rows"), std::string::npos)
        << run.errText();
    EXPECT_NE(run.errText().find("row 2 (line 3, "), std::string::npos) << run.errText();
    EXPECT_NE(run.errText().find(GetParam().message), std::string::npos) << run.errText();
    EXPECT_TRUE(plainText(run.err));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("out")));
}

INSTANTIATE_TEST_SUITE_P(Cli, BatchRefusesARowName, ::testing::ValuesIn(refusedRowNames),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Names, EveryNameABatchTakesReadsBackFromItsManifestAsAnimateReadsIt) {
    clitest::writeFile(dir.filePath("two.toml"), TwoPages);
    // Spaces inside, a leading '#', kana and kanji, dots and a quote. A
    // list is text, so its names are (a list that is not is refused).
    const std::vector<std::string> names{"a b", "#hash", "\xe6\x9d\xb1\xe4\xba\xac", "x.y.z",
                                         "it's"};
    QByteArray list = "name\n";
    for (const std::string& name : names)
        list += QByteArray::fromStdString(name) + "\n";
    writeBytes(at("list.csv"), list);
    const auto run = dotsign({"batch", "two.toml", "list.csv", "-d", "out"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string pages = "out/" + name + ".pages";
        EXPECT_EQ(readBytes(at(pages)),
                  QByteArray::fromStdString(name + "-1.dat 500\n" + name + "-2.dat 700\n"));
        const std::string frames = "frames-" + std::to_string(&name - names.data());
        const auto played =
            dotsignBytes({"animate", pages, "-o", frames + ".gif", "--frames", frames}, folder());
        ASSERT_EQ(played.exitCode, 0) << played.errText();
        for (int page = 1; page <= 2; ++page)
            EXPECT_EQ(readBytes(at(frames + "/frame-000" + std::to_string(page) + ".dat")),
                      readBytes(at("out/" + name + "-" + std::to_string(page) + ".dat")));
    }
}

// ---- Unicode normalisation -------------------------------------------

TEST_F(Names, ARowNameIsWrittenComposed) {
    clitest::writeFile(dir.filePath("one.toml"), OnePage);
    // "e" and a combining acute accent: the file is named with U+00E9.
    clitest::writeFile(dir.filePath("list.csv"), "name\ncafe\xcc\x81\n");
    const auto run = dotsign({"batch", "one.toml", "list.csv", "-d", "out"}, {}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(namesIn(at("out")),
              (std::set<std::string>{"caf\xc3\xa9.dat", "caf\xc3\xa9.pages", "caf\xc3\xa9.txt"}));
}

TEST_F(Names, TwoRowsWhoseNamesDifferOnlyInNormalisationAreRefusedAsOneName) {
    clitest::writeFile(dir.filePath("one.toml"), OnePage);
    clitest::writeFile(dir.filePath("list.csv"), "name\ncaf\xc3\xa9\nother\ncafe\xcc\x81\n");
    const auto run = dotsign({"batch", "one.toml", "list.csv", "-d", "out"}, {}, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errText().find("row 3 (line 4, caf\xc3\xa9): its name 'caf\xc3\xa9' is the name "
                                 "of row 1 as well"),
              std::string::npos)
        << run.errText();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("out")));
}

} // namespace
