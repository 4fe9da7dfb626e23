// The error boxes break Japanese lines where a reader expects, never inside
// a word such as 大きさ: the text they show carries word joiners, and Qt's
// own line breaking keeps to them.
#include "toolkit/LineBreaks.h"

#include <QFont>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

using toolkit::KeepWordsWhole;
using toolkit::WordJoiner;

// The text with every word joiner shown as '+'.
QString marked(const QString& text) {
    return QString(text).replace(QChar(WordJoiner), QLatin1Char('+'));
}

struct JoinCase {
    const char* name;
    const char* text;
    const char* joined; // '+' for a word joiner
};

const JoinCase joinCases[] = {
    {"AWordStaysWhole", "大きさ", "大+き+さ"},
    {"BreaksAfterPunctuationAndBeforeAPhrase",
     "「%1」はドットデータファイルではありません。サイズが 10 バイトです。",
     "「%1」はド+ッ+ト+デ+ー+タ+フ+ァ+イ+ル+で+は+あ+り+ま+せ+ん+。サ+イ+ズ+が 10 "
     "バ+イ+ト+で+す+。"},
    // Hiragana followed by kanji starts a new phrase: "を|開けません".
    {"APhraseEndsAtAKanji", "ファイルを開けません", "フ+ァ+イ+ル+を開+け+ま+せ+ん"},
    {"JapaneseMeetsHalfWidth", "別の dotsign が%1に書き込んでいます",
     "別+の dotsign が%1に書+き込+ん+で+い+ま+す"},
    // A name in 「」 is the file's name, unchanged, for copying.
    {"NamesStayAsTheyAre", "「/tmp/行先表示.dat」を保存できません",
     "「/tmp/行先表示.dat」を保+存+で+き+ま+せ+ん"},
    // A phrase ends before a closing mark, but a line may not start with
    // one, nor with the middle dot or the long vowel mark.
    {"AClosingMarkStaysWithThePhraseBeforeIt", "変更を保存しますか？",
     "変+更+を保+存+し+ま+す+か+？"},
    {"AColonStaysWithThePhraseBeforeIt", "開けません：%1", "開+け+ま+せ+ん+：%1"},
    {"AClosingBracketStaysWithThePhraseBeforeIt", "（%1 個指定されました）",
     "（%1 個+指+定+さ+れ+ま+し+た+）"},
    {"TheMiddleDotStaysWithTheWordBeforeIt", "はい・いいえ", "は+い+・+い+い+え"},
    {"EnglishIsUnchanged", "Cannot save \"route.txt\": No space left on device",
     "Cannot save \"route.txt\": No space left on device"},
};

class Joining : public ::testing::TestWithParam<JoinCase> {};

TEST_P(Joining, PutsJoinersOnlyInsideWords) {
    EXPECT_EQ(marked(KeepWordsWhole(QString::fromUtf8(GetParam().text))).toStdString(),
              GetParam().joined);
}

INSTANTIATE_TEST_SUITE_P(LineBreaks, Joining, ::testing::ValuesIn(joinCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Where Qt breaks `text` into lines of at most `width` pixels: the index of
// the first character of every line after the first.
std::vector<int> lineStarts(const QString& text, qreal width) {
    QTextLayout layout(text, QFont(QStringLiteral("IPAPGothic"), 12));
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    std::vector<int> starts;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (line.textStart() > 0)
            starts.push_back(line.textStart());
    }
    layout.endLayout();
    return starts;
}

// The real box text of a short file, laid out at every width from narrow
// to wide: no line starts next to a joiner, while the same text without
// joiners is broken inside words at some width.
TEST(LineBreaks, QtBreaksTheBoxTextOnlyBetweenWords) {
    const QString text =
        QString::fromUtf8("「/home/user/route.dat」はドットデータファイルではありません。"
                          "サイズが 10 バイトです。ドットデータファイルは 1024 バイトです。");
    const QString joined = KeepWordsWhole(text);
    bool plainBrokeInsideAWord = false;
    for (qreal width = 120; width <= 600; width += 7) {
        SCOPED_TRACE(width);
        for (int start : lineStarts(joined, width)) {
            EXPECT_NE(joined[start - 1], QChar(WordJoiner))
                << marked(joined.mid(start - 4, 8)).toStdString();
            EXPECT_NE(joined[start], QChar(WordJoiner))
                << marked(joined.mid(start - 4, 8)).toStdString();
        }
        for (int start : lineStarts(text, width)) {
            const QString around = KeepWordsWhole(text.mid(start - 1, 2));
            plainBrokeInsideAWord |= around.size() == 3;
        }
    }
    EXPECT_TRUE(plainBrokeInsideAWord)
        << "Qt alone never broke inside a word: the test shows nothing";
}

} // namespace
