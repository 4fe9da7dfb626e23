#include "bundle/BundleWriter.h"
#include "cli/BundleFrames.h"
#include "cli/CommandFiles.h"
#include "cli/Commands.h"
#include "cli/ListRows.h"
#include "cli/Paths.h"
#include "cli/PlayedPages.h"
#include "cli/RunLimits.h"
#include "i18n/Translations.h"
#include "signfile/DotFile.h"
#include "text/Csv.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

const QString HeaderOption = QStringLiteral("header");
const QString SymbolOption = QStringLiteral("symbol");
const QString CheckOption = QStringLiteral("check");
const QString ListName = QStringLiteral("destinations.csv");

// One destination to bundle: its manifest, and what the bundle says of it.
struct Member {
    QString manifest;
    QString name;
    std::optional<std::uint32_t> code;
    std::vector<bundle::Text> texts;
    QString where; // for a message: "LIST:LINE", or the manifest
};

bool isFolder(const QString& path) {
    struct stat st {};
    return ::stat(pathBytes(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const QString& path) {
    struct stat st {};
    return ::stat(pathBytes(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "route.pages" without its extension: the name a manifest gives its
// destination.
QString stemOf(const QString& manifest) {
    const QString file = QFileInfo(manifest).fileName();
    return file.left(file.size() - static_cast<qsizetype>(QStringLiteral(".pages").size()));
}

std::optional<std::uint32_t> codeOf(const std::string& field, const QString& where) {
    if (field.empty())
        return std::nullopt;
    bool ok = field.find_first_not_of("0123456789") == std::string::npos && field.size() <= 10;
    const unsigned long long value = ok ? std::stoull(field) : 0;
    ok = ok && value >= 1 && value <= std::numeric_limits<std::uint32_t>::max();
    if (!ok)
        throw Failure(Message::tr("%1: the code '%2' is not a whole number from 1 to %3")
                          .arg(where, quotedValue(field))
                          .arg(std::numeric_limits<std::uint32_t>::max()));
    return static_cast<std::uint32_t>(value);
}

// The rows of a folder's destinations.csv, as feed or batch wrote their
// pages beside it: each row's manifest NAME.pages, its code when the list
// has a code column, and every other field that is not empty as a text.
std::vector<Member> listedMembers(const QString& folder, const QString& list) {
    text::CsvTable table;
    try {
        table = text::parseCsv(readInput(list, limits::MaxListBytes).toStdString());
    } catch (const text::CsvError& error) {
        throw Failure(QStringLiteral("%1:%2: %3")
                          .arg(shownPath(list))
                          .arg(error.line)
                          .arg(i18n::Translated(error.reason)));
    }
    limits::checkRows(list, static_cast<std::int64_t>(table.rows.size()));
    const auto column = [&](const char* name) {
        const auto found = std::find(table.columns.begin(), table.columns.end(), name);
        return found == table.columns.end() ? -1 : static_cast<int>(found - table.columns.begin());
    };
    const int nameColumn = column("name");
    const int codeColumn = column("code");
    if (nameColumn < 0)
        throw Failure(Message::tr("%1 has no column 'name': give the list that feed or batch "
                                  "drew the folder's pages from")
                          .arg(shownPath(list)));
    std::vector<Member> members;
    RowNames names;
    for (const text::CsvRow& row : table.rows) {
        Member member;
        member.where = QStringLiteral("%1:%2").arg(shownPath(list)).arg(row.line);
        member.name = rowName(batchField(row.fields[nameColumn]));
        // The names batch takes: no other file is read for a row.
        if (const QString fault = rowNameFault(member.name, members.size() + 1, names);
            !fault.isEmpty())
            throw Failure(QStringLiteral("%1: %2").arg(member.where, fault));
        member.manifest = QDir(folder).filePath(member.name + QStringLiteral(".pages"));
        if (codeColumn >= 0)
            member.code = codeOf(row.fields[codeColumn], member.where);
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            const std::string value = batchField(row.fields[i]);
            if (static_cast<int>(i) != nameColumn && static_cast<int>(i) != codeColumn &&
                !value.empty())
                member.texts.push_back({table.columns[i], value});
        }
        if (!isRegularFile(member.manifest))
            throw Failure(Message::tr("%1: the row names '%2', but %3 has no %4")
                              .arg(member.where, quotedValue(member.name), shownPath(folder),
                                   shownPath(QFileInfo(member.manifest).fileName())));
        members.push_back(std::move(member));
    }
    return members;
}

// Every manifest in a folder without a list, in the order of their names'
// bytes, so that the same folder always gives the same codes.
std::vector<Member> folderManifests(const QString& folder) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(pathBytes(folder).c_str()), ::closedir);
    if (!dir)
        throw Failure(Message::tr("cannot read the folder %1").arg(shownPath(folder)));
    std::set<std::string> names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (hasExtension(pathText(name), QStringLiteral(".pages")))
            names.insert(name);
    }
    std::vector<Member> members;
    for (const std::string& name : names) {
        const QString manifest = QDir(folder).filePath(pathText(name));
        if (isRegularFile(manifest))
            members.push_back({manifest, stemOf(manifest), std::nullopt, {}, shownPath(manifest)});
    }
    if (members.empty())
        throw Failure(Message::tr("%1 has neither %2 nor any .pages manifest")
                          .arg(shownPath(folder), ListName));
    return members;
}

std::vector<Member> membersOf(const QStringList& inputs) {
    std::vector<Member> members;
    for (const QString& input : inputs) {
        std::vector<Member> found;
        if (isFolder(input)) {
            const QString list = QDir(input).filePath(ListName);
            found = isRegularFile(list) ? listedMembers(input, list) : folderManifests(input);
        } else if (hasExtension(input, QStringLiteral(".pages"))) {
            found.push_back({input, stemOf(input), std::nullopt, {}, shownPath(input)});
        } else {
            throw UsageError(Message::tr("%1 is neither a folder nor a .pages manifest: give "
                                         "the folder that feed or batch wrote, or manifests")
                                 .arg(shownPath(input)));
        }
        members.insert(members.end(), std::make_move_iterator(found.begin()),
                       std::make_move_iterator(found.end()));
        limits::checkRows(input, static_cast<std::int64_t>(members.size()));
    }
    return members;
}

// The codes a list gives stay; every other destination gets the next
// code after the highest so far, in the order given.
void assignCodes(std::vector<Member>& members) {
    std::map<std::uint32_t, const Member*> taken;
    std::uint32_t highest = 0;
    for (const Member& member : members) {
        if (!member.code)
            continue;
        const auto [at, inserted] = taken.emplace(*member.code, &member);
        if (!inserted)
            throw Failure(Message::tr("%1 and %2 both have the code %3: each destination needs "
                                      "a code of its own")
                              .arg(at->second->where, member.where)
                              .arg(*member.code));
        highest = std::max(highest, *member.code);
    }
    for (Member& member : members) {
        if (member.code)
            continue;
        if (highest == std::numeric_limits<std::uint32_t>::max())
            throw Failure(
                Message::tr("%1: no code is left after %2").arg(member.where).arg(highest));
        member.code = ++highest;
    }
}

bundle::DotBytes dotBytes(const signfile::Picture& picture) {
    const std::array<std::uint8_t, signfile::DotFileSize> bytes = signfile::encodeDotFile(picture);
    bundle::DotBytes out{};
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

// A page as the bundle holds it. A strip keeps only its box's rows, which
// are all a frame shows of it, so that strips that differ only where no
// frame looks are stored once.
bundle::Page bundledPage(const FrameSource& source) {
    bundle::Page page;
    page.still = dotBytes(readDotFile(source.path));
    page.durationMs = static_cast<std::uint32_t>(source.durationMs);
    if (!source.scroll)
        return page;
    page.scroll = bundle::Scroll{source.scroll->speed, source.scroll->step, source.scroll->holdMs,
                                 static_cast<std::uint32_t>(source.scroll->frames)};
    for (const ManifestPage::Box& box : source.boxes) {
        const signlayout::DotRect& rect = box.rect;
        bundle::Box bundled{rect.x, rect.y, rect.width, rect.height, {}};
        for (const QString& file : box.files) {
            const signfile::Picture strip = readDotFile(file);
            signfile::Picture rows;
            for (int y = rect.y; y < rect.y + rect.height; ++y)
                for (int x = 0; x < signfile::Columns; ++x)
                    rows.set(x, y, strip.at(x, y));
            bundled.pieces.push_back(dotBytes(rows));
        }
        page.boxes.push_back(std::move(bundled));
    }
    return page;
}

bool isCKeyword(const QString& word) {
    static const QStringList keywords = {
        QStringLiteral("auto"),     QStringLiteral("break"),    QStringLiteral("case"),
        QStringLiteral("char"),     QStringLiteral("const"),    QStringLiteral("continue"),
        QStringLiteral("default"),  QStringLiteral("do"),       QStringLiteral("double"),
        QStringLiteral("else"),     QStringLiteral("enum"),     QStringLiteral("extern"),
        QStringLiteral("float"),    QStringLiteral("for"),      QStringLiteral("goto"),
        QStringLiteral("if"),       QStringLiteral("inline"),   QStringLiteral("int"),
        QStringLiteral("long"),     QStringLiteral("register"), QStringLiteral("restrict"),
        QStringLiteral("return"),   QStringLiteral("short"),    QStringLiteral("signed"),
        QStringLiteral("sizeof"),   QStringLiteral("static"),   QStringLiteral("struct"),
        QStringLiteral("switch"),   QStringLiteral("typedef"),  QStringLiteral("union"),
        QStringLiteral("unsigned"), QStringLiteral("void"),     QStringLiteral("volatile"),
        QStringLiteral("while"),    QStringLiteral("bool"),     QStringLiteral("true"),
        QStringLiteral("false"),    QStringLiteral("asm"),      QStringLiteral("main")};
    return keywords.contains(word);
}

// An identifier of C and C++: letters, digits and '_', not first a digit,
// no keyword, and none of the names the language keeps for itself (a
// leading '_' and a capital or another '_').
bool isCSymbol(const QString& symbol) {
    if (symbol.isEmpty() || symbol.size() > 63 || symbol.front().isDigit() ||
        symbol.startsWith(QLatin1Char('_')) || isCKeyword(symbol))
        return false;
    return std::all_of(symbol.begin(), symbol.end(), [](QChar c) {
        return c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_'));
    });
}

// The header's name made an identifier: "route-7.h" gives route_7, and a
// name that gives none ("7.h", "int.h") gets "bundle_" in front.
QString symbolFor(const QString& header) {
    if (isStandardStream(header))
        return QStringLiteral("bundle");
    const QString stem = QFileInfo(header).completeBaseName();
    QString symbol;
    for (const QChar c : stem)
        symbol += c.unicode() < 128 && c.isLetterOrNumber() ? c : QLatin1Char('_');
    symbol = symbol.left(50);
    if (!isCSymbol(symbol))
        symbol = QStringLiteral("bundle_") + symbol;
    return isCSymbol(symbol) ? symbol : QStringLiteral("bundle");
}

// The bundle as C source: an array of its bytes and its length, for
// firmware that compiles its data in.
QByteArray headerText(const std::vector<std::uint8_t>& bytes, const QString& symbol,
                      std::int64_t destinations) {
    const QByteArray name = symbol.toLatin1();
    QByteArray text;
    text += "/* A dotsign bundle of " + QByteArray::number(destinations) +
            " destinations, written by dotsign bundle: read it with dsbundle.h.\n"
            " * Include this file in one source file; declare the two in others as\n"
            " * extern const uint8_t " +
            name + "[]; extern const uint32_t " + name + "_size; */\n";
    text += "#include <stdint.h>\n\n";
    text += "const uint32_t " + name + "_size = " + QByteArray::number(bytes.size()) + "u;\n";
    text += "const uint8_t " + name + "[" + QByteArray::number(bytes.size()) + "] = {\n";
    static const char digits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % 16 == 0)
            text += "   ";
        text += " 0x";
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
        text += ',';
        if (i % 16 == 15 || i + 1 == bytes.size())
            text += '\n';
    }
    text += "};\n";
    return text;
}

