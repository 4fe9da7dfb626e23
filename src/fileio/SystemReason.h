#pragma once

#include "i18n/Translatable.h"

#include <string>

namespace fileio {

// What a file was being used for when the system refused it: the same
// errno means a different thing to the user when reading a file and when
// writing into its folder (EACCES).
enum class Use { Read, Write };

// Why the system refused, in the project's own words for the errors a user
// meets and can act on (a full disk, a read-only file system, a folder
// where a file was meant, no permission, ...): a fixed text of fileio's,
// translated as its other reasons are. Any other error keeps the C
// library's text.
std::string systemReason(int error, Use use = Use::Write);
// The same as a message, for a program to show in the user's language.
i18n::Text systemReasonMessage(int error, Use use = Use::Write);

} // namespace fileio
