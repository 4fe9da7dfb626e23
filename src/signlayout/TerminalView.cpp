#include "signlayout/TerminalView.h"

#include "signfile/DotColours.h"

#include <cstdio>

namespace signlayout {

namespace {

using signfile::Dot;

// The unlit dots of a terminal picture, as dark as a rendering's.
constexpr std::uint32_t DimOff = 0x2A2A2A;

std::uint32_t terminalRgb(Dot dot) {
    return dot == Dot::Off ? DimOff : signfile::dotRgb(dot);
}

// The ANSI sequence that sets the foreground (38) or background (48) colour.
std::string colourSequence(int layer, std::uint32_t rgb) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "\x1b[%d;2;%u;%u;%um", layer, (rgb >> 16) & 0xFFu,
                  (rgb >> 8) & 0xFFu, rgb & 0xFFu);
    return buffer;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

char dotLetter(Dot dot) {
    switch (dot) {
    case Dot::Green:
        return 'G';
    case Dot::Red:
        return 'R';
    case Dot::Orange:
        return 'O';
    case Dot::Off:
        break;
    }
    return '.';
}

std::string asciiView(const signfile::Picture& picture) {
    std::string text;
    text.reserve((signfile::Columns + 1) * signfile::Rows);
    for (int row = 0; row < signfile::Rows; ++row) {
        for (int column = 0; column < signfile::Columns; ++column)
            text += dotLetter(picture.at(column, row));
        text += '\n';
    }
    return text;
}

std::string halfBlockView(const signfile::Picture& picture) {
    std::string text;
    for (int row = 0; row < signfile::Rows; row += 2) {
        // Colours are set only where they change along the line.
        std::uint32_t foreground = 0xFFFFFFFF;
        std::uint32_t background = 0xFFFFFFFF;
        for (int column = 0; column < signfile::Columns; ++column) {
            const std::uint32_t upper = terminalRgb(picture.at(column, row));
            const std::uint32_t below = terminalRgb(picture.at(column, row + 1));
            if (upper != foreground)
                text += colourSequence(38, foreground = upper);
            if (below != background)
                text += colourSequence(48, background = below);
            text += "\u2580";
        }
        text += "\x1b[0m\n";
    }
    return text;
}

int PictureDiff::total() const {
    int sum = 0;
    for (std::size_t from = 0; from < 4; ++from)
        for (std::size_t to = 0; to < 4; ++to)
            if (from != to)
                sum += changes[from][to];
    return sum;
}

PictureDiff comparePictures(const signfile::Picture& a, const signfile::Picture& b) {
    PictureDiff diff;
    for (std::size_t i = 0; i < a.dots.size(); ++i)
        if (a.dots[i] != b.dots[i])
            ++diff.changes[static_cast<std::size_t>(a.dots[i])]
                          [static_cast<std::size_t>(b.dots[i])];
    return diff;
}

std::string markedDifferences(const signfile::Picture& a, const signfile::Picture& b) {
    std::string text;
    for (int row = 0; row < signfile::Rows; ++row) {
        for (int column = 0; column < signfile::Columns; ++column) {
            const Dot from = a.at(column, row);
            const Dot to = b.at(column, row);
            if (from == to)
                text += lower(dotLetter(from));
            else
                text += to == Dot::Off ? 'X' : dotLetter(to);
        }
        text += '\n';
    }
    return text;
}

namespace {

i18n::Text colourName(Dot dot) {
    switch (dot) {
    case Dot::Green:
        return I18N_TEXT("signlayout", "green");
    case Dot::Red:
        return I18N_TEXT("signlayout", "red");
    case Dot::Orange:
        return I18N_TEXT("signlayout", "orange");
    case Dot::Off:
        break;
    }
    return I18N_TEXT("signlayout", "off");
}

} // namespace

std::vector<i18n::Text> changeMessages(const PictureDiff& diff) {
    std::vector<i18n::Text> lines;
    for (std::size_t from = 0; from < 4; ++from)
        for (std::size_t to = 0; to < 4; ++to) {
            const int count = diff.changes[from][to];
            if (from == to || count == 0)
                continue;
            lines.push_back(I18N_TEXT("signlayout", "%1 -> %2: %3")
                                .arg(colourName(static_cast<Dot>(from)))
                                .arg(colourName(static_cast<Dot>(to)))
                                .arg(count));
        }
    return lines;
}

std::string changeCounts(const PictureDiff& diff) {
    std::string text;
    for (const i18n::Text& line : changeMessages(diff))
        text += line.english() + "\n";
    return text;
}

} // namespace signlayout
