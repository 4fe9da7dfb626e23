// The editor in the user's language. The suite runs once per locale (see
// CMakeLists.txt), and loads the translations for the locale of its
// environment exactly as the program's main does.
#include "FormFixture.h"

#include "i18n/Translations.h"

#include <QAbstractFileIconProvider>
#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QTemporaryDir>
#include <QTreeView>
#include <locale.h>
#include <map>
#include <optional>
#include <sys/stat.h>

namespace {

enum class Language { English, Japanese };

// What a message or a label reads in each language.
struct Texts {
    const char* english;
    const char* japanese;
    QString in(Language l) const {
        return QString::fromUtf8(l == Language::Japanese ? japanese : english);
    }
};

// Every caption of the window, by object name: the form's own texts,
// which stay as they are in every language.
std::map<QString, QString> captionsOf(const QWidget& form) {
    std::map<QString, QString> captions{{QStringLiteral("window"), form.windowTitle()}};
    for (const auto* label : form.findChildren<QLabel*>())
        captions[label->objectName()] = label->text();
    for (const auto* button : form.findChildren<QAbstractButton*>())
        captions[button->objectName()] = button->text();
    for (const auto* edit : form.findChildren<QLineEdit*>())
        captions[edit->objectName()] = edit->text();
    for (const auto* group : form.findChildren<QGroupBox*>())
        captions[group->objectName()] = group->title();
    for (const auto* action : form.findChildren<QAction*>())
        if (!action->objectName().isEmpty())
            captions[action->objectName()] = action->text();
    captions.erase(QString());
    return captions;
}

// ---- Error boxes ------------------------------------------------------------

struct ErrorCase {
    const char* name;
    // Runs the failing command in `folder`.
    std::function<void(TForm1&, const QString& folder)> run;
    // The message with "%1" for the file's path; "…" ends a message whose
    // reason comes from the system.
    Texts message;
};

void writeBytes(const QString& path, qsizetype size) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(QByteArray(size, '\0')), size);
}

const ErrorCase errorCases[] = {
    {"OpenAMissingFile",
     [](TForm1& f, const QString& folder) { f.OpenDotFile(folder + "/missing.dat", nullptr); },
     {"Cannot open \"%1/missing.dat\": …", "「%1/missing.dat」を開けません：…"}},
    {"OpenAShortFile",
     [](TForm1& f, const QString& folder) {
         writeBytes(folder + "/short.dat", 10);
         f.OpenDotFile(folder + "/short.dat", nullptr);
     },
     {"\"%1/short.dat\" is not a dot data file: it holds 10 bytes, and a dot data file holds "
      "1024.",
      "「%1/short.dat」はドットデータファイルではありません：サイズが 10 バイトですが、"
      "ドットデータファイルは 1024 バイトです。"}},
    // The reason comes from the file layer, which has no Qt.
    {"OpenAFifo",
     [](TForm1& f, const QString& folder) {
         ASSERT_EQ(mkfifo(QFile::encodeName(folder + "/fifo.dat").constData(), 0600), 0);
         f.OpenDotFile(folder + "/fifo.dat", nullptr);
     },
     {"Cannot open \"%1/fifo.dat\": it is a FIFO (named pipe), not a regular file",
      "「%1/fifo.dat」を開けません：通常のファイルではなく FIFO（名前付きパイプ）です"}},
    // A failed save names both files and the folder, and says that
    // nothing changed.
    {"SaveIntoAMissingFolder",
     [](TForm1& f, const QString& folder) { f.SaveDotData(folder + "/no/such"); },
     {"Cannot save \"such.txt\" and \"such.dat\" in the folder \"%1/no\".\n"
      "\"%1/no/such.txt\": …",
      "「such.txt」と「such.dat」をフォルダー「%1/no」に保存できません。\n"
      "「%1/no/such.txt」：…"}},
    {"SaveOverAFifo",
     [](TForm1& f, const QString& folder) {
         ASSERT_EQ(mkfifo(QFile::encodeName(folder + "/sign.dat").constData(), 0600), 0);
         f.SaveDotData(folder + "/sign");
     },
     {"Cannot save \"sign.txt\" and \"sign.dat\" in the folder \"%1\".\n"
      "\"%1/sign.dat\": it is a FIFO (named pipe), not a regular file\n"
      "The files that were there before are unchanged.",
      "「sign.txt」と「sign.dat」をフォルダー「%1」に保存できません。\n"
      "「%1/sign.dat」：通常のファイルではなく FIFO（名前付きパイプ）です\n"
      "フォルダーにあった元のファイルは変更されていません。"}},
};

