#include "cli/CommandFiles.h"
#include "cli/Commands.h"
#include "cli/DrawnText.h"
#include "cli/LayoutFiles.h"
#include "cli/ListRows.h"
#include "cli/Paths.h"
#include "cli/RunLimits.h"
#include "fileio/SafeFile.h"
#include "i18n/Translations.h"
#include "text/Csv.h"
#include "text/Encodings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <utility>

namespace cli {

using namespace signlayout;
using namespace text;

namespace {

const QString NameOption = QStringLiteral("name");
const QString AllowOutsideOption = QStringLiteral("allow-outside");
const QString EncodingOption = QStringLiteral("encoding");

// How a list's bytes are text: as the user says, or found from the whole
// list.
enum class ListEncoding { Guess, Utf8, Cp932 };

QString hexByte(unsigned char value) {
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(2, u'0');
}

// The list, read a row at a time as often as the batch needs it, so that
// its memory is that of one row however long the list is. Every reading
// must see the bytes the first one saw: a list changed between two
// readings would have its rows checked in one form and written in another.
class List {
public:
    List(const QString& path, ListEncoding encoding)
        : path_(path), file_(openRereadable(path, limits::MaxListBytes)),
          cp932_(readsAsCp932(encoding)) {
        countRows(rows());
        refuseChanged();
    }

    // A reader from the list's first row, in UTF-8 whatever the list's own
    // encoding; digest() says what it has read so far.
    CsvReader rows() {
        rewind();
        CsvReader::Source bytes = [this](char* buffer, std::size_t size) {
            return readSome(buffer, static_cast<qint64>(size));
        };
        try {
            return CsvReader(cp932_ ? cp932Source(std::move(bytes)) : std::move(bytes),
                             limits::MaxRowBytes);
        } catch (const CsvError& error) {
            throw csvFailure(error);
        } catch (const DecodeError&) {
            // The first reading found every byte to be text.
            changed();
        }
    }

    // The next row of `reader`, as CsvReader::next, its faults as Failure;
    // its fields as batchField takes them.
    bool next(CsvReader& reader, CsvRow& row) const {
        try {
            if (!reader.next(row))
                return false;
            for (std::string& field : row.fields)
                field = batchField(std::move(field));
            return true;
        } catch (const CsvError& error) {
            throw csvFailure(error);
        } catch (const DecodeError&) {
            changed();
        }
    }

    // Failure when the reading just finished saw other bytes than the first.
    void refuseChanged() {
        if (digest_.result() != firstDigest_)
            changed();
    }

    [[noreturn]] void changed() const {
        throw Failure(
            Message::tr("nothing written: %1 changed while it was read").arg(shownPath(path_)));
    }

    std::int64_t rowCount() const { return rowCount_; }
    const std::vector<std::string>& columns() const { return columns_; }

private:
    void rewind() {
        if (!file_->seek(0))
            throw Failure(
                Message::tr("cannot read %1: %2").arg(shownPath(path_), file_->errorString()));
        digest_.reset();
    }

    std::size_t readSome(char* buffer, qint64 size) {
        qint64 filled = 0;
        while (filled < size) {
            const qint64 got = file_->read(buffer + filled, size - filled);
            if (got < 0)
                throw Failure(
                    Message::tr("cannot read %1: %2").arg(shownPath(path_), file_->errorString()));
            if (got == 0)
                break;
            filled += got;
        }
        digest_.addData(QByteArrayView(buffer, filled));
        return static_cast<std::size_t>(filled);
    }

    // Whether the list is read as CP932: when the user says so, or when
    // the whole list is not UTF-8 but is CP932, as a spreadsheet saves it
    // on a Japanese desktop. A list that begins with UTF-8's byte order
    // mark says it is UTF-8. A list that is no text is refused where its
    // text stops, rather than drawn with replacement characters.
    bool readsAsCp932(ListEncoding encoding) {
        if (encoding == ListEncoding::Cp932) {
            if (const auto fault = scan(ListEncoding::Cp932))
                throw decodeFailure(Message::tr("%1:%2: byte %3 (%4) is not CP932 (Shift_JIS)"),
                                    *fault);
            return true;
        }
        const auto utf8 = scan(ListEncoding::Utf8);
        if (!utf8)
            return false;
        if (startsWithByteOrderMark_)
            throw decodeFailure(Message::tr("%1:%2: byte %3 (%4) is not UTF-8, though the list "
                                            "begins with UTF-8's byte order mark"),
                                *utf8);
        if (encoding == ListEncoding::Utf8)
            throw decodeFailure(Message::tr("%1:%2: byte %3 (%4) is not UTF-8"), *utf8);
        const auto cp932 = scan(ListEncoding::Cp932);
        if (!cp932) {
            printError(
                QStringLiteral("dotsign batch: ") +
                Message::tr("%1 is not UTF-8; read it as CP932 (Shift_JIS)").arg(shownPath(path_)) +
                QLatin1Char('\n'));
            return true;
        }
        if (*cp932 == *utf8)
            throw decodeFailure(
                Message::tr("%1:%2: byte %3 (%4) is neither UTF-8 nor CP932 (Shift_JIS); save "
                            "the list as UTF-8"),
                *utf8);
        throw Failure(Message::tr("%1:%2: byte %3 (%4) is not UTF-8, and %1:%5: byte %6 (%7) is "
                                  "not CP932 (Shift_JIS); save the list as UTF-8")
                          .arg(shownPath(path_), QString::number(utf8->line),
                               QString::number(utf8->byte), hexByte(utf8->value),
                               QString::number(cp932->line), QString::number(cp932->byte),
                               hexByte(cp932->value)));
    }

