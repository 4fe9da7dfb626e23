#include "FormFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPaintEvent>
#include <QRadioButton>
#include <QRegion>
#include <QScreen>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using testing_support::waitFor;

// ---- The control table -----------------------------------------------------

// One control of the main window as the form description must build it.
struct ControlCase {
    const char* name;
    QWidget* (*field)(const TForm1&);
    QRect geometry;   // in the client area
    const char* text; // caption, text or group title; "" for none
    int fontPixels;   // character height
};

#define FIELD(name) #name, [](const TForm1& f) -> QWidget* { return f.name; }

// clang-format off
const ControlCase Controls[] = {
    {FIELD(Image1),       {8, 72, 1026, 258},  "",                    12},
    {FIELD(PaintBox1),    {224, 344, 145, 49}, "",                    12},
    {FIELD(Label1),       {24, 16, 134, 16},   "読み込みファイル名",   16},
    {FIELD(Label2),       {408, 344, 79, 12},  "移動開始X座標",        12},
    {FIELD(Label3),       {544, 344, 79, 12},  "移動終了X座標",        12},
    {FIELD(Label4),       {408, 368, 79, 12},  "移動開始Y座標",        12},
    {FIELD(Label5),       {544, 368, 79, 12},  "移動終了Y座標",        12},
    {FIELD(Label6),       {408, 408, 110, 12}, "X方向移動ピクセル数",  12},
    {FIELD(Label7),       {408, 440, 110, 12}, "Y方向移動ピクセル数",  12},
    {FIELD(SpeedButton1), {576, 400, 73, 22},  "移動実行",             12},
    {FIELD(SpeedButton2), {576, 432, 73, 22},  "copy実行",             12},
    {FIELD(SpeedButton3), {664, 416, 73, 22},  "取り消し",             12},
    {FIELD(Label8),       {24, 40, 49, 19},    "X座標",                19},
    {FIELD(Label9),       {144, 40, 49, 19},   "Y座標",                19},
    {FIELD(Label10),      {160, 360, 10, 19},  "%",                    19},
    {FIELD(Label11),      {160, 392, 10, 19},  "%",                    19},
    {FIELD(Label12),      {160, 424, 10, 19},  "%",                    19},
    {FIELD(Label13),      {320, 456, 10, 19},  "%",                    19},
    {FIELD(Image2),       {84, 356, 25, 94},   "",                    12},
    {FIELD(RadioGroup1),  {8, 336, 73, 121},   "色の選択",             12},
    {FIELD(Edit1),        {168, 12, 857, 20},  "NoName",               12},
    {FIELD(Edit2),        {496, 336, 33, 20},  "0",                    12},
    {FIELD(Edit3),        {632, 336, 33, 20},  "0",                    12},
    {FIELD(Edit4),        {496, 360, 33, 20},  "0",                    12},
    {FIELD(Edit5),        {632, 360, 33, 20},  "0",                    12},
    {FIELD(Edit6),        {528, 400, 33, 20},  "0",                    12},
    {FIELD(Edit7),        {528, 432, 33, 20},  "0",                    12},
    {FIELD(Edit8),        {80, 40, 33, 24},    "0",                    16},
    {FIELD(Edit9),        {200, 40, 25, 24},   "0",                    16},
    {FIELD(Edit11),       {112, 360, 41, 20},  "",                     12},
    {FIELD(Edit12),       {112, 392, 41, 20},  "",                     12},
    {FIELD(Edit13),       {112, 424, 41, 20},  "",                     12},
    {FIELD(ProgressBar1), {112, 456, 150, 16}, "",                     12},
    {FIELD(Edit14),       {272, 456, 41, 20},  "",                     12},
};
// clang-format on

#undef FIELD

// What a control shows as its caption, whatever its kind.
QString shownText(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (auto* group = qobject_cast<const QGroupBox*>(w))
        return group->title();
    return {};
}

// ---- The menu table --------------------------------------------------------

struct MenuEntry {
    TMenuItem* TForm1::*field;
    const char* name;
    const char* caption; // "-" for a separator
    bool checked;
};

