// The font cache as a user meets it: runs that draw text with and without
// it give the same dots, a matching entry is what a run reads, anything
// stale or damaged is replaced, and no state of the cache folder makes a
// run fail or write where it should not.

#include "CliSupport.h"
#include "FullFileSystem.h"

#include "signlayout/FontCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <array>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using clitest::dotsign;

// An environment variable set, or unset, for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<QString>& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = QByteArray(old);
        if (value)
            qputenv(name, value->toUtf8());
        else
            qunsetenv(name);
    }
    ~ScopedVariable() {
        if (old_)
            qputenv(name_, *old_);
        else
            qunsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

constexpr std::array FontFiles = {"shnm8x16a.pcf.gz", "shnm8x16r.pcf.gz", "shnmk16.pcf.gz"};
// Kanji, a half-width katakana and a Latin letter: one glyph from each of
// the three files of the default fonts.
const QString Text = QStringLiteral("東京ｱA");

struct Drawn {
    int exitCode = -1;
    QByteArray picture;
    std::string err;
};

mode_t modeOf(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
}

// Overwrites a file in place with as many other bytes, keeping its inode and
// its times, so that only its content tells it from the file it was.
void scrambleKeepingTimes(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    ASSERT_EQ(::stat(name.constData(), &status), 0);
    const int fd = ::open(name.constData(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const std::string junk(static_cast<std::size_t>(status.st_size), 'x');
    ASSERT_EQ(::write(fd, junk.data(), junk.size()), static_cast<ssize_t>(junk.size()));
    ::close(fd);
    const std::array<timespec, 2> times = {status.st_atim, status.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times.data(), 0), 0);
}

// The default fonts copied into a folder of the test's own, so that a test
// may change them, and a cache folder for them.
class FontCache : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        fonts_ = dir_.filePath(QStringLiteral("fonts"));
        ASSERT_TRUE(QDir().mkpath(fonts_));
        ASSERT_TRUE(QDir().mkpath(dir_.filePath(QStringLiteral("home"))));
        for (const char* file : FontFiles) {
            const QString from = QStringLiteral(DOTSIGN_FONT_DIR "/") + QLatin1String(file);
            if (!QFile::exists(from))
                GTEST_SKIP() << "xfonts-shinonome is not installed";
            ASSERT_TRUE(QFile::copy(from, font(file)));
        }
        cacheHome_ = dir_.filePath(QStringLiteral("cache"));
        const Drawn reference = draw(cacheHome_, {QStringLiteral("--no-font-cache")});
        ASSERT_EQ(reference.exitCode, 0) << reference.err;
        reference_ = reference.picture;
    }

    QString font(const char* file) const { return fonts_ + QLatin1Char('/') + QLatin1String(file); }

    QString entry(const char* file, const QString& cacheHome) const {
        return cacheHome + QStringLiteral("/dotsign/fonts/") +
               QString::fromStdString(signlayout::fontcache::entryName(font(file).toStdString()));
    }
    QString entry(const char* file) const { return entry(file, cacheHome_); }

    // `dotsign text` of Text in the test's fonts, with the cache under
    // `cacheHome` (none: XDG_CACHE_HOME unset) and HOME a folder of the
    // test's.
    Drawn draw(const std::optional<QString>& cacheHome, const QStringList& options = {},
               const std::function<void()>& inChild = {}) {
        const ScopedVariable fontDir("DOTSIGN_FONT_DIR", fonts_);
        const ScopedVariable cache("XDG_CACHE_HOME", cacheHome);
        const ScopedVariable home("HOME", dir_.filePath(QStringLiteral("home")));
        const QString output = dir_.filePath(QStringLiteral("out-%1.dat").arg(++runs_));
        const clitest::Outcome run = dotsign(
            QStringList{QStringLiteral("text"), QStringLiteral("-o"), output, Text} + options, {},
            dir_.path(), inChild);
        Drawn drawn;
        drawn.exitCode = run.exitCode;
        drawn.err = run.errText();
        if (QFile::exists(output))
            drawn.picture = clitest::readFile(output);
        return drawn;
    }

    // A run with the cache that draws what the run without it drew, and
    // says nothing.
    void expectReferenceDrawn(const std::optional<QString>& cacheHome,
                              const std::function<void()>& inChild = {}) {
        const Drawn drawn = draw(cacheHome, {}, inChild);
        EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
        EXPECT_EQ(drawn.err, "");
        EXPECT_EQ(drawn.picture, reference_);
    }

    QTemporaryDir dir_;
    QString fonts_;
    QString cacheHome_;
    QByteArray reference_;
    int runs_ = 0;
};

