#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/DrawnText.h"
#include "cli/LayoutFiles.h"
#include "cli/ListRows.h"
#include "cli/Paths.h"
#include "cli/RunLimits.h"
#include "fileio/SafeFile.h"
#include "i18n/Translations.h"
#include "signlayout/ContactSheet.h"
#include "signlayout/FontCatalogue.h"
#include "signlayout/LayoutFile.h"
#include "transit/Destinations.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <sys/stat.h>

namespace cli {

using namespace signlayout;

namespace {

const QString LayoutOption = QStringLiteral("layout");
const QString SheetOption = QStringLiteral("sheet");
const QString LanguageOption = QStringLiteral("lang");
const QString PrintLayoutOption = QStringLiteral("print-layout");

// The layout a feed's destinations are drawn through unless the user
// gives one: as the signs on the buses show them. The route number in a
// lit box at the left; the destination as large as it fits, 24 dots high,
// or 16 with the via stops under it in 12; each text condensed, then in a
// smaller font, then scrolling when it is still too wide. Then the same in
// English, for the destinations that have it.
constexpr const char* DefaultLayout =
    R"(# The layout of dotsign feed: each {column} is one of destinations.csv.
# Print it with dotsign feed --print-layout, change it, and give it back
# with --layout.

[[page]]                    # Japanese
duration_ms = 3000

[[page.element]]            # the route number, dark in a lit box
type = "text"
when = "route"
rect = [0, 0, 30, 32]
text = "{route}"
font = ["efont-24", "shinonome-16", "shinonome-12", "efont-10"]
inverse = true
min_condense = 0.6
fit = ["condense", "font", "scroll"]

[[page.element]]            # beside the route number, alone
type = "text"
when = "route"
unless = ["via", "note"]
rect = [32, 0, 96, 32]
text = "{main}"
font = ["efont-24", "shinonome-16", "shinonome-14", "shinonome-12"]
min_condense = 0.7
fit = ["condense", "font", "scroll"]

[[page.element]]            # beside the route number, over its via stops
type = "text"
when = ["route", "via"]
rect = [32, 0, 96, 17]
text = "{main}"
font = ["shinonome-16", "shinonome-14", "shinonome-12"]
min_condense = 0.6
fit = ["condense", "font", "scroll"]

[[page.element]]
type = "text"
when = ["route", "via"]
rect = [32, 19, 96, 13]
text = "{via} 経由"
font = ["shinonome-12", "efont-10"]
colour = "green"
min_condense = 0.6
fit = ["condense", "font", "scroll"]

[[page.element]]            # beside the route number, over its note
type = "text"
when = ["route", "note"]
unless = "via"
rect = [32, 0, 96, 17]
text = "{main}"
font = ["shinonome-16", "shinonome-14", "shinonome-12"]
min_condense = 0.6
fit = ["condense", "font", "scroll"]

[[page.element]]
type = "text"
when = ["route", "note"]
unless = "via"
rect = [32, 19, 96, 13]
text = "{note}"
font = ["shinonome-12", "efont-10"]
colour = "red"
min_condense = 0.6
fit = ["condense", "font", "scroll"]

[[page.element]]            # the whole width, alone
type = "text"
unless = ["route", "via", "note"]
rect = [0, 0, 128, 32]
text = "{main}"
font = ["efont-24", "shinonome-16", "shinonome-14", "shinonome-12"]
min_condense = 0.7
fit = ["condense", "font", "scroll"]

[[page.element]]            # the whole width, over its via stops
type = "text"
when = "via"
unless = "route"
rect = [0, 0, 128, 17]
text = "{main}"
font = ["shinonome-16", "shinonome-14", "shinonome-12"]
min_condense = 0.6
fit = ["condense", "font", "scroll"]

[[page.element]]
type = "text"
when = "via"
unless = "route"
rect = [0, 19, 128, 13]
text = "{via} 経由"
font = ["shinonome-12", "efont-10"]
colour = "green"
min_condense = 0.6
fit = ["condense", "font", "scroll"]

[[page.element]]            # the whole width, over its note
type = "text"
when = "note"
unless = ["route", "via"]
rect = [0, 0, 128, 17]
text = "{main}"
font = ["shinonome-16", "shinonome-14", "shinonome-12"]
min_condense = 0.6
fit = ["condense", "font", "scroll"]

[[page.element]]
type = "text"
when = "note"
unless = ["route", "via"]
rect = [0, 19, 128, 13]
text = "{note}"
font = ["shinonome-12", "efont-10"]
colour = "red"
min_condense = 0.6
fit = ["condense", "font", "scroll"]

[[page]]                    # English, for the destinations that have it
when = "en"
duration_ms = 2000

[[page.element]]            # the route number, dark in a lit box
type = "text"
when = "route"
rect = [0, 0, 30, 32]
text = "{route}"
font = ["efont-24", "shinonome-16", "shinonome-12", "efont-10"]
inverse = true
min_condense = 0.6
fit = ["condense", "font", "scroll"]

[[page.element]]            # beside the route number, alone
type = "text"
when = "route"
unless = "en_via"
rect = [32, 0, 96, 32]
text = "{en}"
font = ["shinonome-16", "shinonome-14", "shinonome-12", "efont-10"]
min_condense = 0.6
fit = ["condense", "font", "scroll"]

[[page.element]]            # beside the route number, over its via stops
type = "text"
when = ["route", "en_via"]
rect = [32, 0, 96, 17]
text = "{en}"
font = ["shinonome-16", "shinonome-14", "shinonome-12"]
min_condense = 0.6
fit = ["condense", "font", "scroll"]

[[page.element]]
type = "text"
when = ["route", "en_via"]
rect = [32, 19, 96, 13]
text = "via {en_via}"
font = ["shinonome-12", "efont-10"]
colour = "green"
min_condense = 0.6
fit = ["condense", "font", "scroll"]

[[page.element]]            # the whole width, alone
type = "text"
unless = ["route", "en_via"]
rect = [0, 0, 128, 32]
text = "{en}"
font = ["shinonome-16", "shinonome-14", "shinonome-12", "efont-10"]
min_condense = 0.6
fit = ["condense", "font", "scroll"]

[[page.element]]            # the whole width, over its via stops
type = "text"
when = "en_via"
unless = "route"
rect = [0, 0, 128, 17]
text = "{en}"
font = ["shinonome-16", "shinonome-14", "shinonome-12"]
min_condense = 0.6
fit = ["condense", "font", "scroll"]

[[page.element]]
type = "text"
when = "en_via"
unless = "route"
rect = [0, 19, 128, 13]
text = "via {en_via}"
font = ["shinonome-12", "efont-10"]
colour = "green"
min_condense = 0.6
fit = ["condense", "font", "scroll"]
)";

// What the destination's first page needed to fit its texts: the most
// any of them needed, a scroll before a smaller font or a condensed text.
std::string mainTextFit(const std::vector<signlayout::FitOutcome>& fits) {
    const auto need = [](const signlayout::FitOutcome& fit) {
        return fit.scrolls ? 3.0 : (fit.font > 0 ? 1.0 : 0.0) + (1.0 - fit.condensed);
    };
    const signlayout::FitOutcome* most = nullptr;
    for (const signlayout::FitOutcome& fit : fits)
        if (fit.page == fits.front().page && (!most || need(fit) > need(*most)))
            most = &fit;
    return most ? most->describe() : "fits";
}

// The columns of destinations.csv, in order.
const std::vector<std::string> Columns = {"name",   "route", "headsign", "note", "main",
                                          "suffix", "via",   "platform", "en",   "en_via",
                                          "kana",   "trips", "fit"};
const std::string ListName = "destinations.csv";

std::string joined(const std::vector<std::string>& parts, const std::string& between) {
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : between) + part;
    return text;
}