struct MenuCase {
    MenuEntry menu;
    std::vector<MenuEntry> items;
};

// clang-format off
const std::vector<MenuCase> Menus = {
    {{&TForm1::File1, "File1", "File", false}, {
        {&TForm1::open1, "open1", "open(方向幕データを読み込む)", false},
        {&TForm1::N3,    "N3",    "-",                            false},
        {&TForm1::save2, "save2", "save (上書)",                  false},
        {&TForm1::save1, "save1", "save as (別名書込)",           false},
        {&TForm1::N1,    "N1",    "-",                            false},
        {&TForm1::Exit1, "Exit1", "&Exit\u3000(終了)",            false},
    }},
    {{&TForm1::Clear1, "Clear1", "Clear", false}, {
        {&TForm1::N2, "N2", "編集画面全消去", false},
        {&TForm1::N6, "N6", "-",              false},
        {&TForm1::N7, "N7", "画面消去の取消", false},
    }},
    {{&TForm1::Mode1, "Mode1", "Mode", false}, {
        {&TForm1::Edit10, "Edit10", "Edit",         true},
        {&TForm1::Move1,  "Move1",  "Move or Copy", false},
    }},
    {{&TForm1::DotCheck1, "DotCheck1", "DotCheck", false}, {
        {&TForm1::N4, "N4", "物理色ドット数", true},
        {&TForm1::N5, "N5", "視覚色ドット数", false},
    }},
    {{&TForm1::DotType1, "DotType1", "DotType", false}, {
        {&TForm1::N8, "N8", "■", false},
        {&TForm1::N9, "N9", "●", true},
    }},
};
// clang-format on

// ---- What the start-up paint leaves ----------------------------------------

constexpr TColor GridRGB = 0xABABAB;
constexpr TColor Black = 0x000000;
constexpr TColor White = 0xFFFFFF;

// The grid as pixels, stated per line family rather than by replaying the
// drawing. Vertical lines run every 8 pixels from x = 0 to 1024, broken
// where each band's run of 127 pixels ends (y = 127 and y >= 255); the
// 2-pixel borders at 128, 256, ..., 1024 add a second column just right of
// them. Horizontal lines likewise, with the second row below y = 128, 256.
bool onVerticalLine(int x, int y) {
    const bool inRun = y < 255 && y % 128 != 127;
    const bool line = x % 8 == 0 && x <= 1024;
    const bool second = x % 128 == 1 && x >= 129;
    return inRun && (line || second);
}

bool onHorizontalLine(int x, int y) {
    const bool inRun = x < 1023 && x % 128 != 127;
    const bool line = y % 8 == 0 && y <= 256;
    const bool second = y % 128 == 1 && y >= 129;
    return inRun && (line || second);
}

TColor expectedRasterPixel(int x, int y) {
    return onVerticalLine(x, y) || onHorizontalLine(x, y) ? GridRGB : Black;
}

// The swatch colours are their own, lighter than the dot colours.
constexpr TColor SwatchColors[3] = {0x00AA00, 0x0000FF, 0x22AAFF};

TColor expectedSwatchPixel(int x, int y) {
    for (int i = 0; i < 3; ++i)
        if (x >= 2 && x < 20 && y >= 4 + 34 * i && y < 20 + 34 * i)
            return SwatchColors[i];
    return White;
}

// Counts the pixels of `bitmap` that differ from `expected` and describes
// the first few, so a failure says where the picture went wrong.
template <class Expected>
std::string mismatches(const TBitmap& bitmap, Expected&& expected, int* count) {
    std::string where;
    *count = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const TColor want = expected(x, y), got = bitmap.Row(y)[x];
            if (want == got)
                continue;
            if (++*count <= 8)
                where += QStringLiteral("(%1,%2) is %3, not %4; ")
                             .arg(x)
                             .arg(y)
                             .arg(got, 6, 16, QLatin1Char('0'))
                             .arg(want, 6, 16, QLatin1Char('0'))
                             .toStdString();
        }
    return where;
}

