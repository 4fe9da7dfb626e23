#include "editor/Unit1.h"

#include "editor/FileNames.h"
#include "editor/Raster.h"
#include "editor/Region.h"
#include "fileio/Interruption.h"
#include "fileio/SafeFile.h"
#include "i18n/Translations.h"
#include "signfile/DotFile.h"
#include "signfile/HexTable.h"
#include "signfile/Percent.h"
#include "signfile/Picture.h"
#include "toolkit/Application.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <unistd.h>

using raster::DotColors;
using signfile::Dot;

TForm1* Form1 = nullptr;

namespace {

Dot dotOf(TColor c) {
    switch (raster::ColorToIndex(c)) {
    case raster::Green:
        return Dot::Green;
    case raster::Red:
        return Dot::Red;
    case raster::Orange:
        return Dot::Orange;
    default:
        return Dot::Off;
    }
}

TColor colorOf(Dot d) {
    switch (d) {
    case Dot::Green:
        return DotColors[raster::Green];
    case Dot::Red:
        return DotColors[raster::Red];
    case Dot::Orange:
        return DotColors[raster::Orange];
    default:
        return DotColors[raster::Off];
    }
}

// Visits every dot in the order of the dot data file: band, block, column
// within the block, row group, then the eight rows of the group.
template <class Visit> void forEachDotInFileOrder(Visit&& visit) {
    for (int band = 0; band < 2; ++band)
        for (int column = 0; column < raster::Columns; ++column)
            for (int group = 0; group < 2; ++group)
                for (int m = 0; m < 8; ++m)
                    visit(column, 16 * band + 8 * group + m);
}

template <class Visit> void forEachDot(Visit&& visit) {
    for (int row = 0; row < raster::Rows; ++row)
        for (int column = 0; column < raster::Columns; ++column)
            visit(column, row);
}

// Every dot is drawn with brush and pen in one colour.
void setBrushAndPen(TCanvas& canvas, TColor c) {
    canvas.Brush.Color = c;
    canvas.Pen.Color = c;
}

} // namespace

TForm1::TForm1(TApplication* Owner) : TForm(Owner) {
    loadFormDescription();
    // A dot data file dropped on the window opens as if it had been chosen
    // in the open dialog, whose pattern it must match.
    OnDropFile = [this](TObject* Sender, const QString& Path) {
        if (MayDiscardPicture())
            OpenDotFile(Path, Sender);
    };
    OnCloseQuery = [this](TObject*, bool& CanClose) { CanClose = MayDiscardPicture(); };
    AcceptFileDrops({QStringLiteral("*.dat")});
}

// ---- Start-up and exit ---------------------------------------------------

void TForm1::Exit1Click(TObject*) {
    if (MayDiscardPicture())
        toolkit::EndProgram(0);
}

bool TForm1::MayDiscardPicture() {
    if (!PictureChanged)
        return true;
    switch (toolkit::AskSaveChanges(tr("Save changes to \"%1\"?").arg(SaveTarget()))) {
    case toolkit::SaveAnswer::Save:
        return saveUnderFileName();
    case toolkit::SaveAnswer::Discard:
        return true;
    case toolkit::SaveAnswer::Cancel:
        break;
    }
    return false;
}

void TForm1::Timer1Timer(TObject*) {
    Timer1->SetEnabled(false);
    TCanvas& canvas = raster();
    const TCanvas::ChangeBatch batch(canvas);
    canvas.Brush.Color = clBlack;
    canvas.FillRect({0, 0, 1079, 269});
    // The grid line by line: the rows of it that the whole-picture commands
    // keep take a millisecond to find, which the first command can spend
    // better than the first paint.
    raster::DrawCellGrid(canvas);

    // The swatches beside the colour choice are lighter than the dots.
    constexpr TColor swatches[3] = {0x00AA00, 0x0000FF, 0x22AAFF};
    TCanvas& swatch = *Image2->Canvas();
    for (int i = 0; i < 3; ++i) {
        swatch.Brush.Color = swatches[i];
        swatch.FillRect({2, 4 + 34 * i, 20, 20 + 34 * i});
    }
    canvas.Pen.Width = 1;
    // The file named on the command line is drawn over the painted raster,
    // once this handler is done, so its error box has a window to stand on.
    if (!StartFile.isEmpty())
        QMetaObject::invokeMethod(
            this, [this, path = StartFile] { toolkit::Dispatch([&] { OpenDotFile(path); }); },
            Qt::QueuedConnection);
    StartFile.clear();
}