// A destination's fields, in the order of Columns.
std::vector<std::string> fieldsOf(const transit::Destination& destination, const std::string& fit) {
    const transit::HeadsignParts& parts = destination.parts;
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
            fit};
}

// A field as the list reader takes it back: in quotes when it holds a
// comma, a quote or a line break.
void appendField(QByteArray& line, const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        line += QByteArray::fromStdString(field);
        return;
    }
    line += '"';
    for (const char c : field) {
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
}

void appendRow(QByteArray& list, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            list += ',';
        appendField(list, fields[i]);
    }
    list += '\n';
}

QString feedMessage(const transit::FeedError& error, const QString& feed) {
    using transit::FeedFault;
    const QString file = QString::fromStdString(error.file);
    const QString detail = QString::fromStdString(error.detail);
    const QString where = QStringLiteral("%1: %2:%3").arg(shownPath(feed), file).arg(error.line);
    switch (error.fault) {
    case FeedFault::NotAFeed:
        return Message::tr("%1 is neither a zip file nor a folder: give a GTFS feed as a .zip or "
                           "as the folder of its .txt files")
            .arg(shownPath(feed));
    case FeedFault::TooLarge:
        return Message::tr("%1: %2 is larger than %3 MiB; a feed's file may hold at most that")
            .arg(shownPath(feed), file)
            .arg(transit::MaxFileBytes >> 20);
    case FeedFault::ZipTooLarge:
        return Message::tr("%1: the zip's files would unpack to more than %2 GiB; a feed may "
                           "hold at most that")
            .arg(shownPath(feed))
            .arg(transit::MaxZipBytes >> 30);
    case FeedFault::MissingFile:
        return Message::tr("%1 has no %2: a GTFS feed needs routes.txt, trips.txt, "
                           "stop_times.txt and stops.txt")
            .arg(shownPath(feed), file);
    case FeedFault::MissingColumn:
        return Message::tr("%1: %2 has no column '%3'")
            .arg(shownPath(feed), file, quotedValue(error.detail));
    case FeedFault::BadTable:
        return QStringLiteral("%1: %2").arg(where, i18n::Translated(error.reason));
    case FeedFault::InvalidUtf8:
        return Message::tr("%1, byte %2: the text is not UTF-8")
            .arg(where)
            .arg(static_cast<qlonglong>(error.byte));
    case FeedFault::BadNumber:
        return Message::tr("%1: %2 is not a whole number").arg(where, detail);
    case FeedFault::UnknownRoute:
        return Message::tr("%1: the trip names the route '%2', which routes.txt does not have")
            .arg(where, quotedValue(error.detail));
    case FeedFault::Unreadable:
        break;
    }
    return Message::tr("cannot read %1: %2")
        .arg(file.isEmpty() || error.file == pathBytes(feed)
                 ? shownPath(feed)
                 : QStringLiteral("%1: %2").arg(shownPath(feed), file),
             error.reason.isValue() ? i18n::FileFaultReason(error.detail)
                                    : i18n::Translated(error.reason));
}

