#include "cli/ListRows.h"

#include "cli/CommandLine.h"
#include "cli/Paths.h"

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

void Progress::draw(const QString& line) {
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    drawn_ = true;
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

std::variant<DrawnRow, std::vector<LayoutFault>>
drawRow(const Layout& layout, const Placeholders& values, const QString& folder,
        const QString& name, LayoutResources& resources, ValuePaths valuePaths) {
    DrawnRow row;
    auto drawn = drawPages(layout, values, resources, valuePaths, &row.fits);
    if (auto* faults = std::get_if<std::vector<LayoutFault>>(&drawn))
        return std::move(*faults);
    const auto& pages = std::get<std::vector<DrawnPage>>(drawn);
    for (const DrawnPage& page : pages) {
        row.pages.push_back(page.page);
        row.pictures.push_back(page.still);
    }
    row.files = pageFiles({QDir(folder).filePath(name)}, pages);
    return row;
}

} // namespace cli
