#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

// Gzipped fonts kept unpacked between runs, so that a short run maps the
// few megabytes FreeType reads instead of inflating them every time. An
// entry lives in the user's cache folder, $XDG_CACHE_HOME/dotsign/fonts or
// else ~/.cache/dotsign/fonts, one file for each font file, named after it.
// It is found again only while the font file has the same path, device,
// inode, size and modification time as when it was written, and only when
// its header says so, its length agrees and its bytes match their
// checksum: anything else is unpacked afresh and the entry replaced. The
// cache is never a reason for a run to fail: a folder that cannot be made,
// read or written, a full disk, or a home that is not set all fall back to
// unpacking in memory. Removing the folder at any time is safe; the next
// run writes it again.
namespace signlayout::fontcache {

// A font file's bytes as FreeType reads them: either held in memory or
// mapped from a cache entry, which stays mapped while this lives.
class FontBytes {
public:
    explicit FontBytes(std::vector<unsigned char> bytes);
    // Takes over a read-only mapping of `mappedLength` bytes at `mapping`,
    // of which the font is `length` bytes from `offset` on.
    FontBytes(void* mapping, std::size_t mappedLength, std::size_t offset, std::size_t length);
    ~FontBytes();
    FontBytes(const FontBytes&) = delete;
    FontBytes& operator=(const FontBytes&) = delete;

    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }
    // Whether the bytes come from a cache entry.
    bool mapped() const { return mapping_ != nullptr; }

private:
    std::vector<unsigned char> held_;
    void* mapping_ = nullptr;
    std::size_t mappedLength_ = 0;
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

// Whether runs use the cache at all; they do unless turned off (the
// programs' --no-font-cache), and then nothing in it is read or written.
void setEnabled(bool enabled);
bool enabled();

// The cache's folder as the environment names it; empty when neither
// XDG_CACHE_HOME (an absolute path) nor HOME is set.
std::string folder();

// The unpacked bytes of the gzipped font file `path`, whose status is
// `status` (of the file as it is open for reading), from its cache entry;
// nothing when there is none that matches, or the cache is off or cannot
// be read.
std::shared_ptr<const FontBytes> cached(const std::string& path, const struct stat& status);

// `bytes`, the unpacked font file `path` of `status`, to hand to FreeType;
// kept for writeKept to write to the cache when the cache is on.
std::shared_ptr<const FontBytes> keep(const std::string& path, const struct stat& status,
                                      std::vector<unsigned char> bytes);

// Writes the fonts kept this run to the cache, each replacing an entry that
// did not match, when its folder can be made and written. A program calls
// it once its own files are written: a batch syncs the whole file system
// its files are on, which would otherwise wait for the cache's megabytes
// too, and a command that fails has no reason to wait for them first.
void writeKept();

// The entry's file name inside folder() for the font file `path`: its own
// name, so that a person sees what is kept, and a checksum of the whole
// path, so that two folders' fonts of one name have an entry each. A
// changed font file keeps its entry's name, so its old entry is replaced.
std::string entryName(const std::string& path);

} // namespace signlayout::fontcache
