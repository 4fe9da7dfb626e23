#include "cli/BundleFrames.h"
#include "cli/CommandFiles.h"
#include "cli/Commands.h"
#include "cli/ListRows.h"
#include "cli/Paths.h"
#include "cli/PlayedPages.h"
#include "i18n/Translations.h"
#include "player/Outputs.h"
#include "player/PlayError.h"
#include "player/PlayLoop.h"
#include "player/Programme.h"
#include "player/SerialBus.h"
#include "player/Telegrams.h"
#include "text/Csv.h"

#include <QDir>
#include <QFileInfo>
#include <memory>
#include <unistd.h>

namespace cli {

namespace {

const QString ToOption = QStringLiteral("to");
const QString OffsetOption = QStringLiteral("offset");
const QString DestinationOption = QStringLiteral("destination");
const QString LoopOption = QStringLiteral("loop");
const QString ListenOption = QStringLiteral("listen");
const QString DurationOption = QStringLiteral("duration");

const QString TerminalOutput = QStringLiteral("terminal");
const QString ListName = QStringLiteral("destinations.csv");
constexpr qint64 MaxListBytes = 64 << 20;
// The codes of destinations.csv; the bus's telegrams reach 0 to 999.
constexpr int MaxCode = 999'999'999;

// A manifest's pages as a destination, read now so that a fault in any
// manifest is told before playing starts; its pictures are read when it
// comes to play.
player::Destination manifestDestination(const QString& manifest, const QString& name) {
    std::vector<FrameSource> sources = manifestSources(manifest, {});
    player::Destination destination;
    destination.name = pathBytes(name);
    destination.frames = [sources = std::move(sources)] { return playedFrames(sources); };
    return destination;
}

QString stemOf(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

std::optional<int> codeOf(const std::string& field, const QString& list, int line) {
    if (field.empty())
        return std::nullopt;
    bool ok = false;
    const int code = QString::fromStdString(field).toInt(&ok, 10);
    if (!ok || code < 0 || code > MaxCode || field.front() == '+' || field.front() == '-')
        throw Failure(Message::tr("%1:%2: the code '%3' is not a whole number of 0 to %4")
                          .arg(shownPath(list))
                          .arg(line)
                          .arg(quotedValue(QString::fromStdString(field)))
                          .arg(MaxCode));
    return code;
}

// The destinations of a folder that feed or batch wrote: the rows of its
// destinations.csv, each with the manifest named after it, or without the
// list every manifest in it, in the order of their names.
std::vector<player::Destination> folderDestinations(const QString& folder) {
    const QString list = QDir(folder).filePath(ListName);
    std::vector<player::Destination> destinations;
    if (!QFileInfo::exists(list)) {
        const QStringList manifests =
            QDir(folder).entryList({QStringLiteral("*.pages")}, QDir::Files, QDir::Name);
        for (const QString& manifest : manifests)
            destinations.push_back(
                manifestDestination(QDir(folder).filePath(manifest), stemOf(manifest)));
        if (destinations.empty())
            throw Failure(Message::tr("%1 holds neither %2 nor any .pages manifest")
                              .arg(shownPath(folder), ListName));
        return destinations;
    }
    const QByteArray bytes = readInput(list, MaxListBytes);
    text::CsvTable table;
    try {
        table = text::parseCsv(std::string_view(bytes.constData(), bytes.size()));
    } catch (const text::CsvError& error) {
        throw Failure(QStringLiteral("%1:%2: %3")
                          .arg(shownPath(list))
                          .arg(error.line)
                          .arg(i18n::Translated(error.reason)));
    }
    const auto column = [&](const char* name) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < table.columns.size(); ++i)
            if (table.columns[i] == name)
                return i;
        return std::nullopt;
    };
    const auto nameAt = column("name");
    if (!nameAt)
        throw Failure(Message::tr("%1 has no column 'name'").arg(shownPath(list)));
    const auto codeAt = column("code");
    const auto routeAt = column("route");
    for (const text::CsvRow& row : table.rows) {
        const QString name = rowName(row.fields[*nameAt]);
        const std::optional<int> code =
            codeAt ? codeOf(row.fields[*codeAt], list, row.line) : std::nullopt;
        player::Destination destination =
            manifestDestination(QDir(folder).filePath(name + QStringLiteral(".pages")), name);
        destination.code = code;
        if (routeAt)
            destination.route = row.fields[*routeAt];
        destinations.push_back(std::move(destination));
    }
    if (destinations.empty())
        throw Failure(Message::tr("%1 lists no destinations").arg(shownPath(list)));
    return destinations;
}

// The destinations of a bundle, read and checked whole now; each one's
// frames are cut from it when it comes to play.
std::vector<player::Destination> bundleDestinations(const QString& path) {
    const auto bundle = std::make_shared<const BundleFile>(path);
    std::vector<player::Destination> destinations;
    for (std::size_t i = 0; i < bundle->destinations().size(); ++i) {
        const BundledDestination& entry = bundle->destinations()[i];
        player::Destination destination;
        if (entry.code <= static_cast<std::uint32_t>(MaxCode))
            destination.code = static_cast<int>(entry.code);
        destination.name = pathBytes(entry.name);
        for (const auto& [key, value] : bundle->texts(i))
            if (key == QLatin1String("route"))
                destination.route = value.toStdString();
        destination.frames = [bundle, i] { return bundle->frames(i); };
        destinations.push_back(std::move(destination));
    }
    return destinations;
}

// Each argument one destination or, a folder, several.
std::vector<player::Destination> readDestinations(const QStringList& paths, int durationMs) {
    std::vector<player::Destination> destinations;
    for (const QString& path : paths) {
        if (QFileInfo(path).isDir()) {
            std::vector<player::Destination> found = folderDestinations(path);
            destinations.insert(destinations.end(), std::make_move_iterator(found.begin()),
                                std::make_move_iterator(found.end()));
        } else if (hasExtension(path, QStringLiteral(".pages"))) {
            destinations.push_back(manifestDestination(path, stemOf(path)));
        } else if (hasExtension(path, QStringLiteral(".bundle"))) {
            std::vector<player::Destination> found = bundleDestinations(path);
            destinations.insert(destinations.end(), std::make_move_iterator(found.begin()),
                                std::make_move_iterator(found.end()));
        } else {
            // Read now: a picture that is not dot data is told before playing.
            const signfile::Picture picture = readDotFile(path);
            player::Destination destination;
            destination.name = pathBytes(stemOf(path));
            destination.frames = [picture, durationMs] {
                return std::vector<signlayout::Frame>{{picture, durationMs}};
            };
            destinations.push_back(std::move(destination));
        }
    }
    return destinations;
}

QString nameOf(const player::Destination& destination) {
    return pathText(destination.name);
}

// "destination 12 (Sagaeki)", or the name alone for one without a code.
QString describe(const player::Destination& destination) {
    if (!destination.code)
        return Message::tr("destination '%1'").arg(quotedValue(nameOf(destination)));
    return Message::tr("destination %1 ('%2')")
        .arg(*destination.code)
        .arg(quotedValue(nameOf(destination)));
}

std::optional<player::PanelOffset> offsetOf(const CommandLine& command) {
    if (!command.isSet(OffsetOption))
        return std::nullopt;
    const QStringList parts = command.value(OffsetOption).split(QLatin1Char(','));
    if (parts.size() < 2 || parts.size() > 3)
        throw UsageError(Message::tr("--offset takes X,Y or X,Y,Z, not '%1'")
                             .arg(quotedValue(command.value(OffsetOption))));
    const QString what = QStringLiteral("--offset");
    player::PanelOffset offset;
    offset.x = parseNumber(parts[0], 0, 65535, what);
    offset.y = parseNumber(parts[1], 0, 65535, what);
    if (parts.size() == 3)
        offset.z = parseNumber(parts[2], 0, 255, what);
    return offset;
}

// What the command prints while it plays goes to standard error; a sign
// drawn on the same terminal is drawn afresh below it.
class Notices {
public:
    explicit Notices(const std::vector<player::FrameOutput*>& outputs) : outputs_(outputs) {}
    void say(const QString& line) const {
        printError(QStringLiteral("dotsign play: ") + line + QLatin1Char('\n'));
        for (player::FrameOutput* output : outputs_)
            output->overwritten();
    }

private:
    const std::vector<player::FrameOutput*>& outputs_;
};

// What the bus's telegrams do to the programme.
class BusListener {
public:
    BusListener(const std::vector<player::Destination>& destinations, player::Programme& programme,
                const Notices& notices)
        : destinations_(destinations), programme_(programme), notices_(notices) {}