// Compares the part of `shown` from `origin` on with the view's bitmap.
void expectShowsItsBitmap(TBitmapView* view, const QImage& shown, QPoint origin) {
    const TBitmap* bitmap = view->Bitmap();
    ASSERT_NE(bitmap, nullptr);
    const QRect area(origin, QSize(bitmap->Width(), bitmap->Height()));
    ASSERT_TRUE(shown.rect().contains(area))
        << "the image shows only part of " << view->objectName().toStdString();
    int wrong = 0;
    const std::string where = mismatches(
        *bitmap,
        [&](int x, int y) {
            const QRgb p = shown.pixel(origin.x() + x, origin.y() + y);
            return RGB(qRed(p), qGreen(p), qBlue(p));
        },
        &wrong);
    EXPECT_EQ(wrong, 0) << view->objectName().toStdString() << ": " << where;
}

// ---- Error boxes -----------------------------------------------------------

struct SeenBox {
    bool seen = false;
    QString name;
    QString text;
};

// Closes the next modal window, whatever its name, with its OK button and
// keeps what it showed. The wait ends with `owner`, so a box that never
// came leaves no waiter behind for a later test.
std::shared_ptr<SeenBox> closeNextBox(QObject* owner) {
    auto seen = std::make_shared<SeenBox>();
    auto* poll = new QTimer(owner);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, seen] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        poll->stop();
        poll->deleteLater();
        seen->seen = true;
        seen->name = modal->objectName();
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box)
            seen->text = testing_support::boxText(*box);
        if (QAbstractButton* ok = box ? box->button(QMessageBox::Ok) : nullptr)
            ok->click();
        else
            modal->close();
    });
    poll->start();
    return seen;
}

// Records the areas Qt repaints on a widget.
class PaintRecorder : public QObject {
public:
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

QRect toQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

} // namespace

class StartupTest : public EditorTest {};

// ---- The start state -------------------------------------------------------

TEST_F(StartupTest, OnlyEditLedCountAndRoundDotsAreChecked) {
    for (const MenuCase& menu : Menus) {
        std::vector<MenuEntry> entries = menu.items;
        entries.insert(entries.begin(), menu.menu);
        for (const MenuEntry& entry : entries) {
            SCOPED_TRACE(entry.name);
            TMenuItem* item = form.get()->*entry.field;
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->Checked(), entry.checked);
            // What the user sees in the open menu.
            EXPECT_EQ(item->Action()->isChecked(), entry.checked);
        }
    }
}

TEST_F(StartupTest, GreenIsTheSelectedColour) {
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), 0);
    const auto items = form->RadioGroup1->findChildren<QRadioButton*>();
    ASSERT_EQ(items.size(), 3);
    const char* captions[] = {"Green", "Red", "Orenge"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i]->text(), QString::fromUtf8(captions[i]));
        EXPECT_EQ(items[i]->isChecked(), i == 0) << captions[i];
    }
}

TEST_F(StartupTest, ProgressBarStartsEmptyOnAHundredSteps) {
    EXPECT_EQ(form->ProgressBar1->Position(), 0);
    EXPECT_EQ(form->ProgressBar1->value(), 0);
    EXPECT_EQ(form->ProgressBar1->Min(), 0);
    EXPECT_EQ(form->ProgressBar1->Max(), 100);
}

TEST_F(StartupTest, StateFieldsStartAtTheirInitialValues) {
    EXPECT_FALSE(form->Painting);
    EXPECT_FALSE(form->MarkersShown);
    EXPECT_FALSE(form->RegionUndoValid);
    EXPECT_EQ(form->Mode, EditMode::Edit);
    EXPECT_EQ(form->DotType, raster::Circle);
    EXPECT_EQ(form->MarkerCount, 0);
    EXPECT_EQ(form->FileName, QStringLiteral("NoName"));
    EXPECT_EQ(form->SampleColor, 0);
    EXPECT_EQ(form->SampleColor2, 0);
    EXPECT_EQ(form->CellRect, (TRect{0, 0, 0, 0}));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(form->MarkerX[i], 0);
        EXPECT_EQ(form->MarkerY[i], 0);
        EXPECT_EQ(form->MarkerColor[i], 0u);
    }
    auto allZero = [](const std::int8_t(&buffer)[32][128]) {
        return std::all_of(&buffer[0][0], &buffer[0][0] + 32 * 128,
                           [](std::int8_t v) { return v == 0; });
    };
    EXPECT_TRUE(allZero(form->Snapshot));
    EXPECT_TRUE(allZero(form->DestSnapshot));
}

