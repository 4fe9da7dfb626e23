#include "ScratchFolder.h"
#include "TestPictures.h"
#include "signfile/HexTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef SIGNFILE_TEST_C_COMPILER
#error "SIGNFILE_TEST_C_COMPILER must name the C compiler"
#endif

namespace signfile {
namespace {

namespace fs = std::filesystem;

using scratch::readFile;
using scratch::shellQuoted;
using scratch::writeFile;

// The sizeof check catches a missing block; the value comparison catches a
// missing column entry, which C would silently fill with zeros.
const char* const firmwareProgram = R"(#include <stdio.h>
unsigned char table[][16][4] = {
#include "table.txt"
};
_Static_assert(sizeof table == 16 * 16 * 4, "2 bands x 8 blocks x 16 columns x 4 values");
int main(void) {
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 16; ++k)
            for (int v = 0; v < 4; ++v)
                printf("%u\n", (unsigned)table[i][k][v]);
    return 0;
}
)";

TEST(HexTable, CompilesAsFirmwareSourceWithThePicturesValues) {
    scratch::ScratchFolder folder{"signfile"};
    ASSERT_FALSE(folder.path().empty()) << "no temporary folder";
    const Picture picture = test::randomPicture(0x516Eu);
    writeFile(folder.path() / "table.txt", hexTable(picture));
    writeFile(folder.path() / "firmware.c", firmwareProgram);

    const fs::path program = folder.path() / "firmware";
    const fs::path log = folder.path() / "compile.log";
    const std::string compile =
        shellQuoted(SIGNFILE_TEST_C_COMPILER) +
        " -std=c11 -Wall -Wextra -pedantic-errors -Werror -o " + shellQuoted(program) + " " +
        shellQuoted(folder.path() / "firmware.c") + " > " + shellQuoted(log) + " 2>&1";
    ASSERT_EQ(std::system(compile.c_str()), 0) << compile << "\n" << readFile(log);

    const fs::path output = folder.path() / "values.txt";
    ASSERT_EQ(std::system((shellQuoted(program) + " > " + shellQuoted(output)).c_str()), 0);

    std::istringstream values(readFile(output));
    for (int band = 0; band < 2; ++band) {
        for (int column = 0; column < Columns; ++column) {
            for (int v = 0; v < 4; ++v) {
                int compiled = -1;
                ASSERT_TRUE(values >> compiled) << "too few values";
                ASSERT_EQ(compiled, test::expectedHexValue(picture, band, column, v))
                    << "table[" << 8 * band + column / 16 << "][" << column % 16 << "][" << v
                    << "]";
            }
        }
    }
    int extra = 0;
    EXPECT_FALSE(values >> extra) << "more values than 1024";
}

} // namespace
} // namespace signfile