// --check: the bundle read through and every frame decoded, a line each
// destination.
int checkBundle(const QString& path) {
    const BundleFile file(path);
    std::int64_t frames = 0;
    QString text;
    for (std::size_t i = 0; i < file.destinations().size(); ++i) {
        const BundledDestination& destination = file.destinations()[i];
        const std::size_t played = file.frames(i).size();
        frames += static_cast<std::int64_t>(played);
        text += Message::tr("%1 %2: %3 pages, %4 frames")
                    .arg(destination.code)
                    .arg(shownPath(destination.name))
                    .arg(destination.pages)
                    .arg(played) +
                QLatin1Char('\n');
    }
    text += Message::tr("%1: %2 destinations, %3 frames; the checksum and every picture are "
                        "sound")
                .arg(shownPath(path))
                .arg(file.destinations().size())
                .arg(frames) +
            QLatin1Char('\n');
    printText(text);
    return 0;
}

// Each destination's pages as its manifest lists them, every file they
// name added to `inputs`; refused, in the name of the argument `set`, when
// they are more files than one run reads.
std::vector<std::vector<FrameSource>> pagesOf(const std::vector<Member>& members, Inputs& inputs,
                                              const QString& set) {
    std::vector<std::vector<FrameSource>> sources;
    std::int64_t files = 0;
    for (const Member& member : members) {
        if (const QString list = QDir(QFileInfo(member.manifest).path()).filePath(ListName);
            isRegularFile(list))
            inputs.add(list);
        inputs.add(member.manifest);
        std::vector<FrameSource> pages = manifestSources(member.manifest, QString());
        limits::checkManifest(member.manifest, framesOf(pages));
        if (pages.size() > 0xFFFF)
            throw Failure(Message::tr("%1 lists %2 pages: a destination of a bundle has at "
                                      "most %3")
                              .arg(shownPath(member.manifest))
                              .arg(pages.size())
                              .arg(0xFFFF));
        for (const FrameSource& page : pages) {
            inputs.add(page.path);
            ++files;
            for (const ManifestPage::Box& box : page.boxes)
                for (const QString& file : box.files) {
                    inputs.add(file);
                    ++files;
                }
        }
        sources.push_back(std::move(pages));
    }
    limits::checkFiles(set, files);
    return sources;
}

