#include "ScratchFolder.h"
#include "TestPictures.h"
#include "panel/PanelFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifndef PANEL_TEST_C_COMPILER
#error "PANEL_TEST_C_COMPILER must name the C compiler"
#endif

namespace panel {
namespace {

namespace fs = std::filesystem;

using scratch::readFile;
using scratch::shellQuoted;
using scratch::writeFile;

// A program that prints, through the header's own tables, every value of
// every frame's arrays, each array's size in bytes, and the durations: what
// firmware built against the header would see.
std::string printer(const std::vector<std::string>& planes) {
    std::string program = "#include <stdio.h>\n#include \"route.h\"\nint main(void) {\n"
                          "    int f, k;\n"
                          "    printf(\"%d %d %d\\n\", ROUTE_WIDTH, ROUTE_HEIGHT, ROUTE_FRAMES);\n"
                          "    for (f = 0; f < ROUTE_FRAMES; ++f) {\n";
    for (const std::string& plane : planes)
        program += "        for (k = 0; k < ROUTE_ARRAY_LENGTH; ++k)\n"
                   "            printf(\"%u\\n\", (unsigned)route_" +
                   plane + "[f][k]);\n";
    program += "        printf(\"ms %lu\\n\", (unsigned long)route_duration_ms[f]);\n    }\n";
    for (const std::string& plane : planes)
        program += "    printf(\"size %u\\n\", (unsigned)sizeof route_" + plane + "_0);\n";
    return program + "    return 0;\n}\n";
}

// What the printer should print for `frames`.
std::string expectedOutput(const std::vector<EncodedFrame>& frames, const ExportSettings& settings,
                           bool sixteenBits) {
    const ImageSize size = imageSize(settings.panels);
    std::string out = std::to_string(size.width) + " " + std::to_string(size.height) + " " +
                      std::to_string(frames.size()) + "\n";
    for (const EncodedFrame& frame : frames) {
        for (const Plane& plane : frame.planes)
            for (std::size_t k = 0; k < plane.bytes.size(); k += sixteenBits ? 2 : 1)
                out += std::to_string(sixteenBits ? plane.bytes[k] | (plane.bytes[k + 1] << 8)
                                                  : plane.bytes[k]) +
                       "\n";
        out += "ms " + std::to_string(frame.durationMs) + "\n";
    }
    for (const Plane& plane : frames.at(0).planes)
        out += "size " + std::to_string(plane.bytes.size()) + "\n";
    return out;
}

struct HeaderCase {
    const char* name;
    Layout layout;
    std::vector<std::string> planes;
    bool stacked;
};

const HeaderCase headerCases[] = {
    {"Bitmap", Layout::Bitmap, {"green", "red", "orange"}, false},
    {"XbmStacked", Layout::Xbm, {"green", "red", "orange"}, true},
    {"Rgb565", Layout::Rgb565, {"rgb565"}, false},
    {"Rgb888", Layout::Rgb888, {"rgb888"}, true},
};

class Header : public ::testing::TestWithParam<HeaderCase> {};

// A missing value in an initialiser is filled with zeros without a word,
// so the test compares every value, not only that the header compiles.
TEST_P(Header, CompilesAsCAndCxxAndHoldsEveryFramesValues) {
    const HeaderCase& c = GetParam();
    scratch::ScratchFolder folder{"panel"};
    ASSERT_FALSE(folder.path().empty()) << "no temporary folder";
    ExportSettings settings;
    settings.layout = c.layout;
    settings.panels.arrangement = c.stacked ? Arrangement::Stack : Arrangement::Chain;
    std::vector<EncodedFrame> frames;
    const int durations[] = {3000, 100, 86'400'000};
    for (std::uint32_t i = 0; i < 3; ++i)
        frames.push_back(
            {encodeFrame(signfile::test::randomPicture(0xA000u + i), settings), durations[i]});
    writeFile(folder.path() / "route.h", cHeader(frames, settings, "route"));
    writeFile(folder.path() / "main.c", printer(c.planes));
    const std::string expected = expectedOutput(frames, settings, c.layout == Layout::Rgb565);
    const std::string compilers[] = {
        std::string(PANEL_TEST_C_COMPILER) + " -std=c99 -Wall -Wextra -Werror -pedantic",
        std::string(PANEL_TEST_CXX_COMPILER) + " -x c++ -std=c++11 -Wall -Wextra -Werror -pedantic",
    };
    for (const std::string& compiler : compilers) {
        SCOPED_TRACE(compiler);
        const fs::path program = folder.path() / "printer";
        const std::string build = compiler + " -o " + shellQuoted(program) + " " +
                                  shellQuoted(folder.path() / "main.c") + " 2> " +
                                  shellQuoted(folder.path() / "errors.txt");
        ASSERT_EQ(std::system(build.c_str()), 0) << readFile(folder.path() / "errors.txt");
        const std::string run =
            shellQuoted(program) + " > " + shellQuoted(folder.path() / "out.txt");
        ASSERT_EQ(std::system(run.c_str()), 0);
        EXPECT_TRUE(readFile(folder.path() / "out.txt") == expected)
            << "the compiled arrays differ from the frames";
    }
}

INSTANTIATE_TEST_SUITE_P(Panels, Header, ::testing::ValuesIn(headerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two files of a firmware that both include the header link into one
// program: a header that defined its arrays with external linkage would
// make the linker refuse the second copy.
TEST(Header, IncludedTwiceInOneProgramLinks) {
    scratch::ScratchFolder folder{"panel"};
    ASSERT_FALSE(folder.path().empty()) << "no temporary folder";
    ExportSettings settings;
    const std::vector<EncodedFrame> frames = {{encodeFrame(signfile::Picture{}, settings), 2000}};
    writeFile(folder.path() / "route.h", cHeader(frames, settings, "route"));
    writeFile(folder.path() / "a.c",
              "#include \"route.h\"\nint first(void) { return route_red[0][0]; }\n");
    writeFile(folder.path() / "b.c",
              "#include \"route.h\"\nint first(void);\nint main(void) { return first() + "
              "route_green[0][1]; }\n");
    const std::string build =
        std::string(PANEL_TEST_C_COMPILER) + " -std=c99 -Wall -Wextra -Werror -pedantic -o " +
        shellQuoted(folder.path() / "p") + " " + shellQuoted(folder.path() / "a.c") + " " +
        shellQuoted(folder.path() / "b.c") + " 2> " + shellQuoted(folder.path() / "errors.txt");
    EXPECT_EQ(std::system(build.c_str()), 0) << readFile(folder.path() / "errors.txt");
}

// An XBM image is C too: its three names, and the bits of the one array.
TEST(Xbm, IsTheWidthHeightAndBitsOfOneArray) {
    Plane plane{"red", std::vector<std::uint8_t>(512)};
    plane.bytes[0] = 0x01;
    plane.bytes[511] = 0x80;
    const std::string xbm = xbmImage(plane, {128, 32}, "route");
    EXPECT_TRUE(xbm.starts_with("#define route_width 128\n#define route_height 32\n"
                                "static unsigned char route_bits[] = {\n    0x01, 0x00,"))
        << xbm;
    EXPECT_TRUE(xbm.ends_with(" 0x00, 0x80\n};\n")) << xbm;
    std::size_t values = 0;
    for (std::size_t at = xbm.find("0x"); at != std::string::npos; at = xbm.find("0x", at + 1))
        ++values;
    EXPECT_EQ(values, 512u);
}

TEST(Raw, IsEveryFramesArraysInOrder) {
    const std::vector<EncodedFrame> frames = {
        {{{"green", {1, 2}}, {"red", {3}}}, 10},
        {{{"green", {4}}, {"red", {5, 6}}}, 20},
    };
    EXPECT_EQ(rawBytes(frames), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
}

} // namespace
} // namespace panel