// ---- The window, its controls and its menu ---------------------------------

TEST_F(StartupTest, WindowIsForm1WithItsDesignedClientArea) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Form1"));
    EXPECT_EQ(form->ClientArea()->size(), QSize(1052, 484));
    EXPECT_EQ(form->pos(), QPoint(190, 138));
    EXPECT_EQ(form->menuWidget(), form->MainMenu1->Bar());
}

TEST_F(StartupTest, EveryControlHasItsNamePlaceSizeTextAndFont) {
    for (const ControlCase& c : Controls) {
        SCOPED_TRACE(c.name);
        QWidget* control = c.field(*form);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->objectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(control->parentWidget(), form->ClientArea());
        EXPECT_TRUE(control->isVisible());
        EXPECT_EQ(control->geometry(), c.geometry);
        EXPECT_EQ(shownText(control), QString::fromUtf8(c.text));
        EXPECT_EQ(control->font().pixelSize(), c.fontPixels);
    }
}

// The stand-in font draws some captions a little wider than the designed
// font: they are closed up or narrowed to fit, the others keep their font.
TEST_F(StartupTest, EveryCaptionFitsItsLabelAndOnlyTooWideOnesAreNarrowed) {
    for (const ControlCase& c : Controls) {
        auto* label = qobject_cast<QLabel*>(c.field(*form));
        if (!label)
            continue;
        SCOPED_TRACE(c.name);
        EXPECT_LE(label->sizeHint().width(), c.geometry.width()) << "the caption is cut off";
        QFont natural = label->font();
        natural.setLetterSpacing(QFont::AbsoluteSpacing, 0);
        natural.setStretch(QFont::AnyStretch);
        QLabel plain(label->text());
        plain.setFont(natural);
        const bool fitsAsIs = plain.sizeHint().width() <= c.geometry.width();
        const bool narrowed =
            label->font().letterSpacing() < 0 ||
            (label->font().stretch() != QFont::AnyStretch && label->font().stretch() < 100);
        EXPECT_EQ(narrowed, !fitsAsIs);
    }
}

// Captions are fitted by a one-layout measure of their width; where it
// differed from QLabel's own hint a caption would be narrowed wrongly or
// cut off.
TEST_F(StartupTest, CaptionWidthIsTheLabelsOwnSizeHint) {
    for (const ControlCase& c : Controls)
        if (auto* label = qobject_cast<TLabel*>(c.field(*form))) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(label->CaptionWidth(), label->sizeHint().width());
        }

    struct Case {
        const char* name;
        const char* caption;
        int pixels;
        qreal spacing;
        int stretch;
        Qt::Alignment alignment;
        int margin;
    };
    // clang-format off
    const Case cases[] = {
        {"Japanese",            "移動開始X座標",  12, 0,     0,  Qt::AlignLeft | Qt::AlignTop, 0},
        {"closed up",           "X方向移動ピクセル数", 12, -0.2, 0, Qt::AlignLeft | Qt::AlignTop, 0},
        {"narrowed",            "%",              19, 0,     58, Qt::AlignLeft | Qt::AlignTop, 0},
        {"Latin and spaces",    "File  name 1",   16, 0,     0,  Qt::AlignLeft | Qt::AlignTop, 0},
        {"empty",               "",               12, 0,     0,  Qt::AlignLeft | Qt::AlignTop, 0},
        {"centred",             "色の選択",        12, 0,     0,  Qt::AlignCenter,              0},
        {"right aligned",       "X座標",          19, 0,     0,  Qt::AlignRight | Qt::AlignVCenter, 0},
        {"two lines",           "上\n下の行",      12, 0,     0,  Qt::AlignLeft | Qt::AlignTop, 0},
        {"with a margin",       "X座標",          12, 0,     0,  Qt::AlignLeft | Qt::AlignTop, 3},
        {"with an access key",  "&Exit",          12, 0,     0,  Qt::AlignLeft | Qt::AlignTop, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLabel label(form->ClientArea());
        label.SetCaption(QString::fromUtf8(c.caption));
        QFont font = label.font();
        font.setPixelSize(c.pixels);
        font.setLetterSpacing(QFont::AbsoluteSpacing, c.spacing);
        if (c.stretch != 0)
            font.setStretch(c.stretch);
        label.setFont(font);
        label.setAlignment(c.alignment);
        label.setMargin(c.margin);
        EXPECT_EQ(label.CaptionWidth(), label.sizeHint().width());
    }
}

