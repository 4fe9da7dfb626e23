// The sizes a zip declares are what its limits are checked against before
// a byte is read, and what is read is counted as well, since a zip may
// declare sizes its members do not keep to. The zips here are written a
// byte at a time, so that a member can claim what it does not hold.
#include "transit/Destinations.h"

#include "FeedFixture.h"

#include <cstdint>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

using transit::FeedError;
using transit::FeedFault;
using transittest::FeedFixture;

constexpr std::uint32_t MiB = 1u << 20;

struct Member {
    std::string name;
    std::string text;
    // The size the zip says the member has once unpacked; its own size
    // when not given.
    std::optional<std::uint32_t> claimed;
    // The bytes stored: the text itself, or already deflated.
    std::string stored;
    bool deflated = false;
};

void put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// A zip of `members`: a local header and the bytes of each, the central
// directory, its end record.
std::string zipOf(const std::vector<Member>& members) {
    std::string zip;
    std::string directory;
    for (const Member& m : members) {
        const std::string& data = m.deflated ? m.stored : m.text;
        const auto crc = static_cast<std::uint32_t>(crc32(
            0, reinterpret_cast<const Bytef*>(m.text.data()), static_cast<uInt>(m.text.size())));
        const std::uint32_t claimed = m.claimed.value_or(static_cast<std::uint32_t>(m.text.size()));
        const auto offset = static_cast<std::uint32_t>(zip.size());
        // The fields the local header and the directory entry share, from
        // the version needed on.
        std::string common;
        put16(common, 20);
        put16(common, 0);
        put16(common, m.deflated ? 8 : 0);
        put32(common, 0); // time and date
        put32(common, crc);
        put32(common, static_cast<std::uint32_t>(data.size()));
        put32(common, claimed);
        put16(common, static_cast<unsigned>(m.name.size()));
        put16(common, 0);
        put32(zip, 0x04034B50);
        zip += common + m.name + data;
        put32(directory, 0x02014B50);
        put16(directory, 20);
        directory += common;
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory += m.name;
    }
    const auto directoryAt = static_cast<std::uint32_t>(zip.size());
    zip += directory;
    put32(zip, 0x06054B50);
    put32(zip, 0); // disks
    put16(zip, static_cast<unsigned>(members.size()));
    put16(zip, static_cast<unsigned>(members.size()));
    put32(zip, static_cast<std::uint32_t>(directory.size()));
    put32(zip, directoryAt);
    put16(zip, 0);
    return zip;
}

// The tables of a feed of one trip, stored as they are.
std::vector<Member> smallFeed() {
    const auto stored = [](const char* name, const char* text) {
        Member member;
        member.name = name;
        member.text = text;
        return member;
    };
    return {
        stored("routes.txt", "route_id,route_short_name\nR1,12\n"),
        stored("trips.txt", "route_id,trip_id,trip_headsign\nR1,T1,前橋駅行き\n"),
        stored("stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,S1,1\nT1,S2,2\n"),
        stored("stops.txt", "stop_id,stop_name\nS1,高崎駅\nS2,前橋駅\n"),
    };
}

std::string written(const FeedFixture& feed, const std::vector<Member>& members) {
    const std::string path = feed.path("feed.zip");
    const std::string bytes = zipOf(members);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    return path;
}

transit::Feed readFeed(const std::string& path) {
    return transit::readFeed(*transit::openFeed(path), transit::FeedOptions{});
}

TEST(ZipLimits, AZipOfTrueSizesIsRead) {
    FeedFixture feed;
    const transit::Feed read = readFeed(written(feed, smallFeed()));
    ASSERT_EQ(read.destinations.size(), 1u);
    EXPECT_EQ(read.destinations[0].headsign, "前橋駅行き");
}

struct ClaimCase {
    const char* name;
    // What each member of smallFeed() claims, in MiB, 0 for its own size;
    // a fifth, when given, is a file the feed does not need.
    std::vector<std::uint32_t> claimedMiB;
    // Added to stop_times.txt's claim, in bytes.
    std::uint32_t extraBytes;
    std::optional<FeedFault> fault;
    const char* file;
    std::int64_t limit;
};

