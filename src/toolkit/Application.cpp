#include "toolkit/Application.h"

#include "toolkit/Events.h"
#include "toolkit/LineBreaks.h"

#include <QAbstractButton>
#include <QDir>
#include <QEvent>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

TApplication* Application = nullptr;

namespace {

// The name of the installed desktop entry and of the icon in the icon
// theme. Desktops match the window to its menu entry by it.
QString desktopId() {
    return QStringLiteral("io.github.dotsign.Editor");
}

// The icon the executable carries in its resources, one PNG per size, for
// a run where the icon theme lacks it, such as one from the build tree.
QIcon builtInIcon() {
    QIcon icon;
    for (const QFileInfo& png : QDir(QStringLiteral(":/app-icon")).entryInfoList(QDir::Files))
        icon.addFile(png.filePath());
    return icon;
}

// Gives the application its icon after the main window's first frame.
// Looking the icon up in the icon theme and handing an X server its pixels
// at every size take longer than that frame, and nothing on it needs the
// icon. A queued call runs once the frame has been painted and flushed; the
// zero timer it starts lets every event already waiting run first.
class IconAfterFirstFrame : public QObject {
public:
    explicit IconAfterFirstFrame(QWidget* window) : QObject(window) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this, [this] { QTimer::singleShot(0, this, [this] { setIcon(); }); },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    void setIcon() {
        QApplication::setWindowIcon(QIcon::fromTheme(desktopId(), builtInIcon()));
        deleteLater();
    }
};

} // namespace

TApplication::TApplication(int& argc, char** argv) : app_(argc, argv) {
    Application = this;
}

TApplication::~TApplication() {
    forms_.clear();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize() {
    QApplication::setApplicationName(QStringLiteral("dotsign-editor"));
    QApplication::setOrganizationName(QStringLiteral("dotsign"));
    QApplication::setDesktopFileName(desktopId());
}

void TApplication::adopt(std::unique_ptr<QWidget> form) {
    if (!mainForm_)
        mainForm_ = form.get();
    forms_.push_back(std::move(form));
}

int TApplication::Run() {
    if (!mainForm_)
        return 0;
    new IconAfterFirstFrame(mainForm_);
    mainForm_->show();
    return QApplication::exec();
}

void TApplication::ShowException(const std::exception& e) {
    toolkit::ShowErrorBox(QString::fromUtf8(e.what()));
}

namespace toolkit {

namespace {
std::function<void(const QString&)>& errorReporter() {
    static std::function<void(const QString&)> reporter;
    return reporter;
}

std::function<void(int)>& endHandler() {
    static std::function<void(int)> handler;
    return handler;
}
} // namespace

void EndProgram(int status) {
    if (endHandler()) {
        endHandler()(status);
        return;
    }
    std::exit(status);
}

void SetEndHandler(std::function<void(int status)> handler) {
    endHandler() = std::move(handler);
}

void SetErrorReporter(std::function<void(const QString&)> reporter) {
    errorReporter() = std::move(reporter);
}

void ShowErrorBox(const QString& message) {
    if (errorReporter()) {
        errorReporter()(message);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), KeepWordsWhole(message),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.exec();
}

bool AskYesNo(const QString& question) {
    if (errorReporter()) {
        errorReporter()(question);
        return false;
    }
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(),
                    KeepWordsWhole(question), QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::No);
    box.setObjectName(QStringLiteral("QuestionBox"));
    return box.exec() == QMessageBox::Yes;
}

SaveAnswer AskSaveChanges(const QString& question) {
    if (errorReporter()) {
        errorReporter()(question);
        return SaveAnswer::Cancel;
    }
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), question,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("SaveChangesBox"));
    // The three answers carry our own words, so they read as the rest of
    // the editor does in every language it speaks.
    box.button(QMessageBox::Save)->setText(QCoreApplication::translate("toolkit", "Save"));
    box.button(QMessageBox::Discard)->setText(QCoreApplication::translate("toolkit", "Discard"));
    box.button(QMessageBox::Cancel)->setText(QCoreApplication::translate("toolkit", "Cancel"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    if (box.clickedButton() == box.button(QMessageBox::Save))
        return SaveAnswer::Save;
    if (box.clickedButton() == box.button(QMessageBox::Discard))
        return SaveAnswer::Discard;
    return SaveAnswer::Cancel;
}

void Dispatch(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowErrorBox(QCoreApplication::translate("toolkit", "An unexpected error occurred."));
    }
}

} // namespace toolkit
