// Speed of every whole-picture command on the real window, beside the
// limit (the machine's own fill of the raster's bytes, one read of every
// sample point) and two peers (the same dots and grid drawn with QPainter).
#include "editor/Raster.h"
#include "editor/Unit1.h"
#include "signfile/DotFile.h"
#include "signfile/HexTable.h"
#include "toolkit/Application.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <random>

namespace {

// One window for the whole run, with its start-up paint done; main()
// destroys it before the application object goes.
std::unique_ptr<TForm1> window;

TForm1& form() {
    if (!window) {
        window = std::make_unique<TForm1>(nullptr);
        window->show();
        while (window->Timer1->Enabled())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::processEvents();
        toolkit::SetErrorReporter([](const QString&) {});
    }
    return *window;
}

signfile::Picture randomPicture() {
    std::mt19937 random(12345);
    signfile::Picture p;
    for (auto& d : p.dots)
        d = static_cast<signfile::Dot>(random() % 4);
    return p;
}

void wholeRegion(TForm1& f) {
    f.Edit2->SetText(QStringLiteral("0"));
    f.Edit3->SetText(QStringLiteral("127"));
    f.Edit4->SetText(QStringLiteral("0"));
    f.Edit5->SetText(QStringLiteral("31"));
    f.Edit6->SetText(QStringLiteral("0"));
    f.Edit7->SetText(QStringLiteral("0"));
}

// ---- The limit ---------------------------------------------------------

// The fastest the machine writes the raster's bytes: a plain memset of the
// bitmap, and Qt's fill of an RGB32 image of the same size. The table's
// limit is the faster of the two.
void Limit_MemsetRaster(benchmark::State& state) {
    TBitmap& b = form().Image1->Canvas()->Bitmap();
    const std::size_t bytes = static_cast<std::size_t>(b.Width()) * b.Height() * sizeof(*b.Data());
    for (auto _ : state) {
        std::memset(b.Data(), 0, bytes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Limit_MemsetRaster);

void Limit_QImageFill(benchmark::State& state) {
    QImage image(raster::Width, raster::Height, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::black);
        benchmark::DoNotOptimize(image.constBits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Limit_QImageFill);

void Limit_ReadAllSamplePoints(benchmark::State& state) {
    TCanvas& c = *form().Image1->Canvas();
    for (auto _ : state) {
        unsigned sum = 0;
        for (int r = 0; r < raster::Rows; ++r)
            for (int col = 0; col < raster::Columns; ++col)
                sum += raster::ReadDot(c, col, r);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(Limit_ReadAllSamplePoints);

// ---- Whole-picture commands in memory ------------------------------------

// Our own fill of the whole raster, the first step of the start-up paint
// and of Clear.
void Ours_FillWholeRaster(benchmark::State& state) {
    TCanvas& c = *form().Image1->Canvas();
    for (auto _ : state) {
        c.Brush.Color = clBlack;
        c.FillRect({0, 0, raster::Width, raster::Height});
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Ours_FillWholeRaster);

void Command_StartupPaint(benchmark::State& state) {
    TForm1& f = form();
    for (auto _ : state)
        f.Timer1Timer(nullptr);
}
BENCHMARK(Command_StartupPaint);

void Command_OpenDraw(benchmark::State& state) {
    TForm1& f = form();
    const signfile::Picture p = randomPicture();
    for (auto _ : state)
        f.DrawPicture(p);
}
BENCHMARK(Command_OpenDraw);

template <void (TForm1::*Command)(TObject*)> void runCommand(benchmark::State& state) {
    TForm1& f = form();
    f.DrawPicture(randomPicture());
    for (auto _ : state)
        (f.*Command)(nullptr);
}
BENCHMARK(runCommand<&TForm1::N2Click>)->Name("Command_Clear");
BENCHMARK(runCommand<&TForm1::N7Click>)->Name("Command_Restore");
BENCHMARK(runCommand<&TForm1::N8Click>)->Name("Command_SquareDots");
BENCHMARK(runCommand<&TForm1::N9Click>)->Name("Command_CircleDots");
BENCHMARK(runCommand<&TForm1::N4Click>)->Name("Command_PhysicalCount");
BENCHMARK(runCommand<&TForm1::N5Click>)->Name("Command_VisualCount");

void Command_MoveWholeRegion(benchmark::State& state) {
    TForm1& f = form();
    f.DrawPicture(randomPicture());
    wholeRegion(f);
    for (auto _ : state)
        f.SpeedButton1Click(nullptr);
}
BENCHMARK(Command_MoveWholeRegion);

void Command_CopyWholeRegion(benchmark::State& state) {
    TForm1& f = form();
    f.DrawPicture(randomPicture());
    wholeRegion(f);
    for (auto _ : state)
        f.SpeedButton2Click(nullptr);
}
BENCHMARK(Command_CopyWholeRegion);

void Command_UndoWholeRegion(benchmark::State& state) {
    TForm1& f = form();
    f.DrawPicture(randomPicture());
    wholeRegion(f);
    for (auto _ : state) {
        f.RegionUndoValid = 1;
        f.SpeedButton3Click(nullptr);
    }
}
BENCHMARK(Command_UndoWholeRegion);

void Command_SaveEncode(benchmark::State& state) {
    TForm1& f = form();
    f.DrawPicture(randomPicture());
    for (auto _ : state) {
        const signfile::Picture p = f.ReadPicture();
        auto dat = signfile::encodeDotFile(p);
        std::string txt = signfile::hexTable(p);
        benchmark::DoNotOptimize(dat);
        benchmark::DoNotOptimize(txt);
    }
}
BENCHMARK(Command_SaveEncode);

// ---- End to end with files -------------------------------------------------

void File_Save(benchmark::State& state) {
    TForm1& f = form();
    f.DrawPicture(randomPicture());
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("bench"));
    for (auto _ : state)
        benchmark::DoNotOptimize(f.SaveDotData(base));
}
BENCHMARK(File_Save);

void File_Open(benchmark::State& state) {
    TForm1& f = form();
    f.DrawPicture(randomPicture());
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("bench"));
    f.SaveDotData(base);
    const QString path = base + QStringLiteral(".dat");
    for (auto _ : state)
        benchmark::DoNotOptimize(f.OpenDotFile(path));
}
BENCHMARK(File_Open);

// ---- One painted pointer move --------------------------------------------

void Pointer_PaintedMove(benchmark::State& state) {
    TForm1& f = form();
    f.N9Click(nullptr);
    QWidget* image = f.Image1;
    auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, at, image->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(image, &e);
    };
    send(QEvent::MouseButtonPress, {4, 4}, Qt::LeftButton, Qt::LeftButton);
    QApplication::processEvents();
    int i = 0;
    TRect repainted;
    for (auto _ : state) {
        const int c = i % raster::Columns, r = (i / raster::Columns) % raster::Rows;
        ++i;
        send(QEvent::MouseMove, {8.0 * c + 4, 8.0 * r + 4}, Qt::NoButton, Qt::LeftButton);
        state.PauseTiming();
        repainted = f.Image1->PendingRepaint();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    send(QEvent::MouseButtonRelease, {4, 4}, Qt::LeftButton, Qt::NoButton);
    state.counters["repaint_w"] = repainted.Width();
    state.counters["repaint_h"] = repainted.Height();
}
BENCHMARK(Pointer_PaintedMove);

// ---- The peers: the same picture drawn with QPainter ------------------------

const QColor PeerColours[4] = {QColor(0, 0, 0), QColor(0, 238, 0), QColor(255, 0, 0),
                               QColor(255, 153, 0)};
const QColor PeerGrid(171, 171, 171);

void drawPeerGrid(QPainter& painter) {
    painter.setPen(QPen(PeerGrid, 1));
    for (int k = 0; k <= 128; ++k)
        painter.drawLine(8 * k, 0, 8 * k, 256);
    for (int k = 0; k <= 32; ++k)
        painter.drawLine(0, 8 * k, 1024, 8 * k);
}

// The way a careful Qt programmer draws dots: each of the four dots drawn
// once into an 8 x 8 image, then one drawImage per cell.
void Peer_QPainterSpriteDots(benchmark::State& state) {
    QImage image(raster::Width, raster::Height, QImage::Format_RGB32);
    image.fill(Qt::black);
    const signfile::Picture p = randomPicture();
    QImage sprites[4];
    for (int i = 0; i < 4; ++i) {
        sprites[i] = QImage(8, 8, QImage::Format_RGB32);
        sprites[i].fill(Qt::black);
        QPainter painter(&sprites[i]);
        painter.setPen(QPen(PeerColours[i], 2));
        painter.setBrush(PeerColours[i]);
        painter.drawEllipse(QRect(2, 2, 6, 6));
    }
    for (auto _ : state) {
        QPainter painter(&image);
        for (int r = 0; r < raster::Rows; ++r)
            for (int c = 0; c < raster::Columns; ++c)
                painter.drawImage(8 * c, 8 * r, sprites[static_cast<int>(p.at(c, r))]);
        drawPeerGrid(painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(Peer_QPainterSpriteDots);

// The plainest way: drawEllipse with a 2-pixel pen for every dot.
void Peer_QPainterCircleDots(benchmark::State& state) {
    // RGB32 is QPainter's fastest target, so the peer gets its best case.
    QImage image(raster::Width, raster::Height, QImage::Format_RGB32);
    image.fill(Qt::black);
    const signfile::Picture p = randomPicture();
    for (auto _ : state) {
        QPainter painter(&image);
        for (int r = 0; r < raster::Rows; ++r)
            for (int c = 0; c < raster::Columns; ++c) {
                const QColor& colour = PeerColours[static_cast<int>(p.at(c, r))];
                painter.setPen(QPen(colour, 2));
                painter.setBrush(colour);
                painter.drawEllipse(QRect(8 * c + 2, 8 * r + 2, 6, 6));
            }
        drawPeerGrid(painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(Peer_QPainterCircleDots);

void Ours_CanvasCircleDots(benchmark::State& state) {
    TBitmap bitmap(raster::Width, raster::Height, clBlack);
    TCanvas canvas(bitmap);
    const signfile::Picture p = randomPicture();
    canvas.Pen.Width = 2;
    // As the editor draws a whole picture: a row of dots at a time, the
    // grid right after it.
    std::array<std::array<TColor, raster::Columns>, raster::Rows> colours;
    for (int r = 0; r < raster::Rows; ++r)
        for (int c = 0; c < raster::Columns; ++c)
            colours[r][c] = raster::DotColors[(static_cast<int>(p.at(c, r)) + 3) % 4];
    for (auto _ : state) {
        raster::DrawRowsWithGrid(canvas, [&](int row, int, int) {
            raster::DrawDotRow(canvas, 0, row, colours[row], raster::Circle);
        });
        benchmark::DoNotOptimize(bitmap.Data());
    }
}
BENCHMARK(Ours_CanvasCircleDots);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window.reset();
    return 0;
}
