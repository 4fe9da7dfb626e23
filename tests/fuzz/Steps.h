#pragma once

#include "Model.h"

#include <optional>
#include <random>
#include <string>
#include <vector>

// One thing a user does, as plain data: a run is a list of steps, so a
// failing run can be replayed and shrunk.
namespace fuzz {

enum class Kind {
    Press,
    Move,
    Release,
    DoubleClick,
    Colour,
    Type,
    Region,
    SpeedButton,
    Menu,
    Resize, // the window to x by y pixels
    Close,  // the window's close button, as the window manager passes it on
};
// How a region field is edited: each starts with a click into the field.
enum class Edit { Replace, TypeOverSelection, Append, Backspace, TabThenType };
// How a menu command is chosen once its menu is open: a click, the arrow
// keys and Return, or the item's access key (the letter after its '&',
// with Alt); an Open can instead drop its file on the window.
enum class Via { Mouse, Keyboard, Drop, AccessKey };
// What the user does in a file dialog.
enum class DialogAnswer { TypePath, CancelButton, Escape };
// The answer to the question about unsaved changes before File > Exit or
// the close button (an open or a drop always discards).
enum class Reply { Save, Discard, Cancel };

// The menu commands the fuzzer chooses, in menu order.
struct MenuCommand {
    const char* menu;    // objectName of the QMenu
    const char* item;    // objectName of the QAction
    const char* caption; // for reading a reproduction
    int position;        // 1-based among the menu's items, separators skipped
};
inline constexpr MenuCommand MenuCommands[] = {
    {"File1", "open1", "File > open", 1},
    {"File1", "save2", "File > save", 2},
    {"File1", "save1", "File > save as", 3},
    {"File1", "Exit1", "File > Exit", 4},
    {"Clear1", "N2", "Clear > clear", 1},
    {"Clear1", "N7", "Clear > restore", 2},
    {"Mode1", "Edit10", "Mode > Edit", 1},
    {"Mode1", "Move1", "Mode > Move or Copy", 2},
    {"DotCheck1", "N4", "DotCheck > LED count", 1},
    {"DotCheck1", "N5", "DotCheck > colour count", 2},
    {"DotType1", "N8", "DotType > square", 1},
    {"DotType1", "N9", "DotType > circle", 2},
};
enum MenuIndex {
    Open,
    Save,
    SaveAs,
    Exit,
    Clear,
    Restore,
    EditMode,
    MoveMode,
    LedCount,
    ColourCount,
    Square,
    Circle
};

struct Step {
    Kind kind = Kind::Move;
    Button button = Button::Left;
    int x = 0, y = 0; // pointer position in raster pixels
    // Colour item, edit field (its number less 2: -1 = Edit1, 0 = Edit2 ..
    // 5 = Edit7 the region, 6 and 7 the readouts, 9 to 12 the statistics),
    // speed button or menu command.
    int index = 0;
    Edit edit = Edit::Replace;
    std::string text; // typed text
    // Region: the texts of Edit2 to Edit7, each typed over the field's.
    std::vector<std::string> fields;
    int count = 0; // Backspace presses
    Via via = Via::Mouse;
    DialogAnswer answer = DialogAnswer::TypePath;
    std::string path; // a file of the run's folder, by its path from there
    // The path is typed relative to the dialog's folder (with "../" where
    // the file lies above it), else as the whole path.
    bool relative = false;
    // Before the file, the user types this folder (by its path from the
    // run's folder, "" being the run's folder itself) and clicks the
    // dialog's button, which goes there and waits; a relative file name
    // then counts from it. The folder is typed relative too when
    // `relative` says so, with a '/' after it when `throughSlash` does.
    std::optional<std::string> through;
    bool throughSlash = false;
    int writeLength = -1; // >= 0: the run writes this many random bytes to `path` first
    unsigned writeSeed = 0;
    // >= 0: instead of random bytes, a dot data file with exactly this many
    // dots lit in litColour (0 green, 1 red, 2 orange), the others off.
    int litDots = -1;
    int litColour = 0;
    Reply reply = Reply::Discard;   // Exit and Close: the answer to the question
    bool escapeClosesBoxes = false; // else Return
    bool failPair = false; // Save as: the second file of the pair cannot be renamed into place
};

std::string describe(const Step& s);

// Seeded steps, mostly on and around the raster. `screen` bounds pointer
// positions (in raster pixels) when input goes through a real X server,
// which keeps the pointer on its screen.
class StepSource {
public:
    struct Bounds {
        int left = -1000000, top = -1000000, right = 1000000, bottom = 1000000;
    };
    StepSource(unsigned seed, Bounds screen) : random_(seed), screen_(screen) {}
    Step next();

private:
    int uniform(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }
    int pointer(int size, int low, int high);
    Step mouse();
    Step typing();
    Step menu();
    std::string fieldText();
    Step region();

    std::mt19937 random_;
    Bounds screen_;
    unsigned held_ = 0; // buttons this source believes held, one bit each
};

} // namespace fuzz
