// The firmware's bundle reader against bundles the writer makes: what it
// finds and plays, and every kind of damage refused without a read outside
// the bundle (the asan preset runs these too).

#include "bundle/BundleWriter.h"
#include "dsbundle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using bundle::DotBytes;

// The byte and bit of a dot in a dot data file, written out here again
// so that the reader is checked against the file's layout, not itself.
void light(DotBytes& bytes, int column, int row, unsigned dot) {
    const std::size_t at = 512 * (row / 16) + 4 * column + 2 * ((row % 16) / 8);
    const auto bit = static_cast<std::uint8_t>(0x80 >> (row % 8));
    bytes[at] = static_cast<std::uint8_t>((bytes[at] & ~bit) | ((dot & 1) ? bit : 0));
    bytes[at + 1] = static_cast<std::uint8_t>((bytes[at + 1] & ~bit) | ((dot & 2) ? bit : 0));
}

unsigned dotAt(const DotBytes& bytes, int column, int row) {
    return dsb_dot(bytes.data(), column, row);
}

DotBytes randomBytes(std::uint32_t seed) {
    std::mt19937 engine(seed);
    DotBytes bytes{};
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(engine());
    return bytes;
}

// A picture like a sign's text: a few repeated column patterns.
DotBytes textLike() {
    DotBytes bytes{};
    for (int column = 3; column < 120; ++column)
        for (int row = 2; row < 14; ++row)
            if ((column * 7 + row * 3) % 5 < 2)
                light(bytes, column, row, 1 + (column / 40) % 3);
    return bytes;
}

struct Opened {
    std::vector<std::uint8_t> bytes;
    dsb_bundle bundle{};
    int status = DSB_ERR_ARGUMENT;
};

Opened open(std::vector<std::uint8_t> bytes) {
    Opened opened{std::move(bytes)};
    opened.status = dsb_open(&opened.bundle, opened.bytes.data(), opened.bytes.size());
    return opened;
}

std::vector<std::uint8_t> bundleOf(const std::vector<bundle::Destination>& destinations) {
    bundle::BundleBuilder builder;
    for (const bundle::Destination& destination : destinations)
        builder.add(destination);
    return builder.finish();
}

bundle::Page stillPage(const DotBytes& picture, std::uint32_t ms) {
    bundle::Page page;
    page.still = picture;
    page.durationMs = ms;
    return page;
}

// A scroll of `frames` frames through a box, its tape column c lit in
// the colour 1 + c % 3 on the box's rows where (c + row) % 4 == 0, so that
// every frame differs from the next.
bundle::Box tapeBox(int x, int y, int width, int height, const bundle::Scroll& scroll) {
    bundle::Box box{x, y, width, height, {}};
    const int tape = width + static_cast<int>(scroll.frames - 1) * scroll.step;
    box.pieces.resize(static_cast<std::size_t>((tape + 127) / 128));
    for (int c = 0; c < tape; ++c)
        for (int r = 0; r < height; ++r)
            if ((c + r) % 4 == 0)
                light(box.pieces[static_cast<std::size_t>(c / 128)], c % 128, y + r,
                      1 + static_cast<unsigned>(c % 3));
    return box;
}

// The dot at box column bx, row r of frame k, by the strip rule: tape
// column k x step + bx.
unsigned tapeDot(int c, int r) {
    return (c + r) % 4 == 0 ? 1 + static_cast<unsigned>(c % 3) : 0;
}

TEST(Crc32, IsTheStandardCheckValue) {
    const char* text = "123456789";
    EXPECT_EQ(dsb_crc32(0, reinterpret_cast<const std::uint8_t*>(text), 9), 0xCBF43926u);
    // Going on from a part gives the whole.
    const std::uint32_t part = dsb_crc32(0, reinterpret_cast<const std::uint8_t*>(text), 4);
    EXPECT_EQ(dsb_crc32(part, reinterpret_cast<const std::uint8_t*>(text) + 4, 5), 0xCBF43926u);
}

struct PictureCase {
    const char* name;
    std::function<DotBytes()> make;
    std::size_t atMost; // compressed bytes
};

