// The editor's own start-up, as its entry point runs it, ending at the
// first paint of the raster after the start-up paint has drawn it.
#include "ProbeClock.h"
#include "editor/Unit1.h"
#include "i18n/Translations.h"
#include "toolkit/Application.h"

#include <QEvent>
#include <QTimer>

namespace {

class FirstRasterPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !Form1->Timer1->Enabled() && !done_) {
            done_ = true;
            // Report once the paint itself has run.
            QTimer::singleShot(0, [] {
                reportFirstPaint();
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool done_ = false;
};

} // namespace

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    // As the editor's entry point does, translations and all.
    const i18n::Translations translations(QLocale::system(), QStringLiteral("dotsign-editor"));
    Application->Initialize();
    Application->CreateForm(Form1);
    FirstRasterPaint filter;
    Form1->Image1->installEventFilter(&filter);
    return Application->Run();
}