    void take(std::span<const std::uint8_t> bytes) {
        for (const player::TelegramEvent& event : reader_.feed(bytes))
            act(event);
    }

    void lost(int error, const QString& device) const {
        notices_.say(error == 0 ? Message::tr("the bus %1 has closed; the sign keeps what it "
                                              "shows")
                                      .arg(shownPath(device))
                                : Message::tr("cannot read the bus %1: %2; the sign keeps what "
                                              "it shows")
                                      .arg(shownPath(device),
                                           i18n::Translated(player::systemReason(error))));
    }

private:
    using Kind = player::TelegramEvent::Kind;

    void act(const player::TelegramEvent& event) {
        switch (event.kind) {
        case Kind::Destination:
            return destination(event.number);
        case Kind::Line:
            return line(event.number);
        case Kind::WrongChecksum:
            return notices_.say(Message::tr("ignored a telegram whose checksum is wrong (%n "
                                            "ignored so far)",
                                            nullptr, static_cast<int>(reader_.counts().ignored())));
        case Kind::Malformed:
            return notices_.say(Message::tr("ignored a telegram that is not well formed (%n "
                                            "ignored so far)",
                                            nullptr, static_cast<int>(reader_.counts().ignored())));
        case Kind::Other:
            return;
        }
    }

    QString staying() const {
        const auto current = programme_.current();
        return current ? Message::tr("%1 stays").arg(describe(destinations_[*current]))
                       : Message::tr("the sign stays dark");
    }

