#include "Session.h"

#include "editor/Unit1.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <random>

namespace fuzz {

namespace {

Qt::MouseButton qtButton(Button b) {
    switch (b) {
    case Button::Left:
        return Qt::LeftButton;
    case Button::Right:
        return Qt::RightButton;
    case Button::Middle:
        return Qt::MiddleButton;
    case Button::Back:
        return Qt::BackButton;
    }
    return Qt::NoButton;
}

unsigned bitOf(Button b) {
    return 1u << static_cast<unsigned>(b);
}

// Mouse events enter Qt where a platform plugin would hand them over, so
// Qt's implicit grab, enter and leave and the synthetic move before a
// press at a new place all happen as for real input.
class OffscreenInput : public PointerInput {
public:
    void move(QWidget* raster, QPoint at, bool) override {
        QTest::mouseMove(window(raster), inWindow(raster, at));
    }
    void press(QWidget* raster, Button b, QPoint at) override {
        QTest::mousePress(window(raster), qtButton(b), {}, inWindow(raster, at));
    }
    void release(QWidget* raster, Button b, QPoint at) override {
        QTest::mouseRelease(window(raster), qtButton(b), {}, inWindow(raster, at));
    }
    void doubleClick(QWidget* raster, Button b, QPoint at) override {
        QTest::mouseDClick(window(raster), qtButton(b), {}, inWindow(raster, at));
    }

private:
    static QWindow* window(QWidget* raster) { return raster->window()->windowHandle(); }
    static QPoint inWindow(QWidget* raster, QPoint at) {
        return raster->mapTo(raster->window(), at);
    }
};

void postKey(QWidget* to, Qt::Key key) {
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

std::string randomBytes(int length, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    for (char& b : bytes)
        b = static_cast<char>(random() & 0xFF);
    return bytes;
}

std::string readFile(const std::string& path, bool* exists) {
    QFile file(QString::fromStdString(path));
    *exists = file.open(QIODevice::ReadOnly);
    return *exists ? file.readAll().toStdString() : std::string();
}

std::string hex(Colour c) {
    char text[16];
    std::snprintf(text, sizeof text, "%06x", c);
    return text;
}

} // namespace

std::unique_ptr<PointerInput> offscreenInput() {
    return std::make_unique<OffscreenInput>();
}

// ---- the modal dialogs of one step

// Answers every modal window that opens while a command runs, as the step
// says a user answers it, and counts what it saw. Keys that close a
// window are posted, so that a window opening in turn (the file dialog's
// own warning) finds this handler free to answer it too.
struct Session::Modals {
    const Step& step;
    QString typedPath;
    int fileDialogs = 0;
    int warnings = 0;   // the file dialog refused the typed name
    int errorBoxes = 0; // the editor's error box
    int questions = 0;  // "Save changes?" before an open
    int stuck = 0;      // windows that did not close when answered
    bool typed = false;
    QPointer<QWidget> answered;
    QElapsedTimer answeredAt;
    QTimer timer;

    Modals(const Step& s, QString path) : step(s), typedPath(std::move(path)) {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] { tick(); });
        timer.start();
    }

