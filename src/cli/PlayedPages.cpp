#include "cli/PlayedPages.h"

#include "cli/CommandFiles.h"
#include "cli/Paths.h"
#include "i18n/Translations.h"
#include "signfile/DotFile.h"

#include <QDir>
#include <QFileInfo>

namespace cli {

using namespace signlayout;

namespace {

// No output, no output to guard against.
void guard(const QString& output, const QString& input) {
    if (!output.isEmpty())
        refuseOutputOverInput(output, input);
}

} // namespace

std::vector<FrameSource> manifestSources(const QString& path, const QString& output) {
    const QString folder = QFileInfo(path).path();
    std::vector<FrameSource> frames;
    for (ManifestPage& page : readManifest(readInput(path, MaxManifestBytes), shownPath(path))) {
        FrameSource source{QDir(folder).filePath(page.file), page.durationMs, page.scroll, {}};
        guard(output, source.path);
        for (ManifestPage::Box& box : page.boxes) {
            for (QString& file : box.files) {
                file = QDir(folder).filePath(file);
                guard(output, file);
            }
            source.boxes.push_back(std::move(box));
        }
        frames.push_back(std::move(source));
    }
    if (frames.empty())
        throw Failure(Message::tr("%1 lists no pages").arg(shownPath(path)));
    return frames;
}

std::vector<FrameSource> playedSources(const QStringList& paths, int durationMs,
                                       const QString& output) {
    std::vector<FrameSource> frames;
    for (const QString& path : paths) {
        guard(output, path);
        if (hasExtension(path, QStringLiteral(".pages"))) {
            std::vector<FrameSource> pages = manifestSources(path, output);
            frames.insert(frames.end(), std::make_move_iterator(pages.begin()),
                          std::make_move_iterator(pages.end()));
        } else {
            frames.push_back({path, durationMs, {}, {}});
        }
    }
    return frames;
}

std::int64_t framesOf(const std::vector<FrameSource>& sources) {
    std::int64_t frames = 0;
    for (const FrameSource& source : sources)
        frames += source.scroll ? static_cast<std::int64_t>(source.scroll->frames) : 1;
    return frames;
}

std::vector<Frame> stripFrames(const FrameSource& source) {
    const signfile::Picture still = readDotFile(source.path);
    std::vector<ScrollStrip> strips;
    for (const ManifestPage::Box& box : source.boxes) {
        const DotRect& rect = box.rect;
        ScrollStrip strip{rect, {}};
        strip.tape.width = static_cast<int>(box.files.size()) * signfile::Columns;
        strip.tape.height = rect.height;
        strip.tape.dots.resize(static_cast<std::size_t>(strip.tape.width) * rect.height);
        for (qsizetype i = 0; i < box.files.size(); ++i) {
            const signfile::Picture part = readDotFile(box.files[i]);
            for (int y = 0; y < rect.height; ++y)
                for (int x = 0; x < signfile::Columns; ++x)
                    strip.tape.dots[static_cast<std::size_t>(y) * strip.tape.width +
                                    static_cast<std::size_t>(i) * signfile::Columns + x] =
                        part.at(x, rect.y + y);
        }
        strips.push_back(std::move(strip));
    }
    return cutScrollFrames(still, strips, *source.scroll);
}

std::vector<Frame> playedFrames(const std::vector<FrameSource>& sources, DotFileLength length) {
    std::vector<Frame> frames;
    frames.reserve(static_cast<std::size_t>(framesOf(sources)));
    for (const FrameSource& source : sources) {
        if (!source.scroll) {
            frames.push_back({readDotFile(source.path, length), source.durationMs});
            continue;
        }
        std::vector<Frame> scroll = stripFrames(source);
        frames.insert(frames.end(), std::make_move_iterator(scroll.begin()),
                      std::make_move_iterator(scroll.end()));
    }
    return frames;
}

} // namespace cli
