#pragma once

#include "cli/CommandFiles.h"
#include "cli/LayoutFiles.h"
#include "signlayout/Layout.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

// The pictures a run plays, from manifests and dot data files: what
// animate, and every command that shows a page set frame by frame, read.
namespace cli {

constexpr qint64 MaxManifestBytes = 1 << 20;
constexpr int MaxDurationMs = 24 * 60 * 60 * 1000;

// A dot data file to play and for how long; for a page stored as strips,
// the still picture and its scroll, which play as the scroll's frames.
struct FrameSource {
    QString path;
    int durationMs = 0;
    std::optional<signlayout::ScrollTiming> scroll;
    std::vector<ManifestPage::Box> boxes; // strip files as paths
};

// The pages the manifest `path` lists (see readManifest), their files
// beside it. None of them, nor the manifest, may be `output` (which may
// be empty: no output to guard).
std::vector<FrameSource> manifestSources(const QString& path, const QString& output);

// The pages to play from `paths`: the pages of each manifest (.pages), and
// each other file as a picture shown for `durationMs`. Every manifest is
// read before any picture.
std::vector<FrameSource> playedSources(const QStringList& paths, int durationMs,
                                       const QString& output);

// The frames `sources` play, counted before any picture is read.
std::int64_t framesOf(const std::vector<FrameSource>& sources);

// A page stored as strips, as its frames: each box's strip files joined
// into its tape, and the tape cut over the still picture.
std::vector<signlayout::Frame> stripFrames(const FrameSource& source);

// Every frame `sources` play, in order: a still page's picture, a
// scroll's every frame. Each still picture is read as `length` says.
std::vector<signlayout::Frame> playedFrames(const std::vector<FrameSource>& sources,
                                            DotFileLength length = DotFileLength::AtLeast);

} // namespace cli
