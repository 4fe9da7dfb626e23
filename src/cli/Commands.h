#pragma once

#include "cli/CommandLine.h"

// The subcommands, each defined in the file named after it; the overview
// lists them in main.cpp's order.
namespace cli {

extern const Command txtCommand;
extern const Command importCommand;
extern const Command renderCommand;
extern const Command pngCommand;
extern const Command textCommand;
extern const Command whereCommand;
extern const Command statsCommand;
extern const Command patternCommand;
extern const Command showCommand;
extern const Command diffCommand;
extern const Command fontsCommand;
extern const Command composeCommand;
extern const Command batchCommand;
extern const Command feedCommand;
extern const Command sheetCommand;
extern const Command animateCommand;
extern const Command playCommand;
extern const Command exportCommand;
extern const Command bundleCommand;
extern const Command recoverCommand;

} // namespace cli