    void tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (modal == answered) {
            // A window that ignores its answer would hang the run.
            if (answeredAt.elapsed() > 3000) {
                ++stuck;
                if (auto* d = qobject_cast<QDialog*>(modal))
                    d->reject();
                else
                    modal->close();
                answeredAt.restart();
            }
            return;
        }
        answered = modal;
        answeredAt.restart();
        const Qt::Key close = step.escapeClosesBoxes ? Qt::Key_Escape : Qt::Key_Return;
        if (auto* box = qobject_cast<QMessageBox*>(modal);
            box && box->objectName() == QLatin1String("SaveChangesBox")) {
            // The user lets the changed picture go, so the open goes on
            // as it would without the question.
            ++questions;
            QAbstractButton* discard = box->button(QMessageBox::Discard);
            QTimer::singleShot(0, discard,
                               [discard] { QTest::mouseClick(discard, Qt::LeftButton); });
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (qobject_cast<QFileDialog*>(box->parentWidget()))
                ++warnings;
            else
                ++errorBoxes;
            postKey(box, close);
            return;
        }
        auto* files = qobject_cast<QFileDialog*>(modal);
        if (!files) {
            modal->close();
            return;
        }
        if (typed) {
            // Back from its warning, the dialog still waits: give up.
            postKey(files, Qt::Key_Escape);
            return;
        }
        ++fileDialogs;
        if (step.answer == DialogAnswer::CancelButton) {
            auto* buttons = files->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
            return;
        }
        if (step.answer == DialogAnswer::Escape) {
            postKey(files, Qt::Key_Escape);
            return;
        }
        typed = true;
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // A user's typing replaces the dialog's preselected file only while
        // the name field has the focus, which the offscreen platform does
        // not give a dialog opened from a menu; the list's selection is
        // dropped by hand instead, so the typed name is what counts.
        auto* list = files->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        QTest::mouseClick(name, Qt::LeftButton);
        // The preselected name goes key by key (select all is a shortcut
        // of the dialog's window, which is not active here). The dialog
        // lists its folder from a thread and, when the list arrives, can
        // write the preselected name into the field again; the user waits
        // and types once more when it did.
        for (int attempt = 0; attempt < 10; ++attempt) {
            QTest::keyClick(name, Qt::Key_End);
            for (qsizetype i = name->text().size(); i > 0; --i)
                QTest::keyClick(name, Qt::Key_Backspace);
            QTest::keyClicks(name, typedPath);
            QTest::qWait(attempt == 0 ? 5 : 50);
            if (name->text() == typedPath)
                break;
        }
        // The completion list would take the keys that follow.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->hide();
        if (list)
            list->selectionModel()->clear();
        QPushButton* accept = nullptr;
        for (QPushButton* b : files->findChildren<QPushButton*>())
            if (b->isDefault() && b->isVisible())
                accept = b;
        // The dialog learns of files written a moment ago from a watcher
        // thread and keeps its button off until then; the typed name is
        // taken as the button would take it.
        const bool exists = QFileInfo::exists(typedPath);
        if (accept && !accept->isEnabled() && exists) {
            QPointer<QFileDialog> dialog(files);
            QTimer::singleShot(0, files,
                               [dialog] { static_cast<QDialog*>(dialog.data())->accept(); });
            return;
        }
        if (!accept || !accept->isEnabled()) {
            // The dialog will not take a name that names no file: the user
            // gives up.
            ++warnings;
            postKey(files, Qt::Key_Escape);
            return;
        }
        // The click comes from a timer of its own: Open or Save may show a
        // box in turn, and this handler must be free to answer it.
        QTimer::singleShot(0, accept, [accept] { QTest::mouseClick(accept, Qt::LeftButton); });
    }
};

// ---- the window

Session::Session(PointerInput& input) : input_(input), oldFolder_(QDir::currentPath()) {
    QDir(dir_.path()).mkdir(QStringLiteral("sub"));
    QDir(dir_.path()).mkdir(QStringLiteral("sub.d"));
    // A folder where Save as "blocked" must write its hex table: the
    // editor's save fails there and must say so.
    QDir(dir_.path()).mkdir(QStringLiteral("blocked.txt"));
    // Save before any Open writes NoName.dat in the current folder.
    QDir::setCurrent(dir_.path());
    model_.folder = dir_.path().toStdString();
    form_ = std::make_unique<TForm1>(nullptr);
    form_->move(40, 40);
    form_->show();
    if (!QTest::qWaitForWindowExposed(form_.get()))
        std::fprintf(stderr, "event_fuzz: the window was never shown\n");
    form_->activateWindow();
    // Without a window manager nothing else makes it active; the keys go
    // to the widgets directly either way.
    (void)QTest::qWaitForWindowActive(form_.get(), 1000);
    QElapsedTimer clock;
    clock.start();
    while ((form_->Timer1->Enabled() || !form_->Image1->HasBitmap()) && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
    for (int i = 1; i <= 14; ++i)
        edits_[i] = form_->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(i));
    bar_ = form_->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    const char* const marks[] = {"Edit10", "Move1", "N8", "N9", "N4", "N5"};
    for (int i = 0; i < 6; ++i)
        marks_[i] = form_->findChild<QAction*>(QString::fromLatin1(marks[i]));
    for (int i = 0; i < 3; ++i) {
        colours_[i] = form_->findChild<QRadioButton*>(QStringLiteral("RadioGroup1_Item%1").arg(i));
        buttons_[i] = form_->findChild<QToolButton*>(QStringLiteral("SpeedButton%1").arg(i + 1));
    }
    // Qt drops a move to where the pointer already is, and the pointer
    // stays where the previous window left it: start off the raster.
    last_ = QPoint(-40, -40);
    input_.move(raster(), last_, false);
    lastKnown_ = true;
}

