// The whole-picture commands draw the raster in an order of their own: a
// row of dots at a time with the grid right after it, a move's erasing and
// drawing row by row, undo drawing each cell once. Every pixel, and what
// the canvas and the window keep, must end as drawing cell by cell in the
// plain order leaves them. The plain order is written out here on a copy
// of the raster, with the canvas's own calls.
#include "FormFixture.h"
#include "editor/Region.h"
#include "signfile/Picture.h"

#include <cstring>
#include <random>
#include <sstream>

namespace {

// A copy of the window's raster and of the state its commands keep, and
// the commands done the plain way, one canvas call per cell.
struct Plain {
    TBitmap bitmap;
    TCanvas canvas{bitmap};
    raster::DotShape dotType = raster::Square;
    TRect cellRect;
    std::int32_t sampleColor = 0, sampleColor2 = 0;
    std::int8_t snapshot[32][128] = {};
    std::int8_t destSnapshot[32][128] = {};

    explicit Plain(TForm1& form) : bitmap(form.Image1->Canvas()->Bitmap()) {
        const TCanvas& from = *form.Image1->Canvas();
        canvas.Brush = from.Brush;
        canvas.Pen = from.Pen;
        canvas.MoveTo(from.PenPos().X, from.PenPos().Y);
        dotType = form.DotType;
        cellRect = form.CellRect;
        sampleColor = form.SampleColor;
        sampleColor2 = form.SampleColor2;
        std::memcpy(snapshot, form.Snapshot, sizeof snapshot);
        std::memcpy(destSnapshot, form.DestSnapshot, sizeof destSnapshot);
    }

    void paint(TColor c) { canvas.Brush.Color = canvas.Pen.Color = c; }
    void drawCell(int column, int row, TColor c) {
        paint(c);
        cellRect = raster::CellRectOf(column, row);
        raster::DrawDot(canvas, cellRect, dotType);
    }
    std::int8_t read(int column, int row) {
        return static_cast<std::int8_t>(raster::ColorToIndex(raster::ReadDot(canvas, column, row)));
    }

