#include "toolkit/Form.h"

#include "toolkit/Menu.h"

#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenuBar>
#include <QMimeData>
#include <QResizeEvent>
#include <QUrl>

class TForm::AnchoredArea : public QWidget {
public:
    AnchoredArea(TForm* form) : QWidget(form), form_(form) {}

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        form_->layoutAnchored();
    }

private:
    TForm* form_;
};

TForm::TForm(TApplication* owner)
    : QMainWindow(nullptr), owner_(owner), client_(new AnchoredArea(this)) {
    client_->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client_);
    menu_ = new TMainMenu(this, menuBar());
}

void TForm::SetClientSize(int width, int height) {
    designClient_ = {width, height};
    client_->setMinimumSize(0, 0);
    resize(width, height + menuBar()->sizeHint().height());
}

void TForm::SetColor(TColor color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, toolkit::toQColor(color));
    p.setColor(QPalette::Button, toolkit::toQColor(color));
    setPalette(p);
}

void TForm::SetFont(const TFont& font) {
    font_ = font;
    setFont(toolkit::toQFont(font));
    QPalette p = palette();
    p.setColor(QPalette::WindowText, toolkit::toQColor(font.Color));
    setPalette(p);
}

void TForm::Place(QWidget* control, int left, int top, int width, int height, TAnchors anchors) {
    control->setGeometry(left, top, width, height);
    placements_.push_back({control, QRect(left, top, width, height), anchors});
}

void TForm::layoutAnchored() {
    if (designClient_.isEmpty())
        return;
    const int dw = client_->width() - designClient_.width();
    const int dh = client_->height() - designClient_.height();
    for (const Placement& p : placements_) {
        if ((p.anchors & (akRight | akBottom)) == 0)
            continue;
        QRect r = p.design;
        if (p.anchors & akRight) {
            if (p.anchors & akLeft)
                r.setWidth(std::max(0, r.width() + dw));
            else
                r.moveLeft(r.left() + dw);
        }
        if (p.anchors & akBottom) {
            if (p.anchors & akTop)
                r.setHeight(std::max(0, r.height() + dh));
            else
                r.moveTop(r.top() + dh);
        }
        p.control->setGeometry(r);
    }
}

void TForm::AcceptFileDrops(const QStringList& patterns) {
    dropPatterns_ = patterns;
    setAcceptDrops(true);
    // An edit field takes drags itself and would paste a dropped file's
    // address as text; the window answers drags of files for it.
    for (QWidget* child : findChildren<QWidget*>())
        if (child->acceptDrops())
            child->installEventFilter(this);
}

std::optional<QString> TForm::droppableFile(const QMimeData* data) const {
    if (dropPatterns_.isEmpty() || !data || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.constFirst().isLocalFile())
        return std::nullopt;
    const QString path = urls.constFirst().toLocalFile();
    const QFileInfo info(path);
    if (info.isDir() || !QDir::match(dropPatterns_, info.fileName()))
        return std::nullopt;
    return path;
}

void TForm::answerDrag(QDropEvent* event) {
    const std::optional<QString> path = droppableFile(event->mimeData());
    if (!path) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (event->type() != QEvent::Drop)
        return;
    // The handler may show an error box; running it after the drop has
    // been answered keeps the file manager from waiting on that box.
    QMetaObject::invokeMethod(
        this, [this, file = *path] { toolkit::Fire(OnDropFile, this, file); },
        Qt::QueuedConnection);
}

void TForm::dragEnterEvent(QDragEnterEvent* event) {
    answerDrag(event);
}

void TForm::dragMoveEvent(QDragMoveEvent* event) {
    answerDrag(event);
}

void TForm::dropEvent(QDropEvent* event) {
    answerDrag(event);
}

void TForm::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    toolkit::Fire(OnCloseQuery, this, canClose);
    if (canClose)
        event->accept();
    else
        event->ignore();
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        if (const QMimeData* data = static_cast<QDropEvent*>(event)->mimeData();
            data && data->hasUrls()) {
            answerDrag(static_cast<QDropEvent*>(event));
            return true;
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}