void expectMessage(const QString& got, const QString& want, const QString& folder) {
    QString expected = want;
    expected.replace(QStringLiteral("%1"), folder);
    if (expected.endsWith(QChar(0x2026))) {
        expected.chop(1);
        EXPECT_TRUE(got.startsWith(expected)) << got.toStdString();
        EXPECT_GT(got.size(), expected.size()) << "the reason is missing: " << got.toStdString();
    } else {
        EXPECT_EQ(got, expected);
    }
}

// ---- Qt's own dialogs ---------------------------------------------------------

struct DialogCase {
    const char* name;
    TMenuItem* TForm1::*command;
    const char* dialog;
    std::map<QString, Texts> texts;
};

const DialogCase dialogCases[] = {
    {"Open",
     &TForm1::open1,
     "OpenDialog1",
     {{"title", {"Open", "開く"}},
      {"lookInLabel", {"Look in:", "アドレス:"}},
      {"fileNameLabel", {"File &name:", "ファイル名(&N):"}},
      {"fileTypeLabel", {"Files of type:", "ファイルの種類:"}},
      {"folderType", {"Folder", "フォルダー"}},
      {"accept", {"&Open", "開く(&O)"}},
      {"cancel", {"Cancel", "キャンセル"}}}},
    {"SaveAs",
     &TForm1::save1,
     "SaveDialog1",
     {{"title", {"Save As", "名前を付けて保存"}},
      {"fileNameLabel", {"File &name:", "ファイル名(&N):"}},
      {"folderType", {"Folder", "フォルダー"}},
      {"accept", {"&Save", "保存(&S)"}},
      {"cancel", {"Cancel", "キャンセル"}}}},
};

// ---- The form's own captions ----------------------------------------------------

// A few captions of each kind, as the form describes them; the rest must
// match a window made without any translation.
const std::pair<const char*, const char*> pinnedCaptions[] = {
    {"window", "Form1"},
    {"Label1", "読み込みファイル名"},
    {"SpeedButton2", "copy実行"},
    {"RadioGroup1", "色の選択"},
    {"RadioGroup1_Item2", "Orenge"},
    {"Edit1", "NoName"},
    {"File1", "File"},
    {"open1", "open(方向幕データを読み込む)"},
    {"Exit1", "&Exit\u3000(終了)"},
    {"Move1", "Move or Copy"},
    {"DotCheck1", "DotCheck"},
    {"N8", "■"},
};

class LanguageTest : public EditorTest {
protected:
    void SetUp() override {
        if (language() == Language::Japanese) {
            // Qt takes the language from LANG and LC_ALL alone, but the C
            // library needs the locale for its own texts (the reasons in
            // the error boxes) and for a sane character set.
            locale_t japanese = newlocale(LC_ALL_MASK, "ja_JP.UTF-8", nullptr);
            if (!japanese)
                GTEST_SKIP() << "the locale ja_JP.UTF-8 is not installed "
                                "(scripts/install-deps.sh makes it when run as root)";
            freelocale(japanese);
            ASSERT_EQ(QLocale::system().language(), QLocale::Japanese)
                << "run this suite with LANG=ja_JP.UTF-8";
        }
        translations_.emplace(QLocale::system(), QStringLiteral("dotsign-editor"));
        ASSERT_EQ(translations_->active(), language() == Language::Japanese);
        EditorTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override {
        EditorTest::TearDown();
        translations_.reset();
    }

    virtual Language language() const = 0;

    // The text of the error box that `command` shows.
    QString errorOf(const std::function<void()>& command) {
        const auto error = closeErrorBox();
        command();
        EXPECT_TRUE(error->seen) << "no error box";
        error->stop();
        return error->text;
    }

    // The labels and buttons of the file dialog `name` that `command`
    // opens, by object name; the dialog is cancelled.
    std::map<QString, QString> dialogTexts(TMenuItem* command, const QString& name) {
        std::map<QString, QString> texts;
        const auto seen = testing_support::onNextModalNamed(
            form.get(), name, [&texts](QWidget* modal, testing_support::ModalSeen&) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                if (!dialog) {
                    ADD_FAILURE() << "no file dialog";
                    modal->close();
                    return;
                }
                texts[QStringLiteral("title")] = dialog->windowTitle();
                // The type column's word for a folder, from Qt's texts.
                if (QAbstractFileIconProvider* icons = dialog->iconProvider()) {
                    const QString folder = icons->type(QFileInfo(QDir::tempPath()));
                    texts[QStringLiteral("folderType")] = folder;
                    if (auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
                        EXPECT_GT(list->header()->sectionSize(2),
                                  list->fontMetrics().horizontalAdvance(folder))
                            << "the type column cuts the word for a folder";
                    }
                }
                // No name in the side bar of places is cut.
                if (auto* sideBar = dialog->findChild<QListView*>(QStringLiteral("sidebar"))) {
                    EXPECT_GE(sideBar->viewport()->width(), sideBar->sizeHintForColumn(0))
                        << "the side bar cuts its names";
                }
                for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
                    if (auto* l = dialog->findChild<QLabel*>(QLatin1String(label)))
                        texts[QLatin1String(label)] = l->text();
                if (auto* box = dialog->findChild<QDialogButtonBox*>()) {
                    for (auto [which, key] : {std::pair{QDialogButtonBox::Cancel, "cancel"},
                                              {QDialogButtonBox::Open, "accept"},
                                              {QDialogButtonBox::Save, "accept"}})
                        if (QPushButton* b = box->button(which))
                            texts[QLatin1String(key)] = b->text();
                }
                dialog->reject();
            });
        choose(command);
        EXPECT_TRUE(seen->seen) << "no " << name.toStdString();
        seen->stop();
        return texts;
    }

