// A seeded, reproducible random walk through every command of the real
// window with hostile arguments. After each step it checks what must always
// hold: the raster keeps its size, every dot's sample point shows a colour
// the program draws, the state fields stay in range, and every save that
// reported success opens again as the picture that was saved.
//
//   event_fuzz [--seed N] [--steps N] [--verbose]
#include "editor/Raster.h"
#include "editor/Unit1.h"
#include "signfile/DotFile.h"
#include "toolkit/Application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace {

class Fuzzer {
public:
    Fuzzer(unsigned seed, bool verbose) : random_(seed), verbose_(verbose) {
        form_ = std::make_unique<TForm1>(nullptr);
        form_->show();
        while (form_->Timer1->Enabled())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        toolkit::SetErrorReporter([this](const QString& message) {
            ++errorsShown_;
            if (verbose_)
                std::printf("  error box: %s\n", qPrintable(message));
        });
        QDir(dir_.path()).mkdir(QStringLiteral("folder"));
    }

    ~Fuzzer() { toolkit::SetErrorReporter({}); }

    // Answers the step at which an invariant broke, or -1.
    long run(long steps) {
        for (long step = 0; step < steps; ++step) {
            const std::string action = act();
            if (verbose_)
                std::printf("%ld %s\n", step, action.c_str());
            if (const std::string broken = check(); !broken.empty()) {
                std::printf("step %ld (%s): %s\n", step, action.c_str(), broken.c_str());
                return step;
            }
            if (step % 64 == 0)
                QApplication::processEvents();
        }
        return -1;
    }

    long errorsShown() const { return errorsShown_; }
    long savesChecked() const { return savesChecked_; }

private:
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // Coordinates mostly on and near the raster, sometimes anywhere.
    int coordinate(int size) {
        return uniform(0, 9) < 8 ? uniform(-20, size + 20) : uniform(-100000, 100000);
    }

