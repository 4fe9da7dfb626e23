// Every message of both programs is in its .ts file with a finished
// translation that keeps the message's arguments and speaks Japanese
// throughout, so no Japanese user sees an English sentence or a missing
// file name. A message added to the sources fails here until
// scripts/update-translations.sh has brought it in and it is translated.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Entry {
    QString context, source, type;
    // One text, or for a message with a number (%n) one per plural form.
    QStringList translations;
};

// The texts of the <translation> element the reader stands on: its
// <numerusform>s, or else its own text. The white space that lays the
// forms out between them is not part of any.
QStringList translationTexts(QXmlStreamReader& xml) {
    QStringList forms;
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("translation"))
            break;
        if (xml.isCharacters())
            text += xml.text();
        else if (xml.isStartElement() && xml.name() == QLatin1String("numerusform"))
            forms << xml.readElementText();
    }
    return forms.isEmpty() ? QStringList{text} : forms;
}

std::vector<Entry> entriesOf(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    std::vector<Entry> entries;
    QXmlStreamReader xml(&file);
    QString context;
    Entry entry;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            entry = {context, xml.readElementText(), {}, {}};
        } else if (xml.name() == QLatin1String("translation")) {
            entry.type = xml.attributes().value(QLatin1String("type")).toString();
            entry.translations = translationTexts(xml);
            entries.push_back(entry);
        }
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return entries;
}

QStringList argumentsOf(const QString& text) {
    QStringList found;
    for (const auto& match : QRegularExpression(QStringLiteral("%(\\d+|n)")).globalMatch(text))
        found << match.captured();
    found.sort();
    return found;
}

TEST(TranslationFiles, EveryMessageIsTranslatedWithItsArguments) {
    const QDir folder(QStringLiteral(DOTSIGN_SOURCE_DIR "/translations"));
    const QStringList files = folder.entryList({QStringLiteral("*.ts")}, QDir::Files);
    ASSERT_GE(files.size(), 2) << "the editor's and dotsign's translations";
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const std::vector<Entry> entries = entriesOf(folder.filePath(name));
        EXPECT_FALSE(entries.empty());
        for (const Entry& e : entries) {
            if (e.type == QLatin1String("vanished") || e.type == QLatin1String("obsolete"))
                continue;
            const std::string where = (e.context + QStringLiteral(": ") + e.source).toStdString();
            EXPECT_NE(e.type, QLatin1String("unfinished")) << where;
            for (const QString& translation : e.translations) {
                EXPECT_FALSE(translation.isEmpty()) << where;
                EXPECT_EQ(argumentsOf(translation), argumentsOf(e.source)) << where;
                // Messages are put together with line ends around them.
                EXPECT_EQ(translation.startsWith(QLatin1Char('\n')),
                          e.source.startsWith(QLatin1Char('\n')))
                    << where;
                EXPECT_EQ(translation.endsWith(QLatin1Char('\n')),
                          e.source.endsWith(QLatin1Char('\n')))
                    << where;
            }
        }
    }
}

struct Catalogue {
    const char* file;
    // What the build gives lupdate: the program's sources and options.
    const char* project;
};

const Catalogue catalogues[] = {
    {"dotsign_ja.ts", "src/cli/.lupdate/dotsign_project.cmake"},
    {"dotsign-editor_ja.ts", "src/editor/.lupdate/editor_project.cmake"},
};

QString run(const QString& program, const QStringList& args) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    const QString output = QString::fromUtf8(process.readAll());
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ":\n" << output.toStdString();
    return output;
}

