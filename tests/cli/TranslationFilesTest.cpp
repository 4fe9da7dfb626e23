// Every message of both programs in every .ts file has a finished
// translation that keeps the message's arguments, so no Japanese user sees
// an English sentence or a missing file name. After lupdate has added new
// messages (scripts/update-translations.sh) this fails until they are
// translated.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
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

} // namespace
