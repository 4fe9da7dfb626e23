// What a replaced file keeps (its attributes, ACL, owner and setuid bits),
// and the targets refused before anything is written: a read-only file, a
// link someone else planted in a shared sticky folder, and two files of
// one write that are one file.
#include "fileio/FaultInjection.h"
#include "fileio/SafeFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// The user nobody: another user than the root these tests may run as.
constexpr uid_t Nobody = 65534;

// A fresh folder under `parent`, removed with what is in it.
class Folder {
public:
    explicit Folder(const std::string& parent = "/tmp") {
        std::string pattern = parent + "/replaced.XXXXXX";
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    void put(const std::string& name, const std::string& bytes, mode_t mode = 0644) const {
        const int fd = ::open(file(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0) << name;
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
        ASSERT_EQ(::chmod(file(name).c_str(), mode), 0);
    }

    // Every name in the folder, hidden ones too.
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            found.insert(entry.path().filename().string());
        return found;
    }

private:
    std::string path_;
};

std::string bytesOf(const std::string& path) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY);
    char buffer[256];
    for (ssize_t got; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(got));
    if (fd >= 0)
        ::close(fd);
    return fd < 0 ? "<missing>" : bytes;
}

struct stat statOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// Every extended attribute of `path` with its value.
std::map<std::string, std::string> attributesOf(const std::string& path) {
    std::map<std::string, std::string> found;
    char names[4096];
    const ssize_t size = ::listxattr(path.c_str(), names, sizeof names);
    for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
        char value[1024];
        const ssize_t got = ::getxattr(path.c_str(), names + at, value, sizeof value);
        found[names + at] = got < 0 ? "<unreadable>" : std::string(value, got);
    }
    return found;
}

// A POSIX ACL as the kernel keeps it in system.posix_acl_*: a version,
// then entries of tag, permissions and id, ordered by tag and id.
std::string aclBytes(std::initializer_list<std::array<std::uint32_t, 3>> entries) {
    std::string bytes;
    const auto add = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    add(2, 4);
    for (const auto& [tag, permissions, id] : entries) {
        add(tag, 2);
        add(permissions, 2);
        add(id, 4);
    }
    return bytes;
}
constexpr std::uint32_t UserObj = 0x01, User = 0x02, GroupObj = 0x04, Mask = 0x10, Other = 0x20;
constexpr std::uint32_t NoId = 0xffffffff;

// The owner may read and write, nobody too by a named entry, the group
// read: mode 0660, the group bits being the mask.
const std::string NamedUserAcl = aclBytes({{UserObj, 6, NoId},
                                           {User, 6, Nobody},
                                           {GroupObj, 4, NoId},
                                           {Mask, 6, NoId},
                                           {Other, 0, NoId}});

// How the file is written over: alone, in a batch, or in a pair whose
// second file fails, so the first comes back from a backup made as a copy.
enum class Way { WriteFile, Batch, PutBackFromCopy };

std::string nameOf(Way way) {
    switch (way) {
    case Way::WriteFile:
        return "WriteFile";
    case Way::Batch:
        return "Batch";
    case Way::PutBackFromCopy:
        break;
    }
    return "PutBackFromCopy";
}

void PrintTo(Way way, std::ostream* os) {
    *os << nameOf(way);
}

// Writes "new" over `path` the way `way` says; the bytes the file then
// holds.
std::string replace(Way way, const std::string& path, const Folder& folder) {
    switch (way) {
    case Way::WriteFile:
        EXPECT_TRUE(fileio::writeFile(path, "new").ok());
        return "new";
    case Way::Batch: {
        fileio::BatchWrite batch;
        EXPECT_TRUE(batch.add({path, "new"}).ok());
        EXPECT_TRUE(batch.commit().ok());
        return "new";
    }
    case Way::PutBackFromCopy:
        break;
    }
    const std::string other = folder.file("second");
    fileio::faults::refuseLinks(true);
    fileio::faults::failCommit(2, EIO);
    const fileio::Content files[] = {{path, "new"}, {other, "second"}};
    EXPECT_EQ(fileio::writeFiles(files).fault.path, other);
    fileio::faults::failCommit(0, 0);
    fileio::faults::refuseLinks(false);
    return bytesOf(path);
}