class PictureRoundTrip : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureRoundTrip, ThePlayedStillIsThePicture) {
    const DotBytes picture = GetParam().make();
    bundle::BundleBuilder builder;
    builder.add({7, "x", {}, {stillPage(picture, 1500)}});
    Opened opened = open(builder.finish());
    EXPECT_LE(builder.summary().pictureBytes, static_cast<std::int64_t>(GetParam().atMost));
    ASSERT_EQ(opened.status, DSB_OK);
    ASSERT_EQ(dsb_verify(&opened.bundle), DSB_OK);
    dsb_destination destination{};
    ASSERT_EQ(dsb_find(&opened.bundle, 7, &destination), DSB_OK);
    DotBytes frame{};
    frame.fill(0xA5);
    std::uint32_t ms = 0;
    ASSERT_EQ(dsb_page_frame(&opened.bundle, &destination, 0, 0, frame.data(), nullptr, &ms),
              DSB_OK);
    EXPECT_EQ(frame, picture);
    EXPECT_EQ(ms, 1500u);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureRoundTrip,
    ::testing::Values(PictureCase{"Blank", [] { return DotBytes{}; }, 40},
                      PictureCase{"AllOrange",
                                  [] {
                                      DotBytes b;
                                      b.fill(0xFF);
                                      return b;
                                  },
                                  40},
                      // Noise has nothing to copy: stored as it is, never larger.
                      PictureCase{"Noise", [] { return randomBytes(1); }, 1024},
                      PictureCase{"TextLike", textLike, 700},
                      // The same band twice: a copy from 512 bytes back.
                      PictureCase{"BandRepeated",
                                  [] {
                                      DotBytes b = randomBytes(2);
                                      std::copy(b.begin(), b.begin() + 512, b.begin() + 512);
                                      return b;
                                  },
                                  600},
                      PictureCase{"LastDotOnly",
                                  [] {
                                      DotBytes b{};
                                      light(b, 127, 31, 3);
                                      return b;
                                  },
                                  40}),
    [](const auto& info) { return std::string(info.param.name); });

class Bundle : public ::testing::Test {
protected:
    void SetUp() override {
        scroll.speed = 40;
        scroll.step = 3;
        scroll.holdMs = 1000;
        scroll.frames = 90; // a tape of 100 + 89 x 3 = 367 columns: three pieces
        bundle::Page scrolling;
        scrolling.still = textLike();
        scrolling.scroll = scroll;
        scrolling.boxes = {tapeBox(20, 4, 100, 10, scroll), tapeBox(0, 20, 128, 12, scroll)};
        scrolling.durationMs = 1000 + 90 * 3 * 1000 / 40;
        // Given out of order of code, a picture twice.
        destinations = {{30,
                         "thirty",
                         {{"headsign", "三十（経由）"}, {"en", "Thirty"}},
                         {stillPage(textLike(), 3000), scrolling}},
                        {4, "four", {}, {stillPage(randomBytes(4), 2000)}},
                        {999,
                         "last",
                         {{"headsign", "最後"}},
                         {stillPage(textLike(), 2500), stillPage({}, 100)}}};
        opened = open(bundleOf(destinations));
        ASSERT_EQ(opened.status, DSB_OK);
    }

    bundle::Scroll scroll;
    std::vector<bundle::Destination> destinations;
    Opened opened;
};

TEST_F(Bundle, TheIndexIsInOrderOfCodeAndFindsEachCode) {
    ASSERT_EQ(dsb_destination_count(&opened.bundle), 3u);
    const std::uint32_t codes[] = {4, 30, 999};
    for (std::uint32_t i = 0; i < 3; ++i) {
        dsb_destination destination{};
        ASSERT_EQ(dsb_destination_at(&opened.bundle, i, &destination), DSB_OK);
        EXPECT_EQ(destination.code, codes[i]);
        dsb_destination found{};
        ASSERT_EQ(dsb_find(&opened.bundle, codes[i], &found), DSB_OK);
        EXPECT_EQ(found.index, i);
    }
    for (const std::uint32_t missing : {0u, 3u, 5u, 500u, 1000u, 0xFFFFFFFFu}) {
        dsb_destination none{};
        EXPECT_EQ(dsb_find(&opened.bundle, missing, &none), DSB_ERR_NOT_FOUND) << missing;
    }
    dsb_destination past{};
    EXPECT_EQ(dsb_destination_at(&opened.bundle, 3, &past), DSB_ERR_ARGUMENT);
}

