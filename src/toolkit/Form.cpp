#include "toolkit/Form.h"

#include "toolkit/Menu.h"

#include <QMenuBar>
#include <QResizeEvent>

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

TForm::TForm(TApplication* owner) : QMainWindow(nullptr), owner_(owner), client_(new AnchoredArea(this)) {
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
