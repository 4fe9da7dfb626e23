#include "fileio/Outcome.h"

namespace fileio {

i18n::Text reasonMessage(const Fault& fault) {
    i18n::Text message("fileio", fault.reason.c_str());
    for (const i18n::Text& argument : fault.arguments)
        message.arg(argument);
    return message;
}

std::string reasonText(const Fault& fault) {
    return reasonMessage(fault).english();
}

} // namespace fileio
