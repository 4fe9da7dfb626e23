#include "FolderFixture.h"
#include "TestPictures.h"

#include "signfile/DotFile.h"
#include "signfile/HexTable.h"
#include "signfile/Picture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <linux/capability.h>
#include <map>
#include <mutex>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using folder_fixture::datBytes;
using folder_fixture::FolderTest;
using folder_fixture::Screen;
using folder_fixture::writeBytes;
using signfile::Dot;
using signfile::Picture;

// ---- Pictures ----------------------------------------------------------------

TColor colourOf(Dot d) {
    switch (d) {
    case Dot::Green:
        return raster::DotColors[raster::Green];
    case Dot::Red:
        return raster::DotColors[raster::Red];
    case Dot::Orange:
        return raster::DotColors[raster::Orange];
    case Dot::Off:
        break;
    }
    return raster::DotColors[raster::Off];
}

int colourIndexOf(Dot d) {
    return raster::ColorToIndex(colourOf(d));
}

Picture singleDot(int column, int row, Dot d) {
    Picture p;
    p.set(column, row, d);
    return p;
}

// Every dot off, green, red or orange at random: all four bit pairs at
// every bit position of the file.
using signfile::test::randomPicture;

// 41 green, 384 red and 512 orange dots scattered over the sign, so the
// visible colours count 1 %, 9.38 % and 12.5 %.
Picture scatteredPicture() {
    std::vector<int> places(signfile::DotCount);
    std::iota(places.begin(), places.end(), 0);
    std::shuffle(places.begin(), places.end(), std::mt19937(7));
    Picture p;
    auto it = places.begin();
    for (const auto& [dot, count] :
         {std::pair{Dot::Green, 41}, {Dot::Red, 384}, {Dot::Orange, 512}})
        for (int i = 0; i < count; ++i)
            p.dots[static_cast<std::size_t>(*it++)] = dot;
    return p;
}

const QString ScatteredCounts[3] = {QStringLiteral("1"), QStringLiteral("9.38"),
                                    QStringLiteral("12.5")};

// ---- Files -------------------------------------------------------------------

// By the path's bytes: a name that is no UTF-8 stays itself.
std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
std::string readBytes(const QString& path) {
    return readBytes(std::filesystem::path(path.toStdString()));
}

// Every entry under `root` with its bytes ("<folder>" for a folder, the
// type of a special file, never read: a FIFO would block): two equal trees
// hold the same files with the same contents, and nothing else.
std::map<std::string, std::string> treeOf(const QString& root) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root.toStdString())) {
        const std::string name = fs::relative(entry.path(), root.toStdString()).string();
        const fs::file_status status = entry.symlink_status();
        switch (status.type()) {
        case fs::file_type::directory:
            tree[name] = "<folder>";
            break;
        case fs::file_type::regular:
            tree[name] = readBytes(entry.path());
            break;
        case fs::file_type::fifo:
            tree[name] = "<fifo>";
            break;
        case fs::file_type::character:
            tree[name] = "<device>";
            break;
        default:
            tree[name] = "<other>";
            break;
        }
    }
    return tree;
}

