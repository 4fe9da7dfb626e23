#include "bundle/BundleWriter.h"

#include "bundle/PictureCompression.h"
#include "dsbundle.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace bundle {

namespace {

constexpr std::size_t HeaderBytes = 76;
constexpr std::size_t DestinationBytes = 24;
constexpr std::size_t PageBytes = 28;
constexpr std::uint8_t Stored = 0;
constexpr std::uint8_t Compressed = 1;
constexpr std::uint32_t MaxCount16 = 0xFFFF;

void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

void set32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

std::uint32_t count32(std::size_t count) {
    if (count > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("a bundle holds at most 4 GiB");
    return static_cast<std::uint32_t>(count);
}

void require(bool holds, const char* what) {
    if (!holds)
        throw std::invalid_argument(what);
}

// The strip pictures a box needs: its tape, 128 columns a picture.
std::uint64_t piecesNeeded(const Box& box, const Scroll& scroll) {
    const std::uint64_t tape =
        static_cast<std::uint64_t>(box.width) + std::uint64_t{scroll.frames - 1} * scroll.step;
    return (tape + DSB_COLUMNS - 1) / DSB_COLUMNS;
}

void checkPage(const Page& page) {
    require(page.durationMs > 0, "a page shows for 1 ms or more");
    if (!page.scroll) {
        require(page.boxes.empty(), "a still page has no boxes");
        return;
    }
    const Scroll& scroll = *page.scroll;
    require(scroll.speed >= 1 && scroll.speed <= 0xFFFF && scroll.step >= 1 &&
                scroll.step <= DSB_COLUMNS && scroll.holdMs >= 0 && scroll.frames >= 1,
            "a scroll's timing is out of range");
    require(!page.boxes.empty() && page.boxes.size() <= MaxCount16,
            "a scroll has 1 to 65535 boxes");
    for (const Box& box : page.boxes) {
        require(box.x >= 0 && box.y >= 0 && box.width >= 1 && box.height >= 1 &&
                    box.x + box.width <= DSB_COLUMNS && box.y + box.height <= DSB_ROWS,
                "a box lies on the sign");
        require(box.pieces.size() == piecesNeeded(box, scroll),
                "a box has the strip pictures of its tape");
    }
}

} // namespace

std::uint32_t BundleBuilder::picture(const DotBytes& bytes) {
    ++summary_.pictures;
    const auto found = pictureIndex_.find(bytes);
    if (found != pictureIndex_.end())
        return found->second;
    std::vector<std::uint8_t> packed = compressPicture(bytes);
    const bool stored = packed.size() >= bytes.size();
    if (stored)
        packed.assign(bytes.begin(), bytes.end());
    const std::uint32_t index = count32(pictures_.size() / 8);
    put32(pictures_, count32(data_.size()));
    put16(pictures_, static_cast<std::uint32_t>(packed.size()));
    pictures_.push_back(stored ? Stored : Compressed);
    pictures_.push_back(0);
    data_.insert(data_.end(), packed.begin(), packed.end());
    pictureIndex_.emplace(bytes, index);
    ++summary_.storedPictures;
    summary_.pictureBytes += static_cast<std::int64_t>(packed.size());
    return index;
}

std::uint32_t BundleBuilder::string(const std::string& text) {
    const auto found = stringOffsets_.find(text);
    if (found != stringOffsets_.end())
        return found->second;
    const std::uint32_t offset = count32(data_.size());
    data_.insert(data_.end(), text.begin(), text.end());
    stringOffsets_.emplace(text, offset);
    return offset;
}

void BundleBuilder::add(const Destination& destination) {
    require(destination.code >= 1, "a destination's code is 1 or more");
    require(!destination.pages.empty() && destination.pages.size() <= MaxCount16,
            "a destination has 1 to 65535 pages");
    require(destination.texts.size() <= MaxCount16, "a destination has at most 65535 texts");
    for (const Page& page : destination.pages)
        checkPage(page);
    Entry entry{destination.code,
                string(destination.name),
                count32(destination.name.size()),
                count32(texts_.size() / 16),
                static_cast<std::uint32_t>(destination.texts.size()),
                count32(pages_.size() / PageBytes),
                static_cast<std::uint32_t>(destination.pages.size())};
    for (const Text& text : destination.texts) {
        put32(texts_, string(text.key));
        put32(texts_, count32(text.key.size()));
        put32(texts_, string(text.value));
        put32(texts_, count32(text.value.size()));
    }
    for (const Page& page : destination.pages) {
        put32(pages_, page.durationMs);
        put32(pages_, picture(page.still));
        const Scroll scroll = page.scroll.value_or(Scroll{});
        put32(pages_, scroll.frames);
        put32(pages_, static_cast<std::uint32_t>(scroll.holdMs));
        put16(pages_, static_cast<std::uint32_t>(scroll.speed));
        put16(pages_, static_cast<std::uint32_t>(scroll.step));
        put32(pages_, page.boxes.empty() ? 0 : count32(boxes_.size() / 12));
        put16(pages_, static_cast<std::uint32_t>(page.boxes.size()));
        put16(pages_, 0);
        for (const Box& box : page.boxes) {
            boxes_.push_back(static_cast<std::uint8_t>(box.x));
            boxes_.push_back(static_cast<std::uint8_t>(box.y));
            boxes_.push_back(static_cast<std::uint8_t>(box.width));
            boxes_.push_back(static_cast<std::uint8_t>(box.height));
            put32(boxes_, count32(pieces_.size() / 4));
            put32(boxes_, count32(box.pieces.size()));
            for (const DotBytes& piece : box.pieces)
                put32(pieces_, picture(piece));
        }
    }
    destinations_.push_back(entry);
    ++summary_.destinations;
    summary_.pages += static_cast<std::int64_t>(destination.pages.size());
}

std::vector<std::uint8_t> BundleBuilder::finish() {
    std::sort(destinations_.begin(), destinations_.end(),
              [](const Entry& a, const Entry& b) { return a.code < b.code; });
    for (std::size_t i = 1; i < destinations_.size(); ++i)
        require(destinations_[i - 1].code != destinations_[i].code,
                "each code stands for one destination");
    std::vector<std::uint8_t> index;
    for (const Entry& entry : destinations_) {
        put32(index, entry.code);
        put32(index, entry.name);
        put32(index, entry.nameLength);
        put32(index, entry.firstText);
        put16(index, entry.textCount);
        put16(index, entry.pageCount);
        put32(index, entry.firstPage);
    }
    std::vector<std::uint8_t> out(HeaderBytes, 0);
    std::memcpy(out.data(), "DSGB", 4);
    out[4] = DSB_MAJOR;
    out[6] = DSB_MINOR;
    set32(out, 16, HeaderBytes);
    // Each table after the header in turn, with its offset and count.
    std::size_t slot = 20;
    const auto table = [&](const std::vector<std::uint8_t>& bytes, std::size_t entryBytes) {
        const std::uint64_t end = std::uint64_t{out.size()} + bytes.size();
        if (end > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("a bundle holds at most 4 GiB");
        set32(out, slot, count32(out.size()));
        set32(out, slot + 4, count32(bytes.size() / entryBytes));
        slot += 8;
        out.insert(out.end(), bytes.begin(), bytes.end());
    };
    table(index, DestinationBytes);
    table(texts_, 16);
    table(pages_, PageBytes);
    table(boxes_, 12);
    table(pieces_, 4);
    table(pictures_, 8);
    table(data_, 1);
    set32(out, 8, count32(out.size()));
    set32(out, 12, dsb_crc32(0, out.data() + 16, out.size() - 16));
    summary_.bytes = static_cast<std::int64_t>(out.size());
    return out;
}

} // namespace bundle
