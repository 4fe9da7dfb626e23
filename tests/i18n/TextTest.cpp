#include "i18n/Translatable.h"
#include "i18n/Translations.h"

#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

struct Filling {
    const char* name;
    i18n::Text text;
    const char* english;
};

class TextFilling : public testing::TestWithParam<Filling> {};

TEST_P(TextFilling, PutsEachArgumentInPlaceOnce) {
    const Filling& c = GetParam();
    EXPECT_EQ(c.text.english(), c.english);
    // With no catalogue loaded, the user's language is the English.
    EXPECT_EQ(i18n::Translated(c.text).toStdString(), c.english);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextFilling,
    testing::Values(Filling{"NoArguments", I18N_TEXT("t", "no font given"), "no font given"},
                    Filling{"InOrder", I18N_TEXT("t", "%1 is %2 dots wide").arg("x").arg(7),
                            "x is 7 dots wide"},
                    Filling{"ReorderedAndRepeated", I18N_TEXT("t", "%2, %1, %2").arg("a").arg("b"),
                            "b, a, b"},
                    // A value is never read for placeholders of its own.
                    Filling{"ValueHoldingAPlaceholder",
                            I18N_TEXT("t", "%1 and %2").arg("%2").arg("y"), "%2 and y"},
                    Filling{"MissingArgumentStays", I18N_TEXT("t", "%1 of %3").arg("a"), "a of %3"},
                    Filling{"TwoDigitNumber",
                            I18N_TEXT("t", "%10%1")
                                .arg("1")
                                .arg("2")
                                .arg("3")
                                .arg("4")
                                .arg("5")
                                .arg("6")
                                .arg("7")
                                .arg("8")
                                .arg("9")
                                .arg("ten"),
                            "ten1"},
                    Filling{"Nested",
                            I18N_TEXT("t", "page %1: %2")
                                .arg(2)
                                .arg(I18N_TEXT("t", "font %1 is unknown").arg("\"x%1\"")),
                            "page 2: font \"x%1\" is unknown"},
                    Filling{"PlainValue", i18n::Text("as it is %1"), "as it is %1"}),
    [](const auto& info) { return std::string(info.param.name); });

// A catalogue that translates both the outer message and the one inside it.
class CatalogueTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override {
        const QString key =
            QString::fromUtf8(context) + QLatin1Char('|') + QString::fromUtf8(source);
        if (key == QStringLiteral("t|page %1: %2"))
            return QStringLiteral("%1 ページ目：%2");
        if (key == QStringLiteral("t|font %1 is unknown"))
            return QStringLiteral("フォント %1 は不明です");
        return {};
    }
    bool isEmpty() const override { return false; }
};

TEST(TextTranslation, TranslatesEveryLevelAndKeepsValues) {
    int argc = 1;
    char name[] = "i18n_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    CatalogueTranslator translator;
    QCoreApplication::installTranslator(&translator);
    const i18n::Text text =
        I18N_TEXT("t", "page %1: %2").arg(3).arg(I18N_TEXT("t", "font %1 is unknown").arg("%2"));
    EXPECT_EQ(i18n::Translated(text), QStringLiteral("3 ページ目：フォント %2 は不明です"));
    EXPECT_EQ(text.english(), "page 3: font %2 is unknown");
    QCoreApplication::removeTranslator(&translator);
}

} // namespace
