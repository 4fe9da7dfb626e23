#include "player/Programme.h"

#include <charconv>
#include <stdexcept>

namespace player {

namespace {

std::optional<long long> wholeNumber(const std::string& text) {
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text[0] == '-')
        return std::nullopt;
    return value;
}

std::vector<signlayout::Frame> framesOf(const Destination& destination) {
    std::vector<signlayout::Frame> frames = destination.frames();
    if (frames.empty())
        throw std::invalid_argument("a destination without frames");
    return frames;
}

} // namespace

bool sameRoute(const std::string& route, const std::string& line) {
    if (route.empty() || line.empty())
        return false;
    const auto a = wholeNumber(route);
    const auto b = wholeNumber(line);
    if (a && b)
        return *a == *b;
    return route == line;
}

std::optional<std::size_t> destinationWithCode(const std::vector<Destination>& destinations,
                                               int code, const std::string& line) {
    std::optional<std::size_t> first;
    for (std::size_t i = 0; i < destinations.size(); ++i) {
        if (destinations[i].code != code)
            continue;
        if (sameRoute(destinations[i].route, line))
            return i;
        if (!first)
            first = i;
    }
    return first;
}

std::optional<std::size_t> destinationNamed(const std::vector<Destination>& destinations,
                                            const std::string& text) {
    if (const auto number = wholeNumber(text); number && *number <= 1'000'000'000)
        if (const auto byCode = destinationWithCode(destinations, static_cast<int>(*number)))
            return byCode;
    for (std::size_t i = 0; i < destinations.size(); ++i)
        if (destinations[i].name == text)
            return i;
    return std::nullopt;
}

bool hasRoute(const std::vector<Destination>& destinations, const std::string& line) {
    for (const Destination& destination : destinations)
        if (sameRoute(destination.route, line))
            return true;
    return false;
}

signlayout::Frame darkFrame() {
    return {signfile::Picture{}, 1000};
}

Programme::Programme(const std::vector<Destination>& destinations, std::vector<std::size_t> order,
                     Repeat repeat)
    : destinations_(destinations), order_(std::move(order)), repeat_(repeat) {}

void Programme::choose(std::size_t destination) {
    chosenFrames_ = framesOf(destinations_.at(destination));
    chosen_ = destination;
}

const signlayout::Frame* Programme::next() {
    if (chosen_) {
        order_ = {*chosen_};
        repeat_ = Repeat::Yes;
        place_ = 0;
        frames_ = std::move(chosenFrames_);
        chosenFrames_.clear();
        frame_ = 0;
        showing_ = chosen_;
        chosen_.reset();
        started_ = true;
        ended_ = false;
        return &frames_[frame_++];
    }
    if (ended_)
        return nullptr;
    if (order_.empty()) {
        frames_ = {darkFrame()};
        return &frames_.front();
    }
    if (!started_) {
        started_ = true;
        frames_ = framesOf(destinations_.at(order_[place_]));
        showing_ = order_[place_];
        frame_ = 0;
    }
    if (frame_ == frames_.size()) {
        if (order_.size() == 1 && repeat_ == Repeat::Yes) {
            frame_ = 0;
        } else {
            if (++place_ == order_.size()) {
                if (repeat_ == Repeat::No) {
                    ended_ = true;
                    return nullptr;
                }
                place_ = 0;
            }
            frames_ = framesOf(destinations_.at(order_[place_]));
            showing_ = order_[place_];
            frame_ = 0;
        }
    }
    return &frames_[frame_++];
}

} // namespace player
