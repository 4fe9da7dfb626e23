#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

// Destination codes: the numbers a vehicle's on-board computer selects a
// destination by. A code, once given, stays with its destination for as
// long as the user keeps the codes file, and is never given to another.
namespace cli {

// A line of a codes file: a code and the destination's name (the feed's
// `name` column), with its headsign for the reader of the file.
struct CodeLine {
    std::uint32_t code = 0;
    std::string name;
    std::string headsign;
};

// The lines of the codes file `path`, or none when it does not exist.
// Failure naming the file and line for a line that is not "code,name,
// headsign" with a code from 1 to 4294967295, or a code or name twice.
std::vector<CodeLine> readCodes(const QString& path);

// The name and headsign of each destination, in the feed's order.
struct CodedName {
    std::string name;
    std::string headsign;
};

struct CodeAssignment {
    std::vector<std::uint32_t> codes; // one for each destination, in order
    std::vector<CodeLine> lines;      // the codes file to keep, by code
};

// Each destination's code from `known`; one it does not list gets the
// next code after the highest in it, in the feed's order. Every line of
// `known` stays, the destinations no longer in the feed too, so that their
// codes are not given again; a current destination's headsign is updated.
// Failure when the codes would pass 4294967295.
CodeAssignment assignCodes(std::vector<CodeLine> known, const std::vector<CodedName>& destinations);

// The codes file's bytes: "code,name,headsign", then a line each, by code.
QByteArray codesFile(const std::vector<CodeLine>& lines);

// The largest code a destination telegram of three digits selects.
inline constexpr std::uint32_t MaxTelegramCode = 999;

} // namespace cli