TEST_F(StartupTest, NoControlOverlapsAnother) {
    for (const ControlCase& a : Controls)
        for (const ControlCase& b : Controls) {
            if (&a >= &b)
                continue;
            const QRect ra = a.field(*form)->geometry(), rb = b.field(*form)->geometry();
            EXPECT_FALSE(ra.intersects(rb)) << a.name << " and " << b.name;
        }
}

TEST_F(StartupTest, MenuBarHoldsItsMenusAndItemsInOrder) {
    const QList<QAction*> bar = form->MainMenu1->Bar()->actions();
    ASSERT_EQ(bar.size(), static_cast<qsizetype>(Menus.size()));
    for (std::size_t m = 0; m < Menus.size(); ++m) {
        const MenuCase& menu = Menus[m];
        SCOPED_TRACE(menu.menu.name);
        QAction* title = bar[static_cast<qsizetype>(m)];
        EXPECT_EQ(title->objectName(), QString::fromLatin1(menu.menu.name));
        EXPECT_EQ(title->text(), QString::fromUtf8(menu.menu.caption));
        EXPECT_EQ((form.get()->*menu.menu.field)->Action(), title);
        ASSERT_NE(title->menu(), nullptr);

        const QList<QAction*> items = title->menu()->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(menu.items.size()));
        for (std::size_t i = 0; i < menu.items.size(); ++i) {
            const MenuEntry& entry = menu.items[i];
            SCOPED_TRACE(entry.name);
            QAction* action = items[static_cast<qsizetype>(i)];
            EXPECT_EQ(action->objectName(), QString::fromLatin1(entry.name));
            EXPECT_EQ((form.get()->*entry.field)->Action(), action);
            const bool separator = std::string(entry.caption) == "-";
            EXPECT_EQ(action->isSeparator(), separator);
            if (!separator) {
                EXPECT_EQ(action->text(), QString::fromUtf8(entry.caption));
            }
            EXPECT_TRUE(action->shortcut().isEmpty());
        }
    }
}

TEST_F(StartupTest, ExitCaptionHasAnIdeographicSpaceAndAccessKeyE) {
    const QString caption = form->Exit1->Action()->text();
    ASSERT_EQ(caption.size(), 10);
    EXPECT_EQ(caption.left(5), QStringLiteral("&Exit"));
    EXPECT_EQ(caption.at(5).unicode(), 0x3000);
    EXPECT_EQ(caption.mid(6), QString::fromUtf8("(終了)"));
}

// ---- The start-up paint ----------------------------------------------------

TEST_F(StartupTest, RasterIsTheSizeOfItsControl) {
    ASSERT_NE(form->Image1->Bitmap(), nullptr);
    EXPECT_EQ(form->Image1->Bitmap()->Width(), 1026);
    EXPECT_EQ(form->Image1->Bitmap()->Height(), 258);
}

TEST_F(StartupTest, EveryDotStartsBlack) {
    for (int r = 0; r < raster::Rows; ++r)
        for (int c = 0; c < raster::Columns; ++c)
            ASSERT_EQ(pixel(8 * c + 3, 8 * r + 3), Black) << "dot " << c << ", " << r;
}

