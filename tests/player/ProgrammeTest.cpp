#include "player/Programme.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using player::Destination;
using player::Programme;
using Repeat = Programme::Repeat;

// A frame told apart by its duration: destination d's frame f lasts
// 100 * (d + 1) + f ms.
int mark(std::size_t destination, std::size_t frame) {
    return static_cast<int>(100 * (destination + 1) + frame);
}

struct Set {
    std::vector<Destination> destinations;
    std::shared_ptr<std::vector<int>> reads = std::make_shared<std::vector<int>>();
};

// Destinations of `frames[d]` frames each; every read of one is noted.
Set setOf(const std::vector<std::size_t>& frames) {
    Set set;
    for (std::size_t d = 0; d < frames.size(); ++d) {
        Destination destination;
        destination.name = "d" + std::to_string(d);
        destination.frames = [d, count = frames[d], reads = set.reads] {
            reads->push_back(static_cast<int>(d));
            std::vector<signlayout::Frame> played;
            for (std::size_t f = 0; f < count; ++f)
                played.push_back({signfile::Picture{}, mark(d, f)});
            return played;
        };
        set.destinations.push_back(std::move(destination));
    }
    return set;
}

std::vector<int> marks(Programme& programme, std::size_t frames) {
    std::vector<int> got;
    for (std::size_t i = 0; i < frames; ++i) {
        const signlayout::Frame* frame = programme.next();
        got.push_back(frame ? frame->durationMs : -1);
    }
    return got;
}

TEST(Programme, PlaysTheDestinationsInTurnOnceThenEnds) {
    const Set set = setOf({2, 1});
    Programme programme(set.destinations, {0, 1}, Repeat::No);
    EXPECT_EQ(marks(programme, 5), (std::vector<int>{100, 101, 200, -1, -1}));
}

TEST(Programme, OverAndOver) {
    const Set set = setOf({2, 1});
    Programme programme(set.destinations, {0, 1}, Repeat::Yes);
    EXPECT_EQ(marks(programme, 7), (std::vector<int>{100, 101, 200, 100, 101, 200, 100}));
}

TEST(Programme, OneDestinationOverAndOver) {
    const Set set = setOf({3});
    Programme programme(set.destinations, {0}, Repeat::Yes);
    EXPECT_EQ(marks(programme, 5), (std::vector<int>{100, 101, 102, 100, 101}));
    // Read once, not at every round.
    EXPECT_EQ(*set.reads, (std::vector<int>{0}));
}

TEST(Programme, ReadsADestinationOnlyWhenItComesToPlay) {
    const Set set = setOf({1, 1, 1});
    Programme programme(set.destinations, {0, 1, 2}, Repeat::No);
    EXPECT_TRUE(set.reads->empty());
    programme.next();
    EXPECT_EQ(*set.reads, (std::vector<int>{0}));
    programme.next();
    EXPECT_EQ(*set.reads, (std::vector<int>{0, 1}));
}

TEST(Programme, AChosenDestinationTakesOverAtTheNextFrameFromItsFirst) {
    const Set set = setOf({3, 2});
    Programme programme(set.destinations, {0}, Repeat::Yes);
    EXPECT_EQ(marks(programme, 2), (std::vector<int>{100, 101}));
    programme.choose(1);
    EXPECT_EQ(programme.current(), 1u);
    // Then it plays over and over, whatever the order was.
    EXPECT_EQ(marks(programme, 5), (std::vector<int>{200, 201, 200, 201, 200}));
}

TEST(Programme, AChoiceAfterTheEndPlaysAgain) {
    const Set set = setOf({1, 1});
    Programme programme(set.destinations, {0}, Repeat::No);
    EXPECT_EQ(marks(programme, 2), (std::vector<int>{100, -1}));
    programme.choose(1);
    EXPECT_EQ(marks(programme, 2), (std::vector<int>{200, 200}));
}

TEST(Programme, DarkUntilADestinationIsChosen) {
    const Set set = setOf({2});
    Programme programme(set.destinations, {}, Repeat::Yes);
    EXPECT_FALSE(programme.current());
    for (int i = 0; i < 3; ++i) {
        const signlayout::Frame* frame = programme.next();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->picture, signfile::Picture{});
        EXPECT_EQ(frame->durationMs, 1000);
    }
    programme.choose(0);
    EXPECT_EQ(marks(programme, 3), (std::vector<int>{100, 101, 100}));
}

TEST(Programme, ADestinationThatCannotBeReadLeavesTheOneOnShow) {
    Set set = setOf({2, 1});
    set.destinations[1].frames = []() -> std::vector<signlayout::Frame> {
        throw std::runtime_error("gone");
    };
    Programme programme(set.destinations, {0}, Repeat::Yes);
    EXPECT_EQ(marks(programme, 1), (std::vector<int>{100}));
    EXPECT_THROW(programme.choose(1), std::runtime_error);
    EXPECT_EQ(programme.current(), 0u);
    EXPECT_EQ(marks(programme, 3), (std::vector<int>{101, 100, 101}));
}

std::vector<Destination> coded(const std::vector<std::tuple<int, std::string, std::string>>& rows) {
    std::vector<Destination> destinations;
    for (const auto& [code, name, route] : rows) {
        Destination destination;
        if (code >= 0)
            destination.code = code;
        destination.name = name;
        destination.route = route;
        destinations.push_back(std::move(destination));
    }
    return destinations;
}

TEST(DestinationLookup, ByCodeThenTheLineAmongOnesOfThatCode) {
    const auto destinations = coded({{5, "a", "1"}, {7, "b", "2"}, {7, "c", "03"}, {-1, "d", ""}});
    EXPECT_EQ(player::destinationWithCode(destinations, 5), 0u);
    EXPECT_EQ(player::destinationWithCode(destinations, 7), 1u);
    EXPECT_EQ(player::destinationWithCode(destinations, 7, "3"), 2u);
    EXPECT_EQ(player::destinationWithCode(destinations, 7, "9"), 1u);
    EXPECT_FALSE(player::destinationWithCode(destinations, 8));
}

TEST(DestinationLookup, ACodeFirstThenAName) {
    const auto destinations = coded({{12, "station", ""}, {-1, "7", ""}, {7, "depot", ""}});
    EXPECT_EQ(player::destinationNamed(destinations, "12"), 0u);
    EXPECT_EQ(player::destinationNamed(destinations, "012"), 0u);
    EXPECT_EQ(player::destinationNamed(destinations, "depot"), 2u);
    // "7" is a code before it is a name.
    EXPECT_EQ(player::destinationNamed(destinations, "7"), 2u);
    EXPECT_FALSE(player::destinationNamed(destinations, "Station"));
    EXPECT_FALSE(player::destinationNamed(destinations, "13"));
    EXPECT_FALSE(player::destinationNamed(destinations, "-12"));
}

TEST(DestinationLookup, RoutesCompareAsNumbersWhenBothAre) {
    EXPECT_TRUE(player::sameRoute("07", "7"));
    EXPECT_TRUE(player::sameRoute("12", "012"));
    EXPECT_TRUE(player::sameRoute("A1", "A1"));
    EXPECT_FALSE(player::sameRoute("A1", "1"));
    EXPECT_FALSE(player::sameRoute("", "0"));
    EXPECT_FALSE(player::sameRoute("12", "13"));
}

} // namespace
