#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// What the editor must show, worked out from its documented behaviour
// alone: a picture of raw cell colours and the state the commands keep.
// Nothing here calls the editor; a model that shared its code would agree
// with every fault of it.
namespace fuzz {

using Colour = std::uint32_t; // 0x00BBGGRR, as the raster stores it

inline constexpr int Columns = 128;
inline constexpr int Rows = 32;
inline constexpr int Width = 1026, Height = 258; // the raster's pixels
// A pixel read outside the raster gives this.
inline constexpr Colour Outside = 0xFFFFFFFFu;
inline constexpr Colour GridColour = 0xABABAB;
// The preview's pixels before anything is drawn on it.
inline constexpr Colour ButtonFace = 0xF0F0F0;
inline constexpr int PreviewWidth = 145, PreviewHeight = 49;
inline constexpr Colour Palette[6] = {0x00EE00, 0x0000FF, 0x0099FF, 0x000000, 0xFF0000, 0x666666};
enum Index { Green = 0, Red = 1, Orange = 2, Black = 3, Blue = 4, Grey = 5 };

// 0..3 for the four dot colours, 4 for anything else.
int indexOf(Colour c);
// A region field's text as atol reads it (wrapping modulo 2^32), then its
// low 16 bits as a signed number.
std::int16_t fieldValue(const std::string& utf8);
// "%.3g" of count x 100 / 4096, with a '.' whatever the locale.
std::string percent(int count);

enum class Button { Left, Right, Middle, Back };

// Deliberate errors in the model's expectations, for testing the fuzzer
// itself: each makes the model disagree with a sound editor the way a fault
// of the editor that users would see makes it disagree with a sound model,
// so a run must find it, name its kind and shrink it.
enum class ModelFault {
    None,
    PercentComma, // the percentages follow a German locale's decimal comma
    OrangeSavedAsGreen,
    TableForgotten, // Save as is expected to write the data file only
    MarkerGrey,     // both markers are expected grey
    SquareErase,    // a move erases round dots as squares
    NoBlockGrid,    // move, copy and undo leave the block borders as they are
    ShortFileSize,  // the box about a short file is expected to count one byte more
    // Save, the answer to the question as the program ends, is expected to
    // end it without writing, as Discard does.
    EndingSaveForgotten,
    // Every file dialog is expected to open in the current folder, as if
    // it forgot the folder of the name it returned last.
    DialogFolderForgotten,
    // A folder typed into a file dialog is expected to leave the next
    // dialog where this one opened, not where the folder took it.
    TypedFolderForgotten,
    // Not the model's but the window's: Clear changes a raster pixel as
    // expected, behind the back of the repainting, so only the screen is
    // left showing the old one.
    UnseenChange,
};

struct Model {
    ModelFault fault = ModelFault::None;
    // ---- what the window shows
    // Every pixel of the raster, row by row: the dots' shapes, the grid,
    // the borders and the markers as the commands draw them.
    std::vector<Colour> raster;
    int penWidth = 1;            // 1 after the start-up paint, 2 after any grid drawing
    std::vector<Colour> preview; // PreviewWidth x PreviewHeight, row by row
    // The preview's pixels exist once Open or Save drew on it; before, the
    // window shows the bare paint box.
    bool previewDrawn = false;
    std::array<std::string, 6> region{"0", "0", "0", "0", "0", "0"}; // Edit2..Edit7
    std::string pointerColumn = "0", pointerRow = "0";               // Edit8, Edit9
    std::string fileField = "NoName";                                // Edit1
    std::array<std::string, 4> stats{};                              // Edit11..Edit14
    int bar = 0;                                                     // shown position, 0..100
    int radio = 0;
    // ---- the state the commands keep
    int mode = 0;
    int dotType = 1;
    bool painting = false;
    int stroke = 0;
    bool markersShown = false;
    int markerCount = 0;
    std::int8_t markerX[2] = {0, 0}, markerY[2] = {0, 0};
    Colour markerColour[2] = {0, 0};
    std::int8_t snapshot[32][128] = {};
    std::int8_t destSnapshot[32][128] = {};
    bool undoValid = false;
    // Whether the picture was painted, erased, moved, copied, undone,
    // cleared or restored since the start, the last open or the last save:
    // Open then asks about it first.
    bool changed = false;
    std::string fileName = "NoName";
    // Save cuts the extension of the file opened last, and only once:
    // every later Save writes the same pair, whatever '.' is left in it.
    bool fileNameCut = false;
    // The current folder, against which relative names are saved.
    std::string folder;
    // Where the file dialogs open: each in the folder of the name it last
    // returned; before it returned one, where the last dialog shown was
    // (the folder it opened in, or the one a typed folder took it to), and
    // the first of all in the current folder.
    std::string openDialogName, saveDialogName;
    std::string lastDialogFolder;
    // Files the run has written or the editor must have saved, by path.
    std::map<std::string, std::string> files;

    Model();
    // A fresh start of the program in `folder`, after the window closed:
    // everything as at the start but the files, which stay on disk.
    void restart();

    // The text the edit field EditN must show (N = 1..9 or 11..14).
    std::string& fieldText(int number);

    Colour pixel(int x, int y) const;
    // A dot's colour: the pixel at its sample point.
    Colour read(int column, int row) const;
    // Draws a dot as the dot type and the pen width make it.
    void draw(int column, int row, Colour c);

    // Raster mouse handlers, as the raster receives them.
    void mouseDown(Button b, int x, int y);
    void mouseMove(int x, int y);
    void mouseUp();

    void editMode();
    void moveMode();
    void move();
    void copy();
    void undo();
    void clear();
    void restore();
    void dotShape(int type);
    void ledCount();
    void colourCount();
    // Open of a file that exists: false when the editor must refuse it (an
    // error box), true when it replaces the picture.
    bool open(const std::string& path);
    // Save under `base`: the two files the editor must leave behind.
    void saveTo(const std::string& base);
    // Save under the opened file's name cut once; answers that base name.
    const std::string& save();

    // The folder the open (or save) dialog must show as it opens.
    std::string dialogFolder(bool save) const;

    // The dot data file and the hex table of the current picture.
    std::string dotFile() const;
    std::string hexTable() const;

private:
    std::string percentShown(int count) const;
    void fill(int left, int top, int right, int bottom, Colour c);
    void shape(int x1, int y1, int size, Colour c);
    void line(int x0, int y0, int x1, int y1);
    void cellGrid();
    void blockGrid();
    void erase(int column, int row);
    struct Bounds {
        int c0, r0, rows, columns, dc, dr;
    };
    Bounds bounds() const;
    void sample(const Bounds& b);
    void drawDestination(const Bounds& b);
    void repaintMarkers();
};

// Cuts a path at the last '.' of its file name.
std::string cutExtension(const std::string& path);

} // namespace fuzz