Session::~Session() {
    // The next window must not start with buttons that this one left held.
    for (Button b : {Button::Left, Button::Right, Button::Middle, Button::Back})
        if (held_ & bitOf(b))
            input_.release(raster(), b, last_);
    form_.reset();
    QDir::setCurrent(oldFolder_);
}

QWidget* Session::raster() const {
    return form_->Image1;
}

QLineEdit* Session::edit(int number) const {
    return edits_[number];
}

std::string Session::path(const std::string& relative) const {
    return model_.folder + "/" + relative;
}

// Where the raster receives a pointer move: anywhere while a button is
// held (the implicit grab), else only over the raster itself.
void Session::pointerTo(QPoint at) {
    if (lastKnown_ && at == last_)
        return;
    const bool grabbed = held_ != 0;
    input_.move(raster(), at, grabbed);
    if (grabbed || (at.x() >= 0 && at.x() < 1026 && at.y() >= 0 && at.y() < 258))
        model_.mouseMove(at.x(), at.y());
    last_ = at;
    lastKnown_ = true;
}

std::string Session::mouseStep(const Step& s) {
    const QPoint at(s.x, s.y);
    const unsigned bit = bitOf(s.button);
    switch (s.kind) {
    case Kind::Move:
        pointerTo(at);
        break;
    case Kind::Press:
        if (held_ & bit)
            break;
        pointerTo(at);
        held_ |= bit;
        input_.press(raster(), s.button, at);
        model_.mouseDown(s.button, s.x, s.y);
        break;
    case Kind::Release:
        if (!(held_ & bit))
            break;
        held_ &= ~bit;
        input_.release(raster(), s.button, last_);
        if (s.button != Button::Back)
            model_.mouseUp();
        break;
    case Kind::DoubleClick:
        if (held_)
            break;
        pointerTo(at);
        input_.doubleClick(raster(), s.button, at);
        for (int i = 0; i < 2; ++i) {
            model_.mouseDown(s.button, s.x, s.y);
            if (s.button != Button::Back)
                model_.mouseUp();
        }
        break;
    default:
        break;
    }
    return {};
}

void Session::typeStep(const Step& s) {
    QLineEdit* field = edit(s.index + 2);
    std::string& text = model_.region[static_cast<std::size_t>(s.index)];
    QTest::mouseClick(field, Qt::LeftButton);
    const QString typed = QString::fromStdString(s.text);
    switch (s.edit) {
    case Edit::Replace:
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, typed);
        text = s.text;
        break;
    case Edit::TypeOverSelection:
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, typed);
        if (!s.text.empty())
            text = s.text;
        break;
    case Edit::Append:
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, typed);
        text += s.text;
        break;
    case Edit::Backspace:
        QTest::keyClick(field, Qt::Key_End);
        for (int i = 0; i < s.count; ++i)
            QTest::keyClick(field, Qt::Key_Backspace);
        text.resize(text.size() -
                    std::min<std::size_t>(text.size(), static_cast<std::size_t>(s.count)));
        break;
    }
}

