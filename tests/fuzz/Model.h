#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

// What the editor must show, worked out from its documented behaviour
// alone: a picture of raw cell colours and the state the commands keep.
// Nothing here calls the editor; a model that shared its code would agree
// with every fault of it.
namespace fuzz {

using Colour = std::uint32_t; // 0x00BBGGRR, as the raster stores it

inline constexpr int Columns = 128;
inline constexpr int Rows = 32;
// The raster is 1026 x 258 pixels; a pixel read outside it gives this.
inline constexpr Colour Outside = 0xFFFFFFFFu;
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

struct Model {
    // ---- what the window shows
    std::array<std::array<Colour, Columns>, Rows> cell{}; // [row][column]
    std::array<std::array<Colour, Columns>, Rows> preview{};
    bool previewKnown = false;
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
    // Files the run has written or the editor must have saved, by path.
    std::map<std::string, std::string> files;

    Model();

    Colour read(int column, int row) const;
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

    // The dot data file and the hex table of the current picture.
    std::string dotFile() const;
    std::string hexTable() const;

private:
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