    void switchTo(std::size_t destination) {
        if (programme_.current() == destination)
            return;
        try {
            programme_.choose(destination);
        } catch (const Failure& error) {
            notices_.say(
                Message::tr("cannot play %1: %2; %3")
                    .arg(describe(destinations_[destination]), error.message(), staying()));
        }
    }

    // The bus repeats its telegrams every few seconds: a destination that
    // plays already goes on, and an unknown code is told once.
    void destination(int code) {
        code_ = code;
        const auto found = player::destinationWithCode(destinations_, code, line_);
        if (!found) {
            if (unknownCode_ != code)
                notices_.say(Message::tr("the bus asks for destination %1, which the set does "
                                         "not have; %2")
                                 .arg(code, 3, 10, QLatin1Char('0'))
                                 .arg(staying()));
            unknownCode_ = code;
            return;
        }
        unknownCode_.reset();
        switchTo(*found);
    }

    // A line picks, of the destinations with the code on show, the one
    // whose route it is.
    void line(int number) {
        const std::string line = std::to_string(number);
        if (line == line_)
            return;
        line_ = line;
        if (!player::hasRoute(destinations_, line_)) {
            notices_.say(Message::tr("the bus names line %1, the route of no destination; the "
                                     "destinations play as their codes say")
                             .arg(number, 3, 10, QLatin1Char('0')));
            return;
        }
        // The code on show: the bus's last, or the one --destination chose.
        std::optional<int> code = code_;
        if (const auto current = programme_.current(); !code && current)
            code = destinations_[*current].code;
        if (code)
            if (const auto found = player::destinationWithCode(destinations_, *code, line_))
                switchTo(*found);
    }

