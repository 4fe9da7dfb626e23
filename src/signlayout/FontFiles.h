#pragma once

#include "signlayout/FontCache.h"

#include <memory>
#include <string>
#include <vector>

// Font files read whole, unpacked when gzipped, from the font cache when it
// holds them, and shared while anything holds them.
namespace signlayout {

// The file as FreeType reads it, read once while anything holds it: a
// layout opens a stack for every font list it names (and for each tail of
// a list that fit rules try), and each would otherwise keep its own
// unpacked copy of the same large files. Nothing when the file is missing
// or its gzip stream is damaged, so that FreeType opens it by its path and
// says what is wrong; throws FontError for a file that cannot be read.
std::shared_ptr<const fontcache::FontBytes> sharedFontFile(const std::string& path);

// The files of `paths` that nothing holds yet, less those `openedLater`
// names, each read and unpacked on a thread of its own and held while the
// result lives. A file that a thread cannot read is read again in its turn
// by sharedFontFile, so that a run stops at the same fault, with the same
// message, as it would have. `openedLater` is called on those threads.
std::vector<std::shared_ptr<const fontcache::FontBytes>>
readAhead(const std::vector<std::string>& paths, bool (*openedLater)(const std::string&));

} // namespace signlayout
