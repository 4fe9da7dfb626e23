#pragma once

#include "i18n/Translatable.h"
#include "signfile/Picture.h"

#include <array>
#include <string>
#include <vector>

// Pictures of the sign as text, for terminals, logs and diffs.
namespace signlayout {

// One character per dot: '.' off, 'G' green, 'R' red, 'O' orange.
char dotLetter(signfile::Dot dot);

// 32 lines of 128 dot letters, each ending in '\n'.
std::string asciiView(const signfile::Picture& picture);

// 16 lines for a true-colour terminal: each character is the upper half
// block U+2580 in the colour of the upper dot on a background in the colour
// of the lower one, so two rows of dots share one line. Unlit dots are dark
// grey rather than black, so the sign's face stays visible on a black
// terminal. Every line ends with the reset sequence before its '\n'.
std::string halfBlockView(const signfile::Picture& picture);

// How two pictures differ: the number of dots for every change of colour,
// indexed [from][to] by the dots' values.
struct PictureDiff {
    std::array<std::array<int, 4>, 4> changes{};

    int total() const;
};

PictureDiff comparePictures(const signfile::Picture& a, const signfile::Picture& b);

// 32 lines of 128 characters: where the pictures agree, the dot in lower
// case ('.', 'g', 'r', 'o'); where they differ, the dot of `b` in upper
// case, or 'X' where `b` has the dot off.
std::string markedDifferences(const signfile::Picture& a, const signfile::Picture& b);

// "green -> off: 3", one message per change that occurs, in the order of
// the dots' values (off, green, red, orange) of `a` and then of `b`; the
// colours are messages of their own, named as the user's language names
// them.
std::vector<i18n::Text> changeMessages(const PictureDiff& diff);
// The same in English, one line each.
std::string changeCounts(const PictureDiff& diff);

} // namespace signlayout
