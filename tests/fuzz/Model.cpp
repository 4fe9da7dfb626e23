/*
 * Keeps an independent picture of the raster, one colour per pixel, together with the fields,
 * files and flags the editor's commands should leave behind. Dots go through draw() and erase()
 * down to fill(), which clips to the raster, and commands read the picture back by sampling one
 * pixel of a cell with read(). The pen width is shared state: the grid methods leave it at 2,
 * which changes the shape of round dots drawn later. Region commands, clear() and restore() share
 * one snapshot, so the order of calls decides what undo() and restore() bring back.
 */
#include "Model.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <locale.h>

namespace fuzz {

// A colour outside the range Green to Black, such as a marker's grey or Outside, answers Blue.
// Snapshots therefore turn such cells into blue dots when they are drawn again.
int indexOf(Colour c) {
    for (int i = Green; i <= Black; ++i)
        if (Palette[i] == c)
            return i;
    return Blue;
}

// Reads leading space, one sign and digits, and stops at the first other character: "12ab" gives
// 12 and an empty field 0. The sum is unsigned so that long input wraps without undefined
// behaviour, and the low 16 bits are kept: "70000" gives 4464.
std::int16_t fieldValue(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool minus = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        minus = text[i++] == '-';
    std::uint32_t n = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        n = n * 10u + static_cast<std::uint32_t>(text[i++] - '0');
    if (minus)
        n = ~n + 1u;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(n));
}

std::string percent(int count) {
    // Qt sets the process locale from the environment; "%g" must still
    // write a '.'.
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    // uselocale changes the calling thread alone, and the old locale is put back before returning.
    // One dot of 4096 gives "0.0244", and 512 dots give "12.5".
    const locale_t old = uselocale(c);
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", count * (100.0 / 4096.0));
    uselocale(old);
    return text;
}

// A dot counts only after the last slash: "/a.b/c" stays whole, while "/a/b.c.dat" loses just its
// last part and becomes "/a/b.c".
std::string cutExtension(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    return dot != std::string::npos && dot >= nameStart ? path.substr(0, dot) : path;
}

// ---- the raster's pixels

namespace {

// The pixels a one-colour circle covers, by box size and pen width, from
// the box's top-left pixel; a 2-pixel pen reaches one pixel beyond the box
// near the middle of each side, so those masks start one pixel up and left.
struct Mask {
    // A mask has size + 2 * reach rows of as many characters, at most 9, and shape() relies on
    // that when it indexes them.
    int size, pen, reach;
    const char* rows[9];
};
constexpr Mask Masks[] = {
    // A dot: the 6 x 6 box at the lower right of the cell's 7 x 7 pixels.
    {6, 1, 0, {".####.", "######", "######", "######", "######", ".####."}},
    {6,
     2,
     1,
     {"...##...", ".######.", ".######.", "########", "########", ".######.", ".######.",
      "...##..."}},
    // A move's erasing of a round dot: the ellipse of the whole 7 x 7.
    {7, 1, 0, {".#####.", "#######", "#######", "#######", "#######", "#######", ".#####."}},
    {7,
     2,
     1,
     {"...###...", ".#######.", ".#######.", "#########", "#########", "#########", ".#######.",
      ".#######.", "...###..."}},
};

} // namespace

Model::Model()
    : raster(static_cast<std::size_t>(Width * Height), Palette[Black]),
      preview(static_cast<std::size_t>(PreviewWidth * PreviewHeight), ButtonFace) {
    // The start-up paint: black, the grid, and the pen back at width 1.
    cellGrid();
    // cellGrid() ends with the pen at width 2, so this must come after it.
    penWidth = 1;
}

// The files, the folder and the fault outlive the window; everything else returns to its starting
// value. They are moved into the fresh model first because the assignment overwrites this one.
void Model::restart() {
    Model fresh;
    fresh.fault = fault;
    fresh.folder = std::move(folder);
    fresh.files = std::move(files);
    *this = std::move(fresh);
}