TEST_F(FontCache, TheFirstRunWritesAnEntryForEachFontAndTheNextDrawsFromIt) {
    expectReferenceDrawn(cacheHome_);
    for (const char* file : FontFiles) {
        ASSERT_TRUE(QFileInfo(entry(file)).isFile()) << file;
        EXPECT_EQ(modeOf(entry(file)) & 07777, 0600u) << file;
        EXPECT_GT(QFileInfo(entry(file)).size(), QFileInfo(font(file)).size()) << file;
    }
    for (const QString& folder : {cacheHome_, cacheHome_ + QStringLiteral("/dotsign"),
                                  cacheHome_ + QStringLiteral("/dotsign/fonts")})
        EXPECT_EQ(modeOf(folder) & 07777, 0700u) << folder.toStdString();
    EXPECT_EQ(QDir(cacheHome_ + QStringLiteral("/dotsign/fonts"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                  .size(),
              static_cast<qsizetype>(FontFiles.size()));

    // The font files become junk that still looks like them by name, inode,
    // size and time: the cache alone can draw the text now.
    for (const char* file : FontFiles)
        scrambleKeepingTimes(font(file));
    expectReferenceDrawn(cacheHome_);
    const Drawn without = draw(cacheHome_, {QStringLiteral("--no-font-cache")});
    EXPECT_EQ(without.exitCode, 1) << "the junk fonts should not draw";
}

TEST_F(FontCache, TheDefaultFolderIsUnderHomeUnlessTheEnvironmentNamesAnAbsoluteOne) {
    const QString underHome = dir_.filePath(QStringLiteral("home/.cache"));
    struct Case {
        const char* name;
        std::optional<QString> cacheHome;
    };
    for (const Case& c : {Case{"unset", std::nullopt}, Case{"empty", QString()},
                          Case{"relative", QStringLiteral("cache")}}) {
        SCOPED_TRACE(c.name);
        expectReferenceDrawn(c.cacheHome);
        EXPECT_TRUE(QFileInfo(entry("shnmk16.pcf.gz", underHome)).isFile());
        EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QStringLiteral("cache"))));
        QDir(underHome).removeRecursively();
    }
}

TEST_F(FontCache, WithoutAHomeOrACacheFolderTheFontsAreUnpackedAsBefore) {
    const ScopedVariable fontDir("DOTSIGN_FONT_DIR", fonts_);
    const ScopedVariable cache("XDG_CACHE_HOME", std::nullopt);
    const ScopedVariable home("HOME", std::nullopt);
    const QString output = dir_.filePath(QStringLiteral("homeless.dat"));
    const clitest::Outcome run =
        dotsign({QStringLiteral("text"), QStringLiteral("-o"), output, Text}, {}, dir_.path());
    EXPECT_EQ(run.exitCode, 0) << run.errText();
    EXPECT_EQ(run.errText(), "");
    EXPECT_EQ(clitest::readFile(output), reference_);
}

TEST_F(FontCache, NoFontCacheNeitherWritesNorReadsTheCache) {
    const Drawn first = draw(cacheHome_, {QStringLiteral("--no-font-cache")});
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.picture, reference_);
    EXPECT_FALSE(QFileInfo::exists(cacheHome_));
}