transit::Feed readFeedAt(const QString& path, const std::string& language, Progress& progress) {
    try {
        const std::unique_ptr<transit::FeedFiles> files = transit::openFeed(pathBytes(path));
        transit::FeedOptions options;
        options.language = language;
        const QString reading = Message::tr("reading %1");
        options.reading = [&](const std::string& file) {
            progress.say(reading.arg(QString::fromStdString(file)));
        };
        return transit::readFeed(*files, options);
    } catch (const transit::FeedError& error) {
        throw Failure(feedMessage(error, path));
    }
}

Layout defaultLayout() {
    try {
        return parseLayout(DefaultLayout, "default layout");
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
    if (tag.isEmpty() || tag.size() > 35)
        return false;
    for (const QChar c : tag)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-'))
            return false;
    return true;
}

} // namespace

int runFeed(const QStringList& args) {
    CommandLine command(
        QStringLiteral("feed"), QStringLiteral("FEED.zip|FOLDER"),
        Message::tr(
            "Draws every destination of a GTFS or GTFS-JP feed: each distinct trip headsign, "
            "each distinct stop headsign, and for a trip with neither its last stop. Each "
            "headsign is split into its route number, note, destination, suffix, via stops "
            "and platform note, with English from the feed's translations. Writes "
            "destinations.csv, one row a destination, and each destination's pages as batch "
            "draws that list: all or nothing. Correct a row by hand and run batch on the list "
            "with the same layout to draw it again."));
    command.addOption({FolderOption,
                       Message::tr("The folder to write into; made when "
                                   "missing. Required."),
                       QStringLiteral("OUTDIR")});
    command.addOption({LayoutOption,
                       Message::tr("Draw through this layout instead of the built-in one."),
                       QStringLiteral("LAYOUT.toml")});
    command.addOption({SheetOption, Message::tr("Write a contact sheet of every page as well."),
                       QStringLiteral("SHEET.png")});
    command.addOption({LanguageOption,
                       Message::tr("The language of the second page (default en; en takes "
                                   "en-US too)."),
                       QStringLiteral("LANG"), QStringLiteral("en")});
    command.addOption(
        {PrintLayoutOption, Message::tr("Print the built-in layout, to start one of your own.")});
    command.addForceOption();
    command.addFontCacheOption();
    if (!command.parse(args, 0, 1))
        return 0;
    if (command.isSet(PrintLayoutOption)) {
        printText(QString::fromUtf8(DefaultLayout));
        return 0;
    }
    if (command.positional().isEmpty())
        throw UsageError(Message::tr("give the feed to read: a .zip or a folder"));
    if (!command.isSet(FolderOption))
        throw UsageError(Message::tr("give the folder to write into with -d OUTDIR"));
    const QString language = command.value(LanguageOption);
    if (!isLanguageTag(language))
        throw UsageError(Message::tr("--lang takes a language tag such as en or zh-Hans, not "
                                     "'%1'")
                             .arg(quotedValue(language)));
    const QString feedPath = command.positional().at(0);
    const QString folder = command.value(FolderOption);
    const QString sheetPath = command.value(SheetOption);

    QStringList inputs{feedPath};
    if (command.isSet(LayoutOption))
        inputs << command.value(LayoutOption);
    const QString pictureFolder =
        command.isSet(LayoutOption) ? QFileInfo(command.value(LayoutOption)).path() : QString();
    const LayoutResources::PictureReader readPicture = pictureReader(pictureFolder);
    LayoutResources resources([&](const std::string& file) {
        inputs << QDir::cleanPath(QDir(pictureFolder).filePath(QString::fromStdString(file)));
        return readPicture(file);
    });
    drawComposed(resources);
    const Layout layout = command.isSet(LayoutOption)
                              ? faultlessLayoutFile(command.value(LayoutOption), resources)
                              : defaultLayout();

    Progress progress(QStringLiteral("feed"), 0);
    const transit::Feed feed = readFeedAt(feedPath, pathBytes(language), progress);
    if (feed.translationsSkipped)
        std::fputs(
            (Message::tr("dotsign feed: warning: %1: translations.txt has neither the columns "
                         "trans_id, lang and translation nor table_name, field_name, language "
                         "and translation; it is left out")
                 .arg(shownPath(feedPath)) +
             QLatin1Char('\n'))
                .toLocal8Bit()
                .constData(),
            stderr);
    if (feed.destinations.empty())
        throw Failure(Message::tr("%1 has no destinations: no trip shows a headsign or has stops")
                          .arg(shownPath(feedPath)));
    const auto count = static_cast<std::int64_t>(feed.destinations.size());
    limits::checkRows(feedPath, count);
    limits::checkFiles(
        feedPath, count * limits::filesOfPages(static_cast<std::int64_t>(layout.pages.size())) + 1);
    std::unique_ptr<FontStack> labels;
    SheetOptions sheetOptions;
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

    // Every destination is drawn before anything is written; the files go
    // into temporaries as they are made, and replace their targets together
    // at the end, or none does.
    QByteArray list;
    appendRow(list, Columns);
    FaultReport faults;
    std::size_t failing = 0;
    RowNames names;
    std::vector<SheetPicture> sheet;
    std::int64_t withLanguage = 0;
    std::int64_t condensed = 0;
    std::int64_t scrolling = 0;
    MadeFolders made;
    made.make(folder);
    try {
        fileio::BatchWrite batch(command.writeOptions());
        const QString drew = Message::tr("drew %1 of %2 destinations");
        Progress drawing(QStringLiteral("feed"), feed.destinations.size());
        const auto refuseOverInputs = [&](const QString& output) {
            for (const QString& input : inputs)
                refuseOutputOverInput(output, input);
        };
        for (std::size_t i = 0; i < feed.destinations.size(); ++i) {
            const transit::Destination& destination = feed.destinations[i];
            // The layout does not read the fit column: drawing says what
            // goes into it.
            std::string fit = "fits";
            std::vector<std::string> fields = fieldsOf(destination, fit);
            const QString name = rowName(destination.name);
            const QString which = Message::tr("destination %1 (%2, %3)")
                                      .arg(i + 1)
                                      .arg(quotedValue(name), quotedValue(destination.headsign));
            const std::int64_t before = faults.count();
            if (const QString fault = rowNameFault(name, i + 1, names); !fault.isEmpty())
                faults.add(which + QStringLiteral(": ") + fault);
            const auto drawn = drawRow(layout, rowValues(Columns, fields), folder, name, resources,
                                       ValuePaths::StayInside);
            if (const auto* rowFaults = std::get_if<std::vector<LayoutFault>>(&drawn))
                for (const LayoutFault& fault : *rowFaults)
                    faults.add(which + QStringLiteral(": ") + describeFault(fault));
            if (faults.count() > before) {
                ++failing;
            } else if (faults.isEmpty()) {
                const DrawnRow& row = std::get<DrawnRow>(drawn);
                fit = mainTextFit(row.fits);
                fields.back() = fit;
                for (const OutputFile& file : row.files)
                    refuseOverInputs(file.path);
                addAll(batch, row.files);
                if (labels)
                    for (std::size_t p = 0; p < row.pictures.size(); ++p)
                        sheet.push_back(
                            {row.pictures[p],
                             pathBytes(row.pictures.size() == 1
                                           ? name
                                           : QStringLiteral("%1-%2").arg(name).arg(p + 1))});
            }
            appendRow(list, fields);
            withLanguage += destination.en.empty() ? 0 : 1;
            condensed += fit.rfind("condensed", 0) == 0 ? 1 : 0;
            scrolling += fit == "scrolls" ? 1 : 0;
            drawing.show(drew, i + 1);
        }
        if (!faults.isEmpty())
            throw Failure(Message::tr("nothing written; %1 of %2 destinations do not fit:\n  %3")
                              .arg(failing)
                              .arg(feed.destinations.size())
                              .arg(faults.text(QStringLiteral("\n  "))));
        const QString listPath = QDir(folder).filePath(QString::fromStdString(ListName));
        refuseOverInputs(listPath);
        addAll(batch, {{listPath, list}});
        if (labels) {
            refuseOverInputs(sheetPath);
            addAll(batch, {{sheetPath, encodePng(contactSheet(sheet, sheetOptions, *labels))}});
        }
        commitAll(batch);
    } catch (...) {
        // Nothing was written: the folders made for it go again.
        made.removeEmpty();
        throw;
    }
    std::int64_t trips = feed.trips;
    std::fputs((Message::tr("dotsign feed: %1 destinations, %2 trips, %3 with pages in %6, "
                            "%4 condensed, %5 scrolling")
                    .arg(count)
                    .arg(trips)
                    .arg(withLanguage)
                    .arg(condensed)
                    .arg(scrolling)
                    .arg(language) +
                QLatin1Char('\n'))
                   .toLocal8Bit()
                   .constData(),
               stderr);
    return 0;
}

} // namespace cli
