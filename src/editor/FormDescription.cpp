// The main window's layout: every control and menu item with its place,
// caption and font, as data. Positions are pixels in the client area.
#include "editor/Glyphs.h"
#include "editor/Unit1.h"

#include <QWidget>
#include <variant>

namespace {

using Field =
    std::variant<TImage * TForm1::*, TPaintBox * TForm1::*, TLabel * TForm1::*, TEdit * TForm1::*,
                 TRadioGroup * TForm1::*, TSpeedButton * TForm1::*, TProgressBar * TForm1::*>;
using Handler = void (TForm1::*)(TObject*);

inline constexpr int NoTab = -1;
inline constexpr TColor NoColor = clInvalid;

struct ControlRow {
    Field field;
    const char* name;
    int left, top, width, height;
    const char* caption; // text, caption or "\n"-separated items after the caption
    int fontHeight;      // 0: the window's font
    TColor color;        // background, NoColor: the window's
    int tabOrder;
    Handler onClick = nullptr;
    TAnchors anchors = akLeft | akTop;
};

// clang-format off
const ControlRow ControlTable[] = {
    {&TForm1::Image1,       "Image1",       8,   72,  1026, 258, "",                   0,   NoColor,   NoTab},
    {&TForm1::PaintBox1,    "PaintBox1",    224, 344, 145,  49,  "",                   0,   NoColor,   NoTab},
    {&TForm1::Label1,       "Label1",       24,  16,  134,  16,  "読み込みファイル名", -16, clBtnFace, NoTab},
    {&TForm1::Label2,       "Label2",       408, 344, 79,   12,  "移動開始X座標",      0,   NoColor,   NoTab},
    {&TForm1::Label3,       "Label3",       544, 344, 79,   12,  "移動終了X座標",      0,   NoColor,   NoTab},
    {&TForm1::Label4,       "Label4",       408, 368, 79,   12,  "移動開始Y座標",      0,   NoColor,   NoTab},
    {&TForm1::Label5,       "Label5",       544, 368, 79,   12,  "移動終了Y座標",      0,   NoColor,   NoTab},
    {&TForm1::Label6,       "Label6",       408, 408, 110,  12,  "X方向移動ピクセル数", 0,  NoColor,   NoTab},
    {&TForm1::Label7,       "Label7",       408, 440, 110,  12,  "Y方向移動ピクセル数", 0,  NoColor,   NoTab},
    {&TForm1::SpeedButton1, "SpeedButton1", 576, 400, 73,   22,  "移動実行",           0,   NoColor,   NoTab, &TForm1::SpeedButton1Click},
    {&TForm1::SpeedButton2, "SpeedButton2", 576, 432, 73,   22,  "copy実行",           0,   NoColor,   NoTab, &TForm1::SpeedButton2Click},
    {&TForm1::SpeedButton3, "SpeedButton3", 664, 416, 73,   22,  "取り消し",           0,   NoColor,   NoTab, &TForm1::SpeedButton3Click},
    {&TForm1::Label8,       "Label8",       24,  40,  49,   19,  "X座標",              -19, clMenu,    NoTab},
    {&TForm1::Label9,       "Label9",       144, 40,  49,   19,  "Y座標",              -19, clMenu,    NoTab},
    {&TForm1::Label10,      "Label10",      160, 360, 10,   19,  "%",                  -19, NoColor,   NoTab},
    {&TForm1::Label11,      "Label11",      160, 392, 10,   19,  "%",                  -19, NoColor,   NoTab},
    {&TForm1::Label12,      "Label12",      160, 424, 10,   19,  "%",                  -19, NoColor,   NoTab},
    {&TForm1::Label13,      "Label13",      320, 456, 10,   19,  "%",                  -19, NoColor,   NoTab},
    {&TForm1::Image2,       "Image2",       84,  356, 25,   94,  "",                   0,   NoColor,   NoTab},
    {&TForm1::RadioGroup1,  "RadioGroup1",  8,   336, 73,   121, "色の選択\nGreen\nRed\nOrenge", 0, NoColor, 0},
    {&TForm1::Edit1,        "Edit1",        168, 12,  857,  20,  "NoName",             0,   NoColor,   1},
    {&TForm1::Edit2,        "Edit2",        496, 336, 33,   20,  "0",                  0,   NoColor,   2},
    {&TForm1::Edit3,        "Edit3",        632, 336, 33,   20,  "0",                  0,   NoColor,   3},
    {&TForm1::Edit4,        "Edit4",        496, 360, 33,   20,  "0",                  0,   NoColor,   4},
    {&TForm1::Edit5,        "Edit5",        632, 360, 33,   20,  "0",                  0,   NoColor,   5},
    {&TForm1::Edit6,        "Edit6",        528, 400, 33,   20,  "0",                  0,   NoColor,   6},
    {&TForm1::Edit7,        "Edit7",        528, 432, 33,   20,  "0",                  0,   NoColor,   7},
    {&TForm1::Edit8,        "Edit8",        80,  40,  33,   24,  "0",                  -16, NoColor,   8},
    {&TForm1::Edit9,        "Edit9",        200, 40,  25,   24,  "0",                  -16, NoColor,   9},
    {&TForm1::Edit11,       "Edit11",       112, 360, 41,   20,  "",                   0,   NoColor,   10},
    {&TForm1::Edit12,       "Edit12",       112, 392, 41,   20,  "",                   0,   NoColor,   11},
    {&TForm1::Edit13,       "Edit13",       112, 424, 41,   20,  "",                   0,   NoColor,   12},
    {&TForm1::ProgressBar1, "ProgressBar1", 112, 456, 150,  16,  "",                   0,   NoColor,   13, nullptr, akLeft | akTop | akBottom},
    {&TForm1::Edit14,       "Edit14",       272, 456, 41,   20,  "",                   0,   NoColor,   14},
};

struct MenuRow {
    TMenuItem* TForm1::*field;
    const char* name;
    const char* caption;
    bool topLevel;
    bool checked;
    Handler onClick;
};

const MenuRow MenuTable[] = {
    {&TForm1::File1,     "File1",     "File",                          true,  false, nullptr},
    {&TForm1::open1,     "open1",     "open(方向幕データを読み込む)",  false, false, &TForm1::open1Click},
    {&TForm1::N3,        "N3",        "-",                             false, false, nullptr},
    {&TForm1::save2,     "save2",     "save (上書)",                   false, false, &TForm1::save2Click},
    {&TForm1::save1,     "save1",     "save as (別名書込)",            false, false, &TForm1::save1Click},
    {&TForm1::N1,        "N1",        "-",                             false, false, nullptr},
    {&TForm1::Exit1,     "Exit1",     "&Exit\u3000(終了)",             false, false, &TForm1::Exit1Click},
    {&TForm1::Clear1,    "Clear1",    "Clear",                         true,  false, nullptr},
    {&TForm1::N2,        "N2",        "編集画面全消去",                false, false, &TForm1::N2Click},
    {&TForm1::N6,        "N6",        "-",                             false, false, nullptr},
    {&TForm1::N7,        "N7",        "画面消去の取消",                false, false, &TForm1::N7Click},
    {&TForm1::Mode1,     "Mode1",     "Mode",                          true,  false, nullptr},
    {&TForm1::Edit10,    "Edit10",    "Edit",                          false, true,  &TForm1::Edit10Click},
    {&TForm1::Move1,     "Move1",     "Move or Copy",                  false, false, &TForm1::Move1Click},
    {&TForm1::DotCheck1, "DotCheck1", "DotCheck",                      true,  false, nullptr},
    {&TForm1::N4,        "N4",        "物理色ドット数",                false, true,  &TForm1::N4Click},
    {&TForm1::N5,        "N5",        "視覚色ドット数",                false, false, &TForm1::N5Click},
    {&TForm1::DotType1,  "DotType1",  "DotType",                       true,  false, nullptr},
    {&TForm1::N8,        "N8",        "■",                             false, false, &TForm1::N8Click},
    {&TForm1::N9,        "N9",        "●",                             false, true,  &TForm1::N9Click},
};
// clang-format on

template <class Control> void configure(Control*, const ControlRow&) {}

void configure(TLabel* label, const ControlRow& row) {
    label->SetCaption(QString::fromUtf8(row.caption));
    if (row.color != NoColor)
        label->SetColor(row.color);
}

void configure(TEdit* edit, const ControlRow& row) {
    edit->SetText(QString::fromUtf8(row.caption));
}

void configure(TRadioGroup* group, const ControlRow& row) {
    QStringList lines = QString::fromUtf8(row.caption).split(QLatin1Char('\n'));
    group->setTitle(lines.takeFirst());
    group->SetItems(lines);
    group->SetItemIndex(0);
}

} // namespace

