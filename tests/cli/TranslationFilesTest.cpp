// Every message of both programs is in its .ts file with a finished
// translation that keeps the message's arguments and speaks Japanese
// throughout, so no Japanese user sees an English sentence or a missing
// file name. A message added to the sources fails here until
// scripts/update-translations.sh has brought it in and it is translated.
#include <QDir>
#include <QDirIterator>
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

// ---- How the Japanese is written ---------------------------------------

// `translation` without what stays as it is typed: quoted values and names
// (「…」, '…', "…"), the lists of a layout ("[x, y, 幅, 高さ]") and the
// places of a dot ("(COLUMN, ROW)"), so that a comma or a space inside
// one is no fault of the sentence around it.
QString withoutValues(QString translation) {
    static const QRegularExpression japaneseQuote(QStringLiteral("「[^」]*」"));
    static const QRegularExpression typed(
        QStringLiteral("'[^'\n]*'|\"[^\"\n]*\"|\\[[^\\]\n]*\\]|\\([\\w%]+, [\\w%]+\\)"));
    // A value typed in ASCII quotes or brackets becomes a word of ASCII,
    // so that the space the rules want beside it stays right.
    return translation.replace(japaneseQuote, QStringLiteral("「」"))
        .replace(typed, QStringLiteral("x"));
}

// Kana, kanji and the full-width forms: the characters of a Japanese
// sentence.
const QString JapaneseCharacter =
    QStringLiteral("[\\x{3040}-\\x{30ff}\\x{4e00}-\\x{9fff}\\x{ff01}-\\x{ff60}]");
const QString FullWidthPunctuation = QStringLiteral("[、。「」（）：？！]");

// The headings of Qt's command line help, which ours follow: Qt's own
// translation writes them with a half-width colon.
const QStringList QtHeadings = {QStringLiteral("使い方:"), QStringLiteral("オプション:"),
                                QStringLiteral("コマンド:")};

// What is wrong with how a Japanese translation is written, or empty:
// a list joined by ASCII commas, a half-width space beside full-width
// punctuation, a half-width colon after Japanese words (outside the
// headings Qt writes so), or a translation that is only a piece of a
// sentence, ending or starting in a particle, meant to be joined to others.
QString writingFaultIn(const QString& translation) {
    QString text = withoutValues(translation);
    for (const QString& heading : QtHeadings)
        text.replace(heading, QStringLiteral("見出し"));
    // Between Japanese words, or between the words of a list of values in
    // a Japanese sentence ("green, red のいずれか").
    static const QRegularExpression asciiComma(JapaneseCharacter + QStringLiteral(" ?, ?") +
                                               JapaneseCharacter +
                                               QStringLiteral("|[\\w%-]+, [\\w%-]+"));
    static const QRegularExpression spaceBesidePunctuation(
        QStringLiteral(" ") + FullWidthPunctuation + QStringLiteral("|") + FullWidthPunctuation +
        QStringLiteral(" "));
    static const QRegularExpression halfWidthColon(JapaneseCharacter + QStringLiteral(":"));
    static const QRegularExpression fragment(QStringLiteral(
        "^(?:を|に|が|は|で|と|へ|の|も)|(?:を|に|が|は|で|と|へ|の|も|から|まで|より)$"));
    if (const auto found = asciiComma.match(text); found.hasMatch())
        return QStringLiteral("a list joined by an ASCII comma: ") + found.captured();
    if (const auto found = spaceBesidePunctuation.match(text); found.hasMatch())
        return QStringLiteral("a half-width space beside full-width punctuation: \"") +
               found.captured() + QLatin1Char('"');
    if (const auto found = halfWidthColon.match(text); found.hasMatch())
        return QStringLiteral("a half-width colon after Japanese: ") + found.captured();
    if (const auto found = fragment.match(text.trimmed()); found.hasMatch())
        return QStringLiteral("a piece of a sentence, to be joined to others: ") + translation;
    return {};
}

