#include "panel/PanelFiles.h"

#include <cctype>
#include <cstdio>

namespace panel {

namespace {

using signfile::Dot;

std::string colourName(Dot colour) {
    switch (colour) {
    case Dot::Green:
        return "green";
    case Dot::Red:
        return "red";
    case Dot::Orange:
        return "orange";
    case Dot::Off:
        break;
    }
    return "off";
}

std::string upper(const std::string& text) {
    std::string out = text;
    for (char& ch : out)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return out;
}

std::string hex(unsigned value, int digits) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

// The values of one array, `perLine` to a line, each line indented.
std::string values(const Plane& plane, bool sixteenBits, int perLine) {
    std::string out;
    const std::size_t step = sixteenBits ? 2 : 1;
    const std::size_t count = plane.bytes.size() / step;
    for (std::size_t i = 0; i < count; ++i) {
        out += i % static_cast<std::size_t>(perLine) == 0 ? "    " : " ";
        const unsigned value = sixteenBits
                                   ? plane.bytes[2 * i] | (unsigned{plane.bytes[2 * i + 1]} << 8)
                                   : plane.bytes[i];
        out += hex(value, sixteenBits ? 4 : 2);
        out += i + 1 < count ? "," : "";
        if ((i + 1) % static_cast<std::size_t>(perLine) == 0 || i + 1 == count)
            out += "\n";
    }
    return out;
}

std::string transformText(PanelTransform transform) {
    std::string text;
    if (transform.mirror == Mirror::LeftRight)
        text = "mirrored left to right";
    else if (transform.mirror == Mirror::TopBottom)
        text = "mirrored top to bottom";
    static const char* const turns[] = {"", "turned 90 degrees clockwise", "turned 180 degrees",
                                        "turned 270 degrees clockwise"};
    const std::string turn = turns[static_cast<int>(transform.turn)];
    if (!turn.empty())
        text += (text.empty() ? "" : ", then ") + turn;
    return text;
}

// The comment at the head of a header: what the arrays hold and how to draw
// them, so that whoever opens it years later needs nothing else.
std::string description(std::size_t frames, const ExportSettings& settings,
                        const std::string& name) {
    const ImageSize size = imageSize(settings.panels);
    const Panels& panels = settings.panels;
    std::string text = "/* " + std::to_string(frames) + (frames == 1 ? " frame" : " frames") +
                       " of the 128 x 32 sign, made by dotsign export.\n";
    text += " * Two 64 x 32 panels " +
            std::string(panels.arrangement == Arrangement::Chain ? "chained" : "stacked") +
            " in a " + std::to_string(size.width) + " x " + std::to_string(size.height) +
            " image: the first\n * holds the picture's " +
            (panels.first == FirstHalf::Left ? "left half, the second its right half.\n"
                                             : "right half, the second its left half.\n");
    for (std::size_t slot = 0; slot < 2; ++slot)
        if (const std::string done = transformText(panels.transforms[slot]); !done.empty())
            text += std::string(" * The ") + (slot == 0 ? "first" : "second") +
                    " panel's half is " + done + ".\n";
    const int rowBytes = (size.width + 7) / 8;
    switch (settings.layout) {
    case Layout::Bitmap:
    case Layout::Xbm:
        text += " * One bit a dot, rows from the top, " + std::to_string(rowBytes) +
                " bytes a row, the " + (settings.layout == Layout::Bitmap ? "most" : "least") +
                " significant bit of a byte\n * the leftmost of its dots. An array for each "
                "colour: over a dark panel draw each\n * in its colour. A green LED is lit "
                "where green or orange is set, a red one where\n * red or orange is.\n";
        break;
    case Layout::Rgb565:
        text += " * 16-bit RGB a dot, rows from the top: red in the top five bits, green in "
                "the\n * middle six, blue in the low five.\n";
        break;
    case Layout::Rgb888:
        text += " * Three bytes a dot, red, green, blue, rows from the top.\n";
        break;
    }
    return text + " * " + name + "_duration_ms holds how long each frame shows, in ms. */\n";
}

} // namespace

ImageSize imageSize(const Panels& panels) {
    const bool quarter = panels.transforms[0].turn == Turn::Quarter ||
                         panels.transforms[0].turn == Turn::ThreeQuarters;
    const int slotWidth = quarter ? PanelRows : PanelColumns;
    const int slotHeight = quarter ? PanelColumns : PanelRows;
    if (panels.arrangement == Arrangement::Chain)
        return {2 * slotWidth, slotHeight};
    return {slotWidth, 2 * slotHeight};
}

std::int64_t frameBytes(const ExportSettings& settings) {
    const ImageSize size = imageSize(settings.panels);
    const std::int64_t dots = std::int64_t{size.width} * size.height;
    switch (settings.layout) {
    case Layout::Bitmap:
    case Layout::Xbm:
        return std::int64_t{(size.width + 7) / 8} * size.height *
               static_cast<std::int64_t>(settings.colours.size());
    case Layout::Rgb565:
        return 2 * dots;
    case Layout::Rgb888:
        return 3 * dots;
    }
    return 0;
}

std::vector<Plane> encodeFrame(const signfile::Picture& picture, const ExportSettings& settings) {
    const PanelImage image = arranged(picture, settings.panels);
    std::vector<Plane> planes;
    switch (settings.layout) {
    case Layout::Bitmap:
    case Layout::Xbm: {
        const BitOrder order = settings.layout == Layout::Bitmap ? BitOrder::MostSignificantFirst
                                                                 : BitOrder::LeastSignificantFirst;
        for (const Dot colour : settings.colours)
            planes.push_back({colourName(colour), colourBits(image, colour, order)});
        break;
    }
    case Layout::Rgb565:
        planes.push_back({"rgb565", littleEndianBytes(rgb565(image, settings.leds))});
        break;
    case Layout::Rgb888:
        planes.push_back({"rgb888", rgb888(image, settings.leds)});
        break;
    }
    return planes;
}

std::string cHeader(std::span<const EncodedFrame> frames, const ExportSettings& settings,
                    const std::string& name) {
    const std::string macro = upper(name);
    const ImageSize size = imageSize(settings.panels);
    const bool sixteenBits = settings.layout == Layout::Rgb565;
    const std::string type = sixteenBits ? "uint16_t" : "uint8_t";
    const std::size_t length = frames.empty() || frames[0].planes.empty()
                                   ? 0
                                   : frames[0].planes[0].bytes.size() / (sixteenBits ? 2 : 1);
    // The values are most of the text: "0x00, " for a byte and "0xF800, "
    // for two, with a line's indent, and a few hundred characters for each
    // array's name. Too small a guess would make the text grow once more,
    // to twice its size.
    std::size_t expected = 0;
    for (const EncodedFrame& frame : frames)
        for (const Plane& plane : frame.planes)
            expected += plane.bytes.size() * (sixteenBits ? 5 : 7) + 200;
    std::string out;
    out.reserve(expected + frames.size() * 100 + 2000);
    out += description(frames.size(), settings, name);
    out += "\n#ifndef " + macro + "_H\n#define " + macro + "_H\n\n#include <stdint.h>\n\n";
    out += "#if defined(__AVR__)\n#include <avr/pgmspace.h>\n#define " + macro +
           "_FLASH PROGMEM\n#else\n#define " + macro + "_FLASH\n#endif\n\n";
    out += "#define " + macro + "_WIDTH " + std::to_string(size.width) + "\n";
    out += "#define " + macro + "_HEIGHT " + std::to_string(size.height) + "\n";
    out += "#define " + macro + "_FRAMES " + std::to_string(frames.size()) + "\n";
    out += "#define " + macro + "_ARRAY_LENGTH " + std::to_string(length) + "\n";
    const int perLine = sixteenBits ? 8 : 12;
    for (std::size_t f = 0; f < frames.size(); ++f)
        for (const Plane& plane : frames[f].planes)
            out += "\nstatic const " + type + " " + name + "_" + plane.name + "_" +
                   std::to_string(f) + "[" + macro + "_ARRAY_LENGTH] " + macro + "_FLASH = {\n" +
                   values(plane, sixteenBits, perLine) + "};\n";
    if (!frames.empty()) {
        for (std::size_t p = 0; p < frames[0].planes.size(); ++p) {
            const std::string& plane = frames[0].planes[p].name;
            out += "\nstatic const " + type + "* const " + name + "_" + plane + "[" + macro +
                   "_FRAMES] = {\n";
            for (std::size_t f = 0; f < frames.size(); ++f)
                out += "    " + name + "_" + plane + "_" + std::to_string(f) +
                       (f + 1 < frames.size() ? ",\n" : "\n");
            out += "};\n";
        }
        out += "\nstatic const uint32_t " + name + "_duration_ms[" + macro + "_FRAMES] = {\n";
        for (std::size_t f = 0; f < frames.size(); ++f)
            out += (f % 8 == 0 ? "    " : " ") + std::to_string(frames[f].durationMs) +
                   (f + 1 < frames.size() ? "," : "") +
                   ((f + 1) % 8 == 0 || f + 1 == frames.size() ? "\n" : "");
        out += "};\n";
    }
    out += "\n#endif\n";
    return out;
}

std::vector<std::uint8_t> rawBytes(std::span<const EncodedFrame> frames) {
    std::vector<std::uint8_t> bytes;
    for (const EncodedFrame& frame : frames)
        for (const Plane& plane : frame.planes)
            bytes.insert(bytes.end(), plane.bytes.begin(), plane.bytes.end());
    return bytes;
}

std::string xbmImage(const Plane& plane, ImageSize size, const std::string& name) {
    return "#define " + name + "_width " + std::to_string(size.width) + "\n#define " + name +
           "_height " + std::to_string(size.height) + "\nstatic unsigned char " + name +
           "_bits[] = {\n" + values(plane, false, 12) + "};\n";
}

bool isIdentifier(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    for (const char ch : name)
        if (!(ch == '_' || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
              (ch >= '0' && ch <= '9')))
            return false;
    return true;
}

} // namespace panel
