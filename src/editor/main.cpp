#include "editor/Unit1.h"
#include "fileio/Interruption.h"
#include "i18n/Translations.h"
#include "toolkit/Application.h"

int main(int argc, char** argv) {
    // SIGTERM or Ctrl-C during a save ends the editor once the save has
    // left the files whole, without temporaries; at any other time at once.
    fileio::catchInterruptions();
    TApplication app(argc, argv);
    const i18n::Translations translations(QLocale::system(), QStringLiteral("dotsign-editor"));
    try {
        Application->Initialize();
        Application->CreateForm(Form1);
        Application->Run();
    } catch (const std::exception& e) {
        Application->ShowException(e);
    }
    return 0;
}
