#include "cli/DestinationCodes.h"

#include "cli/CommandFiles.h"
#include "cli/ListRows.h"
#include "cli/Paths.h"
#include "cli/RunLimits.h"
#include "i18n/Translations.h"
#include "text/Csv.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <map>
#include <sys/stat.h>

namespace cli {

namespace {

constexpr std::uint32_t MaxCode = std::numeric_limits<std::uint32_t>::max();

int columnOf(const text::CsvTable& table, const char* name) {
    const auto found = std::find(table.columns.begin(), table.columns.end(), name);
    return found == table.columns.end() ? -1 : static_cast<int>(found - table.columns.begin());
}

} // namespace

std::vector<CodeLine> readCodes(const QString& path) {
    struct stat st {};
    if (::stat(pathBytes(path).c_str(), &st) != 0 && errno == ENOENT)
        return {};
    const QString shown = shownPath(path);
    text::CsvTable table;
    try {
        table = text::parseCsv(readInput(path, limits::MaxListBytes).toStdString());
    } catch (const text::CsvError& error) {
        throw Failure(QStringLiteral("%1:%2: %3")
                          .arg(shown)
                          .arg(error.line)
                          .arg(i18n::Translated(error.reason)));
    }
    const int codeColumn = columnOf(table, "code");
    const int nameColumn = columnOf(table, "name");
    const int headsignColumn = columnOf(table, "headsign");
    if (codeColumn < 0 || nameColumn < 0)
        throw Failure(Message::tr("%1 is no codes file: its first line is not "
                                  "code,name,headsign")
                          .arg(shown));
    std::vector<CodeLine> lines;
    std::map<std::uint32_t, int> codes;
    std::map<std::string, int> names;
    for (const text::CsvRow& row : table.rows) {
        const std::string& digits = row.fields[codeColumn];
        const bool number = !digits.empty() && digits.size() <= 10 &&
                            digits.find_first_not_of("0123456789") == std::string::npos;
        const unsigned long long code = number ? std::stoull(digits) : 0;
        if (code < 1 || code > MaxCode)
            throw Failure(Message::tr("%1:%2: the code '%3' is not a whole number from 1 to %4")
                              .arg(shown)
                              .arg(row.line)
                              .arg(quotedValue(digits))
                              .arg(MaxCode));
        CodeLine line{static_cast<std::uint32_t>(code), batchField(row.fields[nameColumn]),
                      headsignColumn < 0 ? std::string() : batchField(row.fields[headsignColumn])};
        if (line.name.empty())
            throw Failure(
                Message::tr("%1:%2: the code %3 has no name").arg(shown).arg(row.line).arg(code));
        if (const auto [at, added] = codes.emplace(line.code, row.line); !added)
            throw Failure(Message::tr("%1:%2: the code %3 is given on line %4 already")
                              .arg(shown)
                              .arg(row.line)
                              .arg(code)
                              .arg(at->second));
        if (const auto [at, added] = names.emplace(line.name, row.line); !added)
            throw Failure(Message::tr("%1:%2: '%3' has a code on line %4 already")
                              .arg(shown)
                              .arg(row.line)
                              .arg(quotedValue(line.name))
                              .arg(at->second));
        lines.push_back(std::move(line));
    }
    return lines;
}

CodeAssignment assignCodes(std::vector<CodeLine> known,
                           const std::vector<CodedName>& destinations) {
    std::map<std::string, std::size_t> byName;
    std::uint32_t highest = 0;
    for (std::size_t i = 0; i < known.size(); ++i) {
        byName.emplace(known[i].name, i);
        highest = std::max(highest, known[i].code);
    }
    CodeAssignment assignment;
    for (const CodedName& destination : destinations) {
        if (const auto found = byName.find(destination.name); found != byName.end()) {
            known[found->second].headsign = destination.headsign;
            assignment.codes.push_back(known[found->second].code);
            continue;
        }
        if (highest == MaxCode)
            throw Failure(
                Message::tr("every code up to %1 is given: start a new codes file").arg(MaxCode));
        known.push_back({++highest, destination.name, destination.headsign});
        byName.emplace(destination.name, known.size() - 1);
        assignment.codes.push_back(highest);
    }
    std::sort(known.begin(), known.end(),
              [](const CodeLine& a, const CodeLine& b) { return a.code < b.code; });
    assignment.lines = std::move(known);
    return assignment;
}

QByteArray codesFile(const std::vector<CodeLine>& lines) {
    QByteArray bytes;
    appendRow(bytes, {"code", "name", "headsign"});
    for (const CodeLine& line : lines)
        appendRow(bytes, {std::to_string(line.code), line.name, line.headsign});
    return bytes;
}

} // namespace cli