TEST_F(Bundle, NamesAndTextsAreTheUtf8Given) {
    dsb_destination destination{};
    ASSERT_EQ(dsb_find(&opened.bundle, 30, &destination), DSB_OK);
    EXPECT_EQ(std::string(destination.name.text, destination.name.length), "thirty");
    ASSERT_EQ(destination.text_count, 2u);
    dsb_string key{}, value{};
    ASSERT_EQ(dsb_text(&opened.bundle, &destination, 0, &key, &value), DSB_OK);
    EXPECT_EQ(std::string(key.text, key.length), "headsign");
    EXPECT_EQ(std::string(value.text, value.length), "三十（経由）");
    ASSERT_EQ(dsb_text(&opened.bundle, &destination, 1, &key, &value), DSB_OK);
    EXPECT_EQ(std::string(value.text, value.length), "Thirty");
    EXPECT_EQ(dsb_text(&opened.bundle, &destination, 2, &key, &value), DSB_ERR_ARGUMENT);
}

TEST_F(Bundle, AScrollPlaysTheTapeThroughEachBoxOverTheStill) {
    dsb_destination destination{};
    ASSERT_EQ(dsb_find(&opened.bundle, 30, &destination), DSB_OK);
    dsb_page page{};
    ASSERT_EQ(dsb_page_at(&opened.bundle, &destination, 1, &page), DSB_OK);
    EXPECT_EQ(page.frames, 90u);
    const DotBytes still = textLike();
    DotBytes frame{}, work{};
    std::uint32_t total = 0;
    for (std::uint32_t k = 0; k < 90; ++k) {
        std::uint32_t ms = 0;
        ASSERT_EQ(
            dsb_page_frame(&opened.bundle, &destination, 1, k, frame.data(), work.data(), &ms),
            DSB_OK);
        // Frame k ends (k + 1) x 3 x 1000 / 40 ms in, cut to a whole ms.
        const std::uint32_t end = (k + 1) * 3 * 1000 / 40;
        const std::uint32_t before = k == 0 ? 0 : k * 3 * 1000 / 40;
        EXPECT_EQ(ms, end - before + (k == 0 ? 1000 : 0)) << k;
        total += ms;
        for (int row = 0; row < 32; ++row)
            for (int column = 0; column < 128; ++column) {
                unsigned expected = dotAt(still, column, row);
                if (column >= 20 && column < 120 && row >= 4 && row < 14)
                    expected = tapeDot(static_cast<int>(k) * 3 + column - 20, row - 4);
                if (row >= 20)
                    expected = tapeDot(static_cast<int>(k) * 3 + column, row - 20);
                ASSERT_EQ(dotAt(frame, column, row), expected)
                    << "frame " << k << ", column " << column << ", row " << row;
            }
    }
    EXPECT_EQ(total, page.duration_ms);
    std::uint32_t ms = 0;
    EXPECT_EQ(dsb_page_frame(&opened.bundle, &destination, 1, 90, frame.data(), work.data(), &ms),
              DSB_ERR_ARGUMENT);
    EXPECT_EQ(dsb_page_frame(&opened.bundle, &destination, 1, 0, frame.data(), nullptr, &ms),
              DSB_ERR_ARGUMENT);
}