// ---- Drawing helpers -----------------------------------------------------

void TForm1::DrawDot() {
    raster::DrawDot(raster(), CellRect, DotType);
}

// One cell, as painting and the markers draw it: the canvas is looked up
// once, not once for each of the brush, the pen and the dot.
void TForm1::drawCell(int column, int row, TColor c) {
    TCanvas& canvas = raster();
    setBrushAndPen(canvas, c);
    CellRect = raster::CellRectOf(column, row);
    raster::DrawDot(canvas, CellRect, DotType);
}

// A row of cells, drawn as drawCell would draw each in turn, and leaving
// the same brush, pen and CellRect behind.
void TForm1::drawCellRow(int firstColumn, int row, std::span<const TColor> colours) {
    if (colours.empty())
        return;
    TCanvas& canvas = raster();
    raster::DrawDotRow(canvas, firstColumn, row, colours, DotType);
    setBrushAndPen(canvas, colours.back());
    CellRect = raster::CellRectOf(firstColumn + static_cast<int>(colours.size()) - 1, row);
}

void TForm1::drawSnapshotRow(int row) {
    std::array<TColor, raster::Columns> colours;
    for (int column = 0; column < raster::Columns; ++column)
        colours[static_cast<std::size_t>(column)] = DotColors[Snapshot[row][column]];
    drawCellRow(0, row, colours);
}

// ---- Painting and modes --------------------------------------------------

void TForm1::Image1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                             int Y) {
    switch (Mode) {
    case EditMode::Edit:
        startStroke(Sender, Button, Shift, X, Y);
        break;
    case EditMode::MoveOrCopy:
        markerClick(Button, X, Y);
        break;
    }
}

void TForm1::startStroke(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    Painting = true;
    PictureChanged = true;
    int index = raster::Off;
    if (Button == TMouseButton::mbLeft) {
        index = RadioGroup1->ItemIndex();
        if (index < raster::Green || index > raster::Orange)
            index = raster::Green;
    }
    StrokeColor = index;
    SampleColor = index;
    Image1MouseMove(Sender, Shift, X, Y);
}

void TForm1::markerClick(TMouseButton Button, int X, int Y) {
    const int column = raster::PixelToDot(X), row = raster::PixelToDot(Y);
    if (Button != TMouseButton::mbLeft) {
        repaintMarkers();
        return;
    }
    const int which = MarkerCount == 0 ? 0 : 1;
    MarkerColor[which] = raster::ReadDot(raster(), column, row);
    // The records hold one byte each: column 128 of the right margin is
    // kept as -128, and its repaint lands outside the raster.
    MarkerX[which] = static_cast<std::int8_t>(column);
    MarkerY[which] = static_cast<std::int8_t>(row);
    MarkerCount = which == 0 ? 1 : 0;
    (which == 0 ? Edit2 : Edit3)->SetText(QString::number(column));
    (which == 0 ? Edit4 : Edit5)->SetText(QString::number(row));
    drawCell(column, row, DotColors[which == 0 ? raster::StartMarker : raster::EndMarker]);
    MarkersShown = true;
}

void TForm1::Image1MouseMove(TObject*, TShiftState, int X, int Y) {
    const int column = raster::PixelToDot(X), row = raster::PixelToDot(Y);
    Edit8->SetText(QString::number(column));
    Edit9->SetText(QString::number(row));
    if (!Painting)
        return;
    drawCell(column, row, DotColors[StrokeColor]);
}

void TForm1::Image1MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    Painting = false;
}

void TForm1::Edit10Click(TObject*) {
    Mode = EditMode::Edit;
    MarkersShown = false;
    Edit10->SetChecked(true);
    Move1->SetChecked(false);
}

void TForm1::Move1Click(TObject*) {
    Mode = EditMode::MoveOrCopy;
    MarkerCount = 0;
    MarkersShown = true;
    Edit10->SetChecked(false);
    Move1->SetChecked(true);
}

// ---- Region move, copy and undo --------------------------------------------

void TForm1::repaintMarkers() {
    for (int i = 0; i < 2; ++i)
        drawCell(MarkerX[i], MarkerY[i], MarkerColor[i]);
}