std::string Session::menuStep(const Step& s) {
    const MenuCommand& command = MenuCommands[s.index];
    QMenuBar* bar = form_->menuBar();
    auto* menu = form_->findChild<QMenu*>(QString::fromLatin1(command.menu));
    auto* item = form_->findChild<QAction*>(QString::fromLatin1(command.item));
    if (!menu || !item)
        return std::string("no menu item ") + command.item;

    const bool typesPath =
        (s.index == Open || s.index == SaveAs) && s.answer == DialogAnswer::TypePath;
    const std::string target = typesPath ? path(s.path) : std::string();
    if (typesPath && s.index == Open && s.writeLength >= 0) {
        const std::string bytes = randomBytes(s.writeLength, s.writeSeed);
        QFile file(QString::fromStdString(target));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
                static_cast<qint64>(bytes.size()))
            return "cannot write " + target;
        file.close();
        model_.files[target] = bytes;
    }

    const int questions = s.index == Open && model_.changed ? 1 : 0;
    Modals modals(s, QString::fromStdString(target));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    if (QApplication::activePopupWidget() != menu)
        return std::string("the menu ") + command.menu + " did not open";
    if (s.via == Via::Mouse) {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    } else {
        for (int i = 0; i < command.position; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    }
    if (menu->isVisible())
        return std::string("the menu ") + command.menu + " stayed open";
    modals.timer.stop();

    // What the model says the command does, and the boxes it must show.
    int errorBoxes = 0, warnings = 0;
    const bool dialog = s.index == Open || s.index == SaveAs;
    switch (s.index) {
    case Open:
        if (!typesPath)
            break;
        if (model_.files.count(target) == 0)
            warnings = 1; // the dialog refuses a missing file itself
        else if (!model_.open(target))
            errorBoxes = 1;
        break;
    case Save: {
        const std::string& saved = model_.save();
        const std::string base = saved[0] == '/' ? saved : path(saved);
        filesToCheck_ = {base + ".txt", base + ".dat"};
        checkFolder_ = true;
        break;
    }
    case SaveAs:
        if (!typesPath)
            break;
        if (s.path == "blocked") {
            errorBoxes = 1;
            // A Save that fails leaves the preview as it was.
            filesAbsent_ = {target + ".dat"};
        } else {
            model_.saveTo(target);
            filesToCheck_ = {target + ".txt", target + ".dat"};
        }
        checkFolder_ = true;
        break;
    case Clear:
        model_.clear();
        break;
    case Restore:
        model_.restore();
        break;
    case EditMode:
        model_.editMode();
        break;
    case MoveMode:
        model_.moveMode();
        break;
    case LedCount:
        model_.ledCount();
        break;
    case ColourCount:
        model_.colourCount();
        break;
    case Square:
        model_.dotShape(0);
        break;
    case Circle:
        model_.dotShape(1);
        break;
    default:
        break;
    }
    std::string problems;
    if (modals.stuck)
        problems += "a dialog did not close when answered; ";
    if (dialog && modals.fileDialogs != 1)
        problems += std::to_string(modals.fileDialogs) + " file dialogs were shown, want 1; ";
    if (modals.warnings != warnings)
        problems += "the file dialog " + std::string(modals.warnings ? "refused" : "took") +
                    " the typed name; ";
    if (modals.questions != questions)
        problems += std::to_string(modals.questions) + " questions about unsaved changes, want " +
                    std::to_string(questions) + "; ";
    if (modals.errorBoxes != errorBoxes)
        problems += std::to_string(modals.errorBoxes) + " error boxes, want " +
                    std::to_string(errorBoxes) + "; ";
    return problems;
}

std::string Session::perform(const Step& s) {
    switch (s.kind) {
    case Kind::Move:
    case Kind::Press:
    case Kind::Release:
    case Kind::DoubleClick:
        return mouseStep(s);
    default:
        break;
    }
    // A user's other hand waits for the buttons to be up.
    if (held_)
        return {};
    switch (s.kind) {
    case Kind::Colour:
        QTest::mouseClick(colours_[s.index], Qt::LeftButton);
        model_.radio = s.index;
        return {};
    case Kind::Type:
        typeStep(s);
        return {};
    case Kind::SpeedButton: {
        QTest::mouseClick(buttons_[s.index], Qt::LeftButton);
        if (s.index == 0)
            model_.move();
        else if (s.index == 1)
            model_.copy();
        else
            model_.undo();
        return {};
    }
    case Kind::Menu:
        return menuStep(s);
    default:
        return {};
    }
}

// ---- comparing