TEST(TranslationFiles, WritingFaultsAreFoundAndGoodJapanesePasses) {
    // Each of these is a fault a Japanese reviewer marks.
    for (const char* faulty : {"緑, 赤, 橙のいずれか", "green, red, orange のいずれか", "%1, %2",
                               "corners、checker の中から、 選んでください",
                               "上段の列 4 の項目の値 1 の後に「,」が必要な所に 「;」 があります",
                               "%1 を読み込めません: %2", "フォルダーです ：%1", "縦横 2 倍で",
                               "を開く「{」", "%2のブロック %1 の後に"})
        EXPECT_NE(writingFaultIn(QString::fromUtf8(faulty)).toStdString(), "") << faulty;
    // Values, lists of a layout, Qt's headings and the program's prefixes
    // stay as they are.
    for (const char* good :
         {"使い方: dotsign %1 [オプション] %2", "\nオプション:\n", "ドット単位の [x, y, 幅, 高さ]",
          "%2のブロック %1 の後に「,」が必要ですが、「;」があります", "「; 」で区切ります",
          "dotsign feed: 備考：%1: %2:%3: %4", "%1:%2: %3 バイト目（%4）は CP932 ではありません",
          "緑、赤、橙", "異なるドット：%1 個", "'dotsign fonts' に表示される名前",
          "green、red、orange のいずれか"})
        EXPECT_EQ(writingFaultIn(QString::fromUtf8(good)).toStdString(), "") << good;
}

TEST(TranslationFiles, JapaneseIsWrittenAsAReviewerExpects) {
    for (const Catalogue& catalogue : catalogues) {
        SCOPED_TRACE(catalogue.file);
        for (const Entry& e : entriesOf(QStringLiteral(DOTSIGN_SOURCE_DIR "/translations/") +
                                        QString::fromUtf8(catalogue.file))) {
            if (e.type == QLatin1String("vanished") || e.type == QLatin1String("obsolete"))
                continue;
            // An English text that starts or ends in a space is a piece to
            // be put into another message: its translation cannot be whole.
            const QString source = QString(e.source).remove(QLatin1Char('\n'));
            EXPECT_EQ(source.trimmed().toStdString(), source.toStdString())
                << "a piece of a message: \"" << e.source.toStdString() << "\"";
            for (const QString& translation : e.translations)
                EXPECT_EQ(writingFaultIn(translation).toStdString(), "")
                    << e.source.toStdString() << "\n  -> " << translation.toStdString();
        }
    }
}

// Where the sources join messages themselves: two translated texts put
// side by side, a translated text that starts or ends in a space to be
// put beside another, or a place and its fault joined by a literal ": "
// (the colon is full-width in Japanese). Each is one message with its
// values as arguments instead ("%1: %2"). Empty when there is none.
QString joinedMessageIn(const QString& code) {
    static const QRegularExpression joined(QStringLiteral(
        "tr\\(\\s*\"(?:[^\"\\\\]|\\\\.)*\"\\s*\\)\\s*\\+\\s*(?:\\w+::)?tr\\(" // tr("a") + tr(
        "|\\+=?\\s*(?:\\w+::)?tr\\(\\s*\" "                                   // + tr(" a")
        "|tr\\(\\s*\"(?:[^\"\\\\]|\\\\.)* \"\\s*\\)\\s*\\+"                   // tr("a ") +
        "|\\+\\s*QStringLiteral\\(\": \"\\)\\s*\\+"));                        // + ": " +
    return joined.match(code).captured();
}

TEST(TranslationFiles, JoinedMessagesAreFoundInCode) {
    for (const char* code :
         {"Message::tr(\"cannot use %1\") + Message::tr(\"(apt install %2)\")",
          "message += Message::tr(\" (the default fonts come with xfonts-shinonome)\");",
          "tr(\"%1 is %2 dots wide \") + size",
          "faults.add(which + QStringLiteral(\": \") + fault);"})
        EXPECT_NE(joinedMessageIn(QString::fromUtf8(code)).toStdString(), "") << code;
    for (const char* code : {"printError(prefix + Message::tr(\"out of memory\\n\"));",
                             "Message::tr(\"%1: %2\").arg(place, fault)",
                             "QStringLiteral(\"  \") + Message::tr(\"x\")",
                             "const QString prefix = QStringLiteral(\"dotsign %1: \").arg(name);"})
        EXPECT_EQ(joinedMessageIn(QString::fromUtf8(code)).toStdString(), "") << code;
}

TEST(TranslationFiles, NoSourceJoinsMessages) {
    QDirIterator files(QStringLiteral(DOTSIGN_SOURCE_DIR "/src"),
                       {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    int read = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        ++read;
        // Statements may run over several lines.
        const QString code = QString::fromUtf8(file.readAll()).simplified();
        EXPECT_EQ(joinedMessageIn(code).toStdString(), "") << file.fileName().toStdString();
    }
    EXPECT_GT(read, 50);
}

} // namespace