    const std::vector<player::Destination>& destinations_;
    player::Programme& programme_;
    const Notices& notices_;
    player::TelegramReader reader_;
    std::string line_;
    std::optional<int> code_;
    std::optional<int> unknownCode_;
};

struct Outputs {
    std::vector<std::unique_ptr<player::FrameOutput>> owned;
    std::vector<player::FrameOutput*> all;
};

Outputs openOutputs(const CommandLine& command, int stopFd,
                    const std::function<void(const QString&)>& say) {
    QStringList targets = command.values(ToOption);
    if (targets.isEmpty())
        targets << TerminalOutput;
    const signfile::LedColours colours = command.ledColours();
    const std::optional<player::PanelOffset> offset = offsetOf(command);
    bool toStandardOutput = false;
    bool toNetwork = false;
    std::vector<player::UdpTarget> panels;
    for (const QString& target : targets) {
        if (target == TerminalOutput || isStandardStream(target)) {
            if (toStandardOutput)
                throw UsageError(Message::tr("only one --to can be standard output (- or "
                                             "terminal)"));
            toStandardOutput = true;
            if (isStandardStream(target) && isatty(STDOUT_FILENO) == 1)
                throw UsageError(Message::tr("raw frames are binary: send standard output into "
                                             "a pipe, or play with --to terminal"));
            continue;
        }
        const auto panel = player::parseUdpTarget(pathBytes(target));
        if (!panel)
            throw UsageError(Message::tr("--to takes -, terminal or HOST[:PORT] with a port of "
                                         "1 to 65535, not '%1'")
                                 .arg(quotedValue(target)));
        panels.push_back(*panel);
        toNetwork = true;
    }
    if (offset && !toNetwork)
        throw UsageError(Message::tr("--offset places the picture on a panel on the network: "
                                     "give --to HOST[:PORT] with it"));
    Outputs outputs;
    for (const QString& target : targets) {
        if (target == TerminalOutput)
            outputs.owned.push_back(std::make_unique<player::TerminalSign>(STDOUT_FILENO, stopFd));
        else if (isStandardStream(target))
            outputs.owned.push_back(
                std::make_unique<player::RgbStream>(STDOUT_FILENO, colours, stopFd));
    }
    for (const player::UdpTarget& panel : panels)
        outputs.owned.push_back(std::make_unique<player::UdpPanel>(
            panel, colours, offset,
            [say](const i18n::Text& trouble) { say(i18n::Translated(trouble)); }));
    for (const auto& output : outputs.owned)
        outputs.all.push_back(output.get());
    return outputs;
}

// Plays until the programme ends (0) or a stop signal comes (the signal).
int playAll(const CommandLine& command, const std::vector<player::Destination>& destinations,
            std::optional<std::size_t> chosen) {
    const bool listening = command.isSet(ListenOption);
    std::vector<std::size_t> order;
    if (chosen)
        order = {*chosen};
    else if (!listening)
        for (std::size_t i = 0; i < destinations.size(); ++i)
            order.push_back(i);
    const auto repeat = listening || command.isSet(LoopOption) ? player::Programme::Repeat::Yes
                                                               : player::Programme::Repeat::No;
    player::Programme programme(destinations, order, repeat);

    std::vector<player::FrameOutput*> sinks;
    const Notices notices(sinks);
    player::StopSignals stop;
    Outputs outputs =
        openOutputs(command, stop.fd(), [&](const QString& line) { notices.say(line); });
    sinks = outputs.all;
    std::unique_ptr<player::SerialBus> bus;
    std::optional<player::ByteSource> source;
    BusListener listener(destinations, programme, notices);
    if (listening) {
        const QString device = command.value(ListenOption);
        bus = std::make_unique<player::SerialBus>(pathBytes(device));
        source = player::ByteSource{
            bus->fd(), [&](std::span<const std::uint8_t> bytes) { listener.take(bytes); },
            [&, device](int error) { listener.lost(error, device); }};
    }
    return player::play(programme, sinks, stop, source);
}

constexpr Option Options[] = {
    {"to", nullptr,
     QT_TRANSLATE_NOOP("Message", "Where the frames go: terminal (the default), - for raw RGB "
                                  "on standard output (128 x 32 x 3 bytes a frame), or "
                                  "HOST[:PORT] for a panel on the network (UDP, port 1337 "
                                  "unless given). More than once for several."),
     "OUT"},
    {"offset", nullptr,
     QT_TRANSLATE_NOOP("Message", "Where a network panel shows the picture: its column, row "
                                  "and layer (default 0)."),
     "X,Y[,Z]"},
    {"destination", nullptr,
     QT_TRANSLATE_NOOP("Message", "Play only this destination: its code from destinations.csv, "
                                  "or its name."),
     "CODE|NAME"},
    {"loop", nullptr, QT_TRANSLATE_NOOP("Message", "Play over and over until stopped.")},
    {"listen", nullptr,
     QT_TRANSLATE_NOOP("Message", "Read the destination and line telegrams of the vehicle's "
                                  "bus from this serial device (1200 baud, 7 data bits, even "
                                  "parity, 2 stop bits) and play the destination they name, "
                                  "over and over; the sign is dark until the first unless "
                                  "--destination gives one."),
     "DEVICE"},
    DotDataDuration,
};

int runPlay(const CommandLine& command) {
    if (command.isSet(ListenOption) && command.value(ListenOption).isEmpty())
        throw UsageError(Message::tr("--listen is empty: give the serial device"));
    const int durationMs = command.number(DurationOption, 1, MaxDurationMs);
    const std::vector<player::Destination> destinations =
        readDestinations(command.positional(), durationMs);
    std::optional<std::size_t> chosen;
    if (command.isSet(DestinationOption)) {
        chosen =
            player::destinationNamed(destinations, pathBytes(command.value(DestinationOption)));
        if (!chosen)
            throw Failure(Message::tr("no destination has the code or name '%1'")
                              .arg(quotedValue(command.value(DestinationOption))));
    }
    int signal = 0;
    try {
        signal = playAll(command, destinations, chosen);
    } catch (const player::PlayError& error) {
        throw Failure(i18n::Translated(error.message));
    }
    // Everything is put back by now: the terminal's cursor, the bus's settings.
    if (signal != 0)
        player::endBySignal(signal);
    return 0;
}

} // namespace

const Command playCommand{
    .name = "play",
    .synopsis = "FOLDER|NAME.pages|NAME.bundle... [--to OUT] [--listen DEVICE]",
    .summary = QT_TRANSLATE_NOOP("Message", "destinations played in real time to a panel, a pipe "
                                            "or the terminal, as the vehicle's bus asks"),
    .arguments = "FOLDER|NAME.pages|NAME.bundle|FILE.dat...",
    .description = QT_TRANSLATE_NOOP(
        "Message",
        "Plays destinations in real time, each page for its duration and each step of a "
        "scroll for its own: on the terminal, as raw RGB frames on standard output, or as "
        "PPM images over UDP to a panel on the network. A folder that feed or batch wrote "
        "holds a destination for each row of its destinations.csv (or each manifest), and "
        "so does a bundle; a manifest is one destination, and so is a dot data file, shown "
        "for --duration. "
        "Plays every destination once in turn, or with --destination one of them. With "
        "--listen, answers the destination telegrams of the vehicle's serial bus. "
        "SIGINT or SIGTERM stops it between two frames."),
    .options = Options,
    .needs = Needs::LedColours,
    .minArguments = 1,
    .maxArguments = ManyArguments,
    .run = runPlay,
};

} // namespace cli