TEST_F(StartupTest, RasterIsBlackWithTheGridOnEveryPixel) {
    int wrong = 0;
    const std::string where = mismatches(raster().Bitmap(), expectedRasterPixel, &wrong);
    EXPECT_EQ(wrong, 0) << where;
}

// Named pixels where the grid's rules meet; the full comparison above says
// the same for every pixel, these say it where a slip is most likely.
TEST_F(StartupTest, GridLinesStartEndAndDoubleWhereTheyShould) {
    struct Case {
        const char* what;
        int x, y;
        TColor colour;
    };
    // clang-format off
    const Case cases[] = {
        {"top-left frame corner",                   0,    0,   GridRGB},
        {"inside the first dot",                    3,    3,   Black},
        {"cell line between dots 0 and 1",          8,    3,   GridRGB},
        {"pixel before a block border",             127,  3,   Black},
        {"block border",                            128,  3,   GridRGB},
        {"second pixel of a block border",          129,  3,   GridRGB},
        {"first dot pixel after a block border",    130,  3,   Black},
        {"last dot column",                         1023, 3,   Black},
        {"right frame",                             1024, 3,   GridRGB},
        {"second pixel of the right frame",         1025, 3,   GridRGB},
        {"band border",                             3,    128, GridRGB},
        {"second pixel of the band border",         3,    129, GridRGB},
        {"first dot pixel below the band border",   3,    130, Black},
        {"bottom frame",                            3,    256, GridRGB},
        {"second pixel of the bottom frame",        3,    257, GridRGB},
        {"end pixel of an upper-band vertical",     0,    127, Black},
        {"end pixel of a lower-band vertical",      8,    255, Black},
        {"right frame's end in the upper band",     1025, 127, Black},
        {"end pixel of a first-block horizontal",   127,  8,   Black},
        {"end pixel of a last-block horizontal",    1023, 16,  Black},
        {"bottom frame's end in the last block",    1023, 257, Black},
        {"bottom-right corner",                     1025, 257, Black},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(pixel(c.x, c.y), c.colour) << c.what << " (" << c.x << ", " << c.y << ")";
}

TEST_F(StartupTest, SwatchesShowTheirThreeColoursOnWhite) {
    const TBitmap* swatches = form->Image2->Bitmap();
    ASSERT_NE(swatches, nullptr);
    EXPECT_EQ(swatches->Width(), 25);
    EXPECT_EQ(swatches->Height(), 94);
    int wrong = 0;
    const std::string where = mismatches(*swatches, expectedSwatchPixel, &wrong);
    EXPECT_EQ(wrong, 0) << where;
}

// Both what the window puts on the screen and a grab of the control alone
// (which paints onto an image with an alpha channel) show the bitmap.
TEST_F(StartupTest, ImagesShowTheirBitmapsOnScreenAndInAGrab) {
    const QImage window = form->screen()->grabWindow(form->winId()).toImage();
    for (TBitmapView* view :
         {static_cast<TBitmapView*>(form->Image1), static_cast<TBitmapView*>(form->Image2)}) {
        SCOPED_TRACE(view->objectName().toStdString());
        expectShowsItsBitmap(view, window, view->mapTo(form.get(), QPoint(0, 0)));
        expectShowsItsBitmap(view, view->grab().toImage(), QPoint(0, 0));
    }
}

TEST_F(StartupTest, RasterPenIsOnePixelGridColourAndBrushBlack) {
    EXPECT_EQ(raster().Pen.Width, 1);
    EXPECT_EQ(raster().Pen.Color, clAppWorkSpace);
    EXPECT_EQ(raster().Brush.Color, clBlack);
}

// A window that has not yet run its event loop has not painted; once
// shown it paints exactly once.
TEST_F(StartupTest, FreshWindowPaintsOnceAfterTheEventLoopRuns) {
    TForm1 fresh(nullptr);
    EXPECT_TRUE(fresh.Timer1->Enabled());
    EXPECT_EQ(fresh.Timer1->Interval(), 5);
    EXPECT_FALSE(fresh.Image1->HasBitmap());
    EXPECT_FALSE(fresh.Image2->HasBitmap());

    int ticks = 0;
    const TNotifyEvent paint = fresh.Timer1->OnTimer;
    fresh.Timer1->OnTimer = [&](TObject* sender) {
        ++ticks;
        paint(sender);
    };
    fresh.show();
    ASSERT_TRUE(waitFor([&] { return fresh.Image1->HasBitmap(); }));
    QTest::qWait(100);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(fresh.Timer1->Enabled());
}

TEST_F(StartupTest, StartupPaintNeverPaintsOverADrawing) {
    EXPECT_FALSE(form->Timer1->Enabled());
    clickDot(5, 6);
    ASSERT_EQ(dot(5, 6), raster::Green);
    QTest::qWait(100);
    EXPECT_EQ(dot(5, 6), raster::Green);
    EXPECT_EQ(raster().Brush.Color, raster::DotColors[raster::Green]);
}

// ---- Resizing --------------------------------------------------------------

TEST_F(StartupTest, OnlyTheProgressBarFollowsTheBottomEdge) {
    struct Case {
        int wider, taller;
    };
    const Case cases[] = {{0, 1}, {0, 40}, {0, 300}, {200, 0}, {150, 60}};
    const QSize design = form->size();
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 wider, %2 taller").arg(c.wider).arg(c.taller).toStdString());
        form->resize(design.width() + c.wider, design.height() + c.taller);
        const QSize client(1052 + c.wider, 484 + c.taller);
        ASSERT_TRUE(waitFor([&] { return form->ClientArea()->size() == client; }, 2000))
            << "client area stayed " << form->ClientArea()->width() << " x "
            << form->ClientArea()->height();
        for (const ControlCase& control : Controls) {
            QRect expected = control.geometry;
            if (control.field(*form) == form->ProgressBar1)
                expected.setHeight(expected.height() + c.taller);
            EXPECT_EQ(control.field(*form)->geometry(), expected) << control.name;
        }
    }
}

