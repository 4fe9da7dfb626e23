#include "Steps.h"

#include <algorithm>
#include <iterator>

namespace fuzz {

namespace {

const char* buttonName(Button b) {
    switch (b) {
    case Button::Left:
        return "left";
    case Button::Right:
        return "right";
    case Button::Middle:
        return "middle";
    case Button::Back:
        return "back";
    }
    return "?";
}

const char* replyName(Reply r) {
    switch (r) {
    case Reply::Save:
        return "Save";
    case Reply::Discard:
        return "Discard";
    case Reply::Cancel:
        return "Cancel";
    }
    return "?";
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s)
        out += c == '"' ? std::string("\\\"") : std::string(1, c);
    return out + "\"";
}

} // namespace

std::string describe(const Step& s) {
    const auto at = "(" + std::to_string(s.x) + ", " + std::to_string(s.y) + ")";
    switch (s.kind) {
    case Kind::Press:
        return std::string("press ") + buttonName(s.button) + " at raster " + at;
    case Kind::Move:
        return "move to raster " + at;
    case Kind::Release:
        return std::string("release ") + buttonName(s.button) + " at raster " + at;
    case Kind::DoubleClick:
        return std::string("double-click ") + buttonName(s.button) + " at raster " + at;
    case Kind::Colour: {
        static const char* const names[] = {"Green", "Red", "Orenge"};
        return std::string("click colour ") + names[s.index];
    }
    case Kind::Type: {
        const std::string field = "Edit" + std::to_string(s.index + 2);
        switch (s.edit) {
        case Edit::Replace:
            return "in " + field + ": select all, Delete, type " + quoted(s.text);
        case Edit::TypeOverSelection:
            return "in " + field + ": select all, type " + quoted(s.text);
        case Edit::Append:
            return "in " + field + ": End, type " + quoted(s.text);
        case Edit::Backspace:
            return "in " + field + ": End, Backspace x " + std::to_string(s.count);
        case Edit::TabThenType:
            return "in " + field + ": Tab, End, type " + quoted(s.text);
        }
        return field;
    }
    case Kind::Region: {
        std::string out = "region fields:";
        for (std::size_t i = 0; i < s.fields.size(); ++i)
            out += " Edit" + std::to_string(i + 2) + " " + quoted(s.fields[i]);
        return out;
    }
    case Kind::Resize:
        return "resize the window to " + std::to_string(s.x) + " x " + std::to_string(s.y);
    case Kind::Close:
        return std::string("click the window's close button; if asked, answer ") +
               replyName(s.reply);
    case Kind::SpeedButton: {
        static const char* const names[] = {"move", "copy", "undo"};
        return std::string("click the ") + names[s.index] + " button";
    }
    case Kind::Menu: {
        std::string out = MenuCommands[s.index].caption;
        if (s.via == Via::Drop && s.index == Open && s.answer == DialogAnswer::TypePath) {
            out = "drop " + quoted(s.path) + " on the window";
            if (s.litDots >= 0 || s.writeLength >= 0)
                out += " (after writing " +
                       (s.litDots >= 0 ? "a picture of " + std::to_string(s.litDots) + " dots"
                                       : std::to_string(s.writeLength) + " random bytes") +
                       " there, seed " + std::to_string(s.writeSeed) + ")";
            return out +
                   (s.escapeClosesBoxes ? "; boxes closed by Escape" : "; boxes closed by Return");
        }
        out += s.via == Via::Mouse       ? " (mouse)"
               : s.via == Via::AccessKey ? " (access key, Alt+letter)"
                                         : " (keyboard)";
        if (s.index == Open || s.index == SaveAs) {
            if (s.answer == DialogAnswer::TypePath) {
                // Names are given by their paths from the run's folder; what
                // is typed leads there from the dialog's folder, or is the
                // whole path.
                if (s.through) {
                    const std::string folder = s.through->empty()
                                                   ? "the run's folder"
                                                   : "the folder " + quoted(*s.through);
                    out += s.relative ? ", type the way to " + folder + " from the dialog's folder"
                                      : ", type the whole path of " + folder;
                    out += std::string(s.throughSlash ? " with a closing \"/\"" : "") +
                           " and click the dialog's button, then";
                }
                out += s.through ? " " : ", ";
                out += s.relative ? "type the way to " + quoted(s.path) +
                                        (s.through ? " from there" : " from the dialog's folder")
                                  : "type the whole path of " + quoted(s.path);
                out += s.index == Open ? ", click Open" : ", click Save";
                if (s.failPair)
                    out += " (the data file's rename made to fail)";
                static const char* const colours[] = {"green", "red", "orange"};
                if (s.litDots >= 0)
                    out += " (after writing a picture of " + std::to_string(s.litDots) + " " +
                           colours[s.litColour] + " dots there, seed " +
                           std::to_string(s.writeSeed) + ")";
                else if (s.writeLength >= 0)
                    out += " (after writing " + std::to_string(s.writeLength) +
                           " random bytes there, seed " + std::to_string(s.writeSeed) + ")";
            } else {
                out += s.answer == DialogAnswer::Escape ? ", Escape" : ", Cancel button";
            }
        }
        if (s.index == Exit)
            out += std::string("; if asked, answer ") + replyName(s.reply);
        if (s.index == Open || s.index == Save || s.index == SaveAs)
            out += s.escapeClosesBoxes ? "; boxes closed by Escape" : "; boxes closed by Return";
        return out;
    }
    }
    return "?";
}