Region TForm1::readRegion() const {
    auto field = [](const TEdit* edit) {
        return static_cast<int>(ParseRegionField(edit->Text().toStdString()));
    };
    Region r;
    r.startColumn = field(Edit2);
    r.endColumn = field(Edit3);
    r.startRow = field(Edit4);
    r.endRow = field(Edit5);
    r.columnOffset = field(Edit6);
    r.rowOffset = field(Edit7);
    return r;
}

// Every source and destination cell is read before anything is drawn, so
// a move onto an overlapping destination still carries the whole source.
void TForm1::sampleRegion(const Region& region) {
    region.ForEachCell([&](int column, int row, int i, int j) {
        SampleColor = static_cast<std::int32_t>(raster::ReadDot(raster(), column, row));
        SampleColor2 = static_cast<std::int32_t>(
            raster::ReadDot(raster(), column + region.columnOffset, row + region.rowOffset));
        Snapshot[i][j] = static_cast<std::int8_t>(raster::ColorToIndex(SampleColor));
        DestSnapshot[i][j] = static_cast<std::int8_t>(raster::ColorToIndex(SampleColor2));
    });
}

// Round dots are erased with a circle in the whole cell rectangle, one
// pixel larger than DrawDot's, which takes every trace of the old circle.
void TForm1::eraseSourceRow(const Region& region, int i) {
    const int columns = region.ColumnCount(), row = region.startRow + i;
    if (columns == 0)
        return;
    TCanvas& canvas = raster();
    raster::EraseCellRow(canvas, region.startColumn, row, columns, DotType);
    setBrushAndPen(canvas, DotColors[raster::Off]);
    CellRect = raster::CellRectOf(region.startColumn + columns - 1, row);
}

void TForm1::drawDestinationRow(const Region& region, int i) {
    std::array<TColor, Region::MaxColumns> colours;
    const int columns = region.ColumnCount();
    for (int j = 0; j < columns; ++j)
        colours[static_cast<std::size_t>(j)] = DotColors[Snapshot[i][j]];
    drawCellRow(region.startColumn + region.columnOffset, region.startRow + i + region.rowOffset,
                std::span(colours).first(static_cast<std::size_t>(columns)));
}

void TForm1::drawRegion(const Region& region) {
    for (int i = 0; i < region.RowCount(); ++i)
        drawDestinationRow(region, i);
}

// A move shows every source cell erased before any destination cell is
// drawn. It runs a row of cells at a time all the same, so that a row is
// still in the cache when it is drawn on: a destination row is drawn as
// soon as no source row still to be erased reaches it. Erasing row s sets
// pixel rows 8s to 8s + 8 at most and drawing row d 8d + 1 to 8d + 8, so
// only erasing rows d and d + 1 falls on drawing row d.
void TForm1::moveRegion(const Region& region) {
    const int rows = region.RowCount();
    const int lastSource = region.startRow + rows - 1;
    int drawn = 0;
    auto drawable = [&](int i, int firstToErase) {
        const int destination = region.startRow + i + region.rowOffset;
        return destination + 1 < firstToErase || destination > lastSource;
    };
    // The last row is drawn last in any case, so brush, pen and CellRect
    // end as its last cell leaves them.
    for (int i = 0; i < rows; ++i) {
        eraseSourceRow(region, i);
        while (drawn < rows - 1 && drawable(drawn, region.startRow + i + 1))
            drawDestinationRow(region, drawn++);
    }
    while (drawn < rows)
        drawDestinationRow(region, drawn++);
}

void TForm1::SpeedButton1Click(TObject*) {
    const TCanvas::ChangeBatch batch(raster());
    RegionUndoValid = true;
    PictureChanged = true;
    if (MarkersShown) {
        MarkersShown = false;
        repaintMarkers();
    }
    const Region region = readRegion();
    sampleRegion(region);
    moveRegion(region);
    raster::DrawBlockGrid(raster());
}

void TForm1::SpeedButton2Click(TObject*) {
    const TCanvas::ChangeBatch batch(raster());
    RegionUndoValid = true;
    PictureChanged = true;
    const Region region = readRegion();
    sampleRegion(region);
    drawRegion(region);
    raster::DrawBlockGrid(raster());
}

void TForm1::SpeedButton3Click(TObject*) {
    const TCanvas::ChangeBatch batch(raster());
    if (RegionUndoValid) {
        undoRegion(readRegion());
        PictureChanged = true;
    }
    RegionUndoValid = false;
    raster::DrawBlockGrid(raster());
}

