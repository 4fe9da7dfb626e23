#pragma once

#include "graphics/Bitmap.h"
#include "graphics/Color.h"
#include "toolkit/Events.h"
#include "toolkit/Font.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStringList>
#include <QToolButton>

class QButtonGroup;

// The controls a form places. Each is the Qt widget itself, named after its
// designer name, so tests and accessibility tools find it by objectName.

class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent);
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    void SetColor(TColor background);
    // Where the stand-in font draws the caption wider than the designed
    // width, closes its letters up or, if that is not enough, narrows them,
    // so no caption is cut off and the label keeps its designed place and
    // size.
    void FitWidth();
    // The width sizeHint() gives, found with one layout of the caption
    // where QLabel's own hint lays it out three times.
    int CaptionWidth() const;
};

class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent);
    QString Text() const { return text(); }
    void SetText(const QString& value) { setText(value); }
};

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget* parent);
    void SetItems(const QStringList& items);
    // -1 when nothing is selected.
    int ItemIndex() const;
    void SetItemIndex(int index);
    int ItemCount() const;

private:
    QButtonGroup* group_;
};

class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent);
    // A glyph of equal-sized images side by side (normal, then disabled);
    // pixels of the transparent colour are left out.
    void SetGlyph(const TBitmap& glyph, int images, TColor transparent);
    TNotifyEvent OnClick;
};

class TProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit TProgressBar(QWidget* parent);
    // The position is kept as given; one beyond the range shows the bar
    // empty or full.
    int Position() const { return position_; }
    void SetPosition(int position);
    int Min() const { return minimum(); }
    int Max() const { return maximum(); }

private:
    int position_ = 0;
};
