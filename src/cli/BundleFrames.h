#pragma once

#include "dsbundle.h"
#include "signlayout/Layout.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// A bundle file (dotsign bundle, docs/bundle.md) as the commands that play
// or export pages read it: its destinations and the frames each plays.
// Read through the firmware's own reader, so that what a command plays
// from a bundle is what a sign plays from it.
namespace cli {

// A bundle of every destination of Saga's feed is some 300 KB; this is a
// hundred times the largest real route, and what a read holds at once.
constexpr qint64 MaxBundleBytes = 256 << 20;

struct BundledDestination {
    std::uint32_t code = 0;
    QString name;
    int pages = 0;
    std::int64_t frames = 0; // a still page one, a scroll its every frame
};

class BundleFile {
public:
    // The bundle in `path` (or "-", standard input), read whole and
    // checked: its magic and version, every table and offset, its
    // checksum, and each destination's frames against the limit of a
    // manifest (limits::MaxFrames). Failure naming the file and what is
    // wrong otherwise: not a bundle, a newer format, cut short, damaged.
    explicit BundleFile(const QString& path);
    BundleFile(const BundleFile&) = delete;
    BundleFile& operator=(const BundleFile&) = delete;

    // In order of code.
    const std::vector<BundledDestination>& destinations() const { return destinations_; }
    // The destination of the code (decimal digits) or, failing that, of
    // the name `codeOrName`, as an index into destinations().
    std::optional<std::size_t> find(const QString& codeOrName) const;
    // The destination's texts (headsign, en, ...) as key and value.
    std::vector<std::pair<QString, QString>> texts(std::size_t index) const;
    // Every frame destination `index` plays, in order, with its duration:
    // the frames playedFrames gives for the manifest it was made from.
    // Failure when a picture of it is damaged.
    std::vector<signlayout::Frame> frames(std::size_t index) const;

private:
    dsb_destination entry(std::size_t index) const;

    QString path_;
    std::vector<std::uint8_t> bytes_;
    dsb_bundle bundle_{};
    std::vector<BundledDestination> destinations_;
};

} // namespace cli
