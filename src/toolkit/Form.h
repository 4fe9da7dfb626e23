#pragma once

#include "graphics/Color.h"
#include "toolkit/Font.h"

#include <QMainWindow>
#include <vector>

class TApplication;
class TMainMenu;

enum TAnchor : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;

// A top-level window whose controls sit at fixed pixel positions in its
// client area (the part below the menu bar). Controls anchored to the
// bottom or right edge follow that edge when the window is resized.
class TForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm(TApplication* owner);

    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    void SetClientSize(int width, int height);
    void SetColor(TColor color);
    void SetFont(const TFont& font);

    QWidget* ClientArea() const { return client_; }
    TMainMenu* Menu() const { return menu_; }
    const TFont& Font() const { return font_; }

    // Places a control and remembers its design-time rectangle for anchoring.
    void Place(QWidget* control, int left, int top, int width, int height, TAnchors anchors);

protected:
    TApplication* Owner() const { return owner_; }

private:
    struct Placement {
        QWidget* control;
        QRect design;
        TAnchors anchors;
    };
    class AnchoredArea;
    void layoutAnchored();

    TApplication* owner_;
    QWidget* client_;
    TMainMenu* menu_;
    TFont font_;
    QSize designClient_{0, 0};
    std::vector<Placement> placements_;
};