    void expectErrorBoxes() {
        for (const ErrorCase& c : errorCases) {
            SCOPED_TRACE(c.name);
            expectMessage(errorOf([&] { c.run(*form, dir_.path()); }), c.message.in(language()),
                          dir_.path());
        }
    }

    void expectFileDialogs() {
        for (const DialogCase& c : dialogCases) {
            SCOPED_TRACE(c.name);
            const auto got = dialogTexts(form.get()->*c.command, QLatin1String(c.dialog));
            for (const auto& [key, texts] : c.texts) {
                const auto it = got.find(key);
                ASSERT_NE(it, got.end()) << "the dialog has no " << key.toStdString();
                EXPECT_EQ(it->second, texts.in(language())) << key.toStdString();
            }
        }
    }

    void expectCaptionsUnchanged() {
        const auto captions = captionsOf(*form);
        for (const auto& [name, caption] : pinnedCaptions) {
            const auto it = captions.find(QLatin1String(name));
            ASSERT_NE(it, captions.end()) << name;
            EXPECT_EQ(it->second, QString::fromUtf8(caption)) << name;
        }
        translations_.reset();
        const auto untranslated = captionsOf(TForm1(nullptr));
        EXPECT_EQ(captions, untranslated);
    }

    // The question about unsaved work, as painting and then File > Exit
    // bring it up, in the test's language; it is answered Cancel.
    void expectSaveChangesQuestion() {
        discardChanges = false;
        form->PictureChanged = true;
        std::map<QString, QString> got;
        const auto seen = testing_support::onNextModalNamed(
            form.get(), QStringLiteral("SaveChangesBox"),
            [&got](QWidget* modal, testing_support::ModalSeen&) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                if (!box) {
                    ADD_FAILURE() << "the question is no message box";
                    modal->close();
                    return;
                }
                got[QStringLiteral("text")] = testing_support::boxText(*box);
                for (auto [which, key] : {std::pair{QMessageBox::Save, "save"},
                                          {QMessageBox::Discard, "discard"},
                                          {QMessageBox::Cancel, "cancel"}})
                    if (QAbstractButton* b = box->button(which))
                        got[QLatin1String(key)] = b->text();
                box->button(QMessageBox::Cancel)->click();
            });
        EXPECT_FALSE(form->MayDiscardPicture()) << "Cancel let the picture go";
        EXPECT_TRUE(seen->seen) << "no question";
        seen->stop();
        const bool japanese = language() == Language::Japanese;
        const std::map<QString, QString> want = {
            {QStringLiteral("text"), japanese
                                         ? QStringLiteral("「NoName.dat」に変更を保存しますか？")
                                         : QStringLiteral("Save changes to \"NoName.dat\"?")},
            {QStringLiteral("save"), japanese ? QStringLiteral("保存") : QStringLiteral("Save")},
            {QStringLiteral("discard"),
             japanese ? QStringLiteral("破棄") : QStringLiteral("Discard")},
            {QStringLiteral("cancel"),
             japanese ? QStringLiteral("キャンセル") : QStringLiteral("Cancel")}};
        EXPECT_EQ(got, want);
    }

    std::optional<i18n::Translations> translations_;
    QTemporaryDir dir_;
};

class English : public LanguageTest {
    Language language() const override { return Language::English; }
};
class Japanese : public LanguageTest {
    Language language() const override { return Language::Japanese; }
};

TEST_F(English, ErrorBoxes) {
    expectErrorBoxes();
}
TEST_F(Japanese, ErrorBoxes) {
    expectErrorBoxes();
}

TEST_F(English, FileDialogs) {
    expectFileDialogs();
}
TEST_F(Japanese, FileDialogs) {
    expectFileDialogs();
}

TEST_F(English, CaptionsAreTheFormsOwn) {
    expectCaptionsUnchanged();
}
TEST_F(Japanese, CaptionsAreTheFormsOwn) {
    expectCaptionsUnchanged();
}

TEST_F(English, SaveChangesQuestion) {
    expectSaveChangesQuestion();
}
TEST_F(Japanese, SaveChangesQuestion) {
    expectSaveChangesQuestion();
}

} // namespace
