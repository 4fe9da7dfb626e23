#pragma once

#include "signlayout/Layout.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What a sign plays: its destinations, and which frame comes next.
namespace player {

// A destination the sign can show: its code on the vehicle's bus when it
// has one, its name, the route number its pictures show (empty when not
// known), and its frames, read when it is about to play so that a large
// set costs the memory of the one that plays.
struct Destination {
    std::optional<int> code;
    std::string name;
    std::string route;
    std::function<std::vector<signlayout::Frame>()> frames;
};

// The destination whose code is `code`; of several with that code, the
// one whose route is `line` (compared as numbers when both are, so that
// line 7 is route "07"), else the first.
std::optional<std::size_t> destinationWithCode(const std::vector<Destination>& destinations,
                                               int code, const std::string& line = {});

// The destination a user names: by its code when `text` is a number one
// has, else by its name.
std::optional<std::size_t> destinationNamed(const std::vector<Destination>& destinations,
                                            const std::string& text);

// Whether some destination's route is `line`, compared as above.
bool hasRoute(const std::vector<Destination>& destinations, const std::string& line);
bool sameRoute(const std::string& route, const std::string& line);

// A dark sign: what plays while no destination is chosen, as one frame
// that is sent again every second so a panel that starts late lights too.
signlayout::Frame darkFrame();

// The order of the frames: the destinations in turn, once or over and
// over, or one destination over and over until another is chosen. A
// destination chosen while one plays takes over at the next frame
// boundary: the frame on show keeps its time.
class Programme {
public:
    enum class Repeat { No, Yes };

    // Plays `order` (indexes of `destinations`) in turn; an empty order
    // plays the dark sign until a destination is chosen.
    Programme(const std::vector<Destination>& destinations, std::vector<std::size_t> order,
              Repeat repeat);

    // The frame to show now, or nullptr after the last one. Reads the
    // frames of the destination it comes to (as its `frames` throws).
    const signlayout::Frame* next();

    // From the next frame on, `destination` plays from its first frame, over
    // and over. Its frames are read now, so that a destination that
    // cannot be read leaves the one on show playing (the exception goes to
    // the caller).
    void choose(std::size_t destination);

    // The destination now on show (or chosen to follow), none while dark.
    std::optional<std::size_t> current() const { return chosen_ ? chosen_ : showing_; }

private:
    const std::vector<Destination>& destinations_;
    std::vector<std::size_t> order_;
    Repeat repeat_;
    std::size_t place_ = 0; // in order_, of the destination whose frames play
    std::vector<signlayout::Frame> frames_;
    std::size_t frame_ = 0;
    std::optional<std::size_t> showing_;
    std::optional<std::size_t> chosen_;
    std::vector<signlayout::Frame> chosenFrames_;
    bool started_ = false;
    bool ended_ = false;
};

} // namespace player