// ---- Errors in handlers ----------------------------------------------------

// Each way an event reaches a handler: an exception escaping it is shown in
// the error box, and the window goes on working afterwards.
TEST_F(StartupTest, ExceptionInAHandlerIsShownAndTheLoopGoesOn) {
    const std::string message = "the handler failed";
    auto fail = [&] { throw std::runtime_error(message); };
    struct Case {
        const char* source;
        std::function<void()> fire;
    };
    TTimer timer(form.get());
    const TMouseEvent mouseDown = form->Image1->OnMouseDown;
    const Case cases[] = {
        {"speed button",
         [&] {
             auto* button = new TSpeedButton(form->ClientArea());
             button->setGeometry(800, 400, 73, 22);
             button->show();
             button->OnClick = [&](TObject*) { fail(); };
             pressButton(button);
         }},
        {"menu item",
         [&] {
             TMenuItem* item = form->MainMenu1->AddItem(form->File1, QStringLiteral("Failing"),
                                                        QStringLiteral("fail"));
             item->OnClick = [&](TObject*) { fail(); };
             choose(item);
         }},
        {"raster press",
         [&] {
             form->Image1->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
                 fail();
             };
             click(500, 100);
             form->Image1->OnMouseDown = mouseDown;
         }},
        {"timer tick",
         [&] {
             timer.OnTimer = [&](TObject*) {
                 timer.SetEnabled(false);
                 fail();
             };
             timer.SetInterval(1);
             timer.SetEnabled(true);
         }},
    };
    int column = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const auto box = closeNextBox(form.get());
        c.fire();
        ASSERT_TRUE(waitFor([&] { return box->seen; }, 3000)) << "no error box appeared";
        EXPECT_EQ(box->name, QStringLiteral("ErrorBox"));
        EXPECT_TRUE(box->text.contains(QString::fromStdString(message))) << box->text.toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

        clickDot(column, 3);
        EXPECT_EQ(dot(column, 3), raster::Green) << "the window stopped painting";
        column += 2;
    }
}