std::string Model::dialogFolder(bool save) const {
    const std::string& name = save ? saveDialogName : openDialogName;
    if (fault == ModelFault::DialogFolderForgotten)
        return folder;
    // The dialog's own last name wins over the folder shared by both dialogs, and the working
    // folder is the last resort.
    if (!name.empty())
        return name.substr(0, name.rfind('/'));
    return lastDialogFolder.empty() ? folder : lastDialogFolder;
}

std::string& Model::fieldText(int number) {
    if (number == 1)
        return fileField;
    if (number == 8)
        return pointerColumn;
    if (number == 9)
        return pointerRow;
    if (number >= 11)
        return stats[static_cast<std::size_t>(number - 11)];
    // Numbers 2 to 7 are the region fields in the order bounds() reads them: first and last
    // column, first and last row, then the column and row offsets.
    return region[static_cast<std::size_t>(number - 2)];
}

Colour Model::pixel(int x, int y) const {
    if (x < 0 || x >= Width || y < 0 || y >= Height)
        return Outside;
    return raster[static_cast<std::size_t>(y * Width + x)];
}

// The pixel 3 across and 3 down lies inside the square and both round masks, and clear of the grid
// lines even where these are 2 pixels wide, so one sample tells the colour of the cell.
Colour Model::read(int column, int row) const {
    return pixel(8 * column + 3, 8 * row + 3);
}

// Right and bottom are exclusive. Clipping here lets callers draw cells partly or wholly outside
// the raster without checks of their own.
void Model::fill(int left, int top, int right, int bottom, Colour c) {
    for (int y = std::max(top, 0); y < std::min(bottom, Height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, Width); ++x)
            raster[static_cast<std::size_t>(y * Width + x)] = c;
}

void Model::shape(int x1, int y1, int size, Colour c) {
    for (const Mask& m : Masks) {
        if (m.size != size || m.pen != penWidth)
            continue;
        const int extent = size + 2 * m.reach;
        for (int i = 0; i < extent; ++i)
            for (int j = 0; j < extent; ++j)
                if (m.rows[i][j] == '#')
                    fill(x1 - m.reach + j, y1 - m.reach + i, x1 - m.reach + j + 1,
                         y1 - m.reach + i + 1, c);
    }
}

// Only straight lines are drawn: the grid's. The end pixel is left out; a
// 2-pixel pen doubles a line across below it and a line down to its right.
void Model::line(int x0, int y0, int x1, int y1) {
    if (y0 == y1) {
        for (int x = std::min(x0, x1 + 1); x <= std::max(x0, x1 - 1); ++x)
            fill(x, y0, x + 1, y0 + penWidth, GridColour);
    } else {
        for (int y = std::min(y0, y1 + 1); y <= std::max(y0, y1 - 1); ++y)
            fill(x0, y, x0 + penWidth, y + 1, GridColour);
    }
}

void Model::cellGrid() {
    for (int band = 0; band < 2; ++band)
        for (int block = 0; block < 8; ++block)
            for (int k = 0; k <= 16; ++k) {
                // The last lines of each block are drawn at width 2 and the pen is left so. Round
                // dots drawn afterwards take the wider mask in shape().
                penWidth = k == 16 ? 2 : 1;
                line(128 * block + 8 * k, 128 * band, 128 * block + 8 * k, 128 * band + 127);
                line(128 * block, 128 * band + 8 * k, 128 * block + 127, 128 * band + 8 * k);
            }
}

void Model::blockGrid() {
    // The width is set before the fault's early return, so that the fault leaves out the lines
    // without also changing the shape of later dots.
    penWidth = 2;
    if (fault == ModelFault::NoBlockGrid)
        return;
    for (int i = 1; i <= 7; ++i)
        line(128 * i, 1, 128 * i, 256);
    line(1, 128, 1023, 128);
}

void Model::draw(int column, int row, Colour c) {
    // A colour read from outside the raster names no colour of the
    // window system's, and such a pen or brush draws black.
    if (c == Outside)
        c = Palette[Black];
    if (dotType == 0)
        fill(8 * column + 1, 8 * row + 1, 8 * column + 8, 8 * row + 8, c);
    else if (dotType == 1)
        shape(8 * column + 2, 8 * row + 2, 6, c);
}