// ---- generation

int StepSource::pointer(int size, int low, int high) {
    const int roll = uniform(0, 99);
    int v;
    if (roll < 75)
        v = uniform(-20, size + 20);
    else if (roll < 95)
        v = uniform(-400, size + 400);
    else
        v = uniform(-200000, 200000);
    return std::clamp(v, low, high);
}

Step StepSource::mouse() {
    Step s;
    static constexpr Button buttons[] = {Button::Left, Button::Left, Button::Right, Button::Middle,
                                         Button::Back};
    s.button = buttons[uniform(0, 4)];
    const unsigned bit = 1u << static_cast<unsigned>(s.button);
    const int roll = uniform(0, 99);
    if (roll < 60) {
        s.kind = Kind::Move;
        s.x = pointer(1026, screen_.left, screen_.right);
        s.y = pointer(258, screen_.top, screen_.bottom);
        return s;
    }
    // Presses land on the raster, often in a dot's middle, sometimes in
    // its two-pixel margin.
    s.x = uniform(0, 9) < 7 ? 8 * uniform(0, 128) + uniform(0, 7) : uniform(1016, 1025);
    s.y = uniform(0, 9) < 7 ? 8 * uniform(0, 32) + uniform(0, 7) : uniform(248, 257);
    s.x = std::min(s.x, 1025);
    s.y = std::min(s.y, 257);
    if (roll < 80 && !(held_ & bit)) {
        s.kind = Kind::Press;
        held_ |= bit;
    } else if (roll < 98 && held_) {
        s.kind = Kind::Release;
        do
            s.button = buttons[uniform(0, 4)];
        while (!(held_ & (1u << static_cast<unsigned>(s.button))));
        held_ &= ~(1u << static_cast<unsigned>(s.button));
    } else if (!held_) {
        s.kind = Kind::DoubleClick;
    } else {
        s.kind = Kind::Move;
    }
    return s;
}

std::string StepSource::fieldText() {
    static const char* const hostile[] = {
        "65536", "65535", "32768", "-32768", "4294967295", "4294967296", "99999999999", "  12x",
        "+-3",   "abc",   "",      "-0",     "0x10",       "  -5",       "+7",          "127",
        "128",   "31",    "32",    "-1",     "32767",      "0"};
    switch (uniform(0, 3)) {
    case 0:
        return hostile[uniform(0, static_cast<int>(std::size(hostile)) - 1)];
    case 1:
        return std::to_string(uniform(0, 130));
    case 2:
        return std::to_string(uniform(0, 33));
    default:
        return std::to_string(uniform(-40, 40));
    }
}