TEST_F(StartupTest, ExceptionOfAnyTypeIsShownToo) {
    auto* button = new TSpeedButton(form->ClientArea());
    button->setGeometry(800, 400, 73, 22);
    button->show();
    button->OnClick = [](TObject*) { throw 42; };
    const auto box = closeNextBox(form.get());
    pressButton(button);
    ASSERT_TRUE(waitFor([&] { return box->seen; }, 3000)) << "no error box appeared";
    EXPECT_EQ(box->name, QStringLiteral("ErrorBox"));
    EXPECT_FALSE(box->text.isEmpty());
    clickDot(20, 3);
    EXPECT_EQ(dot(20, 3), raster::Green);
}

// ---- Repainting ------------------------------------------------------------

// A click repaints the pixels of its dot and nothing else: copying the
// whole raster on every mouse move would make painting sluggish.
TEST_F(StartupTest, ClickRepaintsOnlyTheDotsPixels) {
    struct Case {
        const char* what;
        raster::DotShape dotType;
        int column, row;
        TRect painted;
    };
    // clang-format off
    const Case cases[] = {
        {"circle in the first cell",  raster::Circle, 0,   0,  {2, 2, 8, 8}},
        {"circle in a middle cell",   raster::Circle, 5,   6,  {42, 50, 48, 56}},
        {"circle in the last cell",   raster::Circle, 127, 31, {1018, 250, 1024, 256}},
        {"square in the first cell",  raster::Square, 0,   0,  {1, 1, 8, 8}},
        {"square in a middle cell",   raster::Square, 9,   20, {73, 161, 80, 168}},
        {"square in the last cell",   raster::Square, 127, 31, {1017, 249, 1024, 256}},
    };
    // clang-format on
    PaintRecorder recorder;
    form->Image1->installEventFilter(&recorder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form->DotType = c.dotType;
        QApplication::processEvents();
        recorder.painted = {};

        clickDot(c.column, c.row);
        ASSERT_TRUE(waitFor([&] { return !recorder.painted.isEmpty(); }, 2000))
            << "the raster was not repainted";
        QApplication::processEvents();

        EXPECT_EQ(form->Image1->LastRepaint(), c.painted);
        EXPECT_LE(form->Image1->LastRepaint().Width(), 10);
        EXPECT_LE(form->Image1->LastRepaint().Height(), 10);
        EXPECT_EQ(recorder.painted.boundingRect(), toQRect(c.painted));
    }
    form->Image1->removeEventFilter(&recorder);
}

// A whole-picture command reports its thousands of dots as one rectangle;
// that rectangle, and what Qt repaints, must still hold every pixel the
// command changed.
TEST_F(StartupTest, WholePictureCommandsRepaintEveryPixelTheyChange) {
    struct Case {
        const char* what;
        void (TForm1::*command)(TObject*);
    };
    const Case cases[] = {
        {"circle dots", &TForm1::N9Click},
        {"square dots", &TForm1::N8Click},
        {"clear", &TForm1::N2Click},
        {"restore", &TForm1::N7Click},
    };
    PaintRecorder recorder;
    form->Image1->installEventFilter(&recorder);
    int column = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new dot each time, so that even restore, after clear, changes one.
        clickDot(column++, 2);
        clickDot(126, 30);
        QApplication::processEvents();
        const TBitmap before = raster().Bitmap();
        recorder.painted = {};

        (form.get()->*c.command)(nullptr);
        ASSERT_TRUE(waitFor([&] { return !recorder.painted.isEmpty(); }, 2000))
            << "the raster was not repainted";
        QApplication::processEvents();

        const TBitmap& after = raster().Bitmap();
        TRect changed;
        for (int y = 0; y < after.Height(); ++y)
            for (int x = 0; x < after.Width(); ++x)
                if (before.Row(y)[x] != after.Row(y)[x])
                    changed = changed.United({x, y, x + 1, y + 1});
        ASSERT_FALSE(changed.IsEmpty());
        EXPECT_EQ(form->Image1->LastRepaint().United(changed), form->Image1->LastRepaint());
        EXPECT_TRUE(form->Image1->PendingRepaint().IsEmpty());
        EXPECT_TRUE(recorder.painted.contains(toQRect(changed)));
    }
    form->Image1->removeEventFilter(&recorder);
}