// The round erasure uses a 7-pixel box starting one pixel before the 6-pixel box draw() uses, so
// it covers more than the dot itself.
void Model::erase(int column, int row) {
    if (dotType == 0 || fault == ModelFault::SquareErase)
        fill(8 * column + 1, 8 * row + 1, 8 * column + 8, 8 * row + 8, Palette[Black]);
    else if (dotType == 1)
        shape(8 * column + 1, 8 * row + 1, 7, Palette[Black]);
}

// ---- painting and markers

void Model::mouseDown(Button b, int x, int y) {
    if (b == Button::Back)
        return;
    if (mode == 0) {
        painting = true;
        changed = true;
        stroke = b == Button::Left ? radio : Black;
        // Draws the first dot at once, so a press without any movement still paints.
        mouseMove(x, y);
        return;
    }
    if (b != Button::Left) {
        repaintMarkers();
        return;
    }
    const int column = x / 8, row = y / 8;
    const int which = markerCount;
    // The colour under the marker must be read before the marker is drawn, or repaintMarkers()
    // would put back the marker's own colour.
    markerColour[which] = pixel(8 * column + 4, 8 * row + 4);
    markerX[which] = static_cast<std::int8_t>(column);
    markerY[which] = static_cast<std::int8_t>(row);
    // Left presses alternate between the two corners, so a third press sets the first corner
    // again.
    markerCount = 1 - which;
    region[which == 0 ? 0 : 1] = std::to_string(column);
    region[which == 0 ? 2 : 3] = std::to_string(row);
    draw(column, row, Palette[which == 0 && fault != ModelFault::MarkerGrey ? Blue : Grey]);
    markersShown = true;
}

void Model::mouseMove(int x, int y) {
    // Division rounds toward zero: x from -7 to 7 is column 0, while -8 is column -1, whose dot
    // fill() clips away during a drag.
    pointerColumn = std::to_string(x / 8);
    pointerRow = std::to_string(y / 8);
    if (painting)
        draw(x / 8, y / 8, Palette[stroke]);
}

void Model::mouseUp() {
    painting = false;
}

void Model::editMode() {
    mode = 0;
    markersShown = false;
}

void Model::moveMode() {
    mode = 1;
    // The next left press sets the first corner, whichever was due before.
    markerCount = 0;
    markersShown = true;
}

void Model::repaintMarkers() {
    for (int i = 0; i < 2; ++i)
        draw(markerX[i], markerY[i], markerColour[i]);
}

// ---- region move, copy, undo

Model::Bounds Model::bounds() const {
    int v[6];
    for (int i = 0; i < 6; ++i)
        v[i] = fieldValue(region[i]);
    // Larger regions than the undo buffers are cut to their first 32 rows
    // and 128 columns.
    auto count = [](int start, int end, int limit) {
        // Both ends belong to the region, so 5 to 5 is one cell; an end before its start gives 0
        // and the loops over the region do nothing. The 16-bit field values are subtracted as int,
        // so the difference cannot overflow.
        return end < start ? 0 : std::min(end - start + 1, limit);
    };
    return {v[0], v[2], count(v[2], v[3], Rows), count(v[0], v[1], Columns), v[4], v[5]};
}

// Stores source and destination before either is drawn on, which keeps overlapping regions correct
// and gives undo() both old pictures. A source cell outside the raster is stored as Blue and so
// arrives at the destination as a blue dot.
void Model::sample(const Bounds& b) {
    for (int i = 0; i < b.rows; ++i)
        for (int j = 0; j < b.columns; ++j) {
            const int c = b.c0 + j, r = b.r0 + i;
            snapshot[i][j] = static_cast<std::int8_t>(indexOf(read(c, r)));
            destSnapshot[i][j] = static_cast<std::int8_t>(indexOf(read(c + b.dc, r + b.dr)));
        }
}

void Model::drawDestination(const Bounds& b) {
    for (int i = 0; i < b.rows; ++i)
        for (int j = 0; j < b.columns; ++j)
            draw(b.c0 + j + b.dc, b.r0 + i + b.dr, Palette[snapshot[i][j]]);
}