    // A reading of the whole list that checks it is text of `encoding`;
    // the first fault, or nothing. The first reading's digest is the one
    // every later reading must match.
    std::optional<DecodeFault> scan(ListEncoding encoding) {
        rewind();
        std::vector<char> buffer(64 << 10);
        Utf8Check utf8;
        std::optional<Cp932Decoder> cp932;
        if (encoding == ListEncoding::Cp932)
            cp932.emplace();
        std::string decoded;
        bool first = true;
        for (std::size_t got;
             (got = readSome(buffer.data(), static_cast<qint64>(buffer.size())));) {
            const std::string_view bytes(buffer.data(), got);
            if (first)
                startsWithByteOrderMark_ = bytes.starts_with("\xEF\xBB\xBF");
            first = false;
            try {
                if (cp932)
                    cp932->decode(bytes, decoded);
                else
                    utf8.add(bytes);
            } catch (const DecodeError& error) {
                return error.fault;
            }
            decoded.clear();
        }
        std::optional<DecodeFault> fault = utf8.finish();
        try {
            if (cp932)
                cp932->finish();
        } catch (const DecodeError& error) {
            fault = error.fault;
        }
        if (firstDigest_.isEmpty())
            firstDigest_ = digest_.result();
        else
            refuseChanged();
        return fault;
    }

    // The first reading of the rows checks the whole table and counts them.
    void countRows(CsvReader reader) {
        columns_ = reader.columns();
        for (CsvRow row; next(reader, row);)
            ++rowCount_;
    }

    // `message` with the list's name, the line, the byte and its value.
    Failure decodeFailure(const QString& message, const DecodeFault& fault) const {
        return Failure(message.arg(shownPath(path_), QString::number(fault.line),
                                   QString::number(fault.byte), hexByte(fault.value)));
    }

    Failure csvFailure(const CsvError& error) const {
        return Failure(QStringLiteral("%1:%2: %3")
                           .arg(shownPath(path_))
                           .arg(error.line)
                           .arg(i18n::Translated(error.reason)));
    }

    QString path_;
    std::unique_ptr<QFile> file_;
    // To notice a change, not to withstand a forgery.
    QCryptographicHash digest_{QCryptographicHash::Sha1};
    QByteArray firstDigest_;
    bool startsWithByteOrderMark_ = false;
    bool cp932_;
    std::vector<std::string> columns_;
    std::int64_t rowCount_ = 0;
};

std::size_t nameColumn(const std::vector<std::string>& columns, const CommandLine& command,
                       const QString& path) {
    const std::string wanted =
        command.isSet(NameOption) ? pathBytes(command.value(NameOption)) : std::string("name");
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i] == wanted)
            return i;
    if (command.isSet(NameOption))
        throw UsageError(
            Message::tr("%1 has no column '%2'").arg(shownPath(path), quotedValue(wanted)));
    return 0;
}

// The files of a row's earlier set that its new one would leave behind,
// as compose finds them: pages and frames its old manifest lists, and the
// one page of a row that has several now.
QStringList surplusOfRow(const QString& folder, const QString& name,
                         const std::vector<OutputFile>& files, const QStringList& inputs) {
    const PageNames names{QDir(folder).filePath(name)};
    return surplusPages(names.stem + extensionLike(QStringLiteral(".pages"), names.datExtension),
                        anyPageFileName(names), PageTables::Yes, files, inputs);
}