class Kept : public testing::TestWithParam<Way> {};

// Sets `value` as attribute `name`; false where this file system takes
// none of that namespace.
bool setAttribute(const std::string& path, const char* name, const std::string& value) {
    return ::setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

TEST_P(Kept, ExtendedAttributesAndAcl) {
    // The build folder's file system may take user attributes where /tmp
    // (a tmpfs on older kernels) does not.
    std::unique_ptr<Folder> folder;
    for (const std::string& parent :
         {std::string("/tmp"), std::filesystem::current_path().string()}) {
        folder = std::make_unique<Folder>(parent);
        folder->put("probe", "");
        if (setAttribute(folder->file("probe"), "user.probe", "1"))
            break;
        folder.reset();
    }
    if (!folder)
        GTEST_SKIP() << "neither /tmp nor the build folder takes user.* extended attributes";
    const std::string path = folder->file("route.dat");
    folder->put("route.dat", "old", 0640);
    ASSERT_TRUE(setAttribute(path, "user.comment", "route 12 via the depot"));
    ASSERT_TRUE(setAttribute(path, "user.empty", ""));
    const bool acl = setAttribute(path, "system.posix_acl_access", NamedUserAcl);
    const auto before = attributesOf(path);
    const mode_t mode = statOf(path).st_mode & 07777;
    ASSERT_EQ(before.count("user.comment"), 1u);

    const std::string now = replace(GetParam(), path, *folder);

    EXPECT_NE(now, "<missing>");
    EXPECT_EQ(attributesOf(path), before) << "an attribute was lost or changed";
    EXPECT_EQ(statOf(path).st_mode & 07777, mode);
    if (!acl)
        GTEST_SKIP() << "the file system takes no POSIX ACLs; the user attributes were kept";
}

TEST_P(Kept, OwnerGroupAndSetuidBitsWhenRootReplacesAnotherUsersFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file another user's ownership";
    Folder folder;
    const std::string path = folder.file("tool");
    folder.put("tool", "old");
    ASSERT_EQ(::chown(path.c_str(), Nobody, Nobody), 0);
    // chown cleared them; set after it as a user would.
    ASSERT_EQ(::chmod(path.c_str(), 06755), 0);

    replace(GetParam(), path, folder);

    const struct stat st = statOf(path);
    EXPECT_EQ(st.st_uid, Nobody);
    EXPECT_EQ(st.st_gid, Nobody);
    EXPECT_EQ(st.st_mode & 07777, 06755u) << "setuid or setgid lost";
}

// On every file system, with or without extended attributes: a backup
// made as a copy once came back as 0600, the mode of a fresh temporary.
TEST_P(Kept, TheMode) {
    Folder folder;
    const std::string path = folder.file("route.dat");
    for (const mode_t mode : {0640u, 0604u, 0755u}) {
        folder.put("route.dat", "old", mode);
        replace(GetParam(), path, folder);
        EXPECT_EQ(statOf(path).st_mode & 07777, mode) << std::oct << mode;
    }
}

// Root's temporary starts as root's; whichever of owner and group the old
// file had apart from that must come back.
TEST_P(Kept, OwnerAndGroupWhereOnlyOneOfThemDiffers) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file another user's ownership";
    struct Owners {
        uid_t owner;
        gid_t group;
    };
    for (const Owners was : {Owners{Nobody, 0}, Owners{0, Nobody}, Owners{Nobody, Nobody}}) {
        SCOPED_TRACE(testing::Message() << "owner " << was.owner << ", group " << was.group);
        Folder folder;
        const std::string path = folder.file("route.dat");
        folder.put("route.dat", "old");
        ASSERT_EQ(::chown(path.c_str(), was.owner, was.group), 0);

        replace(GetParam(), path, folder);

        const struct stat st = statOf(path);
        EXPECT_EQ(st.st_uid, was.owner);
        EXPECT_EQ(st.st_gid, was.group);
    }
}

INSTANTIATE_TEST_SUITE_P(, Kept, testing::Values(Way::WriteFile, Way::Batch, Way::PutBackFromCopy),
                         [](const auto& info) { return nameOf(info.param); });

