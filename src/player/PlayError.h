#pragma once

#include "i18n/Translatable.h"

#include <stdexcept>

namespace player {

// Playing cannot go on: what() in English, `message` for the program to
// show in the user's language.
class PlayError : public std::runtime_error {
public:
    explicit PlayError(i18n::Text text)
        : std::runtime_error(text.english()), message(std::move(text)) {}
    i18n::Text message;
};

// The system's reason for errno `error`, as a value of a message.
i18n::Text systemReason(int error);

} // namespace player
