#pragma once

#include "i18n/Translatable.h"

#include <string>
#include <vector>

// What every part of fileio answers in, from the single write down to a
// step of the journal, so that the lower parts need none of the upper.
namespace fileio {

// What kind of fault a caller may answer differently from the rest: a
// read-only target it may ask about and then replace, another writer
// holding the folder, or a signal that stopped the write.
enum class FaultKind { Other, ReadOnly, Busy, Interrupted };

// Why an operation failed: the file, named as the caller named it, and the
// reason in words ("the disk is full"). A reason of fileio's own is a fixed
// text, so that it can be translated whole; where it holds %1, %2, ... they
// stand for `arguments` in their order: values (file names in the file
// system's encoding, numbers) or reasons of their own (the system's reason
// why an earlier file could not be put back).
struct Fault {
    std::string path;
    std::string reason;
    FaultKind kind = FaultKind::Other;
    std::vector<i18n::Text> arguments{};
};

// The reason as a message of fileio's with its arguments apart, for a
// program to show in the user's language (i18n::Translated).
i18n::Text reasonMessage(const Fault& fault);
// The reason with its arguments in place, in English.
std::string reasonText(const Fault& fault);

// What writing or opening came to: no fault, or one.
struct Outcome {
    bool ok() const { return fault.reason.empty(); }
    Fault fault;
};

// Whether a file of a set is written, or removed with the set: a file the
// set replaces and no longer has (a page fewer than before). A removal is
// kept under a backup name until the set is in place, as a replaced file is.
enum class Change { Write, Remove };

} // namespace fileio
