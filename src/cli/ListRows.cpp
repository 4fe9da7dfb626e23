#include "cli/ListRows.h"

#include "cli/CommandFiles.h"
#include "cli/Paths.h"
#include "text/Csv.h"

#include <QCryptographicHash>
#include <QDir>
#include <cstdio>
#include <unistd.h>

namespace cli {

using namespace signlayout;

Progress::Progress(const QString& command, std::size_t total)
    : command_(command), total_(total), shown_(isatty(STDERR_FILENO) == 1) {}

Progress::~Progress() {
    if (shown_ && drawn_)
        std::fputs("\n", stderr);
}

void Progress::show(const QString& doing, std::size_t done) {
    if (!shown_ || (done % 16 != 0 && done != total_))
        return;
    draw(QStringLiteral("\rdotsign %1: ").arg(command_) +
         doing.arg(static_cast<qulonglong>(done)).arg(static_cast<qulonglong>(total_)));
}

void Progress::say(const QString& doing) {
    // Cleared to the line's end: a shorter line would leave a longer one's
    // tail.
    if (shown_)
        draw(QStringLiteral("\rdotsign %1: %2\x1b[K").arg(command_, doing));
}

void Progress::interject(const QString& line) {
    const bool over = shown_ && drawn_;
    std::fputs(((over ? QStringLiteral("\r\x1b[K") : QString()) + line + QLatin1Char('\n'))
                   .toLocal8Bit()
                   .constData(),
               stderr);
    if (over)
        draw(last_);
    else
        std::fflush(stderr);
}

void Progress::draw(const QString& line) {
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    drawn_ = true;
    last_ = line;
}

Placeholders rowValues(const std::vector<std::string>& columns,
                       const std::vector<std::string>& fields) {
    Placeholders values;
    for (std::size_t i = 0; i < columns.size(); ++i)
        values[columns[i]] = fields[i];
    return values;
}

QString rowName(const std::string& field) {
    return pathText(field).normalized(QString::NormalizationForm_C);
}

std::optional<std::size_t> RowNames::insert(const QString& name, std::size_t row) {
    const auto [at, added] =
        seen_.emplace(QCryptographicHash::hash(pathBytes(name), QCryptographicHash::Sha1), row);
    return added ? std::nullopt : std::optional(at->second);
}

QString rowNameFault(const QString& name, std::size_t row, RowNames& seen) {
    if (name.isEmpty())
        return Message::tr("its name is empty");
    if (name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        return Message::tr("its name '%1' is not a file name").arg(quotedValue(name));
    if (const QString fault = manifestNameFault(name); !fault.isEmpty())
        return Message::tr("its name '%1' cannot name its files: %2").arg(quotedValue(name), fault);
    if (const auto earlier = seen.insert(name, row))
        return Message::tr("its name '%1' is the name of row %2 as well")
            .arg(quotedValue(name))
            .arg(static_cast<qulonglong>(*earlier));
    return {};
}

namespace {

// What a spreadsheet takes as the start of a formula, as the usual advice
// on lists opened in one names them.
bool startsFormula(char c) {
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// Whether a field starting with ' loses it when batch reads it.
bool guardedAt(const std::string& field) {
    return field.size() > 1 && field[0] == '\'' && (startsFormula(field[1]) || field[1] == '\'');
}

} // namespace

std::string guardedField(const std::string& text) {
    if ((!text.empty() && startsFormula(text[0])) || guardedAt(text))
        return '\'' + text;
    return text;
}

std::string batchField(std::string field) {
    if (guardedAt(field))
        field.erase(0, 1);
    return field;
}

namespace {

// A field as the list reader takes it back; a field guarded from being
// taken for a formula, as the usual advice has it, is quoted as well.
void appendField(QByteArray& line, const std::string& text) {
    const std::string field = guardedField(text);
    std::string quoted;
    text::appendCsvField(quoted, field,
                         field.size() == text.size() ? text::CsvQuoting::WhenNeeded
                                                     : text::CsvQuoting::Always);
    line += QByteArray::fromStdString(quoted);
}

} // namespace

void appendRow(QByteArray& list, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            list += ',';
        appendField(list, fields[i]);
    }
    list += '\n';
}

std::variant<DrawnRow, std::vector<LayoutFault>>
drawRow(const Layout& layout, const Placeholders& values, const QString& folder,
        const QString& name, LayoutResources& resources, ValuePaths valuePaths, ScrollOutput output,
        PlannedDrawings* planned) {
    DrawnRow row;
    auto drawn = drawPages(layout, values, resources, valuePaths, &row.fits, output, planned);
    if (auto* faults = std::get_if<std::vector<LayoutFault>>(&drawn))
        return std::move(*faults);
    const auto& pages = std::get<std::vector<DrawnPage>>(drawn);
    for (const DrawnPage& page : pages) {
        row.pages.push_back(page.page);
        row.pictures.push_back(page.still);
        row.scrolling.push_back(page.scrolls);
    }
    row.files = pageFiles({QDir(folder).filePath(name)}, pages);
    return row;
}

} // namespace cli