// Every file in the run's folder is one the model knows, with the bytes it
// knows: a save that wrote another name, or over a file the run wrote
// itself, shows here. Hidden files belong to the writing machinery, whose
// own tests look after them.
std::string Session::folderAgainstModel() const {
    std::string out;
    std::size_t seen = 0;
    QDirIterator it(dir_.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const std::string file = it.next().toStdString();
        const auto known = model_.files.find(file);
        bool exists = false;
        if (known == model_.files.end())
            out += file + " was written, and no command wrote it; ";
        else if (++seen, readFile(file, &exists) != known->second)
            out += file + " changed, and no command wrote it; ";
    }
    if (seen != model_.files.size())
        out += std::to_string(model_.files.size() - seen) + " files are missing; ";
    return out;
}

std::string Session::compare() {
    std::string out;
    const TBitmap& pixels = form_->Image1->Canvas()->Bitmap();
    if (pixels.Width() != 1026 || pixels.Height() != 258)
        return "the raster is " + std::to_string(pixels.Width()) + " x " +
               std::to_string(pixels.Height()) + " pixels; ";
    int wrong = 0;
    for (int r = 0; r < Rows; ++r) {
        const std::uint32_t* row = pixels.Row(8 * r + 3);
        for (int c = 0; c < Columns; ++c) {
            const Colour got = row[8 * c + 3];
            if (got == model_.cell[r][c])
                continue;
            if (wrong++ < 6)
                out += "dot (" + std::to_string(c) + ", " + std::to_string(r) + ") shows " +
                       hex(got) + ", want " + hex(model_.cell[r][c]) + "; ";
        }
    }
    if (wrong > 6)
        out += std::to_string(wrong) + " dots differ; ";

    auto field = [&](int number, const std::string& want) {
        const std::string got = edit(number)->text().toStdString();
        if (got != want)
            out +=
                "Edit" + std::to_string(number) + " shows \"" + got + "\", want \"" + want + "\"; ";
    };
    field(1, model_.fileField);
    for (int i = 0; i < 6; ++i)
        field(2 + i, model_.region[static_cast<std::size_t>(i)]);
    field(8, model_.pointerColumn);
    field(9, model_.pointerRow);
    for (int i = 0; i < 4; ++i)
        field(11 + i, model_.stats[static_cast<std::size_t>(i)]);
    const int bar = bar_->value();
    if (bar != model_.bar)
        out += "the progress bar shows " + std::to_string(bar) + ", want " +
               std::to_string(model_.bar) + "; ";

    const bool marks[6] = {
        model_.mode == 0, model_.mode == 1, model_.dotType == 0, model_.dotType == 1, true, false};
    for (int i = 0; i < 6; ++i)
        if (marks_[i]->isChecked() != marks[i])
            out += marks_[i]->objectName().toStdString() +
                   (marks[i] ? " lacks its check mark; " : " has a check mark; ");
    if (!colours_[model_.radio]->isChecked())
        out += "the colour choice is not item " + std::to_string(model_.radio) + "; ";

    if (model_.previewKnown) {
        const TCanvas& preview = *form_->PaintBox1->Canvas();
        int wrongPreview = 0;
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Columns; ++c)
                if (preview.Pixel(16 + c, 16 + r) != model_.preview[r][c] && wrongPreview++ == 0)
                    out += "preview (" + std::to_string(c) + ", " + std::to_string(r) + ") shows " +
                           hex(preview.Pixel(16 + c, 16 + r)) + ", want " +
                           hex(model_.preview[r][c]) + "; ";
    }

    for (const std::string& file : filesToCheck_) {
        bool exists = false;
        const std::string bytes = readFile(file, &exists);
        if (!exists)
            out += file + " was not written; ";
        else if (bytes != model_.files[file])
            out += file + " holds other bytes than the picture's (" + std::to_string(bytes.size()) +
                   " bytes); ";
    }
    for (const std::string& file : filesAbsent_) {
        bool exists = false;
        readFile(file, &exists);
        if (exists)
            out += file + " was written by a failed save; ";
    }
    if (checkFolder_)
        out += folderAgainstModel();
    filesToCheck_.clear();
    filesAbsent_.clear();
    checkFolder_ = false;
    return out;
}

} // namespace fuzz