// A whole region on purpose: its sides and its destination on the frame
// of the sign or one dot beyond it, or fields at the values where their
// reading wraps.
Step StepSource::region() {
    Step s;
    s.kind = Kind::Region;
    int c0 = uniform(0, 127), c1 = uniform(c0, 127), r0 = uniform(0, 31), r1 = uniform(r0, 31);
    switch (uniform(0, 3)) {
    case 0:
        c0 = 0;
        break;
    case 1:
        c1 = 127;
        break;
    case 2:
        r0 = 0;
        break;
    default:
        r1 = 31;
        break;
    }
    const int beyond = uniform(0, 3) == 0 ? 1 : 0;
    int dc = 0, dr = 0;
    switch (uniform(0, 4)) {
    case 0:
        dc = -c0 - beyond;
        break;
    case 1:
        dc = 127 - c1 + beyond;
        break;
    case 2:
        dr = -r0 - beyond;
        break;
    case 3:
        dr = 31 - r1 + beyond;
        break;
    default:
        break;
    }
    const int values[6] = {c0, c1, r0, r1, dc, dr};
    static const char* const wrapping[] = {"0", "-1", "32767", "32768", "65535", "65536"};
    for (int i = 0; i < 6; ++i)
        s.fields.push_back(uniform(0, 9) == 0 ? wrapping[uniform(0, 5)]
                                              : std::to_string(values[i]));
    return s;
}

Step StepSource::typing() {
    Step s;
    s.kind = Kind::Type;
    // Mostly the region fields, whose text the commands read; now and then
    // the file name, the readouts or the statistics, which they only write.
    static constexpr int others[] = {-1, 6, 7, 9, 10, 11, 12};
    s.index = uniform(0, 9) < 8 ? uniform(0, 5)
                                : others[uniform(0, static_cast<int>(std::size(others)) - 1)];
    const int roll = uniform(0, 9);
    if (roll < 5) {
        s.edit = Edit::Replace;
        s.text = fieldText();
    } else if (roll < 7) {
        s.edit = Edit::TypeOverSelection;
        s.text = fieldText();
    } else if (roll < 9) {
        s.edit = Edit::Append;
        static const char chars[] = "0123456789-x ";
        for (int i = uniform(1, 3); i > 0; --i)
            s.text += chars[uniform(0, static_cast<int>(sizeof chars) - 2)];
    } else if (uniform(0, 1) == 0) {
        s.edit = Edit::Backspace;
        s.count = uniform(1, 4);
    } else {
        // From a field whose next one in the tab order is a field too.
        static constexpr int from[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 9, 10};
        s.index = from[uniform(0, static_cast<int>(std::size(from)) - 1)];
        s.edit = Edit::TabThenType;
        s.text = fieldText();
    }
    return s;
}