// Undo draws every destination cell back and then its source cell, cell by
// cell. Dots of different cells never share a pixel, and all of them have
// one shape here, so only the last colour each cell is given shows: that is
// worked out first, and then every cell is drawn once, a row at a time.
void TForm1::undoRegion(const Region& region) {
    const int rows = region.RowCount(), columns = region.ColumnCount();
    if (rows == 0 || columns == 0)
        return;
    // The cells that can reach the raster: a round dot 2 pixels wide reaches
    // the frame from the cells just outside it. Others are clipped away whole.
    constexpr int reachColumns = raster::Columns + 2, reachRows = raster::Rows + 2;
    constexpr std::int8_t notDrawn = -1;
    std::array<std::array<std::int8_t, reachColumns>, reachRows> shown;
    for (auto& cells : shown)
        cells.fill(notDrawn);
    auto give = [&](int column, int row, std::int8_t colour) {
        if (column >= -1 && column <= raster::Columns && row >= -1 && row <= raster::Rows)
            shown[static_cast<std::size_t>(row + 1)][static_cast<std::size_t>(column + 1)] = colour;
    };
    region.ForEachCell([&](int column, int row, int i, int j) {
        SampleColor2 = DestSnapshot[i][j];
        give(column + region.columnOffset, row + region.rowOffset, DestSnapshot[i][j]);
        SampleColor = Snapshot[i][j];
        give(column, row, Snapshot[i][j]);
    });

    std::array<TColor, reachColumns> colours;
    for (int row = 0; row < reachRows; ++row) {
        const auto& cells = shown[static_cast<std::size_t>(row)];
        auto at = [&](int column) { return cells[static_cast<std::size_t>(column)]; };
        for (int column = 0; column < reachColumns; ++column) {
            if (at(column) == notDrawn)
                continue;
            const int start = column;
            std::size_t n = 0;
            while (column < reachColumns && at(column) != notDrawn)
                colours[n++] = DotColors[at(column++)];
            drawCellRow(start - 1, row - 1, std::span(colours).first(n));
        }
    }
    // As the last drawCell of the cell by cell way, the region's last
    // source cell, leaves them.
    setBrushAndPen(raster(), DotColors[SampleColor]);
    CellRect = raster::CellRectOf(region.startColumn + columns - 1, region.startRow + rows - 1);
}

// ---- Clear, restore and dot type -------------------------------------------

void TForm1::takeSnapshot() {
    forEachDot([&](int column, int row) {
        SampleColor = static_cast<std::int32_t>(raster::ReadDot(raster(), column, row));
        Snapshot[row][column] = static_cast<std::int8_t>(raster::ColorToIndex(SampleColor));
    });
}

void TForm1::N2Click(TObject*) {
    const TCanvas::ChangeBatch batch(raster());
    PictureChanged = true;
    takeSnapshot();
    raster().Brush.Color = clBlack;
    raster::DrawRowsWithGrid(raster(), [&](int, int top, int bottom) {
        raster().FillRect({0, top, 1079, bottom});
    });
}

void TForm1::N7Click(TObject*) {
    const TCanvas::ChangeBatch batch(raster());
    PictureChanged = true;
    raster::DrawRowsWithGrid(raster(), [&](int row, int, int) { drawSnapshotRow(row); });
}

// A change of dot type is Clear and then Restore, done in one pass down the
// raster. The grid Clear draws only leaves the pen 2 pixels wide for the
// dots: Restore's grid sets all of its pixels again.
void TForm1::redrawInDotType(raster::DotShape dotType) {
    const TCanvas::ChangeBatch batch(raster());
    DotType = dotType;
    takeSnapshot();
    raster::SetGridPen(raster());
    raster::DrawRowsWithGrid(raster(), [&](int row, int top, int bottom) {
        raster().Brush.Color = clBlack;
        raster().FillRect({0, top, 1079, bottom});
        drawSnapshotRow(row);
    });
}

void TForm1::N8Click(TObject*) {
    N8->SetChecked(true);
    N9->SetChecked(false);
    redrawInDotType(raster::Square);
}

void TForm1::N9Click(TObject*) {
    N8->SetChecked(false);
    N9->SetChecked(true);
    redrawInDotType(raster::Circle);
}

// ---- Files -----------------------------------------------------------------