TEST_F(Bundle, ThePlayerStepsThroughEveryPageAndFrameThenEnds) {
    dsb_destination destination{};
    ASSERT_EQ(dsb_find(&opened.bundle, 30, &destination), DSB_OK);
    dsb_player player{};
    dsb_player_start(&player, &opened.bundle, &destination);
    DotBytes frame{}, work{};
    std::vector<std::uint32_t> durations;
    std::uint32_t ms = 0;
    int status = DSB_OK;
    while ((status = dsb_player_next(&player, frame.data(), work.data(), &ms)) == DSB_OK)
        durations.push_back(ms);
    EXPECT_EQ(status, DSB_END);
    ASSERT_EQ(durations.size(), 1u + 90u);
    EXPECT_EQ(durations.front(), 3000u);
    EXPECT_EQ(durations[1], 1000u + 75u);
    EXPECT_EQ(dsb_player_next(&player, frame.data(), work.data(), &ms), DSB_END);
    // Started again, it plays the first page again.
    dsb_player_start(&player, &opened.bundle, &destination);
    ASSERT_EQ(dsb_player_next(&player, frame.data(), work.data(), &ms), DSB_OK);
    EXPECT_EQ(frame, textLike());
}

TEST_F(Bundle, EachDistinctPictureIsStoredOnce) {
    // textLike is three pages' still: the stills textLike, random and
    // blank, and the strips' pieces (3 of a tape of 367 columns, 4 of
    // 395), each once.
    EXPECT_EQ(opened.bundle.picture_count, 3u + 7u);
}

TEST(Panels, PlanesAndRgb565PutEachDotWhereTheLibrariesLookForIt) {
    DotBytes frame{};
    light(frame, 0, 0, 1);    // green, top left
    light(frame, 127, 0, 2);  // red, top right
    light(frame, 9, 17, 3);   // orange
    light(frame, 127, 31, 1); // green, bottom right
    std::uint8_t green[512], red[512];
    dsb_planes_msb(frame.data(), green, red);
    EXPECT_EQ(green[0], 0x80);
    EXPECT_EQ(red[15], 0x01);
    EXPECT_EQ(green[17 * 16 + 1], 0x40);
    EXPECT_EQ(red[17 * 16 + 1], 0x40);
    EXPECT_EQ(green[511], 0x01);
    int lit = 0;
    for (int i = 0; i < 512; ++i)
        lit += __builtin_popcount(green[i]) + __builtin_popcount(red[i]);
    EXPECT_EQ(lit, 5);

    EXPECT_EQ(dsb_rgb565(0xFFFFFF), 0xFFFF);
    EXPECT_EQ(dsb_rgb565(0xFF0000), 0xF800);
    EXPECT_EQ(dsb_rgb565(0x00FF00), 0x07E0);
    EXPECT_EQ(dsb_rgb565(0x0000FF), 0x001F);
    const std::uint16_t colours[4] = {0x0000, 0x07E0, 0xF800, 0xFC00};
    std::uint16_t row[128];
    dsb_rgb565_row(frame.data(), 17, colours, row);
    for (int column = 0; column < 128; ++column)
        EXPECT_EQ(row[column], column == 9 ? 0xFC00 : 0x0000) << column;
}

// The bundle's bytes with a change and, unless it is the checksum that is
// to be wrong, a checksum that fits again, so that what refuses them is
// the check of the layout.
using Damage = std::function<void(std::vector<std::uint8_t>&)>;

void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t get32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

void fixChecksum(std::vector<std::uint8_t>& bytes) {
    put32(bytes, 12, dsb_crc32(0, bytes.data() + 16, get32(bytes, 8) - 16));
}

struct DamageCase {
    const char* name;
    Damage damage;
    int open;   // what dsb_open answers
    int verify; // then dsb_verify, when it opens
};

class Damaged : public Bundle, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(Damaged, IsRefusedWithoutAReadOutsideIt) {
    std::vector<std::uint8_t> bytes = opened.bytes;
    GetParam().damage(bytes);
    // A copy of exactly its size, so that a read past it is one past the
    // allocation, which the asan preset catches.
    std::vector<std::uint8_t> exact(bytes);
    exact.shrink_to_fit();
    dsb_bundle damaged{};
    ASSERT_EQ(dsb_open(&damaged, exact.data(), exact.size()), GetParam().open);
    if (GetParam().open == DSB_OK) {
        EXPECT_EQ(dsb_verify(&damaged), GetParam().verify);
    }
}

