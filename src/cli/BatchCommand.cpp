#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/LayoutFiles.h"
#include "cli/Paths.h"
#include "fileio/SafeFile.h"
#include "signlayout/CsvTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace cli {

using namespace signlayout;

namespace {

const QString NameOption = QStringLiteral("name");
const QString AllowOutsideOption = QStringLiteral("allow-outside");

constexpr qint64 MaxListBytes = 64 << 20;

// A line on a terminal that says how far the batch has got; nothing when
// standard error goes elsewhere.
class Progress {
public:
    explicit Progress(std::size_t total) : total_(total), shown_(isatty(STDERR_FILENO) == 1) {}
    ~Progress() {
        if (shown_ && drawn_)
            std::fputs("\n", stderr);
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // `doing` says "... %1 of %2 rows".
    void show(const QString& doing, std::size_t done) {
        if (!shown_ || (done % 16 != 0 && done != total_))
            return;
        const QString line =
            QStringLiteral("\rdotsign batch: ") +
            doing.arg(static_cast<qulonglong>(done)).arg(static_cast<qulonglong>(total_));
        std::fputs(line.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        drawn_ = true;
    }

private:
    std::size_t total_;
    bool shown_;
    bool drawn_ = false;
};

CsvTable readList(const QString& path) {
    const QByteArray bytes = readInput(path, MaxListBytes);
    CsvTable list;
    try {
        list =
            parseCsv(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const CsvError& error) {
        throw Failure(QStringLiteral("%1:%2: %3")
                          .arg(shownPath(path))
                          .arg(error.line)
                          .arg(QString::fromStdString(error.what())));
    }
    if (list.rows.empty())
        throw Failure(Message::tr("%1 has no rows: below the line that names its columns there "
                                  "is nothing to draw")
                          .arg(shownPath(path)));
    return list;
}

std::size_t nameColumn(const CsvTable& list, const CommandLine& command, const QString& path) {
    const std::string wanted =
        command.isSet(NameOption) ? pathBytes(command.value(NameOption)) : std::string("name");
    for (std::size_t i = 0; i < list.columns.size(); ++i)
        if (list.columns[i] == wanted)
            return i;
    if (command.isSet(NameOption))
        throw UsageError(
            Message::tr("%1 has no column '%2'").arg(shownPath(path), quotedValue(wanted)));
    return 0;
}

Placeholders valuesOf(const CsvTable& list, const CsvRow& row) {
    Placeholders values;
    for (std::size_t i = 0; i < list.columns.size(); ++i)
        values[list.columns[i]] = row.fields[i];
    return values;
}

// A row's name as its files are named: the field's own bytes, in the
// composed form (NFC), so that a name typed with a combining mark and the
// same name typed precomposed are one name, as they look.
QString rowName(const CsvRow& row, std::size_t nameAt) {
    return pathText(row.fields[nameAt]).normalized(QString::NormalizationForm_C);
}

// Why a row's name cannot name its files, or nothing when it can. `seen`
// holds the row number of every name so far.
QString nameFault(const QString& name, std::size_t row, std::map<QString, std::size_t>& seen) {
    if (name.isEmpty())
        return Message::tr("its name is empty");
    if (name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        return Message::tr("its name '%1' is not a file name").arg(quotedValue(name));
    if (const QString fault = manifestNameFault(name); !fault.isEmpty())
        return Message::tr("its name '%1' cannot name its files: %2").arg(quotedValue(name), fault);
    if (const auto [earlier, added] = seen.emplace(name, row); !added)
        return Message::tr("its name '%1' is the name of row %2 as well")
            .arg(quotedValue(name))
            .arg(static_cast<qulonglong>(earlier->second));
    return {};
}

// The files a batch reads, to find an output that would replace one: by
// name and by the file itself, so a link or hard link is caught too, with
// one look at each output however many inputs there are.
class Inputs {
public:
    void add(const QString& path) {
        byName_.emplace(QFileInfo(path).absoluteFilePath(), path);
        struct stat st {};
        if (::stat(pathBytes(path).c_str(), &st) == 0)
            byFile_.emplace(std::pair(st.st_dev, st.st_ino), path);
    }

    // UsageError when `output` is one of the inputs.
    void refuseOver(const QString& output) const {
        const QString remedy = Message::tr("write into another folder with -d, or rename the row");
        if (const auto named = byName_.find(QFileInfo(output).absoluteFilePath());
            named != byName_.end())
            refuseOutputOverInput(output, named->second, remedy);
        struct stat st {};
        if (::stat(pathBytes(output).c_str(), &st) != 0)
            return;
        if (const auto same = byFile_.find(std::pair(st.st_dev, st.st_ino)); same != byFile_.end())
            refuseOutputOverInput(output, same->second, remedy);
    }

private:
    std::map<QString, QString> byName_;
    std::map<std::pair<dev_t, ino_t>, QString> byFile_;
};

// Each row's files go into temporaries at once; all of them replace their
// targets together at the end, or none does.
void writeRows(const CsvTable& list, const Layout& layout, const QString& folder,
               std::size_t nameAt, LayoutResources& resources, ValuePaths valuePaths,
               const Inputs& inputs,
               const fileio::WriteOptions& options) {
    fileio::BatchWrite batch(options);
    {
        Progress progress(list.rows.size());
        const QString wrote = Message::tr("wrote %1 of %2 rows");
        for (std::size_t r = 0; r < list.rows.size(); ++r) {
            const CsvRow& row = list.rows[r];
            const auto drawn = drawLayout(layout, valuesOf(list, row), resources, valuePaths);
            const QString stem = QDir(folder).filePath(rowName(row, nameAt));
            const std::vector<OutputFile> files =
                pageFiles({stem}, layout, std::get<std::vector<signfile::Picture>>(drawn));
            for (const OutputFile& file : files)
                inputs.refuseOver(file.path);
            addAll(batch, files);
            progress.show(wrote, r + 1);
        }
    }
    commitAll(batch);
}

} // namespace

int runBatch(const QStringList& args) {
    CommandLine command(
        QStringLiteral("batch"), QStringLiteral("LAYOUT.toml LIST.csv"),
        Message::tr(
            "Draws the layout once for every row of a comma-separated list whose first line "
            "names the columns: each {column} in the layout's texts and file names is that "
            "row's value ({{ and }} are braces). Each row's files are named from its name "
            "column, as compose names them from OUT: NAME.dat and NAME.txt, or for several "
            "pages NAME-1.dat, ... and NAME.pages. Every row is laid out and checked before "
            "anything is written: when any does not fit, every failing row is reported and "
            "nothing is written."));
    command.addOption({FolderOption,
                       Message::tr("The folder to write into; made when "
                                   "missing. Required."),
                       QStringLiteral("OUTDIR")});
    command.addOption({NameOption,
                       Message::tr("The column that names each row's files (default: the "
                                   "column 'name', else the first)."),
                       QStringLiteral("COLUMN")});
    command.addOption(
        {AllowOutsideOption, Message::tr("Let the list's values name pictures outside the layout's "
                                         "folder: an absolute path, or one that climbs out with "
                                         "'..'.")});
    command.addForceOption();
    if (!command.parse(args, 2, 2))
        return 0;
    if (!command.isSet(FolderOption))
        throw UsageError(Message::tr("give the folder to write into with -d OUTDIR"));
    const QString layoutPath = command.positional().at(0);
    const QString listPath = command.positional().at(1);
    const QString folder = command.value(FolderOption);
    const ValuePaths valuePaths =
        command.isSet(AllowOutsideOption) ? ValuePaths::MayLeave : ValuePaths::StayInside;

    const Layout layout = readLayoutFile(layoutPath);
    const CsvTable list = readList(listPath);
    const std::size_t nameAt = nameColumn(list, command, listPath);
    // Every file read, so that no row's file replaces one of them.
    Inputs inputs;
    inputs.add(layoutPath);
    inputs.add(listPath);
    const QString pictureFolder = QFileInfo(layoutPath).path();
    const LayoutResources::PictureReader readPicture = pictureReader(pictureFolder);
    LayoutResources resources([&](const std::string& file) {
        inputs.add(QDir::cleanPath(QDir(pictureFolder).filePath(QString::fromStdString(file))));
        return readPicture(file);
    });

    // The first pass keeps no pictures, so memory does not grow with the list.
    QStringList faults;
    std::size_t failingRows = 0;
    std::map<QString, std::size_t> names;
    {
        Progress progress(list.rows.size());
        const QString checked = Message::tr("checked %1 of %2 rows");
        for (std::size_t r = 0; r < list.rows.size(); ++r) {
            const CsvRow& row = list.rows[r];
            const QString name = rowName(row, nameAt);
            const QString which =
                Message::tr("row %1 (line %2, %3)").arg(r + 1).arg(row.line).arg(quotedValue(name));
            const qsizetype before = faults.size();
            if (const QString fault = nameFault(name, r + 1, names); !fault.isEmpty())
                faults << which + QStringLiteral(": ") + fault;
            const auto drawn = drawLayout(layout, valuesOf(list, row), resources, valuePaths);
            if (const auto* rowFaults = std::get_if<std::vector<LayoutFault>>(&drawn))
                for (const LayoutFault& fault : *rowFaults)
                    faults << which + QStringLiteral(": ") + describeFault(fault);
            failingRows += faults.size() > before ? 1 : 0;
            progress.show(checked, r + 1);
        }
    }
    if (!faults.isEmpty())
        throw Failure(Message::tr("nothing written; %1 of %2 rows do not fit:\n  %3")
                          .arg(failingRows)
                          .arg(list.rows.size())
                          .arg(faults.join(QStringLiteral("\n  "))));

    MadeFolders made;
    made.make(folder);
    try {
        writeRows(list, layout, folder, nameAt, resources, valuePaths, inputs,
                  command.writeOptions());
    } catch (...) {
        // Nothing was written: the folders made for it go again.
        made.removeEmpty();
        throw;
    }
    return 0;
}

} // namespace cli
