#include "Model.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <locale.h>

namespace fuzz {

int indexOf(Colour c) {
    for (int i = Green; i <= Black; ++i)
        if (Palette[i] == c)
            return i;
    return Blue;
}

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
    const locale_t old = uselocale(c);
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", count * (100.0 / 4096.0));
    uselocale(old);
    return text;
}

std::string cutExtension(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    return dot != std::string::npos && dot >= nameStart ? path.substr(0, dot) : path;
}

Model::Model() {
    for (auto& row : cell)
        row.fill(Palette[Black]);
}

Colour Model::read(int column, int row) const {
    if (column < 0 || column >= Columns || row < 0 || row >= Rows)
        return Outside;
    return cell[row][column];
}

void Model::draw(int column, int row, Colour c) {
    if (column >= 0 && column < Columns && row >= 0 && row < Rows)
        cell[row][column] = c;
}

// ---- painting and markers

void Model::mouseDown(Button b, int x, int y) {
    if (b == Button::Back)
        return;
    if (mode == 0) {
        painting = true;
        changed = true;
        stroke = b == Button::Left ? radio : Black;
        mouseMove(x, y);
        return;
    }
    if (b != Button::Left) {
        repaintMarkers();
        return;
    }
    const int column = x / 8, row = y / 8;
    const int which = markerCount;
    // The marker reads the pixel (8c + 4, 8r + 4), which lies in the cell
    // exactly when the cell is on the raster.
    markerColour[which] = read(column, row);
    markerX[which] = static_cast<std::int8_t>(column);
    markerY[which] = static_cast<std::int8_t>(row);
    markerCount = 1 - which;
    region[which == 0 ? 0 : 1] = std::to_string(column);
    region[which == 0 ? 2 : 3] = std::to_string(row);
    draw(column, row, Palette[which == 0 ? Blue : Grey]);
    markersShown = true;
}

void Model::mouseMove(int x, int y) {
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
        return end < start ? 0 : std::min(end - start + 1, limit);
    };
    return {v[0], v[2], count(v[2], v[3], Rows), count(v[0], v[1], Columns), v[4], v[5]};
}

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
    if (markersShown) {
        markersShown = false;
        repaintMarkers();
    }
    const Bounds b = bounds();
    sample(b);
    for (int i = 0; i < b.rows; ++i)
        for (int j = 0; j < b.columns; ++j)
            draw(b.c0 + j, b.r0 + i, Palette[Black]);
    drawDestination(b);
}

void Model::copy() {
    undoValid = true;
    changed = true;
    const Bounds b = bounds();
    sample(b);
    drawDestination(b);
}

void Model::undo() {
    if (undoValid) {
        changed = true;
        const Bounds b = bounds();
        for (int i = 0; i < b.rows; ++i)
            for (int j = 0; j < b.columns; ++j) {
                draw(b.c0 + j + b.dc, b.r0 + i + b.dr, Palette[destSnapshot[i][j]]);
                draw(b.c0 + j, b.r0 + i, Palette[snapshot[i][j]]);
            }
    }
    undoValid = false;
}

// ---- clear, restore, dot type

void Model::clear() {
    changed = true;
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c) {
            snapshot[r][c] = static_cast<std::int8_t>(indexOf(cell[r][c]));
            cell[r][c] = Palette[Black];
        }
}

void Model::restore() {
    changed = true;
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c)
            cell[r][c] = Palette[snapshot[r][c]];
}

void Model::dotShape(int type) {
    // The same picture in another shape is no change to it.
    const bool before = changed;
    dotType = type;
    clear();
    restore();
    changed = before;
}

// ---- statistics

void Model::ledCount() {
    int green = 0, red = 0;
    for (const auto& row : cell)
        for (Colour c : row) {
            green += c == Palette[Green] || c == Palette[Orange];
            red += c == Palette[Red] || c == Palette[Orange];
        }
    stats[0] = percent(green);
    stats[1] = percent(red);
    stats[2] = "0";
    bar = std::min((green + red) * 25 / 1024, 100);
    stats[3] = percent(green + red);
}

void Model::colourCount() {
    int n[3] = {0, 0, 0};
    for (const auto& row : cell)
        for (Colour c : row)
            for (int i = Green; i <= Orange; ++i)
                n[i] += c == Palette[i];
    for (int i = 0; i < 3; ++i)
        stats[static_cast<std::size_t>(i)] = percent(n[i]);
}

// ---- files

bool Model::open(const std::string& path) {
    const std::string& bytes = files.at(path);
    if (bytes.size() < 1024)
        return false;
    for (int band = 0; band < 2; ++band)
        for (int c = 0; c < Columns; ++c)
            for (int group = 0; group < 2; ++group) {
                const std::size_t at = static_cast<std::size_t>(512 * band + 4 * c + 2 * group);
                const auto g = static_cast<unsigned char>(bytes[at]);
                const auto r = static_cast<unsigned char>(bytes[at + 1]);
                for (int m = 0; m < 8; ++m) {
                    const bool gl = g & (0x80 >> m), rl = r & (0x80 >> m);
                    const Colour colour = Palette[gl && rl ? Orange
                                                  : gl     ? Green
                                                  : rl     ? Red
                                                           : Black];
                    cell[16 * band + 8 * group + m][c] = colour;
                    preview[16 * band + 8 * group + m][c] = colour;
                }
            }
    previewKnown = true;
    fileName = path;
    fileNameCut = false;
    fileField = path;
    changed = false;
    colourCount();
    return true;
}

std::string Model::dotFile() const {
    std::string out(1024, '\0');
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c) {
            const Colour colour = cell[r][c];
            const std::size_t at =
                static_cast<std::size_t>(512 * (r / 16) + 4 * c + 2 * ((r % 16) / 8));
            const auto bit = static_cast<char>(0x80 >> (r % 8));
            if (colour == Palette[Green] || colour == Palette[Orange])
                out[at] = static_cast<char>(out[at] | bit);
            if (colour == Palette[Red] || colour == Palette[Orange])
                out[at + 1] = static_cast<char>(out[at + 1] | bit);
        }
    return out;
}

std::string Model::hexTable() const {
    // The table's bytes put the top row of a row group in bit 0.
    auto byte = [&](int c, int firstRow, bool red) {
        unsigned v = 0;
        for (int m = 0; m < 8; ++m) {
            const Colour colour = cell[firstRow + m][c];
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
    const std::string base = name.empty() || name[0] != '/' ? folder + "/" + name : name;
    files[base + ".txt"] = hexTable();
    files[base + ".dat"] = dotFile();
    changed = false;
    preview = cell;
    previewKnown = true;
}

const std::string& Model::save() {
    if (!fileNameCut) {
        fileName = cutExtension(fileName);
        fileNameCut = true;
    }
    saveTo(fileName);
    return fileName;
}

} // namespace fuzz
