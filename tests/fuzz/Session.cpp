#include "Session.h"

#include "editor/Unit1.h"
#include "fileio/FaultInjection.h"
#include "toolkit/Application.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <utility>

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

// A dot data file with `count` dots lit in one colour at seeded places:
// the green plane's byte of a column and row group first, then the red's,
// the top row of the group in bit 7.
std::string litPicture(int count, int colour, unsigned seed) {
    std::vector<int> dots(4096);
    for (int i = 0; i < 4096; ++i)
        dots[static_cast<std::size_t>(i)] = i;
    std::shuffle(dots.begin(), dots.end(), std::mt19937(seed));
    std::string bytes(1024, '\0');
    for (int i = 0; i < count; ++i) {
        const int column = dots[static_cast<std::size_t>(i)] % 128;
        const int row = dots[static_cast<std::size_t>(i)] / 128;
        const std::size_t at =
            static_cast<std::size_t>(512 * (row / 16) + 4 * column + 2 * ((row % 16) / 8));
        const char bit = static_cast<char>(0x80 >> (row % 8));
        if (colour != 1)
            bytes[at] = static_cast<char>(bytes[at] | bit);
        if (colour != 0)
            bytes[at + 1] = static_cast<char>(bytes[at + 1] | bit);
    }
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

const char* kindName(FailureKind kind) {
    switch (kind) {
    case FailureKind::Pixel:
        return "pixel";
    case FailureKind::Field:
        return "field";
    case FailureKind::FileBytes:
        return "file bytes";
    case FailureKind::Message:
        return "message";
    case FailureKind::ExtraFile:
        return "extra file";
    case FailureKind::LostWindow:
        return "lost window";
    }
    return "?";
}

bool hasKind(const Problems& problems, FailureKind kind) {
    return std::any_of(problems.begin(), problems.end(),
                       [kind](const Problem& p) { return p.kind == kind; });
}

std::string describe(const Problems& problems) {
    std::string out;
    for (const Problem& p : problems)
        out += std::string(out.empty() ? "" : "; ") + "[" + kindName(p.kind) + "] " + p.text;
    return out;
}

std::string firstDifference(const std::string& got, const std::string& want) {
    const std::size_t common = std::min(got.size(), want.size());
    for (std::size_t i = 0; i < common; ++i)
        if (got[i] != want[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "byte %zu is 0x%02x, want 0x%02x", i,
                          static_cast<unsigned char>(got[i]), static_cast<unsigned char>(want[i]));
            return text;
        }
    return "it holds " + std::to_string(got.size()) + " bytes, want " + std::to_string(want.size());
}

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
    QString target; // the typed path's file, whole
    // The folder typed before the file, as typed; empty for none.
    QString typedFolder;
    // The folder the first file dialog showed as it opened, and the one it
    // went to for the typed folder.
    std::string shownFolder, reachedFolder;
    // The typed folder's click has been given and returned: the dialog
    // waits in its new folder for the file's name.
    bool folderClicked = false;
    bool folderRefused = false; // the button stayed off for the typed folder
    std::string enteredTarget;  // the typed name was a folder, and the dialog went in
    int fileDialogs = 0;
    int warnings = 0;    // the file dialog refused the typed name
    int errorBoxes = 0;  // the editor's error box
    std::string boxText; // the last error box's message
    int questions = 0;   // "Save changes?" before an open, a drop or the end
    int stuck = 0;       // windows that did not close when answered
    bool typed = false;
    QPointer<QWidget> answered;
    QElapsedTimer answeredAt;
    QTimer timer;

    Modals(const Step& s, QString file, QString typed = {}, QString folder = {})
        : step(s), typedPath(typed.isEmpty() ? file : std::move(typed)), target(std::move(file)),
          typedFolder(std::move(folder)) {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] { tick(); });
        timer.start();
    }

    void tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (modal == answered) {
            auto* files = qobject_cast<QFileDialog*>(modal);
            if (files && folderClicked && reachedFolder.empty()) {
                // The dialog has taken the folder and stays open in it.
                reachedFolder = files->directory().absolutePath().toStdString();
                typeName(files);
                return;
            }
            if (files && typed && enteredTarget.empty() &&
                files->directory().absolutePath() == target) {
                // The name was a folder's: the dialog went into it, and the
                // user, who wanted a file, gives up.
                enteredTarget = target.toStdString();
                postKey(files, Qt::Key_Escape);
                return;
            }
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
            // Before an open or a drop the user lets the changed picture
            // go, so the open goes on as it would without the question;
            // before the window closes the step says.
            ++questions;
            const bool closing =
                step.kind == Kind::Close || (step.kind == Kind::Menu && step.index == Exit);
            static constexpr QMessageBox::StandardButton buttons[] = {
                QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel};
            QAbstractButton* answer =
                box->button(closing ? buttons[static_cast<int>(step.reply)] : QMessageBox::Discard);
            QTimer::singleShot(0, answer, [answer] { QTest::mouseClick(answer, Qt::LeftButton); });
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (qobject_cast<QFileDialog*>(box->parentWidget()))
                ++warnings;
            else {
                ++errorBoxes;
                boxText = box->text().toStdString();
            }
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
        if (fileDialogs++ == 0)
            shownFolder = files->directory().absolutePath().toStdString();
        if (step.answer == DialogAnswer::CancelButton) {
            auto* buttons = files->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
            return;
        }
        if (step.answer == DialogAnswer::Escape) {
            postKey(files, Qt::Key_Escape);
            return;
        }
        if (!typedFolder.isEmpty()) {
            // Should the dialog warn about the folder instead, the user
            // gives up when it comes back.
            typed = true;
            typeText(files, typedFolder);
            // The dialog opens the folder and goes on waiting; the next
            // tick types the file's name there.
            if (QPushButton* accept = acceptButton(files); accept && accept->isEnabled()) {
                QTimer::singleShot(0, accept, [this, accept] {
                    QTest::mouseClick(accept, Qt::LeftButton);
                    folderClicked = true;
                });
                return;
            }
            // A save dialog keeps its button off for the folder it is in;
            // the user sees it is there and types the name.
            folderRefused = true;
            reachedFolder = files->directory().absolutePath().toStdString();
        }
        typeName(files);
    }

    static QPushButton* acceptButton(QFileDialog* files) {
        QPushButton* accept = nullptr;
        for (QPushButton* b : files->findChildren<QPushButton*>())
            if (b->isDefault() && b->isVisible())
                accept = b;
        return accept;
    }

    void typeText(QFileDialog* files, const QString& text) {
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
            QTest::keyClicks(name, text);
            QTest::qWait(attempt == 0 ? 5 : 50);
            if (name->text() == text)
                break;
        }
        // The completion list would take the keys that follow.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->hide();
        if (list)
            list->selectionModel()->clear();
    }

    // Types the file's name and takes it as the dialog's button would.
    void typeName(QFileDialog* files) {
        typed = true;
        typeText(files, typedPath);
        QPushButton* accept = acceptButton(files);
        // The dialog learns of files written a moment ago from a watcher
        // thread and keeps its button off until then; the typed name is
        // taken as the button would take it.
        const bool exists = QFileInfo::exists(target);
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

Session::Session(PointerInput& input, ModelFault fault, bool translated)
    : input_(input), translated_(translated), oldFolder_(QDir::currentPath()) {
    model_.fault = fault;
    QDir(dir_.path()).mkdir(QStringLiteral("sub"));
    QDir(dir_.path()).mkdir(QStringLiteral("sub.d"));
    // A folder where Save as "blocked" must write its hex table: the
    // editor's save fails there and must say so.
    QDir(dir_.path()).mkdir(QStringLiteral("blocked.txt"));
    // A FIFO, which Open must refuse rather than wait on for a writer.
    ::mkfifo((dir_.path() + QStringLiteral("/fifo.dat")).toLocal8Bit().constData(), 0600);
    // A folder named like a dot data file: the window will not take it
    // dropped, and the open dialog goes into it.
    QDir(dir_.path()).mkdir(QStringLiteral("folder.dat"));
    model_.folder = dir_.path().toStdString();
    toolkit::SetEndHandler([this](int status) { endStatus_ = status; });
    startWindow();
}

// The program as it starts: in the run's folder, where Save before any
// Open writes NoName.dat.
void Session::startWindow() {
    QDir::setCurrent(dir_.path());
    // Qt's file dialogs open where the last one of the process was, which a
    // program that starts afresh has not seen: in this process it is the
    // window before, so it is set back to the current folder. Any dialog's
    // setDirectory sets it; one hidden dialog is kept for that, because
    // making a dialog takes about 25 ms, a third of a short replay while
    // shrinking.
    static QFileDialog* const resetter = new QFileDialog;
    resetter->setDirectory(dir_.path());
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
    toolkit::SetEndHandler({});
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

std::string Session::shown(const std::string& file) const {
    const std::string prefix = model_.folder + "/";
    return file.compare(0, prefix.size(), prefix) == 0 ? file.substr(prefix.size()) : file;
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

void Session::mouseStep(const Step& s) {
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
}

void Session::typeStep(const Step& s) {
    // Every field takes typing; the program overwrites the readouts, the
    // statistics and the file name only when it next shows them.
    QLineEdit* field = edit(s.index + 2);
    std::string& text = model_.fieldText(s.index + 2);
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
    case Edit::TabThenType: {
        // Tab goes on to the next field of the tab order.
        QTest::keyClick(field, Qt::Key_Tab);
        QWidget* next = form_->focusWidget();
        const int number = s.index + 2 == 9 ? 11 : s.index + 3;
        if (next != edit(number)) {
            tabProblem_ = "Tab from Edit" + std::to_string(s.index + 2) + " went to " +
                          (next ? next->objectName().toStdString() : std::string("nothing")) +
                          ", want Edit" + std::to_string(number);
            break;
        }
        // End: the cursor of a field lies where the last click into it put
        // it, and an active window's field selects its text as Tab enters
        // it; End leaves both behind.
        QTest::keyClick(next, Qt::Key_End);
        QTest::keyClicks(next, typed);
        model_.fieldText(number) += s.text;
        break;
    }
    }
}

// In English the box must say exactly what the model expects. In another
// language its words are the translators', so it must at least name the
// same file and the same numbers.
bool Session::messageAgrees(const std::string& got, const std::string& want) const {
    if (!translated_)
        return got == want;
    std::size_t at = 0;
    while ((at = want.find('"', at)) != std::string::npos) {
        const std::size_t end = want.find('"', at + 1);
        if (end == std::string::npos ||
            got.find(want.substr(at + 1, end - at - 1)) == std::string::npos)
            return false;
        at = end + 1;
    }
    for (std::size_t i = 0; i < want.size();) {
        if (want[i] < '0' || want[i] > '9') {
            ++i;
            continue;
        }
        const std::size_t end = want.find_first_not_of("0123456789", i);
        if (got.find(want.substr(i, end - i)) == std::string::npos)
            return false;
        i = end == std::string::npos ? want.size() : end;
    }
    return true;
}

// A message as the reports name its files: relative to the run's folder.
std::string Session::shownText(std::string text) const {
    const std::string prefix = model_.folder + "/";
    for (std::size_t at; (at = text.find(prefix)) != std::string::npos;)
        text.erase(at, prefix.size());
    return text;
}

// Opens the menu on the menu bar and chooses the item by mouse or by the
// arrow keys and Return.
Problems Session::chooseItem(const Step& s, QMenu* menu, QAction* item) {
    const MenuCommand& command = MenuCommands[s.index];
    QMenuBar* bar = form_->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    if (QApplication::activePopupWidget() != menu)
        return {
            {FailureKind::LostWindow, std::string("the menu ") + command.menu + " did not open"}};
    if (s.via == Via::Mouse) {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    } else if (s.via == Via::AccessKey) {
        const QKeyCombination key = QKeySequence::mnemonic(item->text())[0];
        if (key.key() == Qt::Key_unknown) {
            menu->hide();
            return {{FailureKind::LostWindow,
                     std::string("the item ") + command.item + " has no access key"}};
        }
        QTest::keyClick(menu, key.key(), key.keyboardModifiers());
    } else {
        for (int i = 0; i < command.position; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    }
    if (menu->isVisible())
        return {
            {FailureKind::LostWindow, std::string("the menu ") + command.menu + " stayed open"}};
    return {};
}

// A file manager's drag of one file, entering the window over the raster
// and dropped there. The window opens the file once the drop is answered,
// so the events it queued run before the step ends.
void Session::dropFile(const std::string& file) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    const QPoint at = raster()->mapTo(form_.get(), QPoint(500, 100));
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form_.get(), &drop);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

namespace {

// The error box of a save of the pair `base`.txt and `base`.dat that
// failed at `failed`: both files and their folder are named, and the user
// is told that the earlier files stand.
std::string saveFailure(const std::string& base, const std::string& failed,
                        const std::string& reason) {
    const std::size_t slash = base.rfind('/');
    const std::string name = base.substr(slash + 1);
    return "Cannot save \"" + name + ".txt\" and \"" + name + ".dat\" in the folder \"" +
           base.substr(0, slash) + "\".\n\"" + failed + "\": " + reason +
           "\nThe files that were there before are unchanged.";
}

// `file` as the user types it from `folder`: "../" for each folder up.
std::string relativeTo(const std::string& file, const std::string& folder) {
    return std::filesystem::path(file).lexically_relative(folder).string();
}

} // namespace

Problems Session::menuStep(const Step& s) {
    const MenuCommand& command = MenuCommands[s.index];
    auto* menu = form_->findChild<QMenu*>(QString::fromLatin1(command.menu));
    auto* item = form_->findChild<QAction*>(QString::fromLatin1(command.item));
    if (!menu || !item)
        return {{FailureKind::LostWindow, std::string("no menu item ") + command.item}};
    if (s.index == Exit)
        return exitStep(s, menu, item);

    const bool typesPath =
        (s.index == Open || s.index == SaveAs) && s.answer == DialogAnswer::TypePath;
    const std::string target = typesPath ? path(s.path) : std::string();
    if (typesPath && s.index == Open && s.writeLength >= 0) {
        const std::string bytes = s.litDots >= 0 ? litPicture(s.litDots, s.litColour, s.writeSeed)
                                                 : randomBytes(s.writeLength, s.writeSeed);
        QFile file(QString::fromStdString(target));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
                static_cast<qint64>(bytes.size()))
            return {{FailureKind::LostWindow, "cannot write " + target}};
        file.close();
        model_.files[target] = bytes;
    }

    checkFolder_ = true;
    // The second of the pair's two renames fails, as a file system may
    // fail it between them.
    if (s.failPair && s.index == SaveAs && typesPath)
        fileio::faults::failCommit(2, EIO);
    const bool dropped = s.via == Via::Drop && s.index == Open && typesPath;
    // A folder's name opens nothing: the window refuses the drag, and the
    // open dialog goes into the folder.
    const bool folderNamed = s.index == Open && typesPath && s.path == "folder.dat";
    // A changed picture is asked about before an open or a drop replaces it.
    const int questions = s.index == Open && model_.changed && !(dropped && folderNamed) ? 1 : 0;
    const bool dialog = (s.index == Open || s.index == SaveAs) && !dropped;
    // The user types the name from where the dialog opens when it lies
    // there, so the model must know that folder.
    const std::string folder = model_.dialogFolder(s.index == SaveAs);
    // A folder typed first takes the dialog there, and a relative name
    // then counts from it.
    const bool goesThrough = typesPath && dialog && s.through;
    const std::string through =
        goesThrough ? (s.through->empty() ? model_.folder : path(*s.through)) : folder;
    std::string typedFolder;
    if (goesThrough) {
        typedFolder = s.relative ? relativeTo(through, folder) : through;
        if (s.throughSlash)
            typedFolder += '/';
    }
    const std::string typed = typesPath && s.relative ? relativeTo(target, through) : target;
    Modals modals(s, QString::fromStdString(target), QString::fromStdString(typed),
                  QString::fromStdString(typedFolder));
    if (dropped) {
        dropFile(target);
    } else if (Problems lost = chooseItem(s, menu, item); !lost.empty()) {
        return lost;
    }
    modals.timer.stop();
    fileio::faults::failCommit(0, 0);

    // What the model says the command does, and the boxes it must show.
    int errorBoxes = 0, warnings = 0;
    std::string message; // the error box's text the model expects
    switch (s.index) {
    case Open:
        if (!typesPath)
            break;
        if (folderNamed) {
            // Nothing opens and nothing is said.
        } else if (s.path == "fifo.dat") {
            errorBoxes = 1;
            message =
                "Cannot open \"" + target + "\": it is a FIFO (named pipe), not a regular file";
        } else if (model_.files.count(target) == 0 && dropped) {
            // A name dropped is opened whether or not it names a file.
            errorBoxes = 1;
            message = "Cannot open \"" + target + "\": " + "there is no such file or folder";
        } else if (model_.files.count(target) == 0)
            warnings = 1; // the dialog refuses a missing file itself
        else if (!model_.open(target)) {
            errorBoxes = 1;
            message = "\"" + target + "\" is not a dot data file: it holds " +
                      std::to_string(model_.files.at(target).size() +
                                     (model_.fault == ModelFault::ShortFileSize ? 1 : 0)) +
                      " bytes, and a dot data file holds 1024.";
        }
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
            // The C library's words for the reason, in the process's locale.
            message = saveFailure(target, target + ".txt", "it is a folder");
            // A Save that fails leaves the preview as it was.
            filesAbsent_ = {target + ".dat"};
        } else if (s.failPair) {
            // The data file's rename fails after the table's: the table
            // goes back to what it was, and the folder shows no change.
            errorBoxes = 1;
            message = saveFailure(target, target + ".dat", std::strerror(EIO));
            if (model_.files.count(target + ".txt") == 0)
                filesAbsent_ = {target + ".txt"};
            if (model_.files.count(target + ".dat") == 0)
                filesAbsent_.push_back(target + ".dat");
        } else {
            model_.saveTo(target);
            filesToCheck_ = {target + ".txt", target + ".dat"};
        }
        checkFolder_ = true;
        break;
    case Clear:
        model_.clear();
        if (model_.fault == ModelFault::UnseenChange) {
            // After the clear's own repaint, so that nothing shows this one.
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            form_->Image1->Canvas()->Bitmap().Row(Height - 1)[Width - 1] = Palette[Red];
            model_.raster.back() = Palette[Red];
        }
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
    Problems problems;
    if (dialog && modals.fileDialogs > 0) {
        // The folder the dialog shows in its look-in list, as the run's
        // folder names it.
        auto named = [this](const std::string& f) { return f == model_.folder ? "." : shown(f); };
        if (modals.shownFolder != folder)
            problems.push_back({FailureKind::Field, "the file dialog opened in \"" +
                                                        named(modals.shownFolder) + "\", want \"" +
                                                        named(folder) + "\""});
        // Only a save dialog refuses a folder, and only the one it shows.
        const bool refuses = s.index == SaveAs && through == folder;
        if (goesThrough && modals.folderRefused != refuses)
            problems.push_back(
                {FailureKind::LostWindow, std::string("the file dialog's button was ") +
                                              (modals.folderRefused ? "off" : "on") +
                                              " for the typed folder"});
        if (goesThrough && modals.reachedFolder != through)
            problems.push_back({FailureKind::Field,
                                "the file dialog went to \"" + named(modals.reachedFolder) +
                                    "\" for the typed folder, want \"" + named(through) + "\""});
        // Qt's dialogs open where the last one was, which is the folder a
        // typed folder took it to.
        model_.lastDialogFolder =
            goesThrough && model_.fault != ModelFault::TypedFolderForgotten ? through : folder;
        if (folderNamed) {
            if (modals.enteredTarget != target)
                problems.push_back(
                    {FailureKind::Field, "the open dialog did not go into the folder \"" +
                                             shown(target) + "\" typed as the name"});
            model_.lastDialogFolder = target;
        }
        // The name it returns is where it opens the next time.
        if (typesPath && warnings == 0 && !folderNamed)
            (s.index == SaveAs ? model_.saveDialogName : model_.openDialogName) = target;
    }
    if (modals.stuck)
        problems.push_back({FailureKind::LostWindow, "a dialog did not close when answered"});
    if (dialog && modals.fileDialogs != 1)
        problems.push_back({FailureKind::LostWindow, std::to_string(modals.fileDialogs) +
                                                         " file dialogs were shown, want 1"});
    if (modals.warnings != warnings)
        problems.push_back({FailureKind::LostWindow,
                            "the file dialog " + std::string(modals.warnings ? "refused" : "took") +
                                " the typed name"});
    if (modals.questions != questions)
        problems.push_back({FailureKind::LostWindow, std::to_string(modals.questions) +
                                                         " questions about unsaved changes, want " +
                                                         std::to_string(questions)});
    if (modals.errorBoxes != errorBoxes)
        problems.push_back({FailureKind::Message, std::to_string(modals.errorBoxes) +
                                                      " error boxes, want " +
                                                      std::to_string(errorBoxes)});
    else if (errorBoxes && !messageAgrees(modals.boxText, message))
        problems.push_back({FailureKind::Message, "the error box says \"" +
                                                      shownText(modals.boxText) + "\", want \"" +
                                                      shownText(message) + "\""});
    return problems;
}

Problems Session::perform(const Step& s) {
    switch (s.kind) {
    case Kind::Move:
    case Kind::Press:
    case Kind::Release:
    case Kind::DoubleClick:
        mouseStep(s);
        return {};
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
        if (!tabProblem_.empty())
            return {{FailureKind::Field, std::exchange(tabProblem_, {})}};
        return {};
    case Kind::Resize:
        // The raster and the preview keep their place and their pixels:
        // the grab after the next command shows whether they were drawn
        // again where the window uncovered them.
        form_->resize(s.x, s.y);
        QApplication::processEvents();
        return {};
    case Kind::Region:
        for (std::size_t i = 0; i < s.fields.size(); ++i) {
            Step edit;
            edit.kind = Kind::Type;
            edit.index = static_cast<int>(i);
            edit.text = s.fields[i];
            typeStep(edit);
        }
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
    case Kind::Close:
        return closeStep(s);
    default:
        return {};
    }
}

// ---- the end of the program

namespace {

// Whether the step's answer lets the editor end: Cancel keeps it, and with
// nothing changed there is no question.
bool ends(const Step& s, bool changed) {
    return !changed || s.reply != Reply::Cancel;
}

std::string questionsSeen(int seen, int want) {
    return std::to_string(seen) + " questions about unsaved changes, want " + std::to_string(want);
}

} // namespace

Problems Session::closeStep(const Step& s) {
    const int questions = model_.changed ? 1 : 0;
    Modals modals(s, {});
    // The close a window manager asks for reaches the window as this
    // event, which the window may refuse.
    QCloseEvent close;
    QApplication::sendEvent(form_->windowHandle(), &close);
    modals.timer.stop();
    Problems problems;
    if (modals.stuck)
        problems.push_back({FailureKind::LostWindow, "a dialog did not close when answered"});
    if (modals.questions != questions)
        problems.push_back({FailureKind::LostWindow, questionsSeen(modals.questions, questions)});
    const bool closed = !form_->isVisible();
    if (closed != ends(s, model_.changed))
        problems.push_back(
            {FailureKind::LostWindow, closed ? "the window closed, and the answer was Cancel"
                                             : "the window stayed open after the close button"});
    if (!problems.empty() || !closed)
        return problems;
    return ended(s);
}

// File > Exit ends the program through the toolkit's end, which the
// session takes instead of the process ending: the run goes on with a
// fresh window, as a user would start the program again.
Problems Session::exitStep(const Step& s, QMenu* menu, QAction* item) {
    const bool changed = model_.changed;
    const int questions = changed ? 1 : 0;
    endStatus_ = -1;
    Modals modals(s, {});
    Problems problems = chooseItem(s, menu, item);
    modals.timer.stop();
    if (!problems.empty())
        return problems;
    if (modals.stuck)
        problems.push_back({FailureKind::LostWindow, "a dialog did not close when answered"});
    if (modals.questions != questions)
        problems.push_back({FailureKind::LostWindow, questionsSeen(modals.questions, questions)});
    const bool endedNow = endStatus_ >= 0;
    if (endedNow != ends(s, changed))
        problems.push_back(
            {FailureKind::LostWindow, endedNow ? "File > Exit ended the program after Cancel"
                                               : "File > Exit did not end the program"});
    else if (endedNow && endStatus_ != 0)
        problems.push_back({FailureKind::LostWindow,
                            "File > Exit ended with status " + std::to_string(endStatus_)});
    if (!problems.empty() || !endedNow)
        return problems;
    return ended(s);
}

// The window is gone: Save left the pair as the model's Save writes it,
// Discard and a close with nothing changed left the folder as it was. The
// user starts the program again.
Problems Session::ended(const Step& s) {
    if (model_.changed && s.reply == Reply::Save &&
        model_.fault != ModelFault::EndingSaveForgotten) {
        const std::string& saved = model_.save();
        const std::string base = saved[0] == '/' ? saved : path(saved);
        filesToCheck_ = {base + ".txt", base + ".dat"};
    }
    checkFolder_ = true;
    Problems problems;
    compareFiles(problems);
    form_.reset();
    model_.restart();
    startWindow();
    return problems;
}

// ---- comparing

// Every file in the run's folder is one the model knows, with the bytes it
// knows: a save that wrote another name, or over a file the run wrote
// itself, shows here. Hidden files belong to the writing machinery, whose
// own tests look after them.
void Session::folderAgainstModel(Problems& out) const {
    std::size_t seen = 0;
    QDirIterator it(dir_.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const std::string file = it.next().toStdString();
        const auto known = model_.files.find(file);
        bool exists = false;
        if (known == model_.files.end()) {
            out.push_back(
                {FailureKind::ExtraFile, shown(file) + " was written, and no command wrote it"});
            continue;
        }
        ++seen;
        // The files the step meant to write were compared already.
        if (std::find(filesToCheck_.begin(), filesToCheck_.end(), file) != filesToCheck_.end())
            continue;
        const std::string bytes = readFile(file, &exists);
        if (bytes != known->second)
            out.push_back({FailureKind::FileBytes, shown(file) +
                                                       " changed, and no command wrote it: " +
                                                       firstDifference(bytes, known->second)});
    }
    if (seen != model_.files.size())
        out.push_back({FailureKind::FileBytes,
                       std::to_string(model_.files.size() - seen) + " files are missing"});
}

namespace {

std::string pixelAt(int x, int y) {
    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

std::string dotOf(int x, int y) {
    return " (dot " + std::to_string(x / 8) + ", " + std::to_string(y / 8) + ")";
}

} // namespace

// Every pixel of the raster, row by row, with the first few that differ
// named with the dot they belong to.
void Session::comparePixels(const TBitmap& pixels, Problems& out) const {
    int wrong = 0;
    for (int y = 0; y < Height; ++y) {
        const std::uint32_t* got = pixels.Row(y);
        const Colour* want = model_.raster.data() + static_cast<std::size_t>(y * Width);
        if (std::memcmp(got, want, sizeof(Colour) * Width) == 0)
            continue;
        for (int x = 0; x < Width; ++x)
            if (got[x] != want[x] && wrong++ < 3)
                out.push_back({FailureKind::Pixel, pixelAt(x, y) + dotOf(x, y) + " shows " +
                                                       hex(got[x]) + ", want " + hex(want[x])});
    }
    if (wrong > 3)
        out.push_back({FailureKind::Pixel, std::to_string(wrong) + " pixels of the raster differ"});
}

// The whole paint box, from the start: button face until Open or Save
// draws the picture on it.
void Session::comparePreview(Problems& out) const {
    const TBitmap* preview = form_->PaintBox1->Bitmap();
    if (!preview) {
        if (model_.previewDrawn)
            out.push_back({FailureKind::Pixel, "the preview was never drawn"});
        return;
    }
    if (preview->Width() != PreviewWidth || preview->Height() != PreviewHeight) {
        out.push_back({FailureKind::Pixel, "the preview is " + std::to_string(preview->Width()) +
                                               " x " + std::to_string(preview->Height())});
        return;
    }
    int wrong = 0;
    for (int y = 0; y < PreviewHeight; ++y)
        for (int x = 0; x < PreviewWidth; ++x) {
            const Colour got = preview->Row(y)[x];
            const Colour want = model_.preview[static_cast<std::size_t>(y * PreviewWidth + x)];
            if (got != want && wrong++ == 0)
                out.push_back({FailureKind::Pixel, "preview " + pixelAt(x, y) + " shows " +
                                                       hex(got) + ", want " + hex(want)});
        }
    if (wrong > 1)
        out.push_back(
            {FailureKind::Pixel, std::to_string(wrong) + " pixels of the preview differ"});
}

// What the window shows on its screen: the offscreen platform's copy of
// the window, or the X server's image of it. A command that changed the
// raster's pixels but never had them repainted shows here only.
Problems Session::compareScreen() {
    // A window that was covered by a box a moment ago learns from the X
    // server that it must paint again only when the server gets round to
    // it: the screen has a second to come right, and a repaint that never
    // comes still shows.
    Problems out;
    QElapsedTimer clock;
    clock.start();
    do {
        out = grabbedAgainstModel();
        if (out.empty() || out.front().kind == FailureKind::LostWindow)
            break;
        QTest::qWait(50);
    } while (clock.elapsed() < 1000);
    return out;
}

Problems Session::grabbedAgainstModel() {
    Problems out;
    // The repaints that the commands queued reach the screen first.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    QScreen* screen = form_->screen();
    const QImage shot =
        screen ? screen->grabWindow(form_->winId()).toImage().convertToFormat(QImage::Format_RGB32)
               : QImage();
    if (shot.isNull())
        return {{FailureKind::LostWindow, "the window could not be grabbed from its screen"}};
    auto check = [&](const QWidget* view, const std::vector<Colour>& want, int width, int height,
                     const char* what) {
        const QPoint origin = view->mapTo(form_.get(), QPoint(0, 0));
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            if (origin.y() + y >= shot.height())
                break;
            const auto* row = reinterpret_cast<const QRgb*>(shot.constScanLine(origin.y() + y));
            for (int x = 0; x < width && origin.x() + x < shot.width(); ++x) {
                const QRgb got = row[origin.x() + x];
                const Colour c = want[static_cast<std::size_t>(y * width + x)];
                const Colour shown =
                    static_cast<Colour>(qRed(got) | qGreen(got) << 8 | qBlue(got) << 16);
                if (shown != c && wrong++ == 0)
                    out.push_back({FailureKind::Pixel, std::string("on screen, ") + what + " " +
                                                           pixelAt(x, y) + " shows " + hex(shown) +
                                                           ", want " + hex(c)});
            }
        }
        if (wrong > 1)
            out.push_back({FailureKind::Pixel,
                           std::to_string(wrong) + " pixels of the " + what + " differ on screen"});
    };
    check(form_->Image1, model_.raster, Width, Height, "raster");
    if (model_.previewDrawn)
        check(form_->PaintBox1, model_.preview, PreviewWidth, PreviewHeight, "preview");
    return out;
}

Problems Session::compare() {
    Problems out;
    const TBitmap& pixels = form_->Image1->Canvas()->Bitmap();
    if (pixels.Width() != 1026 || pixels.Height() != 258)
        return {{FailureKind::Pixel, "the raster is " + std::to_string(pixels.Width()) + " x " +
                                         std::to_string(pixels.Height()) + " pixels"}};
    comparePixels(pixels, out);

    auto field = [&](int number, const std::string& want) {
        const std::string got = edit(number)->text().toStdString();
        if (got != want)
            out.push_back({FailureKind::Field, "Edit" + std::to_string(number) + " shows \"" + got +
                                                   "\", want \"" + want + "\""});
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
        out.push_back({FailureKind::Field, "the progress bar shows " + std::to_string(bar) +
                                               ", want " + std::to_string(model_.bar)});

    const bool marks[6] = {
        model_.mode == 0, model_.mode == 1, model_.dotType == 0, model_.dotType == 1, true, false};
    for (int i = 0; i < 6; ++i)
        if (marks_[i]->isChecked() != marks[i])
            out.push_back({FailureKind::Field,
                           marks_[i]->objectName().toStdString() +
                               (marks[i] ? " lacks its check mark" : " has a check mark")});
    if (!colours_[model_.radio]->isChecked())
        out.push_back(
            {FailureKind::Field, "the colour choice is not item " + std::to_string(model_.radio)});

    comparePreview(out);
    compareFiles(out);
    return out;
}

// The files the step meant to write, the files a failed one must not have
// written, and now and then the whole folder.
void Session::compareFiles(Problems& out) {
    for (const std::string& file : filesToCheck_) {
        const auto want = model_.files.find(file);
        if (want == model_.files.end())
            continue; // not the model's: the folder's check tells
        bool exists = false;
        const std::string bytes = readFile(file, &exists);
        if (!exists)
            out.push_back({FailureKind::FileBytes, shown(file) + " was not written"});
        else if (bytes != want->second)
            out.push_back({FailureKind::FileBytes, shown(file) + " differs from the picture's: " +
                                                       firstDifference(bytes, want->second)});
    }
    for (const std::string& file : filesAbsent_) {
        bool exists = false;
        readFile(file, &exists);
        if (exists)
            out.push_back({FailureKind::ExtraFile, shown(file) + " was written by a failed save"});
    }
    // Every command that may write a file, and now and then any step: no
    // file appears that no command meant to write.
    if (checkFolder_ || ++stepsSinceFolder_ >= 256) {
        stepsSinceFolder_ = 0;
        folderAgainstModel(out);
    }
    filesToCheck_.clear();
    filesAbsent_.clear();
    checkFolder_ = false;
}

} // namespace fuzz
