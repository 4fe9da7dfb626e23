#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A bundle: every destination of a set, its pages, still pictures and
// scrolls, in one block for firmware (docs/bundle.md). Pictures are the
// 1024 bytes of a dot data file; each distinct one is stored once,
// compressed.
namespace bundle {

using DotBytes = std::array<std::uint8_t, 1024>;

struct Scroll {
    int speed = 0; // dots per second, 1 to 65535
    int step = 0;  // dots per frame, 1 to 128
    int holdMs = 0;
    std::uint32_t frames = 0;
};

// A scrolling box and its tape, in strip pictures of 128 columns each.
struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::vector<DotBytes> pieces;
};

struct Page {
    DotBytes still{};
    std::uint32_t durationMs = 0; // a scroll's whole, its hold included
    std::optional<Scroll> scroll;
    std::vector<Box> boxes; // a scroll's, one or more
};

struct Text {
    std::string key;
    std::string value; // UTF-8
};

struct Destination {
    std::uint32_t code = 0; // 1 or more, once in a bundle
    std::string name;
    std::vector<Text> texts;
    std::vector<Page> pages;
};

// What a bundle holds, for a summary.
struct BundleSummary {
    std::int64_t destinations = 0;
    std::int64_t pages = 0;
    std::int64_t pictures = 0;       // as the pages use them, strips included
    std::int64_t storedPictures = 0; // distinct ones, as stored
    std::int64_t pictureBytes = 0;   // stored, compressed
    std::int64_t bytes = 0;          // the whole bundle
};

// Takes destinations one at a time, so that only the distinct pictures,
// compressed, are held; then writes the bundle. A destination outside the
// contract of the structs above (a second destination of a code, a box off
// the sign, pieces too few or too many for its scroll) is
// std::invalid_argument: callers check what they were given first.
class BundleBuilder {
public:
    void add(const Destination& destination);
    // The bundle's bytes; std::length_error when it would pass 4 GiB.
    std::vector<std::uint8_t> finish();
    const BundleSummary& summary() const { return summary_; }

private:
    struct Entry {
        std::uint32_t code;
        std::uint32_t name;
        std::uint32_t nameLength;
        std::uint32_t firstText;
        std::uint32_t textCount;
        std::uint32_t firstPage;
        std::uint32_t pageCount;
    };
    std::uint32_t picture(const DotBytes& bytes);
    std::uint32_t string(const std::string& text);

    std::vector<Entry> destinations_;
    std::vector<std::uint8_t> texts_;
    std::vector<std::uint8_t> pages_;
    std::vector<std::uint8_t> boxes_;
    std::vector<std::uint8_t> pieces_;
    std::vector<std::uint8_t> pictures_;
    std::vector<std::uint8_t> data_;
    std::map<DotBytes, std::uint32_t> pictureIndex_;
    std::map<std::string, std::uint32_t> stringOffsets_;
    BundleSummary summary_;
};

} // namespace bundle
