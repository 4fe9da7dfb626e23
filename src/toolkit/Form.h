#pragma once

#include "graphics/Color.h"
#include "toolkit/Events.h"
#include "toolkit/Font.h"

#include <QMainWindow>
#include <QStringList>
#include <optional>
#include <vector>

class QCloseEvent;
class QDropEvent;
class QMimeData;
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

    // Lets one local file whose name matches one of `patterns` ("*.dat",
    // compared without regard to case) be dropped anywhere on the window,
    // its edit fields included; OnDropFile gets its path. Every other drag
    // (several files, a folder, a remote address, text) is refused. Call it
    // once the controls exist.
    void AcceptFileDrops(const QStringList& patterns);
    TDropFileEvent OnDropFile;
    // Asked whenever the window is to close (its close box, the window
    // manager, close()); the window stays open when the handler says no.
    TCloseQueryEvent OnCloseQuery;

protected:
    TApplication* Owner() const { return owner_; }
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placement {
        QWidget* control;
        QRect design;
        TAnchors anchors;
    };
    class AnchoredArea;
    void layoutAnchored();
    std::optional<QString> droppableFile(const QMimeData* data) const;
    void answerDrag(QDropEvent* event);

    TApplication* owner_;
    QWidget* client_;
    TMainMenu* menu_;
    TFont font_;
    QSize designClient_{0, 0};
    std::vector<Placement> placements_;
    QStringList dropPatterns_;
};