    Qt::MouseButton button() {
        static constexpr Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton,
                                                      Qt::MiddleButton, Qt::BackButton};
        return buttons[uniform(0, 3)];
    }

    void mouse(QEvent::Type type, Qt::MouseButton b) {
        const QPointF at(coordinate(raster::Width), coordinate(raster::Height));
        Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b);
        if (type == QEvent::MouseMove)
            held = uniform(0, 1) ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent e(type, at, form_->Image1->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : b,
                      held, Qt::NoModifier);
        QApplication::sendEvent(form_->Image1, &e);
    }

    QString hostileText() {
        static const char* const texts[] = {"99999999999", "-32768", "32767", "+-3", "abc", "",
                                            "0", "127", "31", "-1", "128", "32", "65536",
                                            "4294967295", "  12x", "-99999"};
        switch (uniform(0, 2)) {
        case 0:
            return QString::fromLatin1(texts[uniform(0, std::size(texts) - 1)]);
        case 1:
            return QString::number(uniform(-200, 200));
        default: {
            QByteArray bytes;
            for (int i = uniform(0, 12); i > 0; --i)
                bytes.append(static_cast<char>(uniform(1, 255)));
            return QString::fromLatin1(bytes);
        }
        }
    }

    TEdit* regionField(int i) {
        TEdit* const fields[] = {form_->Edit2, form_->Edit3, form_->Edit4,
                                 form_->Edit5, form_->Edit6, form_->Edit7};
        return fields[i];
    }

    void openRandomFile() {
        const QString path = dir_.filePath(QStringLiteral("random.dat"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        const int length = uniform(0, 9) < 7 ? 1024 : uniform(0, 2048);
        QByteArray bytes(length, '\0');
        for (char& b : bytes)
            b = static_cast<char>(uniform(0, 255));
        file.write(bytes);
        file.close();
        form_->OpenDotFile(uniform(0, 9) == 0 ? dir_.filePath(QStringLiteral("missing.dat")) : path);
    }

    void save(const QString& base) {
        const signfile::Picture expected = form_->ReadPicture();
        if (!form_->SaveDotData(base))
            return;
        QFile file(base + QStringLiteral(".dat"));
        if (!file.open(QIODevice::ReadOnly) || file.size() != 1024) {
            saveBroken_ = "a save that succeeded left no 1024-byte file";
            return;
        }
        const QByteArray bytes = file.readAll();
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
        if (signfile::decodeDotFile(std::span<const std::uint8_t, 1024>(data, 1024)) != expected)
            saveBroken_ = "a saved file opens as another picture";
        ++savesChecked_;
    }

    std::string act() {
        const int roll = uniform(0, 999);
        if (roll < 300) {
            mouse(QEvent::MouseMove, Qt::NoButton);
            return "move";
        }
        if (roll < 450) {
            mouse(QEvent::MouseButtonPress, button());
            return "press";
        }
        if (roll < 600) {
            mouse(QEvent::MouseButtonRelease, button());
            return "release";
        }
        if (roll < 680) {
            form_->RadioGroup1->SetItemIndex(uniform(0, 2));
            return "colour";
        }
        if (roll < 720) {
            (uniform(0, 1) ? form_->Edit10 : form_->Move1)->Action()->trigger();
            return "mode";
        }
        if (roll < 820) {
            regionField(uniform(0, 5))->SetText(hostileText());
            return "field";
        }
        if (roll < 900) {
            TSpeedButton* const buttons[] = {form_->SpeedButton1, form_->SpeedButton2,
                                             form_->SpeedButton3};
            buttons[uniform(0, 2)]->click();
            return "region button";
        }
        if (roll < 950) {
            TMenuItem* const items[] = {form_->N2, form_->N7, form_->N8, form_->N9, form_->N4, form_->N5};
            items[uniform(0, 5)]->Action()->trigger();
            return "menu command";
        }
        if (roll < 970) {
            openRandomFile();
            return "open";
        }
        if (roll < 985) {
            save(dir_.filePath(QStringLiteral("folder/picture")));
            return "save";
        }
        if (roll < 990) {
            save(dir_.filePath(QStringLiteral("no such folder/picture")));
            return "save into a missing folder";
        }
        // Save under the current name, which an Open may have set to the
        // random file; keep it inside the scratch folder.
        form_->FileName = dir_.filePath(QStringLiteral("folder/current.dat"));
        form_->save2->Action()->trigger();
        return "save under the current name";
    }

    std::string check() {
        if (!saveBroken_.empty())
            return saveBroken_;
        const TBitmap* bitmap = form_->Image1->Bitmap();
        if (!bitmap || bitmap->Width() != raster::Width || bitmap->Height() != raster::Height)
            return "the raster lost its size";
        const TCanvas& canvas = *form_->Image1->Canvas();
        for (int r = 0; r < raster::Rows; ++r)
            for (int c = 0; c < raster::Columns; ++c) {
                const TColor colour = raster::ReadDot(canvas, c, r);
                bool known = false;
                for (TColor d : raster::DotColors)
                    known = known || d == colour;
                if (!known)
                    return "dot (" + std::to_string(c) + ", " + std::to_string(r) +
                           ") shows a colour no command draws";
            }
        if (form_->StrokeColor < 0 || form_->StrokeColor > 3)
            return "the stroke colour left the colour table";
        if (form_->MarkerCount != 0 && form_->MarkerCount != 1)
            return "the marker count left 0..1";
        if (form_->Painting != 0 && form_->Painting != 1)
            return "painting is neither on nor off";
        return {};
    }

    std::mt19937 random_;
    bool verbose_;
    std::unique_ptr<TForm1> form_;
    QTemporaryDir dir_;
    std::string saveBroken_;
    long errorsShown_ = 0;
    long savesChecked_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    unsigned seed = 1;
    long steps = 100000;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seed" && i + 1 < argc)
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--steps" && i + 1 < argc)
            steps = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--verbose")
            verbose = true;
        else {
            std::fprintf(stderr, "usage: event_fuzz [--seed N] [--steps N] [--verbose]\n");
            return 2;
        }
    }
    long broken = -1, errors = 0, saves = 0;
    {
        Fuzzer fuzzer(seed, verbose);
        broken = fuzzer.run(steps);
        errors = fuzzer.errorsShown();
        saves = fuzzer.savesChecked();
    }
    std::printf("seed %u: %ld steps, %ld error boxes, %ld saves reopened\n", seed,
                broken < 0 ? steps : broken + 1, errors, saves);
    std::printf("%d passed, %d failed\n", broken < 0 ? 1 : 0, broken < 0 ? 0 : 1);
    return broken < 0 ? 0 : 1;
}