    void startupPaint() {
        canvas.Brush.Color = clBlack;
        canvas.FillRect({0, 0, 1079, 269});
        raster::DrawCellGrid(canvas);
        canvas.Pen.Width = 1;
    }
    void clear() {
        for (int r = 0; r < 32; ++r)
            for (int c = 0; c < 128; ++c) {
                sampleColor = static_cast<std::int32_t>(raster::ReadDot(canvas, c, r));
                snapshot[r][c] = read(c, r);
            }
        canvas.Brush.Color = clBlack;
        canvas.FillRect({0, 0, 1079, 269});
        raster::DrawCellGrid(canvas);
    }
    void restore() {
        for (int r = 0; r < 32; ++r)
            for (int c = 0; c < 128; ++c)
                drawCell(c, r, raster::DotColors[snapshot[r][c]]);
        raster::DrawCellGrid(canvas);
    }
    void open(const signfile::Picture& picture) {
        for (int r = 0; r < 32; ++r)
            for (int c = 0; c < 128; ++c) {
                const int i = static_cast<int>(picture.at(c, r));
                const TColor colour = raster::DotColors[i == 0 ? raster::Off : i - 1];
                sampleColor = static_cast<std::int32_t>(colour);
                drawCell(c, r, colour);
            }
        raster::DrawCellGrid(canvas);
    }
    void move(const Region& region) {
        region.ForEachCell([&](int column, int row, int i, int j) {
            sampleColor = static_cast<std::int32_t>(raster::ReadDot(canvas, column, row));
            sampleColor2 = static_cast<std::int32_t>(
                raster::ReadDot(canvas, column + region.columnOffset, row + region.rowOffset));
            snapshot[i][j] = static_cast<std::int8_t>(raster::ColorToIndex(sampleColor));
            destSnapshot[i][j] = static_cast<std::int8_t>(raster::ColorToIndex(sampleColor2));
        });
        region.ForEachCell([&](int column, int row, int, int) {
            cellRect = raster::CellRectOf(column, row);
            paint(raster::DotColors[raster::Off]);
            if (dotType == raster::Square)
                canvas.FillRect(cellRect);
            else
                canvas.Ellipse(cellRect);
        });
        region.ForEachCell([&](int column, int row, int i, int j) {
            drawCell(column + region.columnOffset, row + region.rowOffset,
                     raster::DotColors[snapshot[i][j]]);
        });
        raster::DrawBlockGrid(canvas);
    }
    void undo(const Region& region) {
        region.ForEachCell([&](int column, int row, int i, int j) {
            sampleColor2 = destSnapshot[i][j];
            drawCell(column + region.columnOffset, row + region.rowOffset,
                     raster::DotColors[sampleColor2]);
            sampleColor = snapshot[i][j];
            drawCell(column, row, raster::DotColors[sampleColor]);
        });
        raster::DrawBlockGrid(canvas);
    }
};

std::string pixelDifferences(const TBitmap& got, const TBitmap& want) {
    std::ostringstream out;
    int count = 0;
    for (int y = 0; y < want.Height(); ++y)
        for (int x = 0; x < want.Width(); ++x)
            if (got.Row(y)[x] != want.Row(y)[x] && count++ < 8)
                out << "(" << x << ", " << y << ") is 0x" << std::hex << got.Row(y)[x]
                    << ", drawn cell by cell 0x" << want.Row(y)[x] << std::dec << "\n";
    if (count > 8)
        out << "and " << count - 8 << " more\n";
    return out.str();
}

signfile::Picture randomPicture(unsigned seed) {
    std::mt19937 random(seed);
    signfile::Picture p;
    for (auto& d : p.dots)
        d = static_cast<signfile::Dot>(random() % 4);
    return p;
}

struct Start {
    raster::DotShape dotType;
    int penWidth;
};

std::string nameOf(const Start& s) {
    return std::string(s.dotType == raster::Square ? "Square" : "Round") + "Width" +
           std::to_string(s.penWidth);
}

class WholePictureTest : public EditorTest {
protected:
    // A random picture in the given dot type, drawn with a pen of the given
    // width: 1 as after the start-up paint, 2 once any grid was drawn.
    void prepare(const Start& s, unsigned seed = 7) {
        form->DotType = s.dotType;
        form->DrawPicture(randomPicture(seed));
        raster().Pen.Width = s.penWidth;
    }
    void typeRegion(const Region& r) {
        const int values[] = {r.startColumn, r.endColumn,    r.startRow,
                              r.endRow,      r.columnOffset, r.rowOffset};
        TEdit* const fields[] = {form->Edit2, form->Edit3, form->Edit4,
                                 form->Edit5, form->Edit6, form->Edit7};
        for (int i = 0; i < 6; ++i)
            fields[i]->SetText(QString::number(values[i]));
    }
    void expectSame(const Plain& plain) {
        const TCanvas& c = raster();
        EXPECT_EQ(pixelDifferences(c.Bitmap(), plain.bitmap), "");
        EXPECT_EQ(c.Brush.Color, plain.canvas.Brush.Color);
        EXPECT_EQ(c.Pen.Color, plain.canvas.Pen.Color);
        EXPECT_EQ(c.Pen.Width, plain.canvas.Pen.Width);
        EXPECT_EQ(c.PenPos(), plain.canvas.PenPos());
        EXPECT_EQ(form->CellRect, plain.cellRect);
        EXPECT_EQ(form->SampleColor, plain.sampleColor);
        EXPECT_EQ(form->SampleColor2, plain.sampleColor2);
        EXPECT_EQ(std::memcmp(form->Snapshot, plain.snapshot, sizeof plain.snapshot), 0);
        EXPECT_EQ(std::memcmp(form->DestSnapshot, plain.destSnapshot, sizeof plain.destSnapshot),
                  0);
    }
};

// ---- Commands over the whole picture --------------------------------------

enum class Whole { StartupPaint, Clear, Restore, ClearThenRestore, SquareDots, RoundDots, Open };

const char* nameOf(Whole w) {
    switch (w) {
    case Whole::StartupPaint:
        return "StartupPaint";
    case Whole::Clear:
        return "Clear";
    case Whole::Restore:
        return "Restore";
    case Whole::ClearThenRestore:
        return "ClearThenRestore";
    case Whole::SquareDots:
        return "SquareDots";
    case Whole::RoundDots:
        return "RoundDots";
    case Whole::Open:
        return "Open";
    }
    return "";
}

class WholeCommandTest : public WholePictureTest,
                         public testing::WithParamInterface<std::tuple<Whole, Start>> {};

TEST_P(WholeCommandTest, LeavesEveryPixelAsDrawingCellByCellDoes) {
    const auto& [command, start] = GetParam();
    prepare(start);
    Plain plain(*form);
    switch (command) {
    case Whole::StartupPaint:
        form->Timer1Timer(nullptr);
        plain.startupPaint();
        break;
    case Whole::Clear:
        form->N2Click(nullptr);
        plain.clear();
        break;
    case Whole::Restore:
        // From a snapshot of another picture, so every dot changes.
        for (int r = 0; r < 32; ++r)
            for (int c = 0; c < 128; ++c)
                form->Snapshot[r][c] = plain.snapshot[r][c] =
                    static_cast<std::int8_t>((c + 3 * r) % 5);
        form->N7Click(nullptr);
        plain.restore();
        break;
    case Whole::ClearThenRestore:
        form->N2Click(nullptr);
        form->N7Click(nullptr);
        plain.clear();
        plain.restore();
        break;
    case Whole::SquareDots:
    case Whole::RoundDots:
        // What Clear and then Restore in the new dot type draw.
        (command == Whole::SquareDots ? form->N8Click(nullptr) : form->N9Click(nullptr));
        plain.dotType = command == Whole::SquareDots ? raster::Square : raster::Circle;
        EXPECT_EQ(form->DotType, plain.dotType);
        plain.clear();
        plain.restore();
        break;
    case Whole::Open: {
        const signfile::Picture other = randomPicture(99);
        form->DrawPicture(other);
        plain.open(other);
        break;
    }
    }
    expectSame(plain);
}

const Start Starts[] = {
    {raster::Square, 1}, {raster::Square, 2}, {raster::Circle, 1}, {raster::Circle, 2}};

INSTANTIATE_TEST_SUITE_P(Commands, WholeCommandTest,
                         testing::Combine(testing::Values(Whole::StartupPaint, Whole::Clear,
                                                          Whole::Restore, Whole::ClearThenRestore,
                                                          Whole::SquareDots, Whole::RoundDots,
                                                          Whole::Open),
                                          testing::ValuesIn(Starts)),
                         [](const auto& info) {
                             return std::string(nameOf(std::get<0>(info.param))) + "_" +
                                    nameOf(std::get<1>(info.param));
                         });

// ---- Move and undo ---------------------------------------------------------

struct RegionCase {
    const char* name;
    Region region;
};

class MoveUndoTest : public WholePictureTest,
                     public testing::WithParamInterface<std::tuple<RegionCase, Start>> {};

TEST_P(MoveUndoTest, LeaveEveryPixelAsDrawingCellByCellDoes) {
    const auto& [k, start] = GetParam();
    prepare(start);
    typeRegion(k.region);

    Plain plain(*form);
    form->SpeedButton1Click(nullptr);
    plain.move(k.region);
    {
        SCOPED_TRACE("move");
        expectSame(plain);
    }

    Plain plainUndo(*form);
    form->SpeedButton3Click(nullptr);
    plainUndo.undo(k.region);
    {
        SCOPED_TRACE("undo");
        expectSame(plainUndo);
    }
}

// The cells just outside the raster matter: a round dot 2 pixels wide
// reaches the frame from them, and undo draws a destination that lay off
// the raster back in the colour it sampled there, which is none of the dot
// colours.
const RegionCase RegionCases[] = {
    {"WholeRaster", {0, 127, 0, 31, 0, 0}},
    {"WholeRasterDownOne", {0, 127, 0, 31, 0, 1}},
    {"WholeRasterUpOne", {0, 127, 0, 31, 0, -1}},
    {"OverlapDownRight", {10, 20, 3, 6, 3, 2}},
    {"OverlapUpLeft", {20, 30, 10, 20, -3, -2}},
    {"OneRowOverlappingItself", {5, 60, 7, 7, 1, 0}},
    {"OntoTheRightFrame", {120, 127, 0, 31, 1, 0}},
    {"OntoTheLeftFrame", {0, 5, 4, 9, -1, 0}},
    {"OntoTheTopFrame", {0, 127, 0, 3, 0, -1}},
    {"OntoTheBottomFrame", {0, 127, 28, 31, 0, 1}},
    {"SourceOffTheRaster", {-3, 2, -2, 1, 5, 6}},
    {"FarOffTheRaster", {0, 127, 0, 31, 200, 0}},
    {"CutToTheBuffers", {0, 32767, 2, 40, 1, 0}},
    {"ExtremeValues", {-32768, 32767, -32768, 32767, -32768, 32767}},
    {"Empty", {10, 9, 3, 5, 1, 1}},
};

INSTANTIATE_TEST_SUITE_P(Regions, MoveUndoTest,
                         testing::Combine(testing::ValuesIn(RegionCases),
                                          testing::ValuesIn(Starts)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    nameOf(std::get<1>(info.param));
                         });

} // namespace