Step StepSource::menu() {
    Step s;
    s.kind = Kind::Menu;
    s.via = uniform(0, 1) ? Via::Mouse : Via::Keyboard;
    s.escapeClosesBoxes = uniform(0, 1);
    const int roll = uniform(0, 99);
    if (roll < 6)
        s.index = Open;
    else if (roll < 9)
        s.index = Save;
    else if (roll < 12)
        s.index = SaveAs;
    else if (roll < 14)
        s.index = Exit;
    else
        s.index = uniform(Clear, Circle);
    const int answer = uniform(0, 9);
    s.answer = answer < 8    ? DialogAnswer::TypePath
               : answer == 8 ? DialogAnswer::CancelButton
                             : DialogAnswer::Escape;
    s.reply = static_cast<Reply>(uniform(0, 2));
    s.relative = uniform(0, 1);
    // Of the items, only Exit has an access key.
    if (s.index == Exit && uniform(0, 2) == 0)
        s.via = Via::AccessKey;
    if (s.index == Open) {
        if (uniform(0, 2) == 0)
            s.via = Via::Drop;
        // Files this run writes, files the editor saved, and names that
        // were never written.
        struct Name {
            const char* path;
            bool written; // by the run itself, else only by the editor or never
        };
        // Names with two and three dots and a dotted folder: a Save that
        // cut their names again would overwrite a.dat, a.x.dat or
        // sub.d/e.dat, which the run wrote itself.
        static constexpr Name names[] = {
            {"a.dat", true},          {"b.dat", true},      {"sub/c.dat", true},
            {"a.x.dat", true},        {"a.x.y.dat", true},  {"sub.d/e.dat", true},
            {"sub.d/e.v2.dat", true}, {"s1.dat", false},    {"sub/s2.dat.dat", false},
            {"NoName.dat", false},    {"s3.x.dat", false},  {"missing.dat", false},
            {"fifo.dat", false},      {"folder.dat", false}};
        const Name& name = names[uniform(0, static_cast<int>(std::size(names)) - 1)];
        s.path = name.path;
        if (name.written && uniform(0, 9) < 6) {
            const int length = uniform(0, 9);
            s.writeLength = length < 6 ? 1024 : length < 8 ? uniform(0, 1023) : uniform(1025, 3000);
            s.writeSeed = static_cast<unsigned>(uniform(0, 1 << 30));
            // The counts where the statistics' rounding turns: percentages
            // with a 5 in their fourth digit (128 = 3.125 %, 1280, 2304 and
            // 3328 dots), the bar's first step (41 lit LEDs, 40 still none;
            // an orange dot lights two), half the sign, none and all.
            static constexpr int counts[] = {0,    1,    40,   41,   128,  1280, 2048,
                                             2304, 3328, 4055, 4095, 4096, 2028, 2029};
            if (uniform(0, 2) == 0) {
                s.writeLength = 1024;
                s.litDots = counts[uniform(0, static_cast<int>(std::size(counts)) - 1)];
                s.litColour = uniform(0, 2);
            }
        }
    } else if (s.index == SaveAs) {
        static const char* const names[] = {"s1", "sub/s2.dat", "s3.x", "a", "blocked"};
        s.path = names[uniform(0, static_cast<int>(std::size(names)) - 1)];
        s.failPair = s.path != std::string("blocked") && uniform(0, 5) == 0;
    }
    // A user finds the file's folder from the dialog: down into a folder,
    // back up to the run's folder, or into a folder that is a sibling.
    // "blocked.txt" is a folder whatever its name says.
    if ((s.index == Open || s.index == SaveAs) && s.via != Via::Drop && uniform(0, 3) == 0) {
        static const char* const folders[] = {"", "sub", "sub.d", "blocked.txt"};
        s.through = folders[uniform(0, static_cast<int>(std::size(folders)) - 1)];
        s.throughSlash = uniform(0, 1);
    }
    return s;
}

Step StepSource::next() {
    const int roll = uniform(0, 99);
    // Everything but the pointer waits for the buttons to be up, as a
    // user's other hand would.
    if (roll < 62 || held_)
        return mouse();
    if (roll < 66) {
        Step s;
        s.kind = Kind::Colour;
        s.index = uniform(0, 2);
        return s;
    }
    if (roll < 77)
        return typing();
    if (roll < 78) {
        // The size it was made for and larger. A window too small for the
        // raster would hide part of it from the pointer, which the model
        // does not follow.
        static constexpr int sizes[][2] = {{1052, 484}, {1052, 505}, {1200, 600}, {1400, 800}};
        Step s;
        s.kind = Kind::Resize;
        const auto& size = sizes[uniform(0, 3)];
        s.x = size[0];
        s.y = size[1];
        return s;
    }
    if (roll < 80)
        return region();
    if (roll < 81 && uniform(0, 3) == 0) {
        Step s;
        s.kind = Kind::Close;
        s.reply = static_cast<Reply>(uniform(0, 2));
        return s;
    }
    if (roll < 88) {
        Step s;
        s.kind = Kind::SpeedButton;
        s.index = uniform(0, 2);
        return s;
    }
    return menu();
}

} // namespace fuzz
