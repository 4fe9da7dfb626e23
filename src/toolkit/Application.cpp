#include "toolkit/Application.h"

#include "toolkit/Events.h"

#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <QWidget>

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

} // namespace

TApplication::TApplication(int& argc, char** argv) : app_(argc, argv) { Application = this; }

TApplication::~TApplication() {
    forms_.clear();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize() {
    QApplication::setApplicationName(QStringLiteral("dotsign-editor"));
    QApplication::setOrganizationName(QStringLiteral("dotsign"));
    QApplication::setDesktopFileName(desktopId());
    QApplication::setWindowIcon(QIcon::fromTheme(desktopId(), builtInIcon()));
}

void TApplication::adopt(std::unique_ptr<QWidget> form) {
    if (!mainForm_)
        mainForm_ = form.get();
    forms_.push_back(std::move(form));
}

int TApplication::Run() {
    if (!mainForm_)
        return 0;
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
} // namespace

void SetErrorReporter(std::function<void(const QString&)> reporter) {
    errorReporter() = std::move(reporter);
}

void ShowErrorBox(const QString& message) {
    if (errorReporter()) {
        errorReporter()(message);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), message,
                    QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.exec();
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