void Model::move() {
    undoValid = true;
    changed = true;
    // Markers are replaced by the dots they covered before sampling; otherwise their cells would
    // be moved as blue ones.
    if (markersShown) {
        markersShown = false;
        repaintMarkers();
    }
    const Bounds b = bounds();
    sample(b);
    // The whole source is erased before the destination is drawn. In the other order an overlap
    // would lose dots just moved there.
    for (int i = 0; i < b.rows; ++i)
        for (int j = 0; j < b.columns; ++j)
            erase(b.c0 + j, b.r0 + i);
    drawDestination(b);
    // A cell's pixels begin one past its grid line, so erasing and drawing cover the second pixel
    // of the doubled block lines, which this puts back.
    blockGrid();
}

void Model::copy() {
    undoValid = true;
    changed = true;
    // Unlike move(), this does not repaint the markers first, so a marker inside the region is
    // copied as a blue dot.
    const Bounds b = bounds();
    sample(b);
    drawDestination(b);
    blockGrid();
}

void Model::undo() {
    if (undoValid) {
        changed = true;
        // The region is read from the fields again, not remembered, so undoing after they were
        // edited draws the snapshots at the new place. In an overlap both snapshots hold the same
        // old colour, so the order of the two draws does not matter.
        const Bounds b = bounds();
        for (int i = 0; i < b.rows; ++i)
            for (int j = 0; j < b.columns; ++j) {
                draw(b.c0 + j + b.dc, b.r0 + i + b.dr, Palette[destSnapshot[i][j]]);
                draw(b.c0 + j, b.r0 + i, Palette[snapshot[i][j]]);
            }
    }
    undoValid = false;
    blockGrid();
}

// ---- clear, restore, dot type

void Model::clear() {
    changed = true;
    // The picture must be stored before the fill, since restore() draws from this snapshot. It
    // replaces the one a move or copy left there.
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c)
            snapshot[r][c] = static_cast<std::int8_t>(indexOf(read(c, r)));
    fill(0, 0, Width, Height, Palette[Black]);
    cellGrid();
}

void Model::restore() {
    changed = true;
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c)
            draw(c, r, Palette[snapshot[r][c]]);
    // Round dots drawn with the 2-pixel pen reach onto the grid lines, so the grid is drawn last.
    cellGrid();
}

void Model::dotShape(int type) {
    // The same picture in another shape is no change to it.
    const bool before = changed;
    // Set before restore(), which redraws the stored colours in the new shape.
    dotType = type;
    clear();
    restore();
    changed = before;
}

// ---- statistics

