#include "cli/BundleFrames.h"

#include "cli/CommandFiles.h"
#include "cli/Paths.h"
#include "cli/PlayedPages.h"
#include "cli/RunLimits.h"
#include "signfile/DotFile.h"

#include <array>

namespace cli {

namespace {

QString bundleFault(int status, const QString& shown) {
    switch (status) {
    case DSB_ERR_SHORT:
        return Message::tr("%1 is cut short: it holds fewer bytes than its bundle").arg(shown);
    case DSB_ERR_MAGIC:
        return Message::tr("%1 is not a bundle of dotsign").arg(shown);
    case DSB_ERR_VERSION:
        return Message::tr("%1 is a bundle of a newer format than this dotsign reads: play it "
                           "with a newer dotsign")
            .arg(shown);
    case DSB_ERR_CHECKSUM:
        return Message::tr("%1 is damaged: its checksum does not match its bytes").arg(shown);
    default:
        break;
    }
    return Message::tr("%1 is damaged: a table, an offset or a picture lies outside it").arg(shown);
}

std::string utf8(const dsb_string& text) {
    return std::string(text.text, text.length);
}

} // namespace

BundleFile::BundleFile(const QString& path) : path_(path) {
    const QByteArray bytes = readInput(path, MaxBundleBytes);
    bytes_.assign(bytes.begin(), bytes.end());
    int status = dsb_open(&bundle_, bytes_.data(), bytes_.size());
    if (status == DSB_OK)
        status = dsb_verify(&bundle_);
    if (status != DSB_OK)
        throw Failure(bundleFault(status, shownPath(path)));
    for (std::uint32_t i = 0; i < dsb_destination_count(&bundle_); ++i) {
        const dsb_destination destination = entry(i);
        BundledDestination listed{
            destination.code,
            QString::fromUtf8(destination.name.text,
                              static_cast<qsizetype>(destination.name.length)),
            static_cast<int>(destination.page_count), 0};
        for (std::uint32_t p = 0; p < destination.page_count; ++p) {
            dsb_page page{};
            if (dsb_page_at(&bundle_, &destination, p, &page) != DSB_OK)
                throw Failure(bundleFault(DSB_ERR_DAMAGED, shownPath(path_)));
            // What bundle writes holds to the limits of a manifest; a bundle
            // made otherwise could declare frames past any memory, or
            // durations past a day, with only a few bytes.
            if (page.duration_ms > static_cast<std::uint32_t>(MaxDurationMs) ||
                page.hold_ms > static_cast<std::uint32_t>(MaxDurationMs))
                throw Failure(bundleFault(DSB_ERR_DAMAGED, shownPath(path_)));
            listed.frames += page.frames == 0 ? 1 : page.frames;
        }
        if (listed.frames > limits::MaxFrames)
            throw Failure(Message::tr("%1: the destination %2 plays %3 frames; a destination "
                                      "plays at most %4, as a manifest lists")
                              .arg(shownPath(path_))
                              .arg(listed.code)
                              .arg(listed.frames)
                              .arg(limits::MaxFrames));
        destinations_.push_back(std::move(listed));
    }
}

dsb_destination BundleFile::entry(std::size_t index) const {
    dsb_destination destination{};
    if (dsb_destination_at(&bundle_, static_cast<std::uint32_t>(index), &destination) != DSB_OK)
        throw Failure(bundleFault(DSB_ERR_DAMAGED, shownPath(path_)));
    return destination;
}

std::optional<std::size_t> BundleFile::find(const QString& codeOrName) const {
    bool isCode = false;
    const std::uint32_t code = codeOrName.toUInt(&isCode);
    dsb_destination destination{};
    if (isCode && dsb_find(&bundle_, code, &destination) == DSB_OK)
        return destination.index;
    for (std::size_t i = 0; i < destinations_.size(); ++i)
        if (destinations_[i].name == codeOrName)
            return i;
    return std::nullopt;
}

std::vector<std::pair<QString, QString>> BundleFile::texts(std::size_t index) const {
    const dsb_destination destination = entry(index);
    std::vector<std::pair<QString, QString>> texts;
    for (std::uint32_t i = 0; i < destination.text_count; ++i) {
        dsb_string key{}, value{};
        if (dsb_text(&bundle_, &destination, i, &key, &value) != DSB_OK)
            throw Failure(bundleFault(DSB_ERR_DAMAGED, shownPath(path_)));
        texts.emplace_back(QString::fromStdString(utf8(key)), QString::fromStdString(utf8(value)));
    }
    return texts;
}

std::vector<signlayout::Frame> BundleFile::frames(std::size_t index) const {
    const dsb_destination destination = entry(index);
    std::vector<signlayout::Frame> frames;
    frames.reserve(static_cast<std::size_t>(destinations_.at(index).frames));
    dsb_player player{};
    dsb_player_start(&player, &bundle_, &destination);
    std::array<std::uint8_t, DSB_FRAME_BYTES> frame{};
    std::array<std::uint8_t, DSB_FRAME_BYTES> work{};
    std::uint32_t ms = 0;
    int status = DSB_OK;
    while ((status = dsb_player_next(&player, frame.data(), work.data(), &ms)) == DSB_OK)
        frames.push_back({signfile::decodeDotFile(frame), static_cast<int>(ms)});
    if (status != DSB_END)
        throw Failure(bundleFault(status, shownPath(path_)));
    return frames;
}

} // namespace cli