// Runs `work` in a child process as nobody and answers its exit status, or
// -1 when the child could not become nobody.
int asNobody(const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
            ::_exit(255);
        ::_exit(work());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
}

// A new file has the mode every program gives one: 0666 less the umask.
TEST(ReplacedFile, ANewFileHasTheModeTheUmaskLeaves) {
    for (const mode_t umask : {0022u, 0002u, 0077u, 0u}) {
        SCOPED_TRACE(testing::Message() << "umask " << std::oct << umask);
        Folder folder;
        const mode_t was = ::umask(umask);
        const bool alone = fileio::writeFile(folder.file("alone.dat"), "new").ok();
        fileio::BatchWrite batch;
        const bool batched =
            batch.add({folder.file("batch.dat"), "new"}).ok() && batch.commit().ok();
        ::umask(was);
        ASSERT_TRUE(alone && batched);
        EXPECT_EQ(statOf(folder.file("alone.dat")).st_mode & 07777, 0666u & ~umask);
        EXPECT_EQ(statOf(folder.file("batch.dat")).st_mode & 07777, 0666u & ~umask);
    }
}

TEST(ReplacedFile, NoSetuidBitOnAFileWhoseOwnerCouldNotBeKept) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "the test needs root to act as two users";
    Folder folder;
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    const std::string path = folder.file("tool");
    folder.put("tool", "old", 04755);
    // nobody may not write root's file, only replace it: forced, the new
    // file is nobody's, and a setuid bit would make it run as nobody.
    const int status = asNobody([&] {
        return fileio::writeFile(path, "new", {fileio::ReadOnlyTargets::Replace}).ok() ? 0 : 1;
    });
    ASSERT_EQ(status, 0);
    const struct stat st = statOf(path);
    EXPECT_EQ(bytesOf(path), "new");
    EXPECT_EQ(st.st_uid, Nobody);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
}

TEST(ReplacedFile, AFolderDefaultAclGivesTheReplacedFileNone) {
    Folder folder;
    const std::string path = folder.file("route.dat");
    folder.put("route.dat", "old", 0644);
    const std::string folderDefault = aclBytes({{UserObj, 7, NoId},
                                                {User, 7, Nobody},
                                                {GroupObj, 5, NoId},
                                                {Mask, 7, NoId},
                                                {Other, 5, NoId}});
    if (!setAttribute(folder.path(), "system.posix_acl_default", folderDefault))
        GTEST_SKIP() << "the file system takes no POSIX ACLs";
    ASSERT_TRUE(fileio::writeFile(path, "new").ok());
    EXPECT_EQ(attributesOf(path).count("system.posix_acl_access"), 0u);
    EXPECT_EQ(statOf(path).st_mode & 07777, 0644u);
}

// ---- Read-only targets -------------------------------------------------------

struct ReadOnlyCase {
    const char* name;
    mode_t mode;
    fileio::ReadOnlyTargets option;
    bool refused;
    friend void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }
};

const ReadOnlyCase readOnlyCases[] = {
    {"ReadableByAllRefused", 0444, fileio::ReadOnlyTargets::Refuse, true},
    {"OwnerReadOnlyRefused", 0400, fileio::ReadOnlyTargets::Refuse, true},
    {"NoBitsAtAllRefused", 0000, fileio::ReadOnlyTargets::Refuse, true},
    {"ForcedKeepsItsMode", 0444, fileio::ReadOnlyTargets::Replace, false},
    {"WritableByTheOwner", 0644, fileio::ReadOnlyTargets::Refuse, false},
    {"WritableByTheGroupOnly", 0464, fileio::ReadOnlyTargets::Refuse, false},
};

class ReadOnlyTarget : public testing::TestWithParam<std::tuple<ReadOnlyCase, Way>> {};