// The first pass: every row laid out and checked and nothing written, with
// a Failure that tells every failing row when any fails; else the number
// of files the rows write, scrolling pages' frames counted. Keeps no more
// than the report's faults and the drawings `drawings` has room for.
std::int64_t checkRows(List& list, std::size_t rowCount, const Layout& layout, std::size_t nameAt,
                       LayoutResources& resources, ValuePaths valuePaths, ScrollOutput output,
                       PlannedDrawings& drawings) {
    const std::vector<std::string>& columns = list.columns();
    FaultReport faults;
    std::size_t failingRows = 0;
    // Whether every fault is a text too large for its box, as the header
    // then says; a name or a missing picture is no fault of fit.
    bool onlyFit = true;
    // The files of every row, scrolling pages' frames counted.
    std::int64_t files = 0;
    RowNames names;
    {
        Progress progress(QStringLiteral("batch"), rowCount);
        const QString checked = Message::tr("checked %1 of %2 rows");
        CsvReader rows = list.rows();
        CsvRow row;
        for (std::size_t r = 0; list.next(rows, row); ++r) {
            const QString name = rowName(row.fields[nameAt]);
            // A row without a name is told by its number and line alone.
            const QString which = name.isEmpty()
                                      ? Message::tr("row %1 (line %2)").arg(r + 1).arg(row.line)
                                      : Message::tr("row %1 (line %2, %3)")
                                            .arg(r + 1)
                                            .arg(row.line)
                                            .arg(quotedValue(name));
            const std::int64_t before = faults.count();
            if (const QString fault = rowNameFault(name, r + 1, names); !fault.isEmpty()) {
                faults.add(placed(which, fault));
                onlyFit = false;
            }
            const auto planned = planLayout(layout, rowValues(columns, row.fields), resources,
                                            valuePaths, nullptr, &drawings);
            if (const auto* rowFaults = std::get_if<std::vector<LayoutFault>>(&planned))
                for (const LayoutFault& fault : *rowFaults) {
                    faults.add(placed(which, describeFault(fault)));
                    onlyFit = onlyFit && fault.needed > 0;
                }
            if (const auto* plans = std::get_if<std::vector<PagePlan>>(&planned)) {
                if (const QString fault = limits::manifestFault(manifestLines(*plans));
                    !fault.isEmpty()) {
                    faults.add(placed(which, fault));
                    onlyFit = false;
                }
                files += filesOfPlans(*plans, output);
            }
            failingRows += faults.count() > before ? 1 : 0;
            progress.show(checked, r + 1);
        }
        list.refuseChanged();
    }
    if (!faults.isEmpty())
        throw Failure((onlyFit ? Message::tr("nothing written; %1 of %2 rows do not fit:\n  %3")
                               : Message::tr("nothing written; %1 of %2 rows failed:\n  %3"))
                          .arg(failingRows)
                          .arg(rowCount)
                          .arg(faults.text(QStringLiteral("\n  "))));
    return files;
}

// Each row's files go into temporaries at once; all of them replace their
// targets together at the end, or none does, and the earlier pages and
// frames no row has any more go in the same step.
void writeRows(List& list, std::size_t rowCount, const Layout& layout, const QString& folder,
               std::size_t nameAt, LayoutResources& resources, ValuePaths valuePaths,
               ScrollOutput output, const Inputs& inputs, const fileio::WriteOptions& options,
               PlannedDrawings& planned) {
    fileio::BatchWrite batch(options);
    const QString remedy = Message::tr("write into another folder with -d, or rename the row");
    {
        Progress progress(QStringLiteral("batch"), rowCount);
        const QString wrote = Message::tr("wrote %1 of %2 rows");
        const std::vector<std::string>& columns = list.columns();
        const QStringList inputPaths = inputs.paths();
        // A row's surplus may be another row's file ("r-2.dat" of a row r
        // that had two pages, and of a row named r-2): only what no row
        // writes goes. The files written are kept as hashes, so memory
        // stays small; a clash of two hashes only keeps a surplus file.
        // Both are named from the same folder's path, so its clean
        // spelling is enough to compare them.
        std::unordered_set<std::size_t> written;
        const auto key = [](const QString& path) {
            return std::hash<std::string>{}(pathBytes(QDir::cleanPath(path)));
        };
        std::set<QString> surplus;
        CsvReader rows = list.rows();
        CsvRow row;
        for (std::size_t r = 0; list.next(rows, row); ++r) {
            const QString name = rowName(row.fields[nameAt]);
            const auto drawn = drawRow(layout, rowValues(columns, row.fields), folder, name,
                                       resources, valuePaths, output, &planned);
            const auto* drawnRow = std::get_if<DrawnRow>(&drawn);
            // The first pass drew every row of these bytes.
            if (!drawnRow || r >= rowCount)
                list.changed();
            for (const OutputFile& file : drawnRow->files) {
                inputs.refuseOver(file.path, remedy);
                written.insert(key(file.path));
            }
            addAll(batch, drawnRow->files);
            for (const QString& file : surplusOfRow(folder, name, drawnRow->files, inputPaths))
                surplus.insert(file);
            progress.show(wrote, r + 1);
        }
        list.refuseChanged();
        QStringList removals;
        for (const QString& file : surplus)
            if (written.count(key(file)) == 0)
                removals << file;
        addAll(batch, {}, removals);
    }
    commitAll(batch);
}