constexpr Option Options[] = {
    {"o", "output",
     QT_TRANSLATE_NOOP("Message", "Write the bundle to OUT (- for standard output)."),
     "OUT.bundle"},
    {"header", nullptr,
     QT_TRANSLATE_NOOP("Message",
                       "Write the bundle as a C header to OUT.h (- for standard output)."),
     "OUT.h"},
    {"symbol", nullptr,
     QT_TRANSLATE_NOOP("Message", "The name of the header's array (default: from the "
                                  "header's file name)."),
     "NAME"},
    {"check", nullptr,
     QT_TRANSLATE_NOOP("Message", "Read a bundle through, every frame of every "
                                  "destination, and list its destinations.")},
};

int runBundle(const CommandLine& command) {
    if (command.isSet(CheckOption)) {
        if (command.positional().size() != 1 || command.isSet(OutputOption) ||
            command.isSet(HeaderOption))
            throw UsageError(Message::tr("--check takes one bundle and writes nothing"));
        return checkBundle(command.positional().front());
    }
    if (command.positional().isEmpty())
        throw UsageError(Message::tr("give the folder that feed or batch wrote, or manifests"));
    const QString output = command.value(OutputOption);
    const QString header = command.value(HeaderOption);
    if (output.isEmpty() && header.isEmpty())
        throw UsageError(Message::tr("give the bundle's name with -o OUT.bundle, or --header "
                                     "OUT.h"));
    if (!output.isEmpty() && !header.isEmpty()) {
        if (isStandardStream(output) && isStandardStream(header))
            throw UsageError(Message::tr("give --header another name"));
        refuseOutputOverInput(header, output, Message::tr("give --header another name"));
    }
    if (isStandardStream(output) && isatty(STDOUT_FILENO))
        throw UsageError(Message::tr("a bundle is binary: give -o OUT.bundle, or send standard "
                                     "output to a file or a pipe"));
    QString symbol;
    if (!header.isEmpty()) {
        symbol = command.isSet(SymbolOption) ? command.value(SymbolOption) : symbolFor(header);
        if (!isCSymbol(symbol))
            throw UsageError(Message::tr("--symbol takes a C identifier (letters, digits and _, "
                                         "not first a digit nor _), not '%1'")
                                 .arg(quotedValue(symbol)));
    } else if (command.isSet(SymbolOption)) {
        throw UsageError(Message::tr("--symbol names the array of --header: give --header too"));
    }

    // Every list and manifest is read, and what the run will read and hold
    // is checked, before any picture is read or anything is written.
    std::vector<Member> members = membersOf(command.positional());
    assignCodes(members);
    Inputs inputs;
    for (const QString& input : command.positional())
        if (!isFolder(input))
            inputs.add(input);
    const std::vector<std::vector<FrameSource>> sources =
        pagesOf(members, inputs, command.positional().front());
    const QString remedy = Message::tr("write the bundle elsewhere");
    if (!output.isEmpty())
        inputs.refuseOver(output, remedy);
    if (!header.isEmpty())
        inputs.refuseOver(header, remedy);

    bundle::BundleBuilder builder;
    for (std::size_t i = 0; i < members.size(); ++i) {
        bundle::Destination destination{
            *members[i].code, pathBytes(members[i].name), members[i].texts, {}};
        for (const FrameSource& source : sources[i])
            destination.pages.push_back(bundledPage(source));
        builder.add(destination);
    }
    std::vector<std::uint8_t> bytes;
    try {
        bytes = builder.finish();
    } catch (const std::length_error&) {
        throw Failure(Message::tr("the bundle would be larger than 4 GiB, as large as a bundle "
                                  "can be: bundle fewer destinations at a time"));
    }
    // Files together, all or nothing; standard output (-) after them.
    std::vector<OutputFile> written;
    std::vector<OutputFile> streamed;
    if (!output.isEmpty())
        (isStandardStream(output) ? streamed : written)
            .push_back({output, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                           static_cast<qsizetype>(bytes.size()))});
    if (!header.isEmpty())
        (isStandardStream(header) ? streamed : written)
            .push_back({header, headerText(bytes, symbol, builder.summary().destinations)});
    writeAll(written, command.writeOptions());
    for (const OutputFile& file : streamed)
        writeOutput(file.path, file.bytes, command.writeOptions());
    const bundle::BundleSummary& summary = builder.summary();
    std::fputs((Message::tr("dotsign bundle: %1 destinations, %2 pages, %3 pictures of which "
                            "%4 distinct, stored in %5 bytes; %6 bytes in all")
                    .arg(summary.destinations)
                    .arg(summary.pages)
                    .arg(summary.pictures)
                    .arg(summary.storedPictures)
                    .arg(summary.pictureBytes)
                    .arg(summary.bytes) +
                QLatin1Char('\n'))
                   .toLocal8Bit()
                   .constData(),
               stderr);
    return 0;
}

} // namespace

const Command bundleCommand{
    .name = "bundle",
    .synopsis = "OUTDIR|NAME.pages... -o OUT.bundle",
    .summary = QT_TRANSLATE_NOOP("Message",
                                 "every destination of a set in one file for a sign's firmware"),
    .arguments = "OUTDIR | NAME.pages...",
    .description = QT_TRANSLATE_NOOP(
        "Message", "Puts every destination of a set in one file for a sign's firmware: the "
                   "folder that feed or batch wrote (its destinations.csv gives each "
                   "destination's name, code and texts) or manifests (.pages). The bundle "
                   "holds each destination's pages with their durations, its still pictures "
                   "and scrolls, every distinct picture once and compressed, and an index by "
                   "destination code; docs/bundle.md describes it. With --header, the same "
                   "bytes as a C array for firmware that compiles its data in."),
    .options = Options,
    .needs = Needs::Force,
    .maxArguments = ManyArguments,
    .run = runBundle,
    .otherUsage = "--check BUNDLE",
};

} // namespace cli