void TForm1::DrawPicture(const signfile::Picture& picture) {
    TCanvas& preview = *PaintBox1->Canvas();
    const TCanvas::ChangeBatch rasterBatch(raster()), previewBatch(preview);
    // No two dots drawn in one pass share a pixel, so the raster is drawn
    // row by row, the way its memory lies: in the file's order, sixteen
    // dots down a column, every dot would land on other memory pages. Both
    // orders end with the same dot, which SampleColor is left holding.
    raster::DrawRowsWithGrid(raster(), [&](int row, int, int) {
        std::array<TColor, raster::Columns> colours;
        for (int column = 0; column < raster::Columns; ++column)
            colours[static_cast<std::size_t>(column)] = colorOf(picture.at(column, row));
        drawCellRow(0, row, colours);
        preview.SetPixelRow(16, 16 + row, colours);
        SampleColor = static_cast<std::int32_t>(colours.back());
    });
}

signfile::Picture TForm1::ReadPicture() {
    signfile::Picture picture;
    forEachDotInFileOrder([&](int column, int row) {
        const TColor c = raster::ReadDot(raster(), column, row);
        SampleColor = static_cast<std::int32_t>(c);
        picture.set(column, row, dotOf(c));
    });
    return picture;
}

void TForm1::DrawPreviewOfRaster() {
    TCanvas& preview = *PaintBox1->Canvas();
    const TCanvas::ChangeBatch batch(preview);
    // The preview shows what the raster holds, markers included.
    forEachDotInFileOrder([&](int column, int row) {
        preview.SetPixel(16 + column, 16 + row, raster::ReadDot(raster(), column, row));
    });
}

void TForm1::open1Click(TObject* Sender) {
    if (MayDiscardPicture() && OpenDialog1->Execute())
        OpenDotFile(OpenDialog1->FileName, Sender);
}

