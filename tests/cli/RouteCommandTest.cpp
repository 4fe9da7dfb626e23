#include "CliSupport.h"

#include <QTemporaryDir>
#include <QtGlobal>

namespace {

using clitest::dotsign;

// Runs dotsign with the bitmap fonts looked for in `fontDir`.
clitest::Outcome dotsignWithFonts(const QString& fontDir, const QStringList& args,
                                  const QString& workingDirectory) {
    qputenv("DOTSIGN_FONT_DIR", fontDir.toUtf8());
    clitest::Outcome outcome = dotsign(args, {}, workingDirectory);
    qunsetenv("DOTSIGN_FONT_DIR");
    return outcome;
}

TEST(TextFonts, WithoutItsFontsTextNamesThePackageToInstall) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto run = dotsignWithFonts(dir.path(), {"text", "-o", "a.dat", "東京"}, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errText().find("xfonts-shinonome"), std::string::npos) << run.errText();
    EXPECT_FALSE(QFile::exists(dir.filePath("a.dat")));
}

} // namespace