void TForm1::loadFormDescription() {
    SetCaption(QStringLiteral("Form1"));
    SetColor(clBtnFace);
    SetFont({QStringLiteral("ＭＳ Ｐゴシック"), -12, clWindowText});
    move(190, 138);

    // The timer runs from the moment it is loaded, and it comes before the
    // controls in the form's order of components: its 5 ms pass while the
    // controls are built, rather than after the window has shown.
    Timer1 = new TTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->SetInterval(5);
    Timer1->OnTimer = [this](TObject* sender) { Timer1Timer(sender); };
    Timer1->SetEnabled(true);

    std::vector<std::pair<int, QWidget*>> tabOrder;
    for (const ControlRow& row : ControlTable) {
        std::visit(
            [&]<class Control>(Control* TForm1::*member) {
                auto* control = new Control(ClientArea());
                control->setObjectName(QString::fromLatin1(row.name));
                this->*member = control;
                if (row.fontHeight != 0) {
                    TFont font = Font();
                    font.Height = row.fontHeight;
                    control->setFont(toolkit::toQFont(font));
                }
                configure(control, row);
                if constexpr (std::is_same_v<Control, TSpeedButton>) {
                    control->setText(QString::fromUtf8(row.caption));
                    control->SetGlyph(ButtonGlyph(row.name), 2, ButtonGlyphTransparent);
                    control->OnClick = [this, handler = row.onClick](TObject* sender) {
                        (this->*handler)(sender);
                    };
                }
                Place(control, row.left, row.top, row.width, row.height, row.anchors);
                if constexpr (std::is_same_v<Control, TLabel>)
                    control->FitWidth();
                if (row.tabOrder == NoTab)
                    control->setFocusPolicy(Qt::NoFocus);
                else
                    tabOrder.emplace_back(row.tabOrder, control);
            },
            row.field);
    }
    std::sort(tabOrder.begin(), tabOrder.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);

    MainMenu1 = Menu();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    TMenuItem* current = nullptr;
    for (const MenuRow& row : MenuTable) {
        const QString name = QString::fromLatin1(row.name);
        const QString caption = QString::fromUtf8(row.caption);
        TMenuItem* item = row.topLevel ? MainMenu1->AddMenu(name, caption)
                                       : MainMenu1->AddItem(current, name, caption);
        if (row.topLevel)
            current = item;
        if (row.checked)
            item->SetChecked(true);
        if (row.onClick)
            item->OnClick = [this, handler = row.onClick](TObject* sender) {
                (this->*handler)(sender);
            };
        this->*row.field = item;
    }

    // The menu bar's height is known only once it holds its menus.
    SetClientSize(1052, 484);

    Image1->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        Image1MouseDown(s, b, sh, x, y);
    };
    Image1->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) {
        Image1MouseMove(s, sh, x, y);
    };
    Image1->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        Image1MouseUp(s, b, sh, x, y);
    };

    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->FileName = QStringLiteral("*.dat");
    OpenDialog1->Filter = QStringLiteral("データファイル|*.dat");
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
}