bool TForm1::OpenDotFile(const QString& path, TObject* Sender) {
    const QByteArray name = QFile::encodeName(path);
    if (const std::optional<QString> unclear = NameNotCarried(name)) {
        toolkit::ShowErrorBox(tr("Cannot open \"%1\": the name of \"%2\" cannot be written in "
                                 "this system's encoding, and another name in its folder reads "
                                 "the same.")
                                  .arg(path, *unclear));
        return false;
    }
    // Only a regular file is opened: a FIFO would block the window in open()
    // until something writes to it, and a device is no picture.
    const fileio::Reading reading = fileio::openForReading(name.toStdString());
    if (reading.fd < 0) {
        toolkit::ShowErrorBox(
            tr("Cannot open \"%1\": %2")
                .arg(path, i18n::Translated(fileio::reasonMessage(reading.fault))));
        return false;
    }
    QFile file(path);
    if (!file.open(reading.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(reading.fd);
        toolkit::ShowErrorBox(tr("Cannot open \"%1\": %2").arg(path, file.errorString()));
        return false;
    }
    const QByteArray bytes = file.read(signfile::DotFileSize);
    if (file.error() != QFileDevice::NoError) {
        toolkit::ShowErrorBox(tr("Cannot read \"%1\": %2").arg(path, file.errorString()));
        return false;
    }
    if (bytes.size() < static_cast<qsizetype>(signfile::DotFileSize)) {
        toolkit::ShowErrorBox(
            tr("\"%1\" is not a dot data file: it holds %2 bytes, and a dot data file holds %3.")
                .arg(path)
                .arg(bytes.size())
                .arg(signfile::DotFileSize));
        return false;
    }
    FileName = path;
    FileNameIsBase = false;
    PictureChanged = false;
    Edit1->SetText(FileName);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const TCanvas::ChangeBatch batch(raster());
    DrawPicture(signfile::decodeDotFile(
        std::span<const std::uint8_t, signfile::DotFileSize>(data, signfile::DotFileSize)));
    N5Click(Sender);
    return true;
}

void TForm1::save2Click(TObject*) {
    saveUnderFileName();
}

bool TForm1::saveUnderFileName() {
    if (!FileNameIsBase) {
        FileName = CutExtension(FileName);
        FileNameIsBase = true;
    }
    return SaveDotData(FileName);
}

QString TForm1::SaveTarget() const {
    return (FileNameIsBase ? FileName : CutExtension(FileName)) + QStringLiteral(".dat");
}

void TForm1::save1Click(TObject*) {
    if (!SaveDialog1->Execute())
        return;
    SaveDotData(SaveDialog1->FileName);
}

bool TForm1::SaveDotData(const QString& base) {
    const signfile::Picture picture = ReadPicture();
    const auto dat = signfile::encodeDotFile(picture);
    const std::string txt = signfile::hexTable(picture);

    // The pair is all or nothing: both files are whole on disk before either
    // replaces its target, and the old table comes back if the data file
    // cannot follow it, so a .txt never describes another picture than the
    // .dat beside it.
    const std::array<QByteArray, 2> names{QFile::encodeName(base + QStringLiteral(".txt")),
                                          QFile::encodeName(base + QStringLiteral(".dat"))};
    for (const QByteArray& name : names)
        if (const std::optional<QString> unclear = NameNotCarried(name)) {
            toolkit::ShowErrorBox(tr("Cannot save \"%1\": the name of \"%2\" cannot be written "
                                     "in this system's encoding, and another name in its folder "
                                     "reads the same.")
                                      .arg(QFile::decodeName(name), *unclear));
            return false;
        }
    const std::array<fileio::Content, 2> files{{
        {names[0].toStdString(), txt},
        {names[1].toStdString(),
         std::string_view(reinterpret_cast<const char*>(dat.data()), dat.size())},
    }};
    fileio::Outcome saved = fileio::writeFiles(files);
    // A signal that came during the save ends the editor as it would have
    // at any other time, now that the files are whole.
    fileio::endByInterruption();
    // Nothing is written yet: a read-only file is the user's to replace.
    if (saved.fault.kind == fileio::FaultKind::ReadOnly) {
        if (!toolkit::AskYesNo(tr("\"%1\" is read-only. Replace it anyway?")
                                   .arg(QFile::decodeName(saved.fault.path.c_str()))))
            return false;
        saved = fileio::writeFiles(files, {fileio::ReadOnlyTargets::Replace});
        fileio::endByInterruption();
    }
    if (!saved.ok()) {
        const QString named = QFile::decodeName(saved.fault.path.c_str());
        if (saved.fault.kind == fileio::FaultKind::Busy) {
            toolkit::ShowErrorBox(tr("Cannot save: another dotsign is writing into %1").arg(named));
            return false;
        }
        // The pair is written all or nothing, so whichever file failed, the
        // user needs to know that neither file has changed.
        const QFileInfo where(base);
        toolkit::ShowErrorBox(tr("Cannot save \"%1\" and \"%2\" in the folder \"%3\".\n\"%4\": %5\n"
                                 "The files that were there before are unchanged.")
                                  .arg(where.fileName() + QStringLiteral(".txt"),
                                       where.fileName() + QStringLiteral(".dat"),
                                       where.absolutePath(), named,
                                       i18n::Translated(fileio::reasonMessage(saved.fault))));
        return false;
    }
    // Only a picture that was saved is shown as saved.
    DrawPreviewOfRaster();
    PictureChanged = false;
    return true;
}

// ---- Statistics --------------------------------------------------------------

void TForm1::showPercent(TEdit* edit, int count) {
    edit->SetText(QString::fromStdString(signfile::percentText(count)));
}

void TForm1::N4Click(TObject*) {
    int green = 0, red = 0;
    forEachDot([&](int column, int row) {
        const TColor c = raster::ReadDot(raster(), column, row);
        SampleColor = static_cast<std::int32_t>(c);
        // An orange dot lights both LEDs.
        green += c == DotColors[raster::Green] || c == DotColors[raster::Orange];
        red += c == DotColors[raster::Red] || c == DotColors[raster::Orange];
    });
    showPercent(Edit11, green);
    showPercent(Edit12, red);
    Edit13->SetText(QStringLiteral("0"));
    ProgressBar1->SetPosition(signfile::percentBarPosition(green + red));
    showPercent(Edit14, green + red);
}

void TForm1::N5Click(TObject*) {
    int counts[3] = {0, 0, 0};
    forEachDot([&](int column, int row) {
        const TColor c = raster::ReadDot(raster(), column, row);
        SampleColor = static_cast<std::int32_t>(c);
        for (int i = raster::Green; i <= raster::Orange; ++i)
            counts[i] += c == DotColors[i];
    });
    showPercent(Edit11, counts[raster::Green]);
    showPercent(Edit12, counts[raster::Red]);
    showPercent(Edit13, counts[raster::Orange]);
}
