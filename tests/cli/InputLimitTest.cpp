#include "CliSupport.h"
#include "PngBytes.h"

#include "signfile/HexTable.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <string>

// Inputs that dotsign must refuse before it spends memory on them, and the
// one line that it says instead of what the image libraries would print.
namespace {

using clitest::dotsign;
using clitest::Outcome;
using clitest::readFile;
using signfile::Dot;

constexpr qsizetype MaxTableBytes = 1 << 20;
constexpr qsizetype MaxImageBytes = 8 << 20;

using pngtest::pngChunk;
using pngtest::PngSignature;
using pngtest::rgbHeaderChunk;
using pngtest::rgbPng;

// A header that declares a size, over a few bytes of data: only a decoder
// that believes the header would allocate the image.
QByteArray declaredSize(quint32 width, quint32 height) {
    return rgbPng(width, height, QByteArray(64, '\0'));
}

// A picture of the sign at scale 2 as Qt writes it, all red but dot (5, 7)
// green.
QByteArray signPng() {
    QImage image(256, 64, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    image.setPixel(2 * 5 + 1, 2 * 7 + 1, qRgb(0, 238, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return bytes;
}

signfile::Picture signPicture() {
    signfile::Picture picture;
    picture.dots.fill(Dot::Red);
    picture.set(5, 7, Dot::Green);
    return picture;
}

qsizetype idatAt(const QByteArray& png) {
    const qsizetype type = png.indexOf("IDAT");
    EXPECT_GT(type, 0);
    return type - 4;
}

QByteArray withByteChanged(QByteArray png, qsizetype at) {
    png[at] = static_cast<char>(png[at] ^ 0x5A);
    return png;
}

// The image data cut short, in whole chunks whose checksums match.
QByteArray shortData() {
    const QByteArray stream = qCompress(QByteArray(32 * (1 + 3 * 128), '\0')).mid(4);
    return PngSignature + rgbHeaderChunk(128, 32) +
           pngChunk("IDAT", stream.left(stream.size() / 2)) + pngChunk("IEND", {});
}

// An icon file holding one 256 x 64 image stored as a PNG: Qt's icon reader
// hands it to Qt's PNG reader, whose libpng prints its errors on stderr.
QByteArray iconOf(const QByteArray& png) {
    QByteArray icon("\0\0\1\0\1\0", 6);
    // Width 0 for 256, height 64, no palette, 1 plane, 32 bits, size, offset.
    icon += QByteArray("\0\x40\0\0\1\0\x20\0", 8);
    for (const quint32 value : {static_cast<quint32>(png.size()), quint32{22}})
        for (int i = 0; i < 4; ++i)
            icon += static_cast<char>(value >> (8 * i));
    return icon + png;
}

class Inputs : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString& name) const { return dir.filePath(name); }

    // Runs dotsign and expects a refusal: status 1, one line on stderr in
    // our words, nothing on stdout, the earlier output file untouched.
    void expectRefusal(const QStringList& args, const QByteArray& input, const char* command,
                       const std::string& message) {
        clitest::writeFile(path("out.dat"), "earlier");
        const Outcome run = dotsign(args + QStringList{"-o", "out.dat"}, input, dir.path());
        EXPECT_EQ(run.exitCode, 1) << run.errText();
        const std::string prefix = std::string("dotsign ") + command + ": ";
        EXPECT_TRUE(run.errText().starts_with(prefix)) << run.errText();
        EXPECT_EQ(run.err.count('\n'), 1) << "not one line:\n" << run.errText();
        EXPECT_TRUE(run.err.endsWith('\n')) << run.errText();
        EXPECT_NE(run.errText().find(message), std::string::npos) << run.errText();
        EXPECT_EQ(run.outText(), "");
        EXPECT_EQ(readFile(path("out.dat")), "earlier");
    }

    QTemporaryDir dir;
};

// ---- Images refused before they are decoded, or when decoding fails -------

struct ImageCase {
    const char* name;
    std::function<QByteArray()> bytes;
    std::string message;
};

const ImageCase imageCases[] = {
    {"OneScaleAboveTheLargest", [] { return declaredSize(128 * 65, 32 * 65); },
     "bad.png is 8320 x 2080 pixels; a picture of the sign is 128 x 32 pixels or an exact "
     "multiple of that (256 x 64, 384 x 96, ... up to 8192 x 2048)"},
    {"AMultipleAtAHugeScale", [] { return declaredSize(128 * 7812, 32 * 7812); },
     "bad.png is 999936 x 249984 pixels"},
    {"AHugeSquare", [] { return declaredSize(100000, 100000); },
     "bad.png is 100000 x 100000 pixels"},
    {"NotTheSignsShape", [] { return declaredSize(256, 32); }, "bad.png is 256 x 32 pixels"},
    {"AHeaderTheLibraryRefuses", [] { return declaredSize(0x7FFFFFFFu, 1); },
     "cannot read bad.png as an image: Invalid IHDR data (Image width exceeds user limit in "
     "IHDR)"},
    {"CutOffInItsData", [] { return signPng().chopped(30); },
     "cannot read bad.png as an image: it is truncated: it ends inside its IDAT chunk at byte "},
    {"CutOffInItsSignature", [] { return PngSignature.left(5); },
     "cannot read bad.png as an image: it is in no image format that this program reads"},
    {"WithoutTheChunkThatEndsIt", [] { return signPng().chopped(12); },
     "cannot read bad.png as an image: it is truncated: it ends before the chunk that ends the "
     "image"},
    {"AChangedByteInItsData",
     [] {
         const QByteArray png = signPng();
         return withByteChanged(png, idatAt(png) + 12);
     },
     "cannot read bad.png as an image: it is damaged: the checksum of its IDAT chunk at byte "},
    {"AChangedByteInItsHeader", [] { return withByteChanged(signPng(), 8 + 8 + 2); },
     "it is damaged: the checksum of its IHDR chunk at byte 8 does not match"},
    {"ItsDataEndingEarly", shortData, "cannot read bad.png as an image: Not enough image data"},
    {"AnIconWhosePngIsCutOff", [] { return iconOf(signPng().chopped(100)); },
     "cannot read bad.png as an image: Unable to read image data (libpng error: "},
    {"NoImageAtAll", [] { return QByteArray("this is not a picture"); },
     "cannot read bad.png as an image: it is in no image format that this program reads"},
    {"MoreBytesThanAnyImageOfTheSign",
     [] { return signPng().leftJustified(MaxImageBytes + 1, '\0'); },
     "bad.png is too large: more than 8388608 bytes"},
};

class BadImageInputs : public Inputs, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(BadImageInputs, AreRefusedInOneLineOfOurOwn) {
    clitest::writeFile(path("bad.png"), GetParam().bytes());
    expectRefusal({"png", "bad.png"}, {}, "png", GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Cli, BadImageInputs, ::testing::ValuesIn(imageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Inputs, AnImageThroughAPipeHasTheSameBound) {
    expectRefusal({"png", "-"}, signPng().leftJustified(MaxImageBytes + 1, '\0'), "png",
                  "standard input is too large: more than 8388608 bytes");
    const Outcome run =
        dotsign({"png", "-", "-o", "-"}, signPng().leftJustified(MaxImageBytes, '\0'), dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(clitest::differences(signPicture(), clitest::pictureOf(run.out)), "");
}

TEST_F(Inputs, LibraryWarningsAboutAGoodImageStayQuiet) {
    // A text chunk with a wrong checksum: the decoder skips it and warns.
    QByteArray png = signPng();
    QByteArray text = pngChunk("tEXt", QByteArray("Comment\0a sign", 14));
    text[text.size() - 1] = static_cast<char>(text[text.size() - 1] ^ 1);
    png.insert(idatAt(png), text);
    clitest::writeFile(path("warned.png"), png);
    const Outcome run = dotsign({"png", "warned.png"}, {}, dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(run.errText(), "");
    EXPECT_EQ(clitest::differences(signPicture(), clitest::pictureOf(readFile(path("warned.dat")))),
              "");
}

// Formats other than PNG go through Qt's readers, whose libraries warn
// about damaged data: dotsign says nothing, or its own one line.
TEST_F(Inputs, DamagedImagesOfOtherFormatsLeaveOnlyOurLine) {
    for (const char* format : {"JPG", "BMP", "PPM"}) {
        QImage image(256, 64, QImage::Format_RGB32);
        image.fill(qRgb(255, 0, 0));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, format)) << format;
        for (const qsizetype size : {bytes.size() * 2 / 3, bytes.size() / 3, qsizetype{40}}) {
            const Outcome run = dotsign({"png", "-", "-o", "-"}, bytes.left(size), dir.path());
            const std::string what = std::string(format) + " cut to " + std::to_string(size);
            if (run.exitCode == 0) {
                EXPECT_EQ(run.errText(), "") << what;
                continue;
            }
            EXPECT_EQ(run.exitCode, 1) << what;
            EXPECT_TRUE(run.errText().starts_with("dotsign png: cannot read standard input"))
                << what << ": " << run.errText();
            EXPECT_EQ(run.err.count('\n'), 1) << what << ": " << run.errText();
        }
    }
}

// ---- Hex tables: at most 1 MiB, refused before parsing ----------------------

// The editor's table of the picture padded with spaces to `size` bytes.
QByteArray paddedTable(qsizetype size) {
    const QByteArray table = QByteArray::fromStdString(signfile::hexTable(signPicture()));
    return table.leftJustified(size, ' ');
}

struct TableSizeCase {
    const char* name;
    qsizetype size;
    bool throughAPipe;
};

const TableSizeCase tableSizeCases[] = {
    {"AtTheBoundFromAFile", MaxTableBytes, false},
    {"AtTheBoundThroughAPipe", MaxTableBytes, true},
    {"OneByteMoreFromAFile", MaxTableBytes + 1, false},
    {"OneByteMoreThroughAPipe", MaxTableBytes + 1, true},
    {"SixtyFourMiBFromAFile", 64 * MaxTableBytes, false},
    {"SixtyFourMiBThroughAPipe", 64 * MaxTableBytes, true},
};

class TableSizes : public Inputs, public ::testing::WithParamInterface<TableSizeCase> {};

TEST_P(TableSizes, AreReadUpToOneMiB) {
    const TableSizeCase& c = GetParam();
    const QByteArray table = paddedTable(c.size);
    if (!c.throughAPipe)
        clitest::writeFile(path("big.txt"), table);
    const QString input = c.throughAPipe ? QStringLiteral("-") : QStringLiteral("big.txt");
    const QByteArray piped = c.throughAPipe ? table : QByteArray();
    if (c.size > MaxTableBytes) {
        expectRefusal({"import", input}, piped, "import",
                      (c.throughAPipe ? "standard input" : "big.txt") +
                          std::string(" is too large: more than 1048576 bytes"));
        return;
    }
    const Outcome run = dotsign({"import", input, "-o", "out.dat"}, piped, dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(clitest::differences(signPicture(), clitest::pictureOf(readFile(path("out.dat")))),
              "");
}

INSTANTIATE_TEST_SUITE_P(Cli, TableSizes, ::testing::ValuesIn(tableSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Inputs, ImportTakesATableFromFirmwareSource) {
    const std::string source =
        "/* destination: depot */\nconst unsigned char depot[16][16][4] = {\n" +
        signfile::hexTable(signPicture()) + "};\n";
    clitest::writeFile(path("depot.c"), QByteArray::fromStdString(source));
    const Outcome run = dotsign({"import", "depot.c", "-o", "depot.dat"}, {}, dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(clitest::differences(signPicture(), clitest::pictureOf(readFile(path("depot.dat")))),
              "");
}

} // namespace