// The read-only file is the second of the write: nothing of the first may
// be written either.
TEST_P(ReadOnlyTarget, IsRefusedBeforeAnythingIsWrittenUnlessForced) {
    const auto& [c, way] = GetParam();
    Folder folder;
    folder.put("a.txt", "old a");
    folder.put("a.dat", "old b", c.mode);
    const std::set<std::string> names = folder.names();
    const fileio::Content files[] = {{folder.file("a.txt"), "new a"},
                                     {folder.file("a.dat"), "new b"}};
    fileio::Outcome written;
    if (way == Way::Batch) {
        fileio::BatchWrite batch({c.option});
        for (const fileio::Content& file : files)
            if (written = batch.add(file); !written.ok())
                break;
        if (written.ok())
            written = batch.commit();
    } else {
        written = fileio::writeFiles(files, {c.option});
    }
    if (c.refused) {
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.fault.kind, fileio::FaultKind::ReadOnly);
        EXPECT_EQ(written.fault.path, folder.file("a.dat"));
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(c.mode));
        EXPECT_EQ(fileio::reasonText(written.fault),
                  std::string("it is read-only (mode ") + mode + ")");
        EXPECT_EQ(bytesOf(folder.file("a.txt")), "old a");
        EXPECT_EQ(bytesOf(folder.file("a.dat")), "old b");
    } else {
        ASSERT_TRUE(written.ok()) << fileio::reasonText(written.fault);
        EXPECT_EQ(bytesOf(folder.file("a.txt")), "new a");
        EXPECT_EQ(bytesOf(folder.file("a.dat")), "new b");
    }
    EXPECT_EQ(statOf(folder.file("a.dat")).st_mode & 07777, c.mode);
    EXPECT_EQ(folder.names(), names) << "a temporary or backup was left";
}

INSTANTIATE_TEST_SUITE_P(, ReadOnlyTarget,
                         testing::Combine(testing::ValuesIn(readOnlyCases),
                                          testing::Values(Way::WriteFile, Way::Batch)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    nameOf(std::get<1>(info.param));
                         });

// Anyone but root may be kept from writing a file by its owner bits alone.
TEST(ReadOnlyForUs, AnotherUsersFileIsReadOnlyForUsWhereTheFolderIsOurs) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "the test needs root to act as two users";
    Folder folder;
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    const std::string path = folder.file("route.dat");
    folder.put("route.dat", "old", 0644);
    const int refused = asNobody([&] {
        const fileio::Outcome written = fileio::writeFile(path, "new");
        return written.fault.kind == fileio::FaultKind::ReadOnly &&
                       fileio::reasonText(written.fault) == "it is read-only for you (mode 0644)"
                   ? 0
                   : 1;
    });
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(bytesOf(path), "old");
    const int forced = asNobody([&] {
        return fileio::writeFile(path, "new", {fileio::ReadOnlyTargets::Replace}).ok() ? 0 : 1;
    });
    EXPECT_EQ(forced, 0);
    EXPECT_EQ(bytesOf(path), "new");
}

// ---- Links planted in a shared folder ----------------------------------------

struct PlantedLink {
    const char* name;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t linkOwner;
    bool followed;
    friend void PrintTo(const PlantedLink& c, std::ostream* os) { *os << c.name; }
};

const PlantedLink plantedLinks[] = {
    {"AnotherUsersLinkInASharedStickyFolder", 01777, 0, Nobody, false},
    {"OurOwnLinkThere", 01777, 0, 0, true},
    {"TheFolderOwnersLinkThere", 01777, Nobody, Nobody, true},
    // Without the sticky bit anyone may replace the link anyway.
    {"AnotherUsersLinkInAFolderWithoutTheStickyBit", 0777, 0, Nobody, true},
    {"AnotherUsersLinkInAStickyFolderOnlyItsOwnerWrites", 01755, 0, Nobody, true},
};

class LinkInASharedFolder : public testing::TestWithParam<PlantedLink> {};

TEST_P(LinkInASharedFolder, IsFollowedOnlyWhenItsOwnerIsTheFoldersOrOurs) {
    const PlantedLink& c = GetParam();
    if (::geteuid() != 0)
        GTEST_SKIP() << "the test needs root to give the link another owner";
    Folder shared, elsewhere;
    ASSERT_EQ(::chown(shared.path().c_str(), c.folderOwner, 0), 0);
    ASSERT_EQ(::chmod(shared.path().c_str(), c.folderMode), 0);
    elsewhere.put("secret", "private", 0600);
    const std::string link = shared.file("out.dat");
    ASSERT_EQ(::symlink(elsewhere.file("secret").c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, 0), 0);

    const fileio::Outcome written = fileio::writeFile(link, "new");

    if (c.followed) {
        EXPECT_TRUE(written.ok()) << fileio::reasonText(written.fault);
        EXPECT_EQ(bytesOf(elsewhere.file("secret")), "new");
    } else {
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.fault.path, link);
        EXPECT_EQ(fileio::reasonText(written.fault),
                  "it is someone else's symbolic link in a shared sticky folder");
        EXPECT_EQ(bytesOf(elsewhere.file("secret")), "private");
    }
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
    EXPECT_EQ(elsewhere.names(), std::set<std::string>{"secret"});
}