// A font file that changed since its entry was written: its entry's body is
// made junk first, so that a run that trusted the stale entry would fail.
TEST_F(FontCache, AStaleEntryIsReplaced) {
    struct Case {
        const char* name;
        std::function<void(const QString& font)> change;
    };
    const std::vector<Case> cases = {
        {"touched",
         [](const QString& font) {
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(font).constData(), nullptr, 0), 0);
         }},
        {"replaced by a copy with the same times (another inode)",
         [](const QString& font) {
             const QString copy = font + QStringLiteral(".new");
             ASSERT_TRUE(QFile::copy(font, copy));
             struct stat status {};
             ASSERT_EQ(::stat(QFile::encodeName(font).constData(), &status), 0);
             const std::array<timespec, 2> times = {status.st_atim, status.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(copy).constData(), times.data(), 0),
                       0);
             ASSERT_EQ(
                 ::rename(QFile::encodeName(copy).constData(), QFile::encodeName(font).constData()),
                 0);
         }},
    };
    const char* file = "shnmk16.pcf.gz";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(cacheHome_).removeRecursively();
        expectReferenceDrawn(cacheHome_);
        QFile stored(entry(file));
        ASSERT_TRUE(stored.open(QIODevice::ReadWrite));
        const qint64 length = stored.size();
        ASSERT_TRUE(stored.seek(length / 2));
        ASSERT_EQ(stored.write(QByteArray(length - length / 2, 'x')), length - length / 2);
        stored.close();
        const QByteArray junk = clitest::readFile(entry(file));
        c.change(font(file));

        expectReferenceDrawn(cacheHome_);
        const QByteArray rebuilt = clitest::readFile(entry(file));
        EXPECT_NE(rebuilt, junk);
        // As a cache that never had the old entry writes it.
        const QString fresh = dir_.filePath(QStringLiteral("fresh"));
        expectReferenceDrawn(fresh);
        EXPECT_EQ(rebuilt, clitest::readFile(entry(file, fresh)));
        QDir(fresh).removeRecursively();
    }
}

TEST_F(FontCache, AFontReplacedByAnotherDrawsTheNewOne) {
    const QString bold = QStringLiteral(DOTSIGN_FONT_DIR "/shnmk16b.pcf.gz");
    if (!QFile::exists(bold))
        GTEST_SKIP() << "no bold Shinonome";
    expectReferenceDrawn(cacheHome_);
    ASSERT_TRUE(QFile::remove(font("shnmk16.pcf.gz")));
    ASSERT_TRUE(QFile::copy(bold, font("shnmk16.pcf.gz")));
    const Drawn uncached = draw(cacheHome_, {QStringLiteral("--no-font-cache")});
    ASSERT_EQ(uncached.exitCode, 0) << uncached.err;
    ASSERT_NE(uncached.picture, reference_);
    const Drawn cached = draw(cacheHome_);
    EXPECT_EQ(cached.exitCode, 0) << cached.err;
    EXPECT_EQ(cached.picture, uncached.picture);
}

