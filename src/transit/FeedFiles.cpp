#include "transit/FeedFiles.h"

#include "fileio/SafeFile.h"
#include "fileio/SystemReason.h"
#include "text/Csv.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace transit {

namespace {

// Why libzip cannot read a zip: the faults of a damaged or unusual zip
// in our words, the others (rare) in libzip's.
i18n::Text zipReason(zip_error_t* error) {
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
        return I18N_TEXT("transit", "the zip is damaged or cut short");
    case ZIP_ER_CRC:
        return I18N_TEXT("transit", "the zip is damaged: a file's checksum does not match");
    case ZIP_ER_COMPNOTSUPP:
        return I18N_TEXT("transit", "a file of the zip is compressed in a way that cannot be read");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return I18N_TEXT("transit", "a file of the zip is encrypted");
    case ZIP_ER_MEMORY:
        return I18N_TEXT("transit", "out of memory");
    default:
        // A fault of the system underneath (reading, opening), where libzip
        // kept its errno, in the words every other system fault is told in.
        if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0)
            return fileio::systemReasonMessage(zip_error_code_system(error), fileio::Use::Read);
        return i18n::Text(zip_error_strerror(error));
    }
}

i18n::Text zipReason(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    i18n::Text reason = zipReason(&error);
    zip_error_fini(&error);
    return reason;
}

// Counts what a file really holds, whatever its size was said to be.
void countBytes(std::int64_t& total, std::size_t got, const std::string& name) {
    total += static_cast<std::int64_t>(got);
    if (total > MaxFileBytes)
        throw FeedError(FeedFault::TooLarge, name).above(MaxFileBytes);
}

class FileStream : public ByteStream {
public:
    FileStream(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
    ~FileStream() override { ::close(fd_); }
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    std::size_t read(char* buffer, std::size_t size) override {
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, size);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throw FeedError(FeedFault::Unreadable, name_)
                    .because(fileio::systemReason(errno, fileio::Use::Read));
            countBytes(read_, static_cast<std::size_t>(got), name_);
            return static_cast<std::size_t>(got);
        }
    }

private:
    int fd_;
    std::string name_;
    std::int64_t read_ = 0;
};

class Folder : public FeedFiles {
public:
    explicit Folder(std::string path) : path_(std::move(path)) {}

    // Anything of that name counts: a FIFO, a device or a folder where a
    // table should be is then refused as what it is, not as missing.
    bool has(const std::string& name) const override {
        struct stat st {};
        return ::lstat(pathOf(name).c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
    }

    std::unique_ptr<ByteStream> open(const std::string& name) const override {
        if (!has(name))
            throw FeedError(FeedFault::MissingFile, name);
        const fileio::Reading reading = fileio::openForReading(pathOf(name));
        if (reading.fd < 0)
            throw FeedError(FeedFault::Unreadable, name)
                .because(fileio::reasonMessage(reading.fault));
        struct stat st {};
        if (::fstat(reading.fd, &st) == 0 && st.st_size > MaxFileBytes) {
            ::close(reading.fd);
            throw FeedError(FeedFault::TooLarge, name).above(MaxFileBytes);
        }
        return std::make_unique<FileStream>(reading.fd, name);
    }

private:
    std::string pathOf(const std::string& name) const { return path_ + "/" + name; }
    std::string path_;
};

class ZipStream : public ByteStream {
public:
    ZipStream(zip_file_t* file, std::string name) : file_(file), name_(std::move(name)) {}
    ~ZipStream() override { zip_fclose(file_); }
    ZipStream(const ZipStream&) = delete;
    ZipStream& operator=(const ZipStream&) = delete;

    std::size_t read(char* buffer, std::size_t size) override {
        const zip_int64_t got = zip_fread(file_, buffer, size);
        if (got < 0)
            throw FeedError(FeedFault::Unreadable, name_)
                .because(zipReason(zip_file_get_error(file_)));
        countBytes(read_, static_cast<std::size_t>(got), name_);
        return static_cast<std::size_t>(got);
    }

private:
    zip_file_t* file_;
    std::string name_;
    std::int64_t read_ = 0;
};

class Zip : public FeedFiles {
public:
    explicit Zip(zip_t* archive) : archive_(archive) {
        std::int64_t claimed = 0;
        const zip_int64_t count = zip_get_num_entries(archive_, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t st;
            if (zip_stat_index(archive_, static_cast<zip_uint64_t>(i), 0, &st) == 0 &&
                (st.valid & ZIP_STAT_SIZE) != 0) {
                claimed += st.size > static_cast<zip_uint64_t>(MaxZipBytes)
                               ? MaxZipBytes + 1
                               : static_cast<std::int64_t>(st.size);
                if (claimed > MaxZipBytes) {
                    zip_discard(archive_);
                    throw FeedError(FeedFault::ZipTooLarge, {}).above(MaxZipBytes);
                }
            }
        }
    }
    ~Zip() override { zip_discard(archive_); }
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;

    bool has(const std::string& name) const override { return locate(name) >= 0; }

    std::unique_ptr<ByteStream> open(const std::string& name) const override {
        const zip_int64_t index = locate(name);
        if (index < 0)
            throw FeedError(FeedFault::MissingFile, name);
        zip_stat_t st;
        if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st) == 0 &&
            (st.valid & ZIP_STAT_SIZE) != 0 && st.size > static_cast<zip_uint64_t>(MaxFileBytes))
            throw FeedError(FeedFault::TooLarge, name).above(MaxFileBytes);
        zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
        if (!file)
            throw FeedError(FeedFault::Unreadable, name)
                .because(zipReason(zip_get_error(archive_)));
        return std::make_unique<ZipStream>(file, name);
    }

