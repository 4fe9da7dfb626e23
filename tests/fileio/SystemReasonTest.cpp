// The system's common errors are told in the project's own words, which
// the catalogues translate, instead of the C library's: "Is a directory"
// beside our "folder", "Permission denied" where the folder is on a
// read-only file system.
#include "fileio/SystemReason.h"
#include "fileio/SafeFile.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using fileio::Use;

struct ReasonCase {
    const char* name;
    int error;
    Use use;
    const char* reason;
};

const ReasonCase reasonCases[] = {
    {"Folder", EISDIR, Use::Write, "it is a folder"},
    {"NoPermissionToWrite", EACCES, Use::Write, "you have no permission to write there"},
    {"NoPermissionToRead", EACCES, Use::Read, "you have no permission to read it"},
    {"ReadOnlyFileSystem", EROFS, Use::Write, "the folder is on a read-only file system"},
    {"FullDisk", ENOSPC, Use::Write, "the disk is full"},
    {"Quota", EDQUOT, Use::Write, "your disk quota is used up"},
    {"Missing", ENOENT, Use::Read, "there is no such file or folder"},
    {"FileOnThePath", ENOTDIR, Use::Write, "a part of the path is not a folder"},
    {"Exists", EEXIST, Use::Write, "a file of that name exists already"},
    {"LinkLoop", ELOOP, Use::Read, "the path goes through too many symbolic links"},
    {"LongName", ENAMETOOLONG, Use::Write, "the name is too long"},
    {"TooManyOpen", EMFILE, Use::Read, "this program has too many files open"},
};

class SystemReasons : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(SystemReasons, AreInOurWords) {
    const ReasonCase& c = GetParam();
    EXPECT_EQ(fileio::systemReason(c.error, c.use), c.reason);
    // The message is fileio's, so that both programs translate it.
    const i18n::Text message = fileio::systemReasonMessage(c.error, c.use);
    EXPECT_EQ(message.context, "fileio");
    EXPECT_EQ(message.english(), c.reason);
}

INSTANTIATE_TEST_SUITE_P(fileio, SystemReasons, ::testing::ValuesIn(reasonCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SystemReasons, AnyOtherErrorKeepsTheLibrarysText) {
    for (const int error : {EIO, EFBIG, EPERM, EXDEV})
        EXPECT_EQ(fileio::systemReason(error), std::strerror(error)) << error;
}

// The words reach what a caller is told, reading and writing alike.
TEST(SystemReasons, ReachTheFaultsOfReadingAndWriting) {
    char folder[] = "/tmp/fileio_reasons-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string base = folder;
    const fileio::Reading missing = fileio::openForReading(base + "/missing.dat");
    EXPECT_LT(missing.fd, 0);
    EXPECT_EQ(missing.fault.reason, "there is no such file or folder");
    const fileio::Outcome written = fileio::writeFile(base + "/missing/route.dat", "x");
    EXPECT_FALSE(written.ok());
    EXPECT_EQ(written.fault.reason, "there is no such file or folder");
    ASSERT_EQ(::mkdir((base + "/route.dat").c_str(), 0755), 0);
    const fileio::Outcome ontoFolder = fileio::writeFile(base + "/route.dat", "x");
    EXPECT_EQ(ontoFolder.fault.reason, "it is a folder");
    ::rmdir((base + "/route.dat").c_str());
    ::rmdir(folder);
}

// A reason inside a reason (why an earlier file could not be put back)
// stays a message of its own, so that it is translated with the rest
// rather than shown in English inside a translated sentence.
TEST(SystemReasons, StayMessagesInsideAnotherReason) {
    fileio::Fault fault{
        "route.dat",
        "%1; the earlier %2 could not be put back (%3)",
        fileio::FaultKind::Other,
        {fileio::systemReasonMessage(ENOSPC), "route.txt", fileio::systemReasonMessage(EROFS)}};
    const i18n::Text message = fileio::reasonMessage(fault);
    ASSERT_EQ(message.arguments.size(), 3u);
    EXPECT_EQ(message.arguments[0].context, "fileio");
    EXPECT_EQ(message.arguments[0].source, "the disk is full");
    EXPECT_TRUE(message.arguments[1].isValue());
    EXPECT_EQ(message.arguments[2].source, "the folder is on a read-only file system");
    EXPECT_EQ(fileio::reasonText(fault),
              "the disk is full; the earlier route.txt could not be put back (the folder is on a "
              "read-only file system)");
}

} // namespace