std::string Model::percentShown(int count) const {
    std::string text = percent(count);
    if (fault == ModelFault::PercentComma)
        std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

void Model::ledCount() {
    int green = 0, red = 0;
    for (int r = 0; r < Rows; ++r)
        for (int column = 0; column < Columns; ++column) {
            const Colour c = read(column, r);
            green += c == Palette[Green] || c == Palette[Orange];
            red += c == Palette[Red] || c == Palette[Orange];
        }
    stats[0] = percentShown(green);
    stats[1] = percentShown(red);
    stats[2] = "0";
    // The factor 25 / 1024 is 100 / 4096 in whole numbers. An orange dot counts twice, so a fully
    // orange picture makes 8192: the bar stops at 100 while the total below shows 200.
    bar = std::min((green + red) * 25 / 1024, 100);
    stats[3] = percentShown(green + red);
}

// Here orange is a colour of its own rather than one green and one red. The fourth statistic keeps
// its earlier text.
void Model::colourCount() {
    int n[3] = {0, 0, 0};
    for (int r = 0; r < Rows; ++r)
        for (int column = 0; column < Columns; ++column)
            for (int i = Green; i <= Orange; ++i)
                n[i] += read(column, r) == Palette[i];
    for (int i = 0; i < 3; ++i)
        stats[static_cast<std::size_t>(i)] = percentShown(n[i]);
}

// ---- files

bool Model::open(const std::string& path) {
    const std::string& bytes = files.at(path);
    // A short file is refused before anything is changed, so the old picture and name stay.
    if (bytes.size() < 1024)
        return false;
    for (int band = 0; band < 2; ++band)
        for (int c = 0; c < Columns; ++c)
            for (int group = 0; group < 2; ++group) {
                // Green and red bytes alternate, with the top row in the high bit. Column 5, row
                // 26 is band 1, group 1, m 2: bytes 534 and 535, bit 0x20.
                const std::size_t at = static_cast<std::size_t>(512 * band + 4 * c + 2 * group);
                const auto g = static_cast<unsigned char>(bytes[at]);
                const auto r = static_cast<unsigned char>(bytes[at + 1]);
                for (int m = 0; m < 8; ++m) {
                    const bool gl = g & (0x80 >> m), rl = r & (0x80 >> m);
                    const Colour colour = Palette[gl && rl ? Orange
                                                  : gl     ? Green
                                                  : rl     ? Red
                                                           : Black];
                    const int row = 16 * band + 8 * group + m;
                    draw(c, row, colour);
                    preview[static_cast<std::size_t>((16 + row) * PreviewWidth + 16 + c)] = colour;
                }
            }
    cellGrid();
    previewDrawn = true;
    fileName = path;
    // Lets the next save() cut the extension of the newly opened name.
    fileNameCut = false;
    fileField = path;
    changed = false;
    colourCount();
    return true;
}

// The inverse of the layout open() reads. A cell that is neither green, red nor orange leaves its
// bits clear.
std::string Model::dotFile() const {
    std::string out(1024, '\0');
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c) {
            const Colour colour = read(c, r);
            const std::size_t at =
                static_cast<std::size_t>(512 * (r / 16) + 4 * c + 2 * ((r % 16) / 8));
            const auto bit = static_cast<char>(0x80 >> (r % 8));
            if (colour == Palette[Green] || colour == Palette[Orange])
                out[at] = static_cast<char>(out[at] | bit);
            if (colour == Palette[Red] ||
                (colour == Palette[Orange] && fault != ModelFault::OrangeSavedAsGreen))
                out[at + 1] = static_cast<char>(out[at + 1] | bit);
        }
    return out;
}

std::string Model::hexTable() const {
    // The table's bytes put the top row of a row group in bit 0.
    auto byte = [&](int c, int firstRow, bool red) {
        unsigned v = 0;
        for (int m = 0; m < 8; ++m) {
            const Colour colour = read(c, firstRow + m);
            const bool lit = colour == Palette[Orange] || colour == Palette[red ? Red : Green];
            v |= lit ? 1u << m : 0u;
        }
        return v;
    };
    std::string out;
    char value[64];
    for (int band = 0; band < 2; ++band) {
        for (int block = 0; block < 8; ++block) {
            out += '{';
            for (int k = 0; k < 16; ++k) {
                const int c = 16 * block + k, top = 16 * band;
                // Red comes before green here, the reverse of the dot file. A column with just its
                // top row red gives {0x1,0x0,0x0,0x0}.
                std::snprintf(value, sizeof value, "{0x%x,0x%x,0x%x,0x%x}", byte(c, top, true),
                              byte(c, top + 8, true), byte(c, top, false), byte(c, top + 8, false));
                out += value;
                if (k < 15)
                    out += ',';
                if (k % 2 == 1 && k < 15)
                    out += "\r\n";
            }
            out += "},\r\n\r\n";
        }
        out += "//" + std::string(49, '-') + "\r\n";
    }
    return out;
}

void Model::saveTo(const std::string& name) {
    // A relative name is taken from the working folder, and the extensions are added to the name
    // as given, without cutting one first.
    const std::string base = name.empty() || name[0] != '/' ? folder + "/" + name : name;
    if (fault != ModelFault::TableForgotten)
        files[base + ".txt"] = hexTable();
    files[base + ".dat"] = dotFile();
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c)
            preview[static_cast<std::size_t>((16 + r) * PreviewWidth + 16 + c)] = read(c, r);
    previewDrawn = true;
    changed = false;
}

const std::string& Model::save() {
    // The extension is cut once per opened name. After "/a/b.c.dat" is saved as "/a/b.c", a second
    // cut would wrongly give "/a/b".
    if (!fileNameCut) {
        fileName = cutExtension(fileName);
        fileNameCut = true;
    }
    saveTo(fileName);
    return fileName;
}

} // namespace fuzz