// The same rule for every folder of a path: a pair (as the editor's Save
// writes it) and a batch into `shared/out/`, where `out` is the link, and
// through a link of our own elsewhere that leads to it.
TEST_P(LinkInASharedFolder, AsAFolderOfThePathFollowsTheSameRule) {
    const PlantedLink& c = GetParam();
    if (::geteuid() != 0)
        GTEST_SKIP() << "the test needs root to give the link another owner";
    Folder shared, elsewhere, ours;
    ASSERT_EQ(::chown(shared.path().c_str(), c.folderOwner, 0), 0);
    ASSERT_EQ(::chmod(shared.path().c_str(), c.folderMode), 0);
    const std::string link = shared.file("out");
    ASSERT_EQ(::symlink(elsewhere.path().c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, 0), 0);
    ASSERT_EQ(::symlink((shared.path() + "/./out").c_str(), ours.file("via").c_str()), 0);

    for (const std::string& folder : {link, ours.file("via")}) {
        const fileio::Content pair[] = {{folder + "/a.dat", "dat"}, {folder + "/a.txt", "txt"}};
        const fileio::Outcome saved = fileio::writeFiles(pair);
        fileio::BatchWrite batch;
        const fileio::Outcome added = batch.add({folder + "/b.dat", "b"});
        const fileio::Outcome committed = added.ok() ? batch.commit() : added;
        if (c.followed) {
            EXPECT_TRUE(saved.ok()) << fileio::reasonText(saved.fault);
            EXPECT_TRUE(committed.ok()) << fileio::reasonText(committed.fault);
            EXPECT_EQ(elsewhere.names(), (std::set<std::string>{"a.dat", "a.txt", "b.dat"}));
        } else {
            ASSERT_FALSE(saved.ok());
            EXPECT_EQ(fileio::reasonText(saved.fault),
                      folder.substr(0, folder.rfind('/')) == shared.path()
                          ? link + " on the way is someone else's symbolic link in a shared "
                                   "sticky folder"
                          : ours.file("via") +
                                " on the way is someone else's symbolic link in a shared sticky "
                                "folder");
            EXPECT_FALSE(committed.ok());
            EXPECT_TRUE(elsewhere.names().empty()) << "a file went through the planted link";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, LinkInASharedFolder, testing::ValuesIn(plantedLinks),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Two files of one write that are one file --------------------------------

struct SameFile {
    const char* name;
    // Lays out the folder; the two names the write is given.
    std::function<std::pair<std::string, std::string>(const Folder&)> make;
    friend void PrintTo(const SameFile& c, std::ostream* os) { *os << c.name; }
};

const SameFile sameFiles[] = {
    {"ALinkToTheOther",
     [](const Folder& f) {
         f.put("c.txt", "old table");
         EXPECT_EQ(::symlink("c.txt", f.file("c.dat").c_str()), 0);
         return std::pair(f.file("c.txt"), f.file("c.dat"));
     }},
    {"AHardLink",
     [](const Folder& f) {
         f.put("c.txt", "old table");
         EXPECT_EQ(::link(f.file("c.txt").c_str(), f.file("c.dat").c_str()), 0);
         return std::pair(f.file("c.txt"), f.file("c.dat"));
     }},
    {"TwoSpellingsOfANewFile",
     [](const Folder& f) {
         EXPECT_EQ(::mkdir(f.file("out").c_str(), 0755), 0);
         return std::pair(f.file("out/c.dat"), f.path() + "/out/../out/./c.dat");
     }},
    {"TwoSpellingsThroughALinkedFolder",
     [](const Folder& f) {
         EXPECT_EQ(::mkdir(f.file("out").c_str(), 0755), 0);
         EXPECT_EQ(::symlink("out", f.file("alias").c_str()), 0);
         f.put("out/c.dat", "old data");
         return std::pair(f.file("out/c.dat"), f.file("alias/c.dat"));
     }},
};

class OneFileTwice : public testing::TestWithParam<std::tuple<SameFile, Way>> {};

TEST_P(OneFileTwice, IsRefusedBeforeAnythingIsWritten) {
    const auto& [c, way] = GetParam();
    Folder folder;
    const auto [first, second] = c.make(folder);
    const auto tree = [&] {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
            files[entry.path().string()] = entry.is_symlink() ? "<link>" : bytesOf(entry.path());
        return files;
    };
    const auto before = tree();
    const fileio::Content files[] = {{folder.file("x.dat"), "x"}, {first, "1"}, {second, "2"}};
    fileio::Outcome written;
    if (way == Way::Batch) {
        fileio::BatchWrite batch;
        for (const fileio::Content& file : files)
            if (written = batch.add(file); !written.ok())
                break;
        EXPECT_FALSE(batch.commit().ok());
    } else {
        written = fileio::writeFiles(files);
    }
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.fault.path, second);
    EXPECT_EQ(fileio::reasonText(written.fault),
              "it is the same file as " + first + ", also written in this run");
    EXPECT_EQ(tree(), before) << "a file was written, or a temporary was left";
}

INSTANTIATE_TEST_SUITE_P(, OneFileTwice,
                         testing::Combine(testing::ValuesIn(sameFiles),
                                          testing::Values(Way::WriteFile, Way::Batch)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    nameOf(std::get<1>(info.param));
                         });

// Regression: two batches writing into one folder at once gave "it is the
// same file as row0.txt" for row9.txt. The other writer had replaced row0.txt
// after this batch looked at it, and the inode row0.txt had was then row9's.
// A file that is no longer where an earlier target was is no alias of it.
TEST(ReplacedFile, AnInodeThatMovedToAnotherNameSinceIsNoAlias) {
    Folder folder;
    folder.put("a.dat", "old a");
    fileio::BatchWrite batch;
    ASSERT_TRUE(batch.add({folder.file("a.dat"), "new a"}).ok());
    // Another writer's doing: a.dat is a new file, and the inode it had now
    // has the name b.dat.
    ASSERT_EQ(::rename(folder.file("a.dat").c_str(), folder.file("b.dat").c_str()), 0);
    folder.put("a.dat", "the other writer's a");
    const fileio::Outcome added = batch.add({folder.file("b.dat"), "new b"});
    EXPECT_TRUE(added.ok()) << fileio::reasonText(added.fault);
    EXPECT_TRUE(batch.commit().ok());
    EXPECT_EQ(bytesOf(folder.file("a.dat")), "new a");
    EXPECT_EQ(bytesOf(folder.file("b.dat")), "new b");
}

} // namespace

namespace {

// ---- A fault's reason with its arguments -------------------------------------

struct ReasonCase {
    const char* name;
    std::string reason;
    std::vector<std::string> arguments;
    std::string text;
    friend void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.name; }
};

const ReasonCase reasonCases[] = {
    {"OneArgument", "it is read-only (mode %1)", {"0444"}, "it is read-only (mode 0444)"},
    {"AFileNameHoldingAMarkStaysAsItIs", "%1 and %2", {"a%2.dat", "b.dat"}, "a%2.dat and b.dat"},
    {"APercentSignThatIsNoMark", "100% of %1", {"x"}, "100% of x"},
    {"AMarkWithoutItsArgument", "%1 and %2", {"a"}, "a and %2"},
    {"NoArguments", "No space left on device", {}, "No space left on device"},
};

class FaultReason : public testing::TestWithParam<ReasonCase> {};

TEST_P(FaultReason, HasItsArgumentsInPlace) {
    const ReasonCase& c = GetParam();
    fileio::Fault fault{"f", c.reason};
    fault.arguments.assign(c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(fileio::reasonText(fault), c.text);
}

INSTANTIATE_TEST_SUITE_P(, FaultReason, testing::ValuesIn(reasonCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
