#include "cli/CommandFiles.h"
#include "cli/Commands.h"
#include "cli/DestinationCodes.h"
#include "cli/DrawnText.h"
#include "cli/LayoutFiles.h"
#include "cli/ListRows.h"
#include "cli/Paths.h"
#include "cli/RunLimits.h"
#include "cli/SheetFiles.h"
#include "fileio/SafeFile.h"
#include "i18n/Translations.h"
#include "signlayout/ContactSheet.h"
#include "signlayout/FontCatalogue.h"
#include "signlayout/LayoutFile.h"
#include "text/Csv.h"
#include "transit/Destinations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

namespace cli {

using namespace signlayout;

namespace {

const QString LayoutOption = QStringLiteral("layout");
const QString SheetOption = QStringLiteral("sheet");
const QString LanguageOption = QStringLiteral("lang");
const QString PrintLayoutOption = QStringLiteral("print-layout");
const QString CodesOption = QStringLiteral("codes");

// The layout a feed's destinations are drawn through unless the user
// gives one: as the signs on the buses show them. The route number in a
// lit box at the left, its digits 24 dots high and clear of the box's
// sides; the destination as large as it fits, 24 dots high, or on two
// 16-dot lines broken between words, or 16 with the via stops (and a note
// in red) under it in 14. Words take their shorter forms before any text
// is condensed, Japanese to 0.75 at most and Latin to 0.85; a via list
// that is still too wide keeps its first stops; and a text scrolls only
// when nothing else fits, its head still in view first. Then the same in
// English, for the destinations that have it, in the narrow misc-fixed
// face where the Japanese font's letters would have to be squeezed. It is
// FeedLayout.toml, compiled in, so that it reads as a layout a user would
// write and --print-layout gives it back exactly.
std::string defaultLayoutText() {
    QFile file(QStringLiteral(":/feed/FeedLayout.toml"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

// The comments of the default layout, each as it stands there: a block of
// whole comment lines, or the comment after a table's header. Printed
// for the user, each is given in the user's language and the layout
// itself stays as it is, so that a translation cannot change what the
// layout draws.
constexpr const char* DefaultLayoutComments[] = {
    QT_TRANSLATE_NOOP(
        "Message", "# The layout of dotsign feed: each {column} is one of destinations.csv.\n"
                   "# Print it with dotsign feed --print-layout, change it, and give it back\n"
                   "# with --layout.\n"
                   "#\n"
                   "# A text too wide for its box tries its fit rules in their order: wrap\n"
                   "# (two lines broken between words), abbreviate (shorter forms of its words,\n"
                   "# from [abbreviations] below and the standard ones), condense (never below\n"
                   "# min_condense, or min_condense_latin for Latin letters and digits), font\n"
                   "# (the next font of its list), shorten (the first stops of its list),\n"
                   "# scroll, its head still for hold_ms before it moves, and omit (leave it\n"
                   "# out: a route box too narrow for a line name, a note beside via stops).\n"
                   "# A page that would still scroll is drawn again without the placeholders\n"
                   "# of its before_scrolling_leave_out (its via stops: the destination takes\n"
                   "# their room), and scrolls only when that does not help either. A suffix\n"
                   "# (行き, 方面) is small print after the destination, left out where the\n"
                   "# destination does not fit beside it."),
    QT_TRANSLATE_NOOP("Message",
                      "# Shorter forms of your own, longest first, over the standard ones:\n"
                      "# [abbreviations]\n"
                      "# \"ショッピングモール\" = [\"SM\"]"),
    QT_TRANSLATE_NOOP("Message", "# Japanese"),
    QT_TRANSLATE_NOOP("Message", "# English, for the destinations that have it"),
    QT_TRANSLATE_NOOP("Message", "# the route number, dark in a lit box"),
    QT_TRANSLATE_NOOP("Message", "# beside the route number, alone"),
    QT_TRANSLATE_NOOP("Message", "# beside the route number, over its via stops or note"),
    QT_TRANSLATE_NOOP("Message", "# the via stops"),
    QT_TRANSLATE_NOOP("Message", "# a note in red beside the via stops"),
    QT_TRANSLATE_NOOP("Message", "# a note in red under the destination"),
    QT_TRANSLATE_NOOP("Message", "# the whole width, alone"),
    QT_TRANSLATE_NOOP("Message", "# the whole width, over its via stops or note"),
};

// The default layout as --print-layout shows it: its comments in the user's
// language. A run of whole comment lines is one comment, and so is the
// rest of a line from its " # " on; a comment that the table lacks stays
// as it is.
QString printedDefaultLayout() {
    const auto translated = [](const QString& comment) {
        for (const char* known : DefaultLayoutComments)
            if (comment == QString::fromUtf8(known))
                return Message::tr(known);
        return comment;
    };
    QString text;
    QStringList block;
    const auto endBlock = [&] {
        if (!block.isEmpty())
            text += translated(block.join(QLatin1Char('\n'))) + QLatin1Char('\n');
        block.clear();
    };
    const QStringList lines = QString::fromStdString(defaultLayoutText()).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.startsWith(QLatin1Char('#'))) {
            block << line;
            continue;
        }
        endBlock();
        const qsizetype comment = line.indexOf(QStringLiteral(" # "));
        text += comment < 0 ? line : line.left(comment + 1) + translated(line.mid(comment + 1));
        if (i + 1 < lines.size())
            text += QLatin1Char('\n');
    }
    endBlock();
    return text;
}

// Seconds to a tenth, with a point whatever the locale.
std::string secondsText(int ms) {
    return std::to_string(ms / 1000) + "." + std::to_string(ms % 1000 / 100) + " s";
}

// What one page needed to fit its texts, every need of any of them in a
// fixed order: "fits", or such as "abbreviated, two lines, condensed 0.80"
// or "scrolls 6.2 s" (one pass of its scroll, its first still frame
// included).
std::string pageFit(const std::vector<signlayout::FitOutcome>& fits, int page) {
    bool abbreviated = false;
    bool shortened = false;
    bool smaller = false;
    bool twoLines = false;
    double condensed = 1.0;
    int passMs = -1;
    bool leftOut = false;
    for (const signlayout::FitOutcome& fit : fits) {
        if (fit.page != page)
            continue;
        leftOut = leftOut || fit.omitted;
        abbreviated = abbreviated || fit.abbreviated;
        shortened = shortened || fit.shortened;
        smaller = smaller || fit.font > 0;
        twoLines = twoLines || fit.lines > 1;
        condensed = std::min(condensed, fit.condensed);
        if (fit.scrolls)
            passMs = std::max(passMs, fit.passMs);
    }
    signlayout::FitOutcome merged;
    merged.abbreviated = abbreviated;
    merged.shortened = shortened;
    merged.font = smaller ? 1 : 0;
    merged.lines = twoLines ? 2 : 1;
    merged.condensed = condensed;
    std::string text = merged.describe();
    if (passMs >= 0)
        text = (text == "fits" ? "" : text + ", ") + "scrolls " + secondsText(passMs);
    if (leftOut)
        text = (text == "fits" ? "" : text + ", ") + "left out";
    return text;
}

// What each of `pages` (of the layout, 1-based, in the order drawn)
// needed, "; " between them.
std::string rowFit(const std::vector<signlayout::FitOutcome>& fits, const std::vector<int>& pages) {
    std::string text;
    for (const int page : pages)
        text += (text.empty() ? "" : "; ") + pageFit(fits, page);
    return text;
}

// How many rows of the list needed a thing on some page: the summary
// counts the fit column itself, so the two always agree.
struct FitCounts {
    std::int64_t condensed = 0;
    std::int64_t twoLines = 0;
    std::int64_t abbreviated = 0;
    std::int64_t shortened = 0;
    std::int64_t scrolling = 0;

    void add(const std::string& fit) {
        const auto has = [&](const char* word) { return fit.find(word) != std::string::npos; };
        condensed += has("condensed") ? 1 : 0;
        twoLines += has("two lines") ? 1 : 0;
        abbreviated += has("abbreviated") ? 1 : 0;
        shortened += has("shortened") ? 1 : 0;
        scrolling += has("scrolls") ? 1 : 0;
    }
};

// The columns of destinations.csv, in order. Columns added later go at the
// end, so that a script that reads them by place keeps working.
const std::vector<std::string> Columns = {
    "name",   "route", "headsign", "note", "main", "suffix",  "via",     "platform", "en",
    "en_via", "kana",  "trips",    "fit",  "line", "dropped", "en_note", "code"};
// Where `fit` stands in Columns: drawing the row fills it in.
const std::size_t FitColumn = 12;
// The list is written under this name in the output folder, next to the pages.
const std::string ListName = "destinations.csv";

// The separator is added once text holds something, so the parts A and B give A・B with "・" between
// them, a single part stands alone, and no parts give an empty string.
std::string joined(const std::vector<std::string>& parts, const std::string& between) {
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : between) + part;
    return text;
}

// A destination's fields, in the order of Columns.
std::vector<std::string> fieldsOf(const transit::Destination& destination, const std::string& fit,
                                  std::uint32_t code) {
    const transit::HeadsignParts& parts = destination.parts;
    std::vector<std::string> dropped;
    for (const auto* texts : {&parts.dropped, &destination.dropped})
        for (const std::string& text : *texts)
            if (std::find(dropped.begin(), dropped.end(), text) == dropped.end())
                dropped.push_back(text);
    return {destination.name,
            destination.route,
            destination.headsign,
            parts.note,
            parts.main,
            parts.suffix,
            joined(parts.via, "・"),
            parts.platform,
            destination.en,
            destination.enVia,
            destination.kana,
            std::to_string(destination.trips),
            fit,
            destination.line,
            joined(dropped, " | "),
            destination.enNote,
            std::to_string(code)};
}

// Every fault of a feed in the user's words, from the fields the fault
// fills in.
QString feedMessage(const transit::FeedError& error, const QString& feed) {
    using transit::FeedFault;
    const QString file = QString::fromStdString(error.file);
    const QString where = QStringLiteral("%1: %2:%3").arg(shownPath(feed), file).arg(error.line);
    switch (error.fault) {
    case FeedFault::NotAFeed:
        return Message::tr("%1 is neither a zip file nor a folder: give a GTFS feed as a .zip or "
                           "as the folder of its .txt files")
            .arg(shownPath(feed));
    case FeedFault::TooLarge:
        return Message::tr("%1: %2 is larger than %3 MiB; a feed's file may hold at most that")
            .arg(shownPath(feed), file)
            .arg(error.limit >> 20);
    case FeedFault::ZipTooLarge:
        return Message::tr("%1: the zip's files would unpack to more than %2 GiB; a feed may "
                           "hold at most that")
            .arg(shownPath(feed))
            .arg(error.limit >> 30);
    case FeedFault::MissingFile:
        return Message::tr("%1 has no %2: a GTFS feed needs routes.txt, trips.txt, "
                           "stop_times.txt and stops.txt")
            .arg(shownPath(feed), file);
    case FeedFault::MissingColumn:
        return Message::tr("%1: %2 has no column '%3'")
            .arg(shownPath(feed), file, quotedValue(error.column));
    case FeedFault::BadTable:
        return QStringLiteral("%1: %2").arg(where, i18n::Translated(error.reason));
    case FeedFault::InvalidUtf8:
        return Message::tr("%1, byte %2: the text is not UTF-8")
            .arg(where)
            .arg(static_cast<qlonglong>(error.byte));
    case FeedFault::BadNumber:
        return Message::tr("%1: %2 is not a whole number")
            .arg(where, QString::fromStdString(error.column));
    case FeedFault::TooManyDestinations:
        if (file.isEmpty())
            return Message::tr("%1 has more than %2 destinations: a feed makes at most %2")
                .arg(shownPath(feed))
                .arg(error.limit);
        return Message::tr("%1 has more than %2 destinations, the next one on line %3 of %4: a "
                           "feed makes at most %2")
            .arg(shownPath(feed))
            .arg(error.limit)
            .arg(error.line)
            .arg(file);
    case FeedFault::TwoCopies:
        return Message::tr("%1 holds a table twice, as '%2' (its file %3) and as '%4' (its "
                           "file %5), and either could be the feed's: give a zip that holds "
                           "one of them")
            .arg(shownPath(feed), quotedValue(error.file))
            .arg(error.place)
            .arg(quotedValue(error.otherFile))
            .arg(error.otherPlace);
    case FeedFault::ByteOrderMark:
        return Message::tr("%1, byte %2: a byte order mark (U+FEFF) inside the file, where only "
                           "its start may have one; are two files joined into one?")
            .arg(where)
            .arg(static_cast<qlonglong>(error.byte));
    case FeedFault::Unreadable:
        break;
    }
    return Message::tr("cannot read %1: %2")
        .arg(file.isEmpty() || error.file == pathBytes(feed)
                 ? shownPath(feed)
                 : QStringLiteral("%1: %2").arg(shownPath(feed), file),
             error.reason.isValue() ? i18n::FileFaultReason(error.reason.english())
                                    : i18n::Translated(error.reason));
}

// Each destination's code: from the codes file when there is one, else
// its place in the feed's order, which another version of the feed can
// change.
CodeAssignment destinationCodes(const transit::Feed& feed, const QString& codesPath) {
    std::vector<CodedName> names;
    for (const transit::Destination& destination : feed.destinations)
        names.push_back({destination.name, destination.headsign});
    if (codesPath.isEmpty()) {
        CodeAssignment byPlace = assignCodes({}, names);
        byPlace.lines.clear();
        return byPlace;
    }
    return assignCodes(readCodes(codesPath), names);
}

transit::Feed readFeedAt(const QString& path, const std::string& language, Progress& progress) {
    try {
        const std::unique_ptr<transit::FeedFiles> files = transit::openFeed(pathBytes(path));
        transit::FeedOptions options;
        options.language = language;
        // Its list goes back into batch, which draws at most this many rows.
        options.maxDestinations = limits::MaxRows;
        const QString reading = Message::tr("reading %1");
        options.reading = [&](const std::string& file) {
            progress.say(reading.arg(QString::fromStdString(file)));
        };
        // At once, so that a feed refused later still shows what it was
        // read in spite of until then.
        const auto note = [&](const transit::FeedNote& note) {
            progress.interject(Message::tr("dotsign feed: note: %1: %2:%3: %4")
                                   .arg(shownPath(path), QString::fromStdString(note.file))
                                   .arg(note.line)
                                   .arg(i18n::Translated(note.reason)));
        };
        options.notes = note;
        transit::Feed feed = transit::readFeed(*files, options);
        // The rows a broken link left out, each kind at its first row.
        for (const transit::SkippedRows& rows : feed.skipped)
            note({rows.file, rows.firstLine, transit::skippedReason(rows)});
        return feed;
    } catch (const transit::FeedError& error) {
        throw Failure(feedMessage(error, path));
    }
}

Layout defaultLayout() {
    try {
        return parseLayout(defaultLayoutText(), "default layout");
    } catch (const LayoutFaults& error) {
        const LayoutFault& fault = error.faults.front();
        throw Failure(Message::tr("the default layout cannot be read (line %1, column %2): %3; "
                                  "give one with --layout")
                          .arg(fault.where.line)
                          .arg(fault.where.column)
                          .arg(i18n::Translated(fault.message)));
    }
}

// A language tag as feeds write them: letters, digits and '-'.
bool isLanguageTag(const QString& tag) {
    // Between 1 and 35 characters are taken. An empty value, as from --lang "", is refused here.
    if (tag.isEmpty() || tag.size() > 35)
        return false;
    // isLetterOrNumber also accepts letters and digits of other scripts, so the bound of 128 keeps
    // the tag to ASCII. zh-Hans passes, while en_US is refused for its underscore.
    for (const QChar c : tag)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-'))
            return false;
    return true;
}

constexpr Option Options[] = {
    RequiredFolder,
    {"layout", nullptr,
     QT_TRANSLATE_NOOP("Message", "Draw through this layout instead of the built-in one."),
     "LAYOUT.toml"},
    {"sheet", nullptr,
     QT_TRANSLATE_NOOP("Message", "Write a contact sheet of every page as well, a "
                                  "page whose text scrolls with a blue border; as "
                                  "SHEET-1.png, SHEET-2.png, ... when it is more "
                                  "than 16000 pixels high."),
     "SHEET.png"},
    {"lang", nullptr,
     QT_TRANSLATE_NOOP("Message", "The language of the second page (default en; en takes "
                                  "en-US too)."),
     "LANG", "en"},
    {"codes", nullptr,
     QT_TRANSLATE_NOOP("Message", "Keep the destinations' codes in CODES.csv: a destination "
                                  "listed there keeps its code, a new one gets the next code "
                                  "never given; made when missing."),
     "CODES.csv"},
    {"print-layout", nullptr,
     QT_TRANSLATE_NOOP("Message", "Print the built-in layout, to start one of your own.")},
};

int runFeed(const CommandLine& command) {
    if (command.isSet(PrintLayoutOption)) {
        printText(printedDefaultLayout());
        return 0;
    }
    if (command.positional().isEmpty())
        throw UsageError(Message::tr("give the feed to read: a .zip or a folder"));
    if (!command.isSet(FolderOption))
        throw UsageError(Message::tr(FolderRequired.missing));
    const QString language = command.value(LanguageOption);
    if (!isLanguageTag(language))
        throw UsageError(Message::tr("--lang takes a language tag such as en or zh-Hans, not "
                                     "'%1'")
                             .arg(quotedValue(language)));
    const QString feedPath = command.positional().at(0);
    const QString folder = command.value(FolderOption);
    const QString sheetPath = command.value(SheetOption);

    // Every file read, so that no output replaces one, under any name; a
    // feed folder's tables are never written, nor any new .txt among them.
    Inputs inputs;
    inputs.add(feedPath);
    if (struct stat st{}; ::stat(pathBytes(feedPath).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        inputs.addFilesOf(feedPath, QStringLiteral(".txt"));
    if (command.isSet(LayoutOption))
        inputs.add(command.value(LayoutOption));
    const QString intoFolder = Message::tr("write into another folder with -d");
    const QString otherSheet = Message::tr("give --sheet another name");
    const QString listPath = QDir(folder).filePath(QString::fromStdString(ListName));
    inputs.refuseOver(listPath, intoFolder);
    if (!sheetPath.isEmpty())
        inputs.refuseOver(sheetPath, otherSheet);
    const QString codesPath = command.value(CodesOption);
    const QString otherCodes = Message::tr("give --codes another name");
    if (command.isSet(CodesOption)) {
        inputs.refuseOver(codesPath, otherCodes);
        refuseOutputOverInput(listPath, codesPath, otherCodes);
        if (!sheetPath.isEmpty())
            refuseOutputOverInput(sheetPath, codesPath, otherCodes);
    }
    const QString pictureFolder =
        command.isSet(LayoutOption) ? QFileInfo(command.value(LayoutOption)).path() : QString();
    const LayoutResources::PictureReader readPicture = pictureReader(pictureFolder);
    LayoutResources resources([&](const std::string& file) {
        inputs.add(QDir::cleanPath(QDir(pictureFolder).filePath(QString::fromStdString(file))));
        return readPicture(file);
    });
    drawComposed(resources);
    const Layout layout = command.isSet(LayoutOption)
                              ? faultlessLayoutFile(command.value(LayoutOption), resources)
                              : defaultLayout();
    // What the check of every destination drew, for the drawing to take.
    PlannedDrawings drawings;

    Progress progress(QStringLiteral("feed"), 0);
    const transit::Feed feed = readFeedAt(feedPath, pathBytes(language), progress);
    if (feed.translationsSkipped)
        progress.interject(
            Message::tr("dotsign feed: warning: %1: translations.txt has neither the columns "
                        "trans_id, lang and translation nor table_name, field_name, language "
                        "and translation; it is left out")
                .arg(shownPath(feedPath)));
    if (feed.destinations.empty())
        throw Failure(Message::tr("%1 has no destinations: no trip shows a headsign or has stops")
                          .arg(shownPath(feedPath)));
    const auto count = static_cast<std::int64_t>(feed.destinations.size());
    const CodeAssignment codes = destinationCodes(feed, codesPath);
    // As batch checks the list before it lays out a row, so that what feed
    // writes, batch draws again.
    limits::checkFiles(
        feedPath, count * limits::filesOfPages(static_cast<std::int64_t>(layout.pages.size())) + 1);
    std::unique_ptr<FontStack> labels;
    const SheetOptions sheetOptions = translatedSheetOptions();
    if (!sheetPath.isEmpty()) {
        try {
            labels = openFonts({"shinonome-12"});
        } catch (const FontError& error) {
            throw Failure(
                Message::tr("cannot draw the labels: %1").arg(i18n::Translated(error.message())));
        }
        const SheetSize size = sheetSize(count * static_cast<std::int64_t>(layout.pages.size()),
                                         sheetOptions, labels->height());
        if (size.pixels() > limits::MaxSheetPixels)
            throw UsageError(Message::tr("the sheet would be %1 x %2 pixels; one sheet has at "
                                         "most %3 million: leave out --sheet, or draw sheets of "
                                         "parts of the list with dotsign sheet")
                                 .arg(size.width)
                                 .arg(size.height)
                                 .arg(limits::MaxSheetPixels / 1000000));
    }

    // Every destination is laid out before a frame is drawn or a file made:
    // its faults, and what it would make, against the limits batch holds
    // its list to.
    QByteArray list;
    appendRow(list, Columns);
    FaultReport faults;
    std::size_t failing = 0;
    {
        // Whether every fault is a text too large for its box.
        bool onlyFit = true;
        // The list, the sheet and every destination's files, scrolling
        // pages' frames counted.
        std::int64_t files = 1 + (sheetPath.isEmpty() ? 0 : 1);
        auto listBytes = static_cast<std::int64_t>(list.size());
        RowNames names;
        Progress planning(QStringLiteral("feed"), feed.destinations.size());
        const QString checked = Message::tr("checked %1 of %2 destinations");
        for (std::size_t i = 0; i < feed.destinations.size(); ++i) {
            const transit::Destination& destination = feed.destinations[i];
            std::vector<std::string> fields = fieldsOf(destination, "fits", codes.codes[i]);
            const QString name = rowName(destination.name);
            const QString which = Message::tr("destination %1 (%2, %3)")
                                      .arg(i + 1)
                                      .arg(quotedValue(name), quotedValue(destination.headsign));
            const std::int64_t before = faults.count();
            if (const QString fault = rowNameFault(name, i + 1, names); !fault.isEmpty()) {
                faults.add(placed(which, fault));
                onlyFit = false;
            }
            std::vector<FitOutcome> fits;
            const auto planned = planLayout(layout, rowValues(Columns, fields), resources,
                                            ValuePaths::StayInside, &fits, &drawings);
            if (const auto* rowFaults = std::get_if<std::vector<LayoutFault>>(&planned))
                for (const LayoutFault& fault : *rowFaults) {
                    faults.add(placed(which, describeFault(fault)));
                    onlyFit = onlyFit && fault.needed > 0;
                }
            if (const auto* plans = std::get_if<std::vector<PagePlan>>(&planned)) {
                if (const std::int64_t frames = manifestLines(*plans); frames > limits::MaxFrames) {
                    faults.add(placed(
                        which, Message::tr("its pages would make %1 frames in one manifest: a "
                                           "manifest lists at most %2, as many as one GIF plays "
                                           "(a layout given with --layout whose texts scroll "
                                           "faster makes fewer)")
                                   .arg(frames)
                                   .arg(limits::MaxFrames)));
                    onlyFit = false;
                }
                files += filesOfPlans(*plans, command.scrollOutput());
                std::vector<int> pages;
                for (const PagePlan& plan : *plans)
                    pages.push_back(plan.page);
                fields[FitColumn] = rowFit(fits, pages);
            }
            QByteArray row;
            appendRow(row, fields);
            if (row.size() > limits::MaxRowBytes) {
                faults.add(placed(
                    which, Message::tr("its row of %1 would be %2 bytes long: batch reads a row "
                                       "of at most %3")
                               .arg(QString::fromStdString(ListName))
                               .arg(row.size())
                               .arg(limits::MaxRowBytes)));
                onlyFit = false;
            }
            listBytes += row.size();
            failing += faults.count() > before ? 1 : 0;
            planning.show(checked, i + 1);
        }
        if (!faults.isEmpty())
            throw Failure(
                (onlyFit ? Message::tr("nothing written; %1 of %2 destinations do not fit:\n  %3")
                         : Message::tr("nothing written; %1 of %2 destinations failed:\n  %3"))
                    .arg(failing)
                    .arg(feed.destinations.size())
                    .arg(faults.text(QStringLiteral("\n  "))));
        if (command.scrollOutput() == ScrollOutput::Strips)
            limits::checkFiles(feedPath, files);
        if (files > limits::MaxFiles)
            throw Failure(Message::tr("%1 would make %2 files, with the frames of its scrolling "
                                      "texts: one run writes at most %3 (a layout given with "
                                      "--layout whose texts scroll faster makes fewer)")
                              .arg(shownPath(feedPath))
                              .arg(files)
                              .arg(limits::MaxFiles));
        if (listBytes > limits::MaxListBytes)
            throw Failure(Message::tr("%1 would make a %2 of %3 bytes: batch reads a list of at "
                                      "most %4")
                              .arg(shownPath(feedPath), QString::fromStdString(ListName))
                              .arg(listBytes)
                              .arg(limits::MaxListBytes));
    }

    // Every destination is drawn before anything is written; the files go
    // into temporaries as they are made, and replace their targets together
    // at the end, or none does.
    RowNames names;
    std::vector<SheetPicture> sheet;
    // Room for every page the size check above let through, at once: grown
    // a step at a time it would leave its earlier steps in the heap.
    if (!sheetPath.isEmpty())
        sheet.reserve(static_cast<std::size_t>(count) * layout.pages.size());
    std::int64_t withLanguage = 0;
    FitCounts counts;
    MadeFolders made;
    made.make(folder);
    try {
        fileio::BatchWrite batch(command.writeOptions());
        const QString drew = Message::tr("drew %1 of %2 destinations");
        Progress drawing(QStringLiteral("feed"), feed.destinations.size());
        for (std::size_t i = 0; i < feed.destinations.size(); ++i) {
            const transit::Destination& destination = feed.destinations[i];
            // The layout does not read the fit column: drawing says what
            // goes into it.
            std::string fit = "fits";
            std::vector<std::string> fields = fieldsOf(destination, fit, codes.codes[i]);
            const QString name = rowName(destination.name);
            const QString which = Message::tr("destination %1 (%2, %3)")
                                      .arg(i + 1)
                                      .arg(quotedValue(name), quotedValue(destination.headsign));
            const std::int64_t before = faults.count();
            if (const QString fault = rowNameFault(name, i + 1, names); !fault.isEmpty())
                faults.add(placed(which, fault));
            const auto drawn = drawRow(layout, rowValues(Columns, fields), folder, name, resources,
                                       ValuePaths::StayInside, command.scrollOutput(), &drawings);
            if (const auto* rowFaults = std::get_if<std::vector<LayoutFault>>(&drawn))
                for (const LayoutFault& fault : *rowFaults)
                    faults.add(placed(which, describeFault(fault)));
            if (faults.count() > before) {
                ++failing;
            } else if (faults.isEmpty()) {
                const DrawnRow& row = std::get<DrawnRow>(drawn);
                fit = rowFit(row.fits, row.pages);
                fields[FitColumn] = fit;
                for (const OutputFile& file : row.files)
                    inputs.refuseOver(file.path, intoFolder);
                addAll(batch, row.files);
                if (labels)
                    for (std::size_t p = 0; p < row.pictures.size(); ++p)
                        sheet.push_back(
                            {row.pictures[p],
                             pathBytes(row.pictures.size() == 1
                                           ? name
                                           : QStringLiteral("%1-%2").arg(name).arg(p + 1)),
                             row.scrolling[p]});
            }
            appendRow(list, fields);
            withLanguage += destination.en.empty() ? 0 : 1;
            counts.add(fit);
            drawing.show(drew, i + 1);
        }
        if (!faults.isEmpty())
            throw Failure(Message::tr("nothing written; %1 of %2 destinations do not fit:\n  %3")
                              .arg(failing)
                              .arg(feed.destinations.size())
                              .arg(faults.text(QStringLiteral("\n  "))));
        // Once more, now that the pictures the rows read are known.
        inputs.refuseOver(listPath, intoFolder);
        addAll(batch, {{listPath, list}});
        if (!codesPath.isEmpty()) {
            inputs.refuseOver(codesPath, otherCodes);
            addAll(batch, {{codesPath, codesFile(codes.lines)}});
        }
        if (labels) {
            inputs.refuseOver(sheetPath, otherSheet);
            addSheet(batch, sheetPath, sheet, sheetOptions, *labels, inputs.paths());
            // The pages' pictures make room for the commit's records.
            std::vector<SheetPicture>().swap(sheet);
        }
        commitAll(batch);
    } catch (...) {
        // Nothing was written: the folders made for it go again.
        made.removeEmpty();
        throw;
    }
    const auto beyond = std::count_if(codes.codes.begin(), codes.codes.end(),
                                      [](std::uint32_t code) { return code > MaxTelegramCode; });
    if (beyond > 0)
        printError(Message::tr("dotsign feed: note: %1 destinations have codes above %2, which "
                               "a destination telegram of three digits cannot select")
                       .arg(beyond)
                       .arg(MaxTelegramCode) +
                   QLatin1Char('\n'));
    std::int64_t trips = feed.trips;
    std::fputs((Message::tr("dotsign feed: %1 destinations, %2 trips, %3 with pages in %4; "
                            "with a page condensed %5, on two lines %6, abbreviated %7, "
                            "shortened %8, scrolling %9")
                    .arg(count)
                    .arg(trips)
                    .arg(withLanguage)
                    .arg(language)
                    .arg(counts.condensed)
                    .arg(counts.twoLines)
                    .arg(counts.abbreviated)
                    .arg(counts.shortened)
                    .arg(counts.scrolling) +
                QLatin1Char('\n'))
                   .toLocal8Bit()
                   .constData(),
               stderr);
    return 0;
}

} // namespace

const Command feedCommand{
    .name = "feed",
    .synopsis = "FEED.zip|FOLDER -d OUTDIR",
    .summary =
        QT_TRANSLATE_NOOP("Message", "every destination of a GTFS bus feed, drawn as batch draws"),
    .arguments = "FEED.zip|FOLDER",
    .description = QT_TRANSLATE_NOOP(
        "Message",
        "Draws every destination of a GTFS or GTFS-JP feed: each distinct trip headsign, "
        "each distinct stop headsign, and for a trip with neither its last stop. Each "
        "headsign is split into its route number, note, destination, suffix, via stops "
        "and platform note, with English from the feed's translations. Writes "
        "destinations.csv, one row a destination, and each destination's pages as batch "
        "draws that list: all or nothing. Correct a row by hand and run batch on the list "
        "with the same layout to draw it again.\n"
        "The fit column says what each page needed to fit, in words that stay the same in "
        "every language so that scripts can read them: fits, abbreviated, shortened, "
        "smaller font, two lines, condensed 0.80 (the narrowest share), scrolls 6.2 s (one "
        "pass), left out; '; ' between the pages of a row."),
    .options = Options,
    .needs = Needs::Force | Needs::FontCache | Needs::ScrollFrames,
    .maxArguments = 1,
    .run = runFeed,
};

} // namespace cli