// The catalogue as lupdate makes it from today's sources, starting from
// the committed one: a message that the committed one lacks comes in
// unfinished.
std::vector<Entry> updatedCatalogue(const Catalogue& catalogue, const QTemporaryDir& scratch) {
    const QString json = scratch.filePath(QStringLiteral("project.json"));
    run(QStringLiteral(DOTSIGN_CMAKE),
        {QStringLiteral("-DIN_FILE=" DOTSIGN_BUILD_DIR "/") + QString::fromUtf8(catalogue.project),
         QStringLiteral("-DOUT_FILE=") + json, QStringLiteral("-P"),
         QStringLiteral(DOTSIGN_LUPDATE_PROJECT_SCRIPT)});
    const QString ts = scratch.filePath(QString::fromUtf8(catalogue.file));
    EXPECT_TRUE(QFile::copy(QStringLiteral(DOTSIGN_SOURCE_DIR "/translations/") +
                                QString::fromUtf8(catalogue.file),
                            ts));
    QStringList args{QStringLiteral("-project"), json};
    args += QStringLiteral(DOTSIGN_LUPDATE_OPTIONS).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    args += {QStringLiteral("-ts"), ts};
    run(QStringLiteral(DOTSIGN_LUPDATE), args);
    return entriesOf(ts);
}

TEST(TranslationFiles, EveryMessageOfTheSourcesIsInTheCatalogue) {
    for (const Catalogue& catalogue : catalogues) {
        SCOPED_TRACE(catalogue.file);
        QTemporaryDir scratch;
        ASSERT_TRUE(scratch.isValid());
        const std::vector<Entry> entries = updatedCatalogue(catalogue, scratch);
        EXPECT_GT(entries.size(), 10u);
        for (const Entry& e : entries)
            EXPECT_NE(e.type, QLatin1String("unfinished"))
                << "not translated: " << (e.context + QStringLiteral(": ") + e.source).toStdString()
                << "\n(run scripts/update-translations.sh and translate it)";
    }
}

// The English words left in a translation once what stays English is
// taken out: quoted values, option names, placeholders, file names and
// paths, commands as they are typed.
QString englishOf(QString translation) {
    static const QRegularExpression keptAsTyped(QStringLiteral(
        "'[^']*'|\"[^\"]*\"|「[^」]*」" // quoted values and names
        "|--?[A-Za-z][A-Za-z0-9-]*"     // options, with the value word after them
        "(?: (?:upper|lower|both|none))?"
        "|%(?:\\d+|n)"              // placeholders
        "|[\\w.-]*[./][\\w./*{}-]+" // file names and paths
        "|\\b(?:dotsign|apt install|git diff|diff)(?: [a-z][a-z0-9-]*)?\\b")); // commands
    return translation.replace(keptAsTyped, QStringLiteral(" "));
}

// Two lowercase English words in a row outside what stays as typed: the
// start of an English sentence. A word of data alone (green, red, orange
// as --colour takes them) is no sentence. Empty when there is none.
QString englishSentenceIn(const QString& translation) {
    static const QRegularExpression twoWords(QStringLiteral("\\b[a-z]{2,}[ ,]+[a-z]{2,}\\b"));
    return twoWords.match(englishOf(translation)).captured();
}

TEST(TranslationFiles, EnglishSentencesAreFoundAndNamesPass) {
    // Messages that came out half English.
    for (const char* mixed : {"1 ページ、要素 1（1 行、1 桁）：text \"東京\" is 24 dots high",
                              "%1 を読み込めません：no such file", "行の色（default orange）"})
        EXPECT_FALSE(englishSentenceIn(QString::fromUtf8(mixed)).isEmpty()) << mixed;
    // Names, options, paths and commands that stay as they are typed.
    for (const char* kept :
         {"「%1」を開けません", "--band both を指定してください", "'dotsign fonts' の名前",
          "dotsign sheet で描いてください", "frame-0001.dat など", "apt install %1",
          "git diff で文字に変換", "green、red、orange のどれか", "\"green -> off: 3\" のように"})
        EXPECT_EQ(englishSentenceIn(QString::fromUtf8(kept)), QString()) << kept;
}

TEST(TranslationFiles, NoTranslationMixesInEnglish) {
    for (const Catalogue& catalogue : catalogues) {
        SCOPED_TRACE(catalogue.file);
        for (const Entry& e : entriesOf(QStringLiteral(DOTSIGN_SOURCE_DIR "/translations/") +
                                        QString::fromUtf8(catalogue.file))) {
            if (e.type == QLatin1String("vanished") || e.type == QLatin1String("obsolete"))
                continue;
            for (const QString& translation : e.translations)
                EXPECT_EQ(englishSentenceIn(translation), QString())
                    << "in " << translation.toStdString();
        }
    }
}

} // namespace