TEST_F(FontCache, ADamagedEntryIsRebuiltAndNeverTrusted) {
    struct Case {
        const char* name;
        std::function<QByteArray(const QByteArray&)> damage;
    };
    const std::vector<Case> cases = {
        {"empty", [](const QByteArray&) { return QByteArray(); }},
        {"cut to its header", [](const QByteArray& bytes) { return bytes.left(100); }},
        {"cut in half", [](const QByteArray& bytes) { return bytes.left(bytes.size() / 2); }},
        {"a byte longer", [](const QByteArray& bytes) { return bytes + 'x'; }},
        {"junk in its magic",
         [](const QByteArray& bytes) { return QByteArray(8, 'x') + bytes.mid(8); }},
        {"all junk", [](const QByteArray& bytes) { return QByteArray(bytes.size(), 'x'); }},
        {"a key field changed",
         [](const QByteArray& bytes) {
             QByteArray changed = bytes;
             changed[20] = static_cast<char>(changed[20] ^ 0x01);
             return changed;
         }},
        {"a byte of the font changed",
         [](const QByteArray& bytes) {
             QByteArray changed = bytes;
             changed[changed.size() - 100] =
                 static_cast<char>(changed[changed.size() - 100] ^ 0x10);
             return changed;
         }},
        {"the font zeroed after its header, as a crash before write-back leaves it",
         [](const QByteArray& bytes) {
             return bytes.left(128) + QByteArray(bytes.size() - 128, '\0');
         }},
        {"another font's entry",
         [this](const QByteArray&) { return clitest::readFile(entry("shnm8x16a.pcf.gz")); }},
    };
    expectReferenceDrawn(cacheHome_);
    const char* file = "shnmk16.pcf.gz";
    const QByteArray good = clitest::readFile(entry(file));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray damaged = c.damage(good);
        ASSERT_TRUE(QFile::remove(entry(file)));
        clitest::writeFile(entry(file), damaged);
        expectReferenceDrawn(cacheHome_);
        EXPECT_EQ(clitest::readFile(entry(file)), good);
    }
}

// A gzip file's trailer says how long the font is, and the fast way of
// unpacking trusts it; a file whose last bytes are not its member's trailer
// is unpacked the slow way, as far as its first member goes.
TEST_F(FontCache, AFontWhoseFileDoesNotEndWithItsTrailerIsStillUnpackedAndKept) {
    struct Case {
        const char* name;
        QByteArray after;
    };
    // "x" gzipped: a member of its own whose trailer counts one byte.
    const QByteArray member = QByteArray::fromHex("1f8b0800000000000003ab00008316dc8c01000000");
    const std::vector<Case> cases = {
        {"bytes after the member", QByteArray(64, 'z')},
        {"a second member", member},
    };
    const char* file = "shnmk16.pcf.gz";
    const QByteArray original = clitest::readFile(font(file));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QFile::remove(font(file)));
        clitest::writeFile(font(file), original + c.after);
        const QString cacheHome = dir_.filePath(QStringLiteral("cache-") + QLatin1String(c.name));
        expectReferenceDrawn(cacheHome);
        EXPECT_TRUE(QFile::exists(entry(file, cacheHome)));
    }
}

