#include "toolkit/Controls.h"

#include <QButtonGroup>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
}

void TLabel::SetColor(TColor background) {
    QPalette p = palette();
    p.setColor(QPalette::Window, toolkit::toQColor(background));
    setPalette(p);
    setAutoFillBackground(true);
}

int TLabel::CaptionWidth() const {
    // A plain caption without margins, indent or frame is as wide as its
    // text; anything else (an empty one too) takes QLabel's own measure.
    const QString caption = text();
    if (caption.isEmpty() || textFormat() != Qt::PlainText || wordWrap() || margin() != 0 ||
        indent() > 0 || frameWidth() != 0 || contentsMargins() != QMargins() ||
        minimumWidth() != 0 || caption.contains(QLatin1Char('&')) || !pixmap().isNull())
        return sizeHint().width();
    ensurePolished();
    // Centring is left out, as QLabel leaves it out: it only moves the text.
    const int flags =
        QStyle::visualAlignment(caption.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight,
                                alignment()) &
        ~(Qt::AlignVCenter | Qt::AlignHCenter);
    return fontMetrics().boundingRect(0, 0, 2000, 2000, flags, caption).width();
}

void TLabel::FitWidth() {
    const int needed = CaptionWidth();
    if (needed <= width())
        return;
    // Closing the letters up by a pixel at most keeps their shapes and needs
    // no font of another width, which Qt would have to load: most captions
    // are only a pixel or two too wide.
    const int over = needed - width();
    const auto letters = static_cast<int>(text().size());
    if (over <= letters) {
        QFont closer = font();
        closer.setLetterSpacing(QFont::AbsoluteSpacing, -static_cast<qreal>(over) / letters);
        setFont(closer);
        if (CaptionWidth() <= width())
            return;
        closer.setLetterSpacing(QFont::AbsoluteSpacing, 0);
        setFont(closer);
    }
    QFont condensed = font();
    for (int stretch = 100 * width() / needed; stretch > 1; --stretch) {
        condensed.setStretch(stretch);
        setFont(condensed);
        if (CaptionWidth() <= width())
            return;
    }
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {}

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent), group_(new QButtonGroup(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 2, 2);
    layout->setSpacing(0);
}

void TRadioGroup::SetItems(const QStringList& items) {
    for (QAbstractButton* b : group_->buttons()) {
        group_->removeButton(b);
        delete b;
    }
    int id = 0;
    for (const QString& caption : items) {
        auto* button = new QRadioButton(caption, this);
        button->setObjectName(objectName() + QStringLiteral("_Item%1").arg(id));
        group_->addButton(button, id++);
        layout()->addWidget(button);
    }
}

int TRadioGroup::ItemIndex() const {
    return group_->checkedId();
}

void TRadioGroup::SetItemIndex(int index) {
    if (QAbstractButton* b = group_->button(index))
        b->setChecked(true);
}

int TRadioGroup::ItemCount() const {
    return static_cast<int>(group_->buttons().size());
}

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent) {
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(false);
    setFocusPolicy(Qt::NoFocus);
    setIconSize(QSize(16, 16));
    connect(this, &QToolButton::clicked, this, [this] { toolkit::Fire(OnClick, this); });
}

void TSpeedButton::SetGlyph(const TBitmap& glyph, int images, TColor transparent) {
    const int w = glyph.Width() / std::max(images, 1), h = glyph.Height();
    const TColor key = ColorToRGB(transparent);
    QIcon icon;
    for (int i = 0; i < std::min(images, 2); ++i) {
        QImage img(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const TColor c = glyph.Row(y)[i * w + x];
                img.setPixel(x, y,
                             c == key ? 0u : qRgba(GetRValue(c), GetGValue(c), GetBValue(c), 255));
            }
        icon.addPixmap(QPixmap::fromImage(img), i == 0 ? QIcon::Normal : QIcon::Disabled);
    }
    setIcon(icon);
}

TProgressBar::TProgressBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

void TProgressBar::SetPosition(int position) {
    position_ = position;
    // QProgressBar ignores values outside its range; show them clamped.
    setValue(std::clamp(position, minimum(), maximum()));
}