const ClaimCase claimCases[] = {
    {"OneMemberJustPastTheFileLimit",
     {0, 0, 512, 0},
     1,
     FeedFault::TooLarge,
     "stop_times.txt",
     536870912},
    // Each below the file limit, more than the zip limit in all.
    {"MembersPastTheZipLimitInAll",
     {500, 500, 500, 500, 100},
     0,
     FeedFault::ZipTooLarge,
     "",
     2147483648},
    {"OneMemberPastTheZipLimitAlone", {0, 0, 4000, 0}, 0, FeedFault::ZipTooLarge, "", 2147483648},
};

class ZipClaims : public ::testing::TestWithParam<ClaimCase> {};

// Refused from the sizes claimed, before any member is unpacked.
TEST_P(ZipClaims, AreRefusedBeforeAByteIsRead) {
    const ClaimCase& c = GetParam();
    std::vector<Member> members = smallFeed();
    if (c.claimedMiB.size() > members.size()) {
        members.emplace_back();
        members.back().name = "notes.txt";
        members.back().text = "note\n";
    }
    for (std::size_t i = 0; i < members.size(); ++i)
        if (c.claimedMiB[i] > 0)
            members[i].claimed = c.claimedMiB[i] * MiB + (i == 2 ? c.extraBytes : 0);
    FeedFixture feed;
    const std::string path = written(feed, members);
    try {
        readFeed(path);
        ADD_FAILURE() << "read";
    } catch (const FeedError& error) {
        EXPECT_EQ(error.fault, *c.fault) << error.what();
        EXPECT_EQ(error.file, c.file);
        EXPECT_EQ(error.limit, c.limit);
    }
}

INSTANTIATE_TEST_SUITE_P(ZipLimits, ZipClaims, ::testing::ValuesIn(claimCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Four members that claim the whole file limit each claim the zip limit
// in all, which a zip may: it is opened.
TEST(ZipLimits, MembersAtTheZipLimitInAllAreOpened) {
    std::vector<Member> members = smallFeed();
    for (Member& member : members)
        member.claimed = 512 * MiB;
    FeedFixture feed;
    const std::string path = written(feed, members);
    EXPECT_NO_THROW(transit::openFeed(path));
}

// `head`, then `newlines` line feeds, as a raw deflate stream.
std::string deflatedLines(const std::string& head, std::size_t newlines) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 1, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out;
    std::string piece(1 << 16, '\0');
    const auto feed = [&](const char* bytes, std::size_t size, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
        stream.avail_in = static_cast<uInt>(size);
        do {
            stream.next_out = reinterpret_cast<Bytef*>(piece.data());
            stream.avail_out = static_cast<uInt>(piece.size());
            deflate(&stream, flush);
            out.append(piece.data(), piece.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    feed(head.data(), head.size(), Z_NO_FLUSH);
    const std::string lines(MiB, '\n');
    for (std::size_t left = newlines; left > 0;) {
        const std::size_t n = std::min<std::size_t>(left, lines.size());
        left -= n;
        feed(lines.data(), n, left == 0 ? Z_FINISH : Z_NO_FLUSH);
    }
    deflateEnd(&stream);
    return out;
}

// A member that claims a hundred bytes and unpacks to more than the file
// limit: libzip hands on whatever the stream holds and finds the fault
// only at its end, so the bytes are counted as they come and the member is
// refused at the limit, not read to its end.
TEST(ZipLimits, AMemberHoldingMoreThanItClaimsIsRefusedAtTheFileLimit) {
    std::vector<Member> members = smallFeed();
    Member& stopTimes = members[2];
    stopTimes.claimed = 100;
    stopTimes.deflated = true;
    stopTimes.stored =
        deflatedLines(stopTimes.text, static_cast<std::size_t>(transit::MaxFileBytes) + MiB);
    // Its checksum is of the table's first lines alone: the read has to
    // stop at the limit, long before a checksum is compared.
    FeedFixture feed;
    const std::string path = written(feed, members);
    try {
        readFeed(path);
        ADD_FAILURE() << "read";
    } catch (const FeedError& error) {
        EXPECT_EQ(error.fault, FeedFault::TooLarge) << error.what();
        EXPECT_EQ(error.file, "stop_times.txt");
        EXPECT_EQ(error.limit, 536870912);
    }
}

} // namespace
