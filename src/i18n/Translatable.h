#pragma once

// Marks a fixed text of a library without Qt (a file fault's reason, a
// pattern's purpose) for the programs' translations. lupdate reads it as
// QT_TRANSLATE_NOOP (see the translation steps in src/editor and src/cli),
// and the program shows the text through QCoreApplication::translate with
// the same context. It compiles to the text itself.
#define TRANSLATABLE(context, text) text