private:
    // The member of that name in any folder, in any case, as
    // zip_name_locate(ZIP_FL_NODIR | ZIP_FL_NOCASE) finds it; but where it
    // would take the first of two, both are named: which copy is the feed
    // cannot be told. Each name is looked for once.
    zip_int64_t locate(const std::string& name) const {
        if (const auto found = located_.find(name); found != located_.end())
            return found->second;
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        const auto named = [&](std::string_view member) {
            const std::size_t slash = member.find_last_of('/');
            const std::string_view base =
                slash == std::string_view::npos ? member : member.substr(slash + 1);
            return std::equal(base.begin(), base.end(), name.begin(), name.end(),
                              [&](char a, char b) { return lower(a) == lower(b); });
        };
        zip_int64_t index = -1;
        const zip_int64_t count = zip_get_num_entries(archive_, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            const char* member = zip_get_name(archive_, static_cast<zip_uint64_t>(i), 0);
            if (!member || !named(member))
                continue;
            if (index >= 0) {
                FeedError error(FeedFault::TwoCopies,
                                zip_get_name(archive_, static_cast<zip_uint64_t>(index), 0));
                error.otherFile = member;
                error.place = index + 1;
                error.otherPlace = i + 1;
                throw error;
            }
            index = i;
        }
        located_.emplace(name, index);
        return index;
    }
    zip_t* archive_;
    mutable std::map<std::string, zip_int64_t> located_;
};

// Checks that the bytes passing through are UTF-8, across reads of any
// size. A byte order mark (U+FEFF) may begin the file and stand nowhere
// else. A fault names the byte where the text stopped being UTF-8.
class Utf8Check {
public:
    explicit Utf8Check(std::string file) : file_(std::move(file)) {}

    void check(const char* bytes, std::size_t size) {
        check_.add(std::string_view(bytes, size));
        throwFault(check_.fault());
    }

    void end() { throwFault(check_.end()); }

private:
    void throwFault(const std::optional<text::Utf8Fault>& fault) const {
        if (!fault)
            return;
        if (fault->kind == text::Utf8Fault::Kind::ByteOrderMark)
            throw FeedError(FeedFault::ByteOrderMark, file_, fault->start.line,
                            static_cast<std::int64_t>(fault->start.byte));
        throw FeedError(FeedFault::InvalidUtf8, file_, fault->at.line,
                        static_cast<std::int64_t>(fault->at.byte));
    }

    std::string file_;
    text::Utf8Check check_{text::Utf8Check::ByteOrderMarks::OnlyAtStart};
};

} // namespace

std::unique_ptr<FeedFiles> openFeed(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        throw FeedError(FeedFault::Unreadable, path)
            .because(fileio::systemReason(errno, fileio::Use::Read));
    if (S_ISDIR(st.st_mode))
        return std::make_unique<Folder>(path);
    const fileio::Reading reading = fileio::openForReading(path);
    if (reading.fd < 0)
        throw FeedError(FeedFault::Unreadable, path).because(fileio::reasonMessage(reading.fault));
    int code = 0;
    zip_t* archive = zip_fdopen(reading.fd, ZIP_RDONLY, &code);
    if (!archive) {
        // A zip's first member starts the file, its directory ends it: a
        // file that starts as a zip but has no directory was cut short.
        char start[4] = {};
        const bool startsAsZip = ::pread(reading.fd, start, sizeof start, 0) == sizeof start &&
                                 std::string_view(start, sizeof start) == "PK\x03\x04";
        ::close(reading.fd);
        if (code == ZIP_ER_NOZIP && !startsAsZip)
            throw FeedError(FeedFault::NotAFeed, path);
        throw FeedError(FeedFault::Unreadable, path)
            .because(zipReason(code == ZIP_ER_NOZIP ? ZIP_ER_INCONS : code));
    }
    return std::make_unique<Zip>(archive);
}

struct Table::Reader {
    Reader(const FeedFiles& files, const std::string& name, const FeedNotes& notes)
        : stream(files.open(name)), check(name),
          csv(
              [this](char* buffer, std::size_t size) {
                  const std::size_t got = stream->read(buffer, size);
                  if (got == 0)
                      check.end();
                  else
                      check.check(buffer, got);
                  return got;
              },
              MaxRowBytes, text::CsvReading::Lenient,
              [notes, name](int line, const i18n::Text& reason) {
                  if (notes)
                      notes({name, line, reason});
              }) {}

    std::unique_ptr<ByteStream> stream;
    Utf8Check check;
    text::CsvReader csv;
    text::CsvRow row;
};

Table::Table(const FeedFiles& files, const std::string& name,
             const std::vector<std::string>& required, const FeedNotes& notes)
    : name_(name) {
    try {
        reader_ = std::make_unique<Reader>(files, name, notes);
    } catch (const text::CsvError& error) {
        throw FeedError(FeedFault::BadTable, name, error.line).because(error.reason);
    }
    for (const std::string& column : required)
        if (!hasColumn(column))
            throw FeedError(FeedFault::MissingColumn, name).inColumn(column);
}

Table::~Table() = default;

int Table::column(const std::string& name) const {
    const std::vector<std::string>& names = reader_->csv.columns();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<int>(i);
    return -1;
}

const std::vector<std::string>& Table::columns() const {
    return reader_->csv.columns();
}

bool Table::next() {
    try {
        return reader_->csv.next(reader_->row);
    } catch (const text::CsvError& error) {
        throw FeedError(FeedFault::BadTable, name_, error.line).because(error.reason);
    }
}

const std::string& Table::field(int column) const {
    static const std::string none;
    return column < 0 ? none : reader_->row.fields[static_cast<std::size_t>(column)];
}

const std::vector<std::string>& Table::fields() const {
    return reader_->row.fields;
}

std::int64_t Table::line() const {
    return reader_->row.line;
}

} // namespace transit
