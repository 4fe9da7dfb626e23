#pragma once

#include "Model.h"
#include "Steps.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLineEdit;
class QMenu;
class QProgressBar;
class QRadioButton;
class QToolButton;
class QWidget;
class TBitmap;
class TForm1;

namespace fuzz {

// What a disagreement is about. A failure is known by its kind alone, never
// by its text, which holds paths and numbers that vary from run to run, so
// shrinking keeps to one fault without drifting to another.
enum class FailureKind { Pixel, Field, FileBytes, Message, ExtraFile, LostWindow };
const char* kindName(FailureKind kind);

struct Problem {
    FailureKind kind;
    std::string text;
};
using Problems = std::vector<Problem>;
bool hasKind(const Problems& problems, FailureKind kind);
// One line: each problem as "[kind] text".
std::string describe(const Problems& problems);

// What differs between two files' bytes: the first differing byte with
// both values, or the lengths when one is the start of the other.
std::string firstDifference(const std::string& got, const std::string& want);

// How pointer steps reach the window: Qt's own window-system entry
// (offscreen) or a real X server's input (XTEST).
class PointerInput {
public:
    virtual ~PointerInput() = default;
    // `at` is in the raster's pixel coordinates; `grabbed` says whether a
    // button is held, so that the window gets the event wherever it lands.
    virtual void move(QWidget* raster, QPoint at, bool grabbed) = 0;
    virtual void press(QWidget* raster, Button b, QPoint at) = 0;
    virtual void release(QWidget* raster, Button b, QPoint at) = 0;
    virtual void doubleClick(QWidget* raster, Button b, QPoint at) = 0;
};

std::unique_ptr<PointerInput> offscreenInput();

// A fresh main window in a fresh folder, driven step by step beside its
// model.
class Session {
public:
    // `translated`: the editor speaks another language than English, so
    // error boxes are compared by the files and numbers they name.
    explicit Session(PointerInput& input, ModelFault fault = ModelFault::None,
                     bool translated = false);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs the step on the window and the model. Answers what went wrong
    // on the way (a menu that did not open, an error box that did or did
    // not appear), or nothing.
    Problems perform(const Step& step);
    // The first differences between the window and the model, or nothing.
    Problems compare();
    // The raster and the preview on the screen against the model; costs a
    // grab of the window, so it runs every few hundred steps.
    Problems compareScreen();
    Problems grabbedAgainstModel();

    QWidget* raster() const;

private:
    struct Modals; // what the dialogs of one step saw
    void startWindow();
    // The window's close button, or File > Exit; the window and the model
    // start afresh when the editor ended.
    Problems closeStep(const Step& s);
    Problems exitStep(const Step& s, QMenu* menu, QAction* item);
    // The editor ended after the question's answer: the files it must
    // have left, then a fresh start in the same folder.
    Problems ended(const Step& s);
    void compareFiles(Problems& out);
    void mouseStep(const Step& s);
    Problems menuStep(const Step& s);
    Problems chooseItem(const Step& s, QMenu* menu, QAction* item);
    void dropFile(const std::string& file);
    void typeStep(const Step& s);
    std::string path(const std::string& relative) const;
    // A file of the run's folder as the messages name it: relative to the
    // folder, so that they read the same from run to run.
    std::string shown(const std::string& file) const;
    std::string shownText(std::string text) const;
    bool messageAgrees(const std::string& got, const std::string& want) const;
    QLineEdit* edit(int number) const;
    void pointerTo(QPoint at);
    void folderAgainstModel(Problems& out) const;
    void comparePixels(const TBitmap& pixels, Problems& out) const;
    void comparePreview(Problems& out) const;

    // The controls by their objectNames, found once: a search of the
    // widget tree per comparison would cost more than the step.
    QLineEdit* edits_[15] = {};
    QProgressBar* bar_ = nullptr;
    QAction* marks_[6] = {}; // Edit10, Move1, N8, N9, N4, N5
    QRadioButton* colours_[3] = {};
    QToolButton* buttons_[3] = {};

    PointerInput& input_;
    bool translated_ = false;
    QTemporaryDir dir_;
    QString oldFolder_;
    std::unique_ptr<TForm1> form_;
    Model model_;
    unsigned held_ = 0;
    QPoint last_{-1, -1};
    bool lastKnown_ = false;
    std::vector<std::string> filesToCheck_;
    std::vector<std::string> filesAbsent_;
    std::string tabProblem_;   // where a Tab sent the focus, when not where it should
    bool checkFolder_ = false; // after a menu command: the whole folder against the model
    int stepsSinceFolder_ = 0;
    int endStatus_ = -1; // the status the program ended with in this step, or -1
};

} // namespace fuzz
