#pragma once

#include <QString>

// What Qt and the image libraries under it would print on stderr. dotsign
// keeps stderr to its own one-line messages: these are collected instead,
// and a command may take them as the reason for a failure.
namespace cli {

// Collects every message from here on; fatal ones are still printed before
// the program ends, since nothing else could tell of them.
void collectLibraryMessages();

// The messages collected since the last call, one line, "; " between
// them; empty when there were none.
QString takeLibraryMessages();

} // namespace cli