// Makes a FIFO or a device node at `path`; false where this process may
// not (only root makes device nodes).
bool makeFifo(const QString& path) {
    return ::mkfifo(path.toStdString().c_str(), 0644) == 0;
}
bool makeDevice(const QString& path) {
    // Like /dev/zero: endless zeros to read, and anything taken on write.
    return ::mknod(path.toStdString().c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;
}

bool canMakeDevices() {
    QTemporaryDir probe;
    return makeDevice(probe.filePath(QStringLiteral("probe")));
}

const char* const NoDeviceNodes = "this process may not make device nodes";

std::set<std::string> namesIn(const QString& root) {
    std::set<std::string> names;
    for (const auto& [name, bytes] : treeOf(root))
        names.insert(name);
    return names;
}

// The reasons the editor gives for the system's common errors, in its own
// words; any other error in the C library's.
std::string reason(int error) {
    switch (error) {
    case ENOENT:
        return "there is no such file or folder";
    case ENOTDIR:
        return "a part of the path is not a folder";
    case EACCES:
        return "you have no permission to write there";
    case EISDIR:
        return "it is a folder";
    default:
        return std::strerror(error);
    }
}

// Changes a file's mode and puts the old one back on leaving, so the
// temporary folder can be removed afterwards.
class ModeChange {
public:
    ModeChange(const QString& path, mode_t mode) : path_(path.toStdString()) {
        struct stat st {};
        if (::stat(path_.c_str(), &st) == 0 && ::chmod(path_.c_str(), mode) == 0)
            old_ = st.st_mode & 07777;
    }
    ~ModeChange() {
        if (old_)
            ::chmod(path_.c_str(), *old_);
    }
    ModeChange(const ModeChange&) = delete;
    ModeChange& operator=(const ModeChange&) = delete;

private:
    std::string path_;
    std::optional<mode_t> old_;
};

// Root (as in CI) bypasses file modes through two capabilities. This drops
// them from the calling thread's effective set while it lives, so a mode
// that refuses access refuses root too. File commands run on this thread.
class PermissionChecks {
public:
    PermissionChecks() {
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~(CAP_TO_MASK(CAP_DAC_OVERRIDE) | CAP_TO_MASK(CAP_DAC_READ_SEARCH));
        lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~PermissionChecks() {
        if (lowered_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    PermissionChecks(const PermissionChecks&) = delete;
    PermissionChecks& operator=(const PermissionChecks&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};

bool readRefused(const QString& path) {
    const int fd = ::open(path.toStdString().c_str(), O_RDONLY);
    if (fd >= 0)
        ::close(fd);
    return fd < 0 && errno == EACCES;
}

bool createRefused(const QString& folder) {
    const std::string probe = (folder + QStringLiteral("/probe")).toStdString();
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.c_str());
    }
    return fd < 0 && errno == EACCES;
}

const char* const NoPermissionChecks =
    "this process bypasses file modes and cannot drop the capabilities that let it, "
    "so a refused access cannot be staged here";

// The current folder for the life of the object.
class CurrentFolder {
public:
    explicit CurrentFolder(const QString& path) : old_(QDir::currentPath()) {
        EXPECT_TRUE(QDir::setCurrent(path)) << path.toStdString();
    }
    ~CurrentFolder() { QDir::setCurrent(old_); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    QString old_;
};

// ---- Fixture -----------------------------------------------------------------

class FileCommands : public FolderTest {
protected:
    TColor previewDot(int c, int r) { return preview().Pixel(16 + c, 16 + r); }

    // Save through the menu; an error box fails the test.
    void save() {
        const auto error = closeErrorBox();
        choose(form->save2);
        EXPECT_FALSE(error->seen) << error->text.toStdString();
        error->stop();
    }

    // Every dot's sample point and preview pixel against `expected`.
    void expectShows(const Picture& expected, bool checkPreview = true) {
        int wrongDots = 0, wrongPreview = 0;
        std::string first;
        for (int r = 0; r < raster::Rows; ++r)
            for (int c = 0; c < raster::Columns; ++c) {
                const TColor want = colourOf(expected.at(c, r));
                const TColor got = raster::ReadDot(raster(), c, r);
                if (got != want && wrongDots++ == 0)
                    first = "dot (" + std::to_string(c) + ", " + std::to_string(r) + ")";
                if (checkPreview && previewDot(c, r) != want && wrongPreview++ == 0)
                    first += " preview (" + std::to_string(c) + ", " + std::to_string(r) + ")";
            }
        EXPECT_EQ(wrongDots, 0) << "first wrong " << first;
        EXPECT_EQ(wrongPreview, 0) << "first wrong " << first;
    }

    void expectFilesHold(const QString& base, const Picture& expected) {
        EXPECT_EQ(readBytes(base + ".dat"), datBytes(expected)) << base.toStdString() << ".dat";
        EXPECT_EQ(readBytes(base + ".txt"), signfile::hexTable(expected))
            << base.toStdString() << ".txt";
    }

    void expectSameScreen(const Screen& before) {
        const Screen now = screen();
        EXPECT_TRUE(now.raster == before.raster) << "the raster changed";
        EXPECT_TRUE(now.preview == before.preview) << "the preview changed";
        EXPECT_EQ(now.edit1, before.edit1);
        EXPECT_EQ(now.fileName, before.fileName);
        EXPECT_EQ(now.edit11, before.edit11);
        EXPECT_EQ(now.edit12, before.edit12);
        EXPECT_EQ(now.edit13, before.edit13);
        EXPECT_EQ(now.edit14, before.edit14);
        EXPECT_EQ(now.bar, before.bar);
    }

    // Runs `command` with `path` chosen in its dialog and answers the error
    // box that must follow; gives back its text.
    QString failingCommand(TMenuItem* command, const QString& dialog, const QString& path,
                           std::function<void()> onAccepted = {}) {
        const auto files = acceptFileDialog(dialog, path, std::move(onAccepted));
        const auto error = closeErrorBox();
        choose(command);
        EXPECT_TRUE(files->accepted) << "the dialog did not take " << path.toStdString();
        EXPECT_TRUE(error->seen) << "no error box for " << path.toStdString();
        files->stop();
        error->stop();
        return error->text;
    }
};

// ---- Open --------------------------------------------------------------------

struct ShapeCase {
    const char* name;
    TMenuItem* TForm1::*command;
    raster::DotShape dotType;
    friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
};

const ShapeCase shapeCases[] = {
    {"Square", &TForm1::N8, raster::Square},
    {"Circle", &TForm1::N9, raster::Circle},
};

class FileOpenShape : public FileCommands, public testing::WithParamInterface<ShapeCase> {};

TEST_P(FileOpenShape, DrawsEveryDotPreviewAndReadouts) {
    choose(form.get()->*GetParam().command);
    ASSERT_EQ(form->DotType, GetParam().dotType);
    // An earlier LED count, which Open must leave alone.
    Picture row;
    for (int c = 0; c < raster::Columns; ++c)
        row.set(c, 31, Dot::Orange);
    openPicture(at("row.dat"), row);
    choose(form->N4);
    ASSERT_EQ(form->Edit14->Text(), QStringLiteral("6.25"));
    choose(form->N2); // black again, so the shape test below sees fresh cells

    const Picture picture = scatteredPicture();
    const QString path = at("sign.dat");
    openPicture(path, picture);

    expectShows(picture);
    EXPECT_EQ(form->Edit1->Text(), path);
    EXPECT_EQ(form->FileName, path);
    EXPECT_EQ(form->Edit11->Text(), ScatteredCounts[0]);
    EXPECT_EQ(form->Edit12->Text(), ScatteredCounts[1]);
    EXPECT_EQ(form->Edit13->Text(), ScatteredCounts[2]);
    EXPECT_EQ(form->Edit14->Text(), QStringLiteral("6.25"));
    EXPECT_EQ(form->ProgressBar1->Position(), 6);

    // A square fills its cell up to the corner; a circle leaves the corner
    // as it was (black). Block borders cover the corner pixel of the first
    // column of a block and of the lower band's first row.
    const TColor grid = ColorToRGB(clAppWorkSpace);
    int wrongShape = 0, wrongGrid = 0;
    for (int r = 0; r < raster::Rows; ++r)
        for (int c = 0; c < raster::Columns; ++c) {
            const TColor colour = colourOf(picture.at(c, r));
            if (pixel(8 * c + 4, 8 * r + 4) != colour)
                ++wrongShape;
            if (c % 16 != 0 && r != 16) {
                const TColor corner = pixel(8 * c + 1, 8 * r + 1);
                const TColor want = GetParam().dotType == raster::Square ? colour : clBlack;
                wrongShape += corner != want;
            }
            wrongGrid += pixel(8 * c, 8 * r + 3) != grid;
            wrongGrid += pixel(8 * c + 3, 8 * r) != grid;
        }
    EXPECT_EQ(wrongShape, 0);
    EXPECT_EQ(wrongGrid, 0) << "the cell grid was not drawn again";
}

INSTANTIATE_TEST_SUITE_P(, FileOpenShape, testing::ValuesIn(shapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileCommands, OpenFirstByte80GivesOneGreenDot) {
    std::string bytes(signfile::DotFileSize, '\0');
    bytes[0] = '\x80';
    writeBytes(at("one.dat"), bytes);
    openFile(at("one.dat"));
    expectShows(singleDot(0, 0, Dot::Green));
    EXPECT_EQ(preview().Pixel(16, 16), raster::DotColors[raster::Green]);
    EXPECT_EQ(preview().Pixel(17, 16), clBlack);
    EXPECT_EQ(preview().Pixel(16, 17), clBlack);
    EXPECT_EQ(form->Edit11->Text(), QStringLiteral("0.0244"));
}

TEST_F(FileCommands, OpenReadsOnlyTheFirst1024BytesOfALongerFile) {
    const Picture picture = randomPicture(11);
    writeBytes(at("long.dat"), datBytes(picture) + std::string(500, '\xFF'));
    openFile(at("long.dat"));
    expectShows(picture);
}

TEST_F(FileCommands, OpenLeavesModeMarkersAndUndoAlone) {
    openPicture(at("first.dat"), randomPicture(3));
    choose(form->Move1);
    clickDot(3, 4);
    clickDot(10, 6);
    type(form->Edit6, QStringLiteral("2"));
    type(form->Edit7, QStringLiteral("1"));
    pressButton(form->SpeedButton2); // copy, which arms the undo
    ASSERT_TRUE(form->RegionUndoValid);

    struct State {
        EditMode mode;
        bool markersShown;
        int markerCount;
        bool undo;
        std::vector<std::int8_t> snapshots;
        std::vector<std::int8_t> markers;
        TColor markerColours[2];
        QString fields[6];
        bool editChecked, moveChecked;
    };
    auto state = [&] {
        State s{form->Mode,
                form->MarkersShown,
                form->MarkerCount,
                form->RegionUndoValid,
                {},
                {form->MarkerX[0], form->MarkerX[1], form->MarkerY[0], form->MarkerY[1]},
                {form->MarkerColor[0], form->MarkerColor[1]},
                {form->Edit2->Text(), form->Edit3->Text(), form->Edit4->Text(), form->Edit5->Text(),
                 form->Edit6->Text(), form->Edit7->Text()},
                form->Edit10->Checked(),
                form->Move1->Checked()};
        const auto* a = &form->Snapshot[0][0];
        const auto* b = &form->DestSnapshot[0][0];
        s.snapshots.assign(a, a + sizeof form->Snapshot);
        s.snapshots.insert(s.snapshots.end(), b, b + sizeof form->DestSnapshot);
        return s;
    };
    const State before = state();
    const Picture second = randomPicture(4);
    openPicture(at("second.dat"), second);
    expectShows(second);
    const State after = state();
    EXPECT_EQ(after.mode, before.mode);
    EXPECT_EQ(after.markersShown, before.markersShown);
    EXPECT_EQ(after.markerCount, before.markerCount);
    EXPECT_EQ(after.undo, before.undo);
    EXPECT_TRUE(after.snapshots == before.snapshots) << "the undo buffers changed";
    EXPECT_EQ(after.markers, before.markers);
    EXPECT_EQ(after.markerColours[0], before.markerColours[0]);
    EXPECT_EQ(after.markerColours[1], before.markerColours[1]);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(after.fields[i], before.fields[i]) << "Edit" << i + 2;
    EXPECT_EQ(after.editChecked, before.editChecked);
    EXPECT_EQ(after.moveChecked, before.moveChecked);
}

// ---- Save and Save as --------------------------------------------------------

TEST_F(FileCommands, SaveWritesBesideTheOpenedFileUnderItsBaseName) {
    const QString path = at("route.dat");
    openPicture(path, randomPicture(21));
    paintDot(0, 0, raster::Red); // the saved picture is the raster's, not the file's
    Picture expected = randomPicture(21);
    expected.set(0, 0, Dot::Red);

    save();
    expectFilesHold(at("route"), expected);
    EXPECT_EQ(form->FileName, at("route"));
    EXPECT_EQ(form->Edit1->Text(), path);
    expectShows(expected);

    // The second Save finds no extension left and writes the same files.
    paintDot(1, 0, raster::Orange);
    expected.set(1, 0, Dot::Orange);
    save();
    expectFilesHold(at("route"), expected);
    EXPECT_EQ(form->FileName, at("route"));
    EXPECT_EQ(form->Edit1->Text(), path);
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"route.dat", "route.txt"}));
}

TEST_F(FileCommands, SaveBeforeAnyOpenWritesNoNameInTheCurrentFolder) {
    const CurrentFolder here(dir.path());
    paintDot(127, 31, raster::Orange);
    save();
    expectFilesHold(at("NoName"), singleDot(127, 31, Dot::Orange));
    EXPECT_EQ(form->FileName, QStringLiteral("NoName"));
    EXPECT_EQ(form->Edit1->Text(), QStringLiteral("NoName"));
}

TEST_F(FileCommands, SaveAsAppendsToTheChosenNameAndLaterSaveKeepsTheOpenedOne) {
    const QString opened = at("first.dat");
    const Picture picture = randomPicture(5);
    openPicture(opened, picture);
    saveAs(at("route.dat"));
    expectFilesHold(at("route.dat"), picture);
    EXPECT_EQ(form->FileName, opened);
    EXPECT_EQ(form->Edit1->Text(), opened);

    paintDot(64, 16, raster::Green);
    Picture changed = picture;
    changed.set(64, 16, Dot::Green);
    save();
    expectFilesHold(at("first"), changed);
    expectFilesHold(at("route.dat"), picture);
    EXPECT_EQ(namesIn(dir.path()),
              (std::set<std::string>{"first.dat", "first.txt", "route.dat.dat", "route.dat.txt"}));
}

struct NameCase {
    const char* name;
    const char* folder; // made under the temporary folder
    const char* file;
    const char* base; // what Save writes under, relative to the folder
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
};

const NameCase nameCases[] = {
    {"PlainExtension", "", "route.dat", "route"},
    {"LastDotOfTheFileName", "", "route.v2.dat", "route.v2"},
    {"NoDotWritesTheWholeName", "", "route", "route"},
    // A name that is all extension (a hidden file's) is cut at its '.'
    // all the same: Save writes .txt and .dat.
    {"NameThatIsAllExtension", "", ".dat", ""},
    {"HiddenNameWithAnExtension", "", ".route.dat", ".route"},
    {"DotInAFolderIsNoCut", "x.y", "route", "route"},
    {"DotInAFolderAndTheName", "x.y", "route.dat", "route"},
    {"Spaces", "my signs", "route 12 east.dat", "route 12 east"},
    {"Japanese", "方向幕", "行先表示.dat", "行先表示"},
    {"LongPath",
     "a_folder_name_of_fifty_characters_for_a_deep_path_/"
     "a_folder_name_of_fifty_characters_for_a_deep_path_/"
     "a_folder_name_of_fifty_characters_for_a_deep_path_/"
     "a_folder_name_of_fifty_characters_for_a_deep_path_/"
     "a_folder_name_of_fifty_characters_for_a_deep_path_",
     "and a long file name for the sign.dat", "and a long file name for the sign"},
};

class FileNames : public FileCommands, public testing::WithParamInterface<NameCase> {};

TEST_P(FileNames, OpenSaveAndSaveAsWork) {
    const NameCase& c = GetParam();
    const QString folder = at(QString::fromUtf8(c.folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + '/' + QString::fromUtf8(c.file);
    const QString base = folder + '/' + QString::fromUtf8(c.base);
    if (std::string_view(c.name) == "LongPath") {
        ASSERT_GT(path.toUtf8().size(), 255);
    }

    const Picture picture = randomPicture(31);
    openPicture(path, picture);
    expectShows(picture);
    EXPECT_EQ(form->Edit1->Text(), path);

    paintDot(2, 3, raster::Green);
    Picture changed = picture;
    changed.set(2, 3, Dot::Green);
    save();
    EXPECT_EQ(form->FileName, base);
    expectFilesHold(base, changed);

    saveAs(base + QStringLiteral(" copy"));
    expectFilesHold(base + QStringLiteral(" copy"), changed);
}

INSTANTIATE_TEST_SUITE_P(, FileNames, testing::ValuesIn(nameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A name typed with "..", "." or "//" in it names the file the dialog shows
// it to be: the window, Save and the next dialog all use the plain path.
struct TypedPathCase {
    const char* name;
    const char* typed; // as typed into the dialog, after the temporary folder
    const char* file;  // the file it names
    const char* base;  // what Save writes under
    friend void PrintTo(const TypedPathCase& c, std::ostream* os) { *os << c.name; }
};

const TypedPathCase typedPathCases[] = {
    {"UpFromAFolder", "sub/../route.dat", "route.dat", "route"},
    {"UpTwice", "sub/deeper/../../route.dat", "route.dat", "route"},
    {"DotFolders", "./sub/./route.dat", "sub/route.dat", "sub/route"},
    {"DoubleSlash", "sub//route.dat", "sub/route.dat", "sub/route"},
    // ".." in a name is no folder.
    {"DotsInTheName", "sub/..route.dat", "sub/..route.dat", "sub/..route"},
};

class TypedPaths : public FileCommands, public testing::WithParamInterface<TypedPathCase> {};

TEST_P(TypedPaths, NameThePlainFile) {
    const TypedPathCase& c = GetParam();
    ASSERT_TRUE(QDir().mkpath(at("sub/deeper")));
    const QString file = at(QString::fromUtf8(c.file));
    const QString typed = at(QString::fromUtf8(c.typed));
    const Picture picture = randomPicture(47);
    writeBytes(file, datBytes(picture));

    openFile(typed);
    expectShows(picture);
    EXPECT_EQ(form->Edit1->Text(), file);
    EXPECT_EQ(form->FileName, file);

    save();
    EXPECT_EQ(form->FileName, at(QString::fromUtf8(c.base)));
    expectFilesHold(at(QString::fromUtf8(c.base)), picture);

    // Save as with the same kind of name writes beside the file it names,
    // and a failure names that file.
    ASSERT_TRUE(QDir().mkpath(at("sub/blocked.txt")));
    const QString text = failingCommand(form->save1, QStringLiteral("SaveDialog1"),
                                        at(QStringLiteral("sub/deeper/../blocked")));
    EXPECT_TRUE(text.contains('"' + at(QStringLiteral("sub")) + '"')) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral(".."))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(, TypedPaths, testing::ValuesIn(typedPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Saving again ------------------------------------------------------------

// The second Save of route.v2.dat cut the name once more and overwrote the
// unrelated route.dat and route.txt, while the window still showed
// route.v2.dat.
TEST_F(FileCommands, SecondSaveOfATwoDotNameLeavesTheUnrelatedPairAlone) {
    writeBytes(at("route.dat"), "unrelated dot data");
    writeBytes(at("route.txt"), "unrelated table");
    const QString opened = at("route.v2.dat");
    openPicture(opened, randomPicture(81));
    save();
    paintDot(4, 4, raster::Red);
    save();

    EXPECT_EQ(readBytes(at("route.dat")), "unrelated dot data");
    EXPECT_EQ(readBytes(at("route.txt")), "unrelated table");
    Picture expected = randomPicture(81);
    expected.set(4, 4, Dot::Red);
    expectFilesHold(at("route.v2"), expected);
    EXPECT_EQ(form->Edit1->Text(), opened);
}

struct SaveAgainCase {
    const char* name;
    const char* opened; // relative to the temporary folder; null: nothing opened
    const char* base;   // the pair every Save must write
    // Files that a Save cutting a second time, or at a folder's '.', would
    // overwrite: planted beforehand, they must keep their bytes.
    std::vector<const char*> bystanders;
    friend void PrintTo(const SaveAgainCase& c, std::ostream* os) { *os << c.name; }
};

const SaveAgainCase saveAgainCases[] = {
    {"OneDot", "route.dat", "route", {}},
    {"TwoDots", "route.v2.dat", "route.v2", {"route.dat", "route.txt"}},
    {"ThreeDots",
     "route.v2.final.dat",
     "route.v2.final",
     {"route.v2.dat", "route.v2.txt", "route.dat", "route.txt"}},
    {"DottedFolder",
     "x.y/route.v2.dat",
     "x.y/route.v2",
     {"x.y/route.dat", "x.y/route.txt", "x.dat", "x.txt"}},
    {"DottedFolderAndANameWithoutDot", "x.y/route", "x.y/route", {"x.dat", "x.txt"}},
    {"NothingOpened", nullptr, "NoName", {}},
};

class SaveAgain : public FileCommands, public testing::WithParamInterface<SaveAgainCase> {};

// Save as in between, before and after the first Save, changes nothing of
// what Save writes: Save as never touches the name Save keeps.
TEST_P(SaveAgain, EverySaveWritesTheSamePairAndNothingElse) {
    const SaveAgainCase& c = GetParam();
    const CurrentFolder here(dir.path());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("x.y")));
    std::map<std::string, std::string> expected{{"x.y", "<folder>"}};
    for (const char* name : c.bystanders) {
        const std::string bytes = std::string("bystander ") + name;
        writeBytes(at(name), bytes);
        expected[name] = bytes;
    }
    // Before any Open the raster is blank.
    Picture picture = c.opened ? randomPicture(91) : Picture{};
    const QString shown = c.opened ? at(c.opened) : QStringLiteral("NoName");
    if (c.opened) {
        expected[c.opened] = datBytes(picture);
        openPicture(at(c.opened), picture);
    }
    const std::string base = c.base;
    const QString savedBase = c.opened ? at(c.base) : QStringLiteral("NoName");

    enum class Command { Save, SaveAs };
    struct Step {
        Command command;
        const char* saveAsName;
    };
    const Step steps[] = {{Command::SaveAs, "copy one"}, {Command::Save, nullptr},
                          {Command::Save, nullptr},      {Command::Save, nullptr},
                          {Command::SaveAs, "copy two"}, {Command::Save, nullptr}};
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("step " + std::to_string(++n));
        // Each step saves a picture of its own, so a file left from an
        // earlier step shows.
        paintDot(n, 20, raster::Orange);
        picture.set(n, 20, Dot::Orange);
        const std::string name = step.command == Command::Save ? base : step.saveAsName;
        if (step.command == Command::Save)
            save();
        else
            saveAs(at(step.saveAsName));
        expected[name + ".dat"] = datBytes(picture);
        expected[name + ".txt"] = signfile::hexTable(picture);
        EXPECT_EQ(treeOf(dir.path()), expected);
        EXPECT_EQ(form->Edit1->Text(), shown);
        if (step.command == Command::Save) {
            EXPECT_EQ(form->FileName, savedBase);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, SaveAgain, testing::ValuesIn(saveAgainCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Round trips -------------------------------------------------------------

class FileRoundTrip : public FileCommands, public testing::WithParamInterface<ShapeCase> {};

TEST_P(FileRoundTrip, PaintedPictureSavesAndOpensAsItself) {
    choose(form.get()->*GetParam().command);
    const Picture expected = randomPicture(GetParam().dotType == raster::Square ? 41 : 42);
    DotPicture painting{};
    for (int r = 0; r < raster::Rows; ++r)
        for (int c = 0; c < raster::Columns; ++c)
            painting[r][c] = colourIndexOf(expected.at(c, r));
    paintPicture(painting);
    ASSERT_EQ(dots(), painting) << "painting the picture went wrong";

    saveAs(at("painted"));
    expectFilesHold(at("painted"), expected);
    expectShows(expected); // the preview shows what was saved

    choose(form->N2);
    ASSERT_EQ(dot(0, 0), raster::Off);
    openFile(at("painted.dat"));
    expectShows(expected);
    EXPECT_EQ(form->DotType, GetParam().dotType);
}

INSTANTIATE_TEST_SUITE_P(, FileRoundTrip, testing::ValuesIn(shapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileCommands, MarkersSaveAsOffAndShowInThePreviewInTheirColour) {
    paintDot(5, 5, raster::Green);
    paintDot(6, 5, raster::Red);
    paintDot(20, 10, raster::Orange);
    choose(form->Move1);
    clickDot(5, 5);   // start marker
    clickDot(20, 10); // end marker
    ASSERT_EQ(raster::ReadDot(raster(), 5, 5), raster::DotColors[raster::StartMarker]);

    saveAs(at("marked"));
    expectFilesHold(at("marked"), singleDot(6, 5, Dot::Red));
    EXPECT_EQ(previewDot(5, 5), raster::DotColors[raster::StartMarker]);
    EXPECT_EQ(previewDot(20, 10), raster::DotColors[raster::EndMarker]);
    EXPECT_EQ(previewDot(6, 5), raster::DotColors[raster::Red]);
    EXPECT_EQ(previewDot(7, 5), clBlack);
}

// The preview used to live only on the window's surface and was lost when
// the window system asked for it again.
TEST_F(FileCommands, PreviewKeepsItsPixelsWhenTheWindowIsRepainted) {
    const Picture picture = randomPicture(51);
    openPicture(at("sign.dat"), picture);
    form->hide();
    QApplication::processEvents();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->PaintBox1->repaint();
    QApplication::processEvents();

    expectShows(picture);
    const QImage shown = form->PaintBox1->grab().toImage();
    int wrong = 0;
    for (int r = 0; r < raster::Rows; ++r)
        for (int c = 0; c < raster::Columns; ++c) {
            const TColor want = colourOf(picture.at(c, r));
            const QColor got = shown.pixelColor(16 + c, 16 + r);
            wrong +=
                got != QColor(static_cast<int>(GetRValue(want)), static_cast<int>(GetGValue(want)),
                              static_cast<int>(GetBValue(want)));
        }
    EXPECT_EQ(wrong, 0) << "pixels of the preview on screen differ from the picture";
}

// ---- Cancel ------------------------------------------------------------------

TEST_F(FileCommands, OpenCancelledAtFirstChangesNothing) {
    const Screen before = screen();
    const auto dialog = cancelFileDialog(QStringLiteral("OpenDialog1"));
    const auto error = closeErrorBox();
    choose(form->open1);
    EXPECT_TRUE(dialog->seen);
    EXPECT_FALSE(error->seen) << error->text.toStdString();
    error->stop();
    expectSameScreen(before);
    EXPECT_EQ(form->FileName, QStringLiteral("NoName"));
    EXPECT_EQ(form->Edit1->Text(), QStringLiteral("NoName"));
}

TEST_F(FileCommands, OpenCancelledAfterAnOpenRereadsNothing) {
    const QString path = at("sign.dat");
    openPicture(path, randomPicture(61));
    paintDot(0, 0, raster::Orange);
    writeBytes(path, datBytes(randomPicture(62))); // a re-read would show this
    const Screen before = screen();

    const auto dialog = cancelFileDialog(QStringLiteral("OpenDialog1"));
    choose(form->open1);
    EXPECT_TRUE(dialog->seen);
    expectSameScreen(before);
    EXPECT_EQ(form->FileName, path);
    EXPECT_EQ(form->Edit1->Text(), path);
}

TEST_F(FileCommands, SaveAsCancelledWritesNothing) {
    const CurrentFolder here(dir.path());
    openPicture(at("sign.dat"), randomPicture(71));
    saveAs(at("copy"));
    paintDot(9, 9, raster::Red); // a write now would differ from what is on disk
    const auto tree = treeOf(dir.path());

    const auto dialog = cancelFileDialog(QStringLiteral("SaveDialog1"));
    choose(form->save1);
    EXPECT_TRUE(dialog->seen);
    EXPECT_EQ(treeOf(dir.path()), tree);
}

// ---- Open faults -------------------------------------------------------------

struct OpenFault {
    const char* name;
    // Makes the file and answers its path.
    std::function<QString(const QString& folder)> make;
    // Runs as the dialog closes, between the choice and the read.
    std::function<void(const QString& path)> onAccepted;
    bool needsPermissionChecks;
    // What the error box must say besides the path.
    std::string says;
    friend void PrintTo(const OpenFault& c, std::ostream* os) { *os << c.name; }
};

const OpenFault openFaults[] = {
    {"FileRemovedAfterTheChoice",
     [](const QString& folder) {
         const QString p = folder + "/gone.dat";
         writeBytes(p, std::string(1024, '\0'));
         return p;
     },
     [](const QString& p) { QFile::remove(p); }, false, reason(ENOENT)},
    {"Folder",
     [](const QString& folder) {
         const QString p = folder + "/folder.dat";
         writeBytes(p, std::string(1024, '\0'));
         return p;
     },
     // The open dialog steps into a folder instead of choosing it, so the
     // folder takes the chosen file's place.
     [](const QString& p) {
         QFile::remove(p);
         QDir().mkdir(p);
     },
     false, "it is a folder"},
    {"Unreadable",
     [](const QString& folder) {
         const QString p = folder + "/locked.dat";
         writeBytes(p, std::string(1024, '\0'));
         ::chmod(p.toStdString().c_str(), 0);
         return p;
     },
     {},
     true,
     "you have no permission to read it"},
    {"ReadError",
     // Reading a process's own memory at address 0 fails with an I/O error.
     [](const QString&) {
         return QStringLiteral("/proc/%1/mem").arg(QCoreApplication::applicationPid());
     },
     {},
     false,
     reason(EIO)},
    {"Empty",
     [](const QString& folder) {
         const QString p = folder + "/empty.dat";
         writeBytes(p, "");
         return p;
     },
     {},
     false,
     " 0 bytes"},
    {"Short1000Bytes",
     [](const QString& folder) {
         const QString p = folder + "/short.dat";
         writeBytes(p, std::string(1000, '\0'));
         return p;
     },
     {},
     false,
     " 1000 bytes"},
    {"Short1023Bytes",
     [](const QString& folder) {
         const QString p = folder + "/short.dat";
         writeBytes(p, std::string(1023, '\0'));
         return p;
     },
     {},
     false,
     " 1023 bytes"},
    // A device would give 1024 zeros and open as an empty picture.
    {"Device",
     [](const QString& folder) {
         const QString p = folder + "/zero.dat";
         return makeDevice(p) ? p : QString();
     },
     {},
     false,
     "it is a device"},
    {"DeviceInPlaceOfTheChosenFile",
     [](const QString& folder) {
         const QString p = folder + "/swapped.dat";
         writeBytes(p, std::string(1024, '\0'));
         return p;
     },
     [](const QString& p) {
         QFile::remove(p);
         makeDevice(p);
     },
     false, "it is a device"},
};

class FileOpenFault : public FileCommands, public testing::WithParamInterface<OpenFault> {};

TEST_P(FileOpenFault, ShowsWhyAndChangesNothing) {
    const OpenFault& c = GetParam();
    openPicture(at("before.dat"), scatteredPicture());
    choose(form->N4);
    const QString path = c.make(dir.path());
    if (path.isEmpty() || (std::string(c.name).starts_with("Device") && !canMakeDevices()))
        GTEST_SKIP() << NoDeviceNodes;
    const Screen before = screen();

    std::optional<PermissionChecks> checks;
    if (c.needsPermissionChecks) {
        checks.emplace();
        if (!readRefused(path)) {
            GTEST_SKIP() << NoPermissionChecks;
        }
    }
    const QString text =
        failingCommand(form->open1, QStringLiteral("OpenDialog1"), path,
                       c.onAccepted ? [&] { c.onAccepted(path); } : std::function<void()>{});
    checks.reset();
    EXPECT_TRUE(text.contains(path)) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString(c.says), Qt::CaseInsensitive))
        << text.toStdString() << "\nshould say " << c.says;
    expectSameScreen(before);
}

INSTANTIATE_TEST_SUITE_P(, FileOpenFault, testing::ValuesIn(openFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// Opens `fifo` for writing if the test is still running after a while:
// a window blocked in open() on the FIFO's other end is then released and
// the test fails instead of hanging.
class FifoWatchdog {
public:
    explicit FifoWatchdog(const QString& fifo)
        : thread_([this, path = fifo.toStdString()] {
              std::unique_lock lock(mutex_);
              if (done_.wait_for(lock, std::chrono::seconds(20), [this] { return finished_; }))
                  return;
              released_ = true;
              const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
              if (fd >= 0)
                  ::close(fd);
          }) {}
    ~FifoWatchdog() { stop(); }
    // True when the window had to be released.
    bool stop() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        if (thread_.joinable())
            thread_.join();
        return released_;
    }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::atomic<bool> released_ = false;
    std::thread thread_;
};

TEST_F(FileCommands, OpenOfAFifoIsRefusedWithoutBlocking) {
    openPicture(at("before.dat"), scatteredPicture());
    const QString path = at("pipe.dat");
    ASSERT_TRUE(makeFifo(path)) << std::strerror(errno);
    const Screen before = screen();
    FifoWatchdog watchdog(path);
    const QString text = failingCommand(form->open1, QStringLiteral("OpenDialog1"), path);
    EXPECT_FALSE(watchdog.stop()) << "Open blocked on the FIFO until something wrote to it";
    EXPECT_TRUE(text.contains(path)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("it is a FIFO"))) << text.toStdString();
    expectSameScreen(before);
}

// ---- Save faults -------------------------------------------------------------

struct SaveFault {
    const char* name;
    // Lays out the folder and answers the base name to save as.
    std::function<QString(const QString& folder)> make;
    // The folder whose mode refuses the save, relative to the temporary one.
    const char* readOnlyFolder;
    const char* failingSuffix;
    std::string says;
    friend void PrintTo(const SaveFault& c, std::ostream* os) { *os << c.name; }
};

const SaveFault saveFaults[] = {
    {"FolderDoesNotExist", [](const QString& folder) { return folder + "/missing/route"; }, nullptr,
     ".txt", reason(ENOENT)},
    {"ThroughARegularFile",
     [](const QString& folder) {
         writeBytes(folder + "/a", "a file, not a folder");
         return folder + "/a/route";
     },
     nullptr, ".txt", reason(ENOTDIR)},
    {"ReadOnlyFolder",
     [](const QString& folder) {
         QDir().mkdir(folder + "/ro");
         writeBytes(folder + "/ro/route.txt", "old table");
         writeBytes(folder + "/ro/route.dat", std::string(1024, '\x55'));
         return folder + "/ro/route";
     },
     "ro", ".txt", reason(EACCES)},
    // The table is written completely before the data file fails, and must
    // not replace the old table.
    {"DataFileNameIsAFolder",
     [](const QString& folder) {
         writeBytes(folder + "/route.txt", "old table");
         QDir().mkdir(folder + "/route.dat");
         return folder + "/route";
     },
     nullptr, ".dat", "it is a folder"},
    // Renaming over either would turn it into a plain file.
    {"TableNameIsAFifo",
     [](const QString& folder) {
         makeFifo(folder + "/route.txt");
         writeBytes(folder + "/route.dat", std::string(1024, '\x55'));
         return folder + "/route";
     },
     nullptr, ".txt", "it is a FIFO"},
    {"DataFileNameIsADevice",
     [](const QString& folder) {
         writeBytes(folder + "/route.txt", "old table");
         return makeDevice(folder + "/route.dat") ? folder + "/route" : QString();
     },
     nullptr, ".dat", "it is a device"},
};

class FileSaveFault : public FileCommands, public testing::WithParamInterface<SaveFault> {};

TEST_P(FileSaveFault, ShowsWhyAndKeepsBothFiles) {
    const SaveFault& c = GetParam();
    const QString base = c.make(dir.path());
    if (base.isEmpty())
        GTEST_SKIP() << NoDeviceNodes;
    paintDot(3, 3, raster::Orange);
    const auto tree = treeOf(dir.path());
    const TColor previewBefore = previewDot(3, 3);

    std::optional<ModeChange> mode;
    std::optional<PermissionChecks> checks;
    if (c.readOnlyFolder) {
        mode.emplace(at(c.readOnlyFolder), 0555);
        checks.emplace();
        if (!createRefused(at(c.readOnlyFolder))) {
            GTEST_SKIP() << NoPermissionChecks;
        }
    }
    const QString text = failingCommand(form->save1, QStringLiteral("SaveDialog1"), base);
    checks.reset();
    mode.reset();
    EXPECT_TRUE(text.contains(base + c.failingSuffix)) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString(c.says), Qt::CaseInsensitive))
        << text.toStdString() << "\nshould say " << c.says;
    EXPECT_EQ(treeOf(dir.path()), tree) << "files changed or temporaries left behind";
    // The preview shows the picture last saved, and this one was not.
    EXPECT_EQ(previewDot(3, 3), previewBefore);
    EXPECT_NE(previewDot(3, 3), raster::DotColors[raster::Orange]);
}

INSTANTIATE_TEST_SUITE_P(, FileSaveFault, testing::ValuesIn(saveFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Saving over a read-only file --------------------------------------------

struct ReadOnlySave {
    const char* name;
    // The file of the pair that is read-only.
    const char* suffix;
    QMessageBox::StandardButton answer;
    friend void PrintTo(const ReadOnlySave& c, std::ostream* os) { *os << c.name; }
};

const ReadOnlySave readOnlySaves[] = {
    {"DataFileReplacedWhenTheUserAgrees", ".dat", QMessageBox::Yes},
    {"DataFileKeptWhenTheUserDeclines", ".dat", QMessageBox::No},
    {"TableReplacedWhenTheUserAgrees", ".txt", QMessageBox::Yes},
    {"TableKeptWhenTheUserDeclines", ".txt", QMessageBox::No},
};

class FileSaveReadOnly : public FileCommands, public testing::WithParamInterface<ReadOnlySave> {};

TEST_P(FileSaveReadOnly, AsksAndDoesWhatTheUserSaid) {
    const ReadOnlySave& c = GetParam();
    const QString base = at("route");
    const Picture old = singleDot(1, 1, Dot::Green);
    writeBytes(base + ".dat", datBytes(old));
    writeBytes(base + ".txt", signfile::hexTable(old));
    const QString readOnly = base + c.suffix;
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    paintDot(3, 3, raster::Orange);
    const auto tree = treeOf(dir.path());
    const TColor previewBefore = previewDot(3, 3);

    const auto files = acceptFileDialog(QStringLiteral("SaveDialog1"), base);
    const auto question = answerQuestionBox(c.answer);
    const auto error = closeErrorBox();
    choose(form->save1);
    files->stop();
    question->stop();
    error->stop();

    EXPECT_TRUE(files->accepted);
    ASSERT_TRUE(question->seen) << "the read-only file was not asked about";
    EXPECT_EQ(question->text, "\"" + readOnly + "\" is read-only. Replace it anyway?");
    EXPECT_FALSE(error->seen) << error->text.toStdString();
    if (c.answer == QMessageBox::Yes) {
        expectFilesHold(base, singleDot(3, 3, Dot::Orange));
        EXPECT_EQ(previewDot(3, 3), raster::DotColors[raster::Orange]);
    } else {
        EXPECT_EQ(treeOf(dir.path()), tree) << "files changed or temporaries left behind";
        EXPECT_EQ(previewDot(3, 3), previewBefore) << "an unsaved picture is shown as saved";
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(readOnly).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u) << "the read-only file lost its mode";
}

INSTANTIATE_TEST_SUITE_P(, FileSaveReadOnly, testing::ValuesIn(readOnlySaves),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Names that are bytes ----------------------------------------------------

// A name with the byte 0xFF, which is no UTF-8, and its twin: the same name
// with U+FFFD (EF BF BD), which is how the first one reads as text.
const std::string NotUtf8 = "\xff";
const std::string ReadsAs = "\xef\xbf\xbd";

// Files and folders named by their bytes, under `folder`.
void plant(const QString& folder, const std::string& name, const std::string& bytes) {
    const std::string path = folder.toStdString() + "/" + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}
void plantFolder(const QString& folder, const std::string& name) {
    ASSERT_EQ(::mkdir((folder.toStdString() + "/" + name).c_str(), 0755), 0)
        << std::strerror(errno);
}

struct ByteNameCase {
    const char* name;
    std::function<void(const QString& folder)> make;
    TMenuItem* TForm1::*command;
    std::string chosen;  // the text chosen in the dialog, relative to the folder
    std::string unclear; // the part of it the error box names
    friend void PrintTo(const ByteNameCase& c, std::ostream* os) { *os << c.name; }
};

const ByteNameCase byteNameCases[] = {
    {"OpenTheTwinOfANameThatIsNoUtf8",
     [](const QString& folder) {
         plant(folder, "keep" + NotUtf8 + ".dat", datBytes(randomPicture(101)));
         plant(folder, "keep" + ReadsAs + ".dat", datBytes(randomPicture(102)));
     },
     &TForm1::open1, "keep" + ReadsAs + ".dat", "keep" + ReadsAs + ".dat"},
    {"OpenInTheTwinOfAFolderThatIsNoUtf8",
     [](const QString& folder) {
         plantFolder(folder, "signs" + NotUtf8);
         plantFolder(folder, "signs" + ReadsAs);
         plant(folder, "signs" + NotUtf8 + "/route.dat", datBytes(randomPicture(103)));
         plant(folder, "signs" + ReadsAs + "/route.dat", datBytes(randomPicture(104)));
     },
     &TForm1::open1, "signs" + ReadsAs + "/route.dat", "signs" + ReadsAs},
    {"SaveAsBesideANameThatIsNoUtf8",
     [](const QString& folder) {
         plant(folder, "keep" + NotUtf8 + ".dat", datBytes(randomPicture(105)));
         plant(folder, "keep" + ReadsAs + ".dat", datBytes(randomPicture(106)));
     },
     &TForm1::save1, "keep" + ReadsAs, "keep" + ReadsAs + ".dat"},
    // Nothing of the twin's name is in the folder yet: the save would
    // create keep\uFFFD.txt and keep\uFFFD.dat beside keep\xff.txt.
    {"SaveAsOfATableThatIsNoUtf8",
     [](const QString& folder) { plant(folder, "keep" + NotUtf8 + ".txt", "old table"); },
     &TForm1::save1, "keep" + ReadsAs, "keep" + ReadsAs + ".txt"},
    {"SaveAsIntoTheTwinOfAFolderThatIsNoUtf8",
     [](const QString& folder) {
         plantFolder(folder, "signs" + NotUtf8);
         plantFolder(folder, "signs" + ReadsAs);
     },
     &TForm1::save1, "signs" + ReadsAs + "/route", "signs" + ReadsAs},
};

class ByteNames : public FileCommands, public testing::WithParamInterface<ByteNameCase> {};

// The dialogs give names as text, and a name that is no UTF-8 reads as its
// twin with U+FFFD: the command must not read or write the twin in its place.
TEST_P(ByteNames, ANameThatCannotBeToldApartIsRefusedAndNothingIsTouched) {
    const ByteNameCase& c = GetParam();
    openPicture(at("before.dat"), scatteredPicture());
    c.make(dir.path());
    paintDot(8, 8, raster::Orange); // a write now would differ from every file
    const auto tree = treeOf(dir.path());
    const Screen before = screen();

    const bool open = c.command == &TForm1::open1;
    const QString text =
        failingCommand(form.get()->*c.command,
                       open ? QStringLiteral("OpenDialog1") : QStringLiteral("SaveDialog1"),
                       at(QString::fromStdString(c.chosen)));
    EXPECT_TRUE(text.contains(at(QString::fromStdString(c.unclear)))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("cannot be written in this system's encoding")))
        << text.toStdString();
    EXPECT_EQ(treeOf(dir.path()), tree) << "a file was written";
    expectSameScreen(before);
}

INSTANTIATE_TEST_SUITE_P(, ByteNames, testing::ValuesIn(byteNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// U+FFFD is a character like any other: a file named with it, and no twin
// beside it, opens and saves under its own name.
TEST_F(FileCommands, ANameWithTheReplacementCharacterItselfOpensAndSaves) {
    const std::string name = "keep" + ReadsAs;
    plant(dir.path(), name + ".dat", datBytes(randomPicture(111)));
    openFile(at(QString::fromStdString(name + ".dat")));
    expectShows(randomPicture(111));
    paintDot(0, 31, raster::Green);
    save();
    Picture expected = randomPicture(111);
    expected.set(0, 31, Dot::Green);
    EXPECT_EQ(treeOf(dir.path()),
              (std::map<std::string, std::string>{{name + ".dat", datBytes(expected)},
                                                  {name + ".txt", signfile::hexTable(expected)}}));
}

// A twin that appears after the Open is refused by Save just as well.
TEST_F(FileCommands, SaveIsRefusedWhenATableThatIsNoUtf8AppearsBesideTheOpenedFile) {
    const std::string name = "keep" + ReadsAs;
    plant(dir.path(), name + ".dat", datBytes(randomPicture(112)));
    openFile(at(QString::fromStdString(name + ".dat")));
    plant(dir.path(), "keep" + NotUtf8 + ".txt", "old table");
    paintDot(0, 31, raster::Green);
    const auto tree = treeOf(dir.path());

    const auto error = closeErrorBox();
    choose(form->save2);
    EXPECT_TRUE(error->seen) << "Save wrote beside a name it cannot tell apart";
    error->stop();
    EXPECT_TRUE(error->text.contains(at(QString::fromStdString(name + ".txt"))))
        << error->text.toStdString();
    EXPECT_EQ(treeOf(dir.path()), tree);
}

} // namespace