// A field of the header, of a table entry, changed.
Damage header32(std::size_t at, std::function<std::uint32_t(std::uint32_t)> change) {
    return [=](std::vector<std::uint8_t>& bytes) {
        put32(bytes, at, change(get32(bytes, at)));
        fixChecksum(bytes);
    };
}

// Field `at` of entry `index` of the table whose offset the header holds
// at `table`.
Damage entry32(std::size_t table, std::size_t entryBytes, std::size_t index, std::size_t at,
               std::uint32_t value) {
    return [=](std::vector<std::uint8_t>& bytes) {
        put32(bytes, get32(bytes, table) + entryBytes * index + at, value);
        fixChecksum(bytes);
    };
}

INSTANTIATE_TEST_SUITE_P(
    Bundles, Damaged,
    ::testing::Values(
        DamageCase{"Empty", [](auto& b) { b.clear(); b.push_back(0); }, DSB_ERR_SHORT, 0},
        DamageCase{"ShorterThanTheHeader", [](auto& b) { b.resize(75); }, DSB_ERR_SHORT, 0},
        DamageCase{"CutByOneByte", [](auto& b) { b.pop_back(); }, DSB_ERR_SHORT, 0},
        DamageCase{"WrongMagic", [](auto& b) { b[0] = 'X'; }, DSB_ERR_MAGIC, 0},
        DamageCase{"NewerMajorVersion", [](auto& b) { b[4] = 2; }, DSB_ERR_VERSION, 0},
        DamageCase{"NewerMinorVersionIsRead",
                   [](auto& b) {
                       b[6] = 7;
                       fixChecksum(b);
                   },
                   DSB_OK, DSB_OK},
        DamageCase{"AByteOfTheDataChanged",
                   [](auto& b) { b[get32(b, 68) + 5] ^= 0x10; }, DSB_OK, DSB_ERR_CHECKSUM},
        DamageCase{"TheChecksumChanged", [](auto& b) { b[12] ^= 1; }, DSB_OK, DSB_ERR_CHECKSUM},
        DamageCase{"HeaderSizePastTheEnd", header32(16, [](auto) { return 0x7FFFFFFFu; }),
                   DSB_ERR_DAMAGED, 0},
        DamageCase{"PicturesTablePastTheEnd", header32(64, [](auto v) { return v + 1000000; }),
                   DSB_ERR_DAMAGED, 0},
        DamageCase{"CountThatWouldWrap", header32(24, [](auto) { return 0x40000000u; }),
                   DSB_ERR_DAMAGED, 0},
        DamageCase{"DataPastTheEnd", header32(72, [](auto v) { return v + 1; }),
                   DSB_ERR_DAMAGED, 0},
        DamageCase{"CodesOutOfOrder", entry32(20, 24, 1, 0, 2), DSB_ERR_DAMAGED, 0},
        DamageCase{"NameOutsideTheData", entry32(20, 24, 0, 8, 0xFFFFFFF0u), DSB_ERR_DAMAGED, 0},
        DamageCase{"PagesPastTheTable", entry32(20, 24, 2, 20, 0xFFFFFFFFu), DSB_ERR_DAMAGED, 0},
        DamageCase{"TextOutsideTheData", entry32(28, 16, 1, 8, 0x10000000u), DSB_ERR_DAMAGED, 0},
        DamageCase{"StillPictureNumberPastTheTable", entry32(36, 28, 0, 4, 1000), DSB_ERR_DAMAGED,
                   0},
        DamageCase{"ScrollFramesTooManyForItsStrips", entry32(36, 28, 1, 8, 200),
                   DSB_ERR_DAMAGED, 0},
        DamageCase{"PieceNumberPastTheTable", entry32(52, 4, 0, 0, 100), DSB_ERR_DAMAGED, 0},
        DamageCase{"PictureOutsideTheData", entry32(60, 8, 0, 0, 0x00FFFFFFu), DSB_ERR_DAMAGED,
                   0},
        DamageCase{"UnknownCompression",
                   [](auto& b) {
                       b[get32(b, 60) + 6] = 9;
                       fixChecksum(b);
                   },
                   DSB_ERR_DAMAGED, 0},
        DamageCase{"BoxOffTheSign",
                   [](auto& b) {
                       b[get32(b, 44)] = 100; // x 100, width 100
                       fixChecksum(b);
                   },
                   DSB_ERR_DAMAGED, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A compressed picture whose copies reach before its start, or run past
// its 1024 bytes, or that ends early or late: found when it is decoded.
struct StreamCase {
    const char* name;
    std::vector<std::uint8_t> stream;
};

class DamagedPicture : public ::testing::TestWithParam<StreamCase> {};

TEST_P(DamagedPicture, IsRefusedWhenPlayed) {
    std::vector<std::uint8_t> bytes = bundleOf({{1, "a", {}, {stillPage(DotBytes{}, 1000)}}});
    // The one picture is the data's last bytes: put the stream in its place.
    const std::uint32_t pictures = get32(bytes, 60);
    const std::uint32_t data = get32(bytes, 68);
    const std::uint32_t offset = get32(bytes, pictures);
    bytes.resize(data + offset);
    bytes.insert(bytes.end(), GetParam().stream.begin(), GetParam().stream.end());
    bytes[pictures + 4] = static_cast<std::uint8_t>(GetParam().stream.size() & 0xFF);
    bytes[pictures + 5] = static_cast<std::uint8_t>(GetParam().stream.size() >> 8);
    put32(bytes, 72, static_cast<std::uint32_t>(bytes.size() - data));
    put32(bytes, 8, static_cast<std::uint32_t>(bytes.size()));
    fixChecksum(bytes);
    bytes.shrink_to_fit();
    Opened opened = open(bytes);
    ASSERT_EQ(opened.status, DSB_OK);
    ASSERT_EQ(dsb_verify(&opened.bundle), DSB_OK);
    dsb_destination destination{};
    ASSERT_EQ(dsb_find(&opened.bundle, 1, &destination), DSB_OK);
    DotBytes frame{};
    std::uint32_t ms = 0;
    EXPECT_EQ(dsb_page_frame(&opened.bundle, &destination, 0, 0, frame.data(), nullptr, &ms),
              DSB_ERR_DAMAGED);
}

std::vector<std::uint8_t> zeros(std::size_t count, std::vector<std::uint8_t> then = {}) {
    // One literal zero, then near copies of 66 from one back.
    std::vector<std::uint8_t> stream = {0x00, 0x00};
    std::size_t made = 1;
    while (made + 66 <= count) {
        stream.push_back(0x80 | 63);
        stream.push_back(0);
        made += 66;
    }
    stream.insert(stream.end(), then.begin(), then.end());
    return stream;
}

INSTANTIATE_TEST_SUITE_P(
    Streams, DamagedPicture,
    ::testing::Values(StreamCase{"CopyBeforeTheStart", {0x80, 0x00}},
                      StreamCase{"FarCopyBeforeTheStart", {0x00, 0x01, 0xC3, 0xFF}},
                      StreamCase{"LiteralsPastTheStream", {0x7F, 0x01, 0x02}},
                      StreamCase{"EndsEarly", zeros(991)},
                      // 991 made, then 66 more would pass 1024.
                      StreamCase{"CopyPastTheEnd", zeros(991, {0x80 | 63, 0x00})},
                      StreamCase{"BytesAfterThePicture",
                                 zeros(991, {0x80 | 30, 0x00, 0x00, 0x00})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Builder, RefusesWhatTheFormatCannotHold) {
    const auto refused = [](std::vector<bundle::Destination> destinations) {
        EXPECT_THROW(bundleOf(destinations), std::invalid_argument);
    };
    refused({{5, "a", {}, {stillPage({}, 1)}}, {5, "b", {}, {stillPage({}, 1)}}});
    refused({{0, "zero", {}, {stillPage({}, 1)}}});
    refused({{1, "no pages", {}, {}}});
    bundle::Page page = stillPage({}, 1000);
    page.scroll = bundle::Scroll{40, 2, 0, 10};
    page.boxes = {tapeBox(0, 0, 128, 16, *page.scroll)};
    page.boxes.front().pieces.push_back({}); // one piece too many
    refused({{1, "a", {}, {page}}});
}

} // namespace
