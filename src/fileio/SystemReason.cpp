#include "fileio/SystemReason.h"

#include "i18n/Translatable.h"

#include <cerrno>
#include <cstring>

namespace fileio {

std::string systemReason(int error, Use use) {
    switch (error) {
    case EISDIR:
        return TRANSLATABLE("fileio", "it is a folder");
    case EACCES:
        return use == Use::Read ? TRANSLATABLE("fileio", "you have no permission to read it")
                                : TRANSLATABLE("fileio", "you have no permission to write there");
    case EROFS:
        return TRANSLATABLE("fileio", "the folder is on a read-only file system");
    case ENOSPC:
        return TRANSLATABLE("fileio", "the disk is full");
    case EDQUOT:
        return TRANSLATABLE("fileio", "your disk quota is used up");
    case ENOENT:
        return TRANSLATABLE("fileio", "there is no such file or folder");
    case ENOTDIR:
        return TRANSLATABLE("fileio", "a part of the path is not a folder");
    case EEXIST:
        return TRANSLATABLE("fileio", "a file of that name exists already");
    case ELOOP:
        return TRANSLATABLE("fileio", "the path goes through too many symbolic links");
    case ENAMETOOLONG:
        return TRANSLATABLE("fileio", "the name is too long");
    case EMFILE:
        return TRANSLATABLE("fileio", "this program has too many files open");
    default:
        return std::strerror(error);
    }
}

i18n::Text systemReasonMessage(int error, Use use) {
    return i18n::Text("fileio", systemReason(error, use).c_str());
}

} // namespace fileio