TEST_F(FontCache, ACacheFolderThatCannotBeWrittenFallsBackToUnpacking) {
    struct Case {
        const char* name;
        // Makes the cache under `home` unusable.
        std::function<void(const QString& home)> block;
    };
    const std::vector<Case> cases = {
        {"a file in place of the fonts folder",
         [](const QString& home) {
             ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/dotsign")));
             clitest::writeFile(home + QStringLiteral("/dotsign/fonts"), "not a folder");
         }},
        {"a file in place of the cache folder",
         [](const QString& home) { clitest::writeFile(home, "not a folder"); }},
        {"a fonts folder that others may write",
         [](const QString& home) {
             ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/dotsign/fonts")));
             ASSERT_EQ(
                 ::chmod(QFile::encodeName(home + QStringLiteral("/dotsign/fonts")).constData(),
                         0777),
                 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString home = dir_.filePath(QStringLiteral("blocked"));
        c.block(home);
        const QByteArray before = QFileInfo(home).isFile() ? clitest::readFile(home) : QByteArray();
        expectReferenceDrawn(home);
        if (QFileInfo(home).isFile()) {
            EXPECT_EQ(clitest::readFile(home), before);
        }
        for (const char* file : FontFiles)
            EXPECT_FALSE(QFileInfo::exists(entry(file, home))) << file;
        QFile::remove(home);
        QDir(home).removeRecursively();
    }
}

TEST_F(FontCache, AReadOnlyCacheFolderFallsBackToUnpacking) {
    const QString home = dir_.filePath(QStringLiteral("read-only"));
    ASSERT_TRUE(QDir().mkpath(home));
    // Root writes into a folder whatever its mode: a read-only file system
    // stops root too.
    const bool mounted =
        ::mount("tmpfs", QFile::encodeName(home).constData(), "tmpfs", MS_RDONLY, "size=64k") == 0;
    if (!mounted) {
        if (::geteuid() == 0)
            GTEST_SKIP() << "cannot mount a read-only file system";
        ASSERT_EQ(::chmod(QFile::encodeName(home).constData(), 0500), 0);
    }
    expectReferenceDrawn(home);
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/dotsign")));
    if (mounted)
        ::umount2(QFile::encodeName(home).constData(), MNT_DETACH);
    else
        ::chmod(QFile::encodeName(home).constData(), 0700);
}

TEST_F(FontCache, AFullCacheFolderFallsBackAndLeavesNoTemporary) {
    const QString home = dir_.filePath(QStringLiteral("full"));
    testing_support::FullFileSystem full(home.toStdString());
    if (!full.whyNot().empty())
        GTEST_SKIP() << full.whyNot();
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/dotsign/fonts")));
    full.fill();
    expectReferenceDrawn(home);
    EXPECT_EQ(QDir(home + QStringLiteral("/dotsign/fonts"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

TEST_F(FontCache, AFileSizeLimitFallsBackAndLeavesNoTemporary) {
    // Enough for the small Latin fonts' entries and the picture, not for
    // the kanji font's.
    expectReferenceDrawn(cacheHome_, [] {
        const rlimit limit{200000, 200000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_TRUE(QFileInfo(entry("shnm8x16a.pcf.gz")).isFile());
    EXPECT_FALSE(QFileInfo::exists(entry("shnmk16.pcf.gz")));
    EXPECT_EQ(QDir(cacheHome_ + QStringLiteral("/dotsign/fonts"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                  .size(),
              2);
}

TEST_F(FontCache, APlantedLinkIsReplacedAndWhatItNamesIsLeftAlone) {
    const QString victim = dir_.filePath(QStringLiteral("victim"));
    clitest::writeFile(victim, "keep me");
    const char* file = "shnmk16.pcf.gz";
    ASSERT_TRUE(QDir().mkpath(cacheHome_ + QStringLiteral("/dotsign/fonts")));
    ASSERT_TRUE(QFile::link(victim, entry(file)));
    expectReferenceDrawn(cacheHome_);
    EXPECT_EQ(clitest::readFile(victim), "keep me");
    EXPECT_TRUE(QFileInfo(entry(file)).isFile());
    EXPECT_FALSE(QFileInfo(entry(file)).isSymLink());
}

TEST_F(FontCache, ALinkedEntryIsNotReadThroughItsLink) {
    // A good entry elsewhere, linked to from the cache while the font files
    // are junk that looks like them: read through the link, it would draw.
    const QString elsewhere = dir_.filePath(QStringLiteral("elsewhere"));
    expectReferenceDrawn(elsewhere);
    ASSERT_TRUE(QDir().mkpath(cacheHome_ + QStringLiteral("/dotsign/fonts")));
    for (const char* file : FontFiles) {
        ASSERT_TRUE(QFile::link(entry(file, elsewhere), entry(file)));
        scrambleKeepingTimes(font(file));
    }
    const Drawn drawn = draw(cacheHome_);
    EXPECT_EQ(drawn.exitCode, 1) << "drew from an entry through a link";
}

TEST_F(FontCache, ALinkedCacheFolderIsNotFollowed) {
    const QString elsewhere = dir_.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    for (const QString& linked : {QStringLiteral("/dotsign"), QStringLiteral("/dotsign/fonts")}) {
        SCOPED_TRACE(linked.toStdString());
        QDir(cacheHome_).removeRecursively();
        const QString link = cacheHome_ + linked;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
        ASSERT_TRUE(QFile::link(elsewhere, link));
        expectReferenceDrawn(cacheHome_);
        EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }
}

TEST_F(FontCache, RunsThatFillAnEmptyCacheAtOnceLeaveWholeEntries) {
    const ScopedVariable fontDir("DOTSIGN_FONT_DIR", fonts_);
    const ScopedVariable cache("XDG_CACHE_HOME", cacheHome_);
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < 8; ++i) {
        auto& process = runs.emplace_back(std::make_unique<QProcess>());
        process->setWorkingDirectory(dir_.path());
        process->start(QStringLiteral(DOTSIGN_CLI_PATH),
                       {QStringLiteral("text"), QStringLiteral("-o"),
                        QStringLiteral("at-once-%1.dat").arg(i), Text});
    }
    for (int i = 0; i < 8; ++i) {
        QProcess& process = *runs[static_cast<std::size_t>(i)];
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        EXPECT_EQ(clitest::readFile(dir_.filePath(QStringLiteral("at-once-%1.dat").arg(i))),
                  reference_);
    }
    EXPECT_EQ(QDir(cacheHome_ + QStringLiteral("/dotsign/fonts"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                  .size(),
              static_cast<qsizetype>(FontFiles.size()));
    // What is left draws on its own.
    for (const char* file : FontFiles)
        scrambleKeepingTimes(font(file));
    expectReferenceDrawn(cacheHome_);
}

// Every file of a layout of many fonts, byte for byte, without the cache,
// with an empty one and with the entries the first run wrote.
TEST(FontCacheLayout, ComposeWritesTheSameFilesWithAndWithoutTheCache) {
    for (const char* file : {"f24.pcf.gz", "shnmk12.pcf.gz", "shnmk14.pcf.gz", "shnmk16.pcf.gz"})
        if (!QFile::exists(QStringLiteral(DOTSIGN_FONT_DIR "/") + QLatin1String(file)))
            GTEST_SKIP() << file << " is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    clitest::writeFile(dir.filePath(QStringLiteral("route.toml")), R"([[page]]
duration_ms = 3000

[[page.element]]
type = "text"
rect = [0, 0, 30, 32]
text = "快速"
font = "shinonome-14"
colour = "red"
inverse = true

[[page.element]]
type = "text"
rect = [31, 0, 97, 32]
text = "東京ゆき"
font = ["efont-24", "shinonome-16"]
fit = ["condense", "font"]
colour = "orange"

[[page]]
duration_ms = 2000

[[page.element]]
type = "text"
rect = [0, 0, 128, 16]
text = "Rapid 中央線"
font = "shinonome-12"
colour = "green"

[[page.element]]
type = "text"
rect = [0, 16, 128, 16]
text = "Tokyo ｶｲｿｸ"
font = "shinonome-16"
colour = "orange"
)");
    const ScopedVariable cache("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")));
    const auto compose = [&](const QString& name, const QStringList& options) {
        const QString folder = dir.filePath(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        const clitest::Outcome run =
            dotsign(QStringList{QStringLiteral("compose"), QStringLiteral("route.toml"),
                                QStringLiteral("-o"), name + QStringLiteral("/route.dat")} +
                        options,
                    {}, dir.path());
        EXPECT_EQ(run.exitCode, 0) << run.errText();
        QMap<QString, QByteArray> files;
        for (const QString& file : QDir(folder).entryList(QDir::Files))
            files[file] = clitest::readFile(folder + QLatin1Char('/') + file);
        return files;
    };
    const auto without = compose(QStringLiteral("without"), {QStringLiteral("--no-font-cache")});
    ASSERT_EQ(without.size(), 5);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("cache"))));
    EXPECT_EQ(compose(QStringLiteral("cold"), {}), without);
    ASSERT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("cache/dotsign/fonts"))));
    EXPECT_EQ(compose(QStringLiteral("warm"), {}), without);
}

} // namespace