constexpr Option Options[] = {
    RequiredFolder,
    {"name", nullptr,
     QT_TRANSLATE_NOOP("Message", "The column that names each row's files (default: the "
                                  "column 'name', else the first)."),
     "COLUMN"},
    {"allow-outside", nullptr,
     QT_TRANSLATE_NOOP("Message", "Let the list's values name pictures outside the layout's "
                                  "folder: an absolute path, or one that climbs out with "
                                  "'..'.")},
    {"encoding", nullptr,
     QT_TRANSLATE_NOOP("Message",
                       "How the list's text is encoded: utf-8, or cp932 for Shift_JIS as Japanese "
                       "office programs save it. Without it, a list that is not UTF-8 but is CP932 "
                       "is read as CP932, and dotsign says so."),
     "ENCODING"},
};

int runBatch(const CommandLine& command) {
    const QString layoutPath = command.positional().at(0);
    const QString listPath = command.positional().at(1);
    const QString folder = command.value(FolderOption);
    const ValuePaths valuePaths =
        command.isSet(AllowOutsideOption) ? ValuePaths::MayLeave : ValuePaths::StayInside;

    const ListEncoding encoding =
        !command.isSet(EncodingOption) ? ListEncoding::Guess
        : command.choice(EncodingOption, {QStringLiteral("utf-8"), QStringLiteral("cp932")}) ==
                QLatin1String("utf-8")
            ? ListEncoding::Utf8
            : ListEncoding::Cp932;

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
    drawComposed(resources);
    const Layout layout = faultlessLayoutFile(layoutPath, resources);
    List list(listPath, encoding);
    if (list.rowCount() == 0)
        throw Failure(Message::tr("%1 has no rows: below the line that names its columns there "
                                  "is nothing to draw")
                          .arg(shownPath(listPath)));
    const std::vector<std::string>& columns = list.columns();
    const std::size_t nameAt = nameColumn(columns, command, listPath);
    limits::checkRows(listPath, list.rowCount());
    limits::checkFiles(listPath, list.rowCount() * limits::filesOfPages(static_cast<std::int64_t>(
                                                       layout.pages.size())));
    const auto rowCount = static_cast<std::size_t>(list.rowCount());

    // The first pass keeps no more than the drawings that fit the budget
    // of `drawings`, which the second pass takes instead of drawing those
    // rows again; memory does not grow with the list.
    PlannedDrawings drawings;
    limits::checkFiles(listPath, checkRows(list, rowCount, layout, nameAt, resources, valuePaths,
                                           command.scrollOutput(), drawings));

    MadeFolders made;
    made.make(folder);
    try {
        writeRows(list, rowCount, layout, folder, nameAt, resources, valuePaths,
                  command.scrollOutput(), inputs, command.writeOptions(), drawings);
    } catch (...) {
        // Nothing was written: the folders made for it go again.
        made.removeEmpty();
        throw;
    }
    return 0;
}

} // namespace

const Command batchCommand{
    .name = "batch",
    .synopsis = "LAYOUT.toml LIST.csv -d OUTDIR",
    .summary = QT_TRANSLATE_NOOP("Message", "a layout for every row of a list, all or none"),
    .arguments = "LAYOUT.toml LIST.csv",
    .description = QT_TRANSLATE_NOOP(
        "Message",
        "Draws the layout once for every row of a comma-separated list whose first line "
        "names the columns: each {column} in the layout's texts and file names is that "
        "row's value ({{ and }} are braces). Each row's files are named from its name "
        "column, as compose names them from OUT: NAME.dat and NAME.txt, or for several "
        "pages NAME-1.dat, ...; and NAME.pages. Every row is laid out and checked before "
        "anything is written: when any does not fit, every failing row is reported and "
        "nothing is written."),
    .options = Options,
    .needs = Needs::Force | Needs::FontCache | Needs::ScrollFrames,
    .minArguments = 2,
    .maxArguments = 2,
    .required = FolderRequired,
    .run = runBatch,
};

} // namespace cli
