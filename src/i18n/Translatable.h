#pragma once

#include <string>
#include <utility>
#include <vector>

// Marks a fixed text of a library without Qt (a file fault's reason, a
// pattern's purpose) for the programs' translations. lupdate reads it as
// QT_TRANSLATE_NOOP (see the translation steps in src/editor and src/cli),
// and the program shows the text through QCoreApplication::translate with
// the same context. It compiles to the text itself.
#define TRANSLATABLE(context, text) text

namespace i18n {

// A message of a library without Qt, kept apart from the values that fill
// it, so that a program can show it in the user's language: its English
// text with %1, %2, ..., its context, and its arguments, each a value shown
// as it is (a name, a number, a quoted text) or a message of its own (a
// reason inside a place). A Text without a context is such a value.
// Made with I18N_TEXT, which lupdate reads as it reads TRANSLATABLE:
//   I18N_TEXT("signlayout", "text %1 is %2 dots wide").arg(quoted).arg(width)
// english() gives the English; i18n::Translated (Translations.h) the
// user's language.
struct Text {
    std::string context;
    std::string source;
    std::vector<Text> arguments;

    Text() = default;
    // A value, shown as it is.
    Text(std::string value) : source(std::move(value)) {}
    Text(const char* value) : source(value) {}
    Text(const char* contextName, const char* translatable)
        : context(contextName), source(translatable) {}

    // The next argument, %1 first.
    Text& arg(Text value) & {
        arguments.push_back(std::move(value));
        return *this;
    }
    Text&& arg(Text value) && {
        arguments.push_back(std::move(value));
        return std::move(*this);
    }
    Text& arg(long long number) & { return arg(Text(std::to_string(number))); }
    Text&& arg(long long number) && { return std::move(arg(Text(std::to_string(number)))); }

    bool isValue() const { return context.empty(); }

    // In English: the arguments in place of their %1, %2, ..., in one pass,
    // so that a value holding "%2" stays as it is.
    std::string english() const {
        if (isValue())
            return source;
        std::string text;
        for (std::size_t i = 0; i < source.size(); ++i) {
            std::size_t end = i + 1;
            std::size_t number = 0;
            while (source[i] == '%' && end < source.size() && source[end] >= '0' &&
                   source[end] <= '9')
                number = number * 10 + static_cast<std::size_t>(source[end++] - '0');
            if (number >= 1 && number <= arguments.size()) {
                text += arguments[number - 1].english();
                i = end - 1;
            } else {
                text += source[i];
            }
        }
        return text;
    }
};

} // namespace i18n

// A translatable message of `context` with no arguments yet.
#define I18N_TEXT(context, text) ::i18n::Text(context, text)
