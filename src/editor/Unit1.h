#pragma once

#include "editor/Raster.h"
#include "graphics/Color.h"
#include "graphics/Rect.h"
#include "toolkit/Controls.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Events.h"
#include "toolkit/Form.h"
#include "toolkit/Image.h"
#include "toolkit/Menu.h"
#include "toolkit/Timer.h"

#include <QString>
#include <cstdint>
#include <span>

struct Region;
namespace signfile {
struct Picture;
}

// What a press on the raster does: paint in Edit mode, place the start and
// end markers of a region in Move or Copy mode.
enum class EditMode : std::int32_t { Edit = 0, MoveOrCopy = 1 };

// The editor's one window. The picture lives in the pixels of Image1 and
// nowhere else; every command reads and draws dots there.
class TForm1 : public TForm {
    Q_OBJECT
public:
    explicit TForm1(TApplication* Owner);

    TMainMenu* MainMenu1 = nullptr;
    TMenuItem* File1 = nullptr;
    TMenuItem* open1 = nullptr;
    TMenuItem* save1 = nullptr; // save as
    TMenuItem* N1 = nullptr;    // separator
    TMenuItem* Exit1 = nullptr;
    TTimer* Timer1 = nullptr;           // the one-shot start-up paint
    TRadioGroup* RadioGroup1 = nullptr; // paint colour
    TSaveDialog* SaveDialog1 = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;
    TImage* Image1 = nullptr;       // the dot raster
    TPaintBox* PaintBox1 = nullptr; // one pixel per dot preview
    TMenuItem* save2 = nullptr;     // save under the current name
    TLabel* Label1 = nullptr;
    TEdit* Edit1 = nullptr; // current file name
    TMenuItem* Clear1 = nullptr;
    TMenuItem* N2 = nullptr; // clear the picture
    TMenuItem* N3 = nullptr; // separator
    TLabel* Label2 = nullptr;
    TEdit* Edit2 = nullptr; // region start column
    TLabel* Label3 = nullptr;
    TEdit* Edit3 = nullptr; // region end column
    TLabel* Label4 = nullptr;
    TEdit* Edit4 = nullptr; // region start row
    TLabel* Label5 = nullptr;
    TEdit* Edit5 = nullptr; // region end row
    TLabel* Label6 = nullptr;
    TEdit* Edit6 = nullptr; // column offset of a region move
    TLabel* Label7 = nullptr;
    TEdit* Edit7 = nullptr;               // row offset of a region move
    TSpeedButton* SpeedButton1 = nullptr; // move
    TSpeedButton* SpeedButton2 = nullptr; // copy
    TSpeedButton* SpeedButton3 = nullptr; // undo
    TLabel* Label8 = nullptr;
    TEdit* Edit8 = nullptr; // column under the pointer
    TLabel* Label9 = nullptr;
    TEdit* Edit9 = nullptr; // row under the pointer
    TMenuItem* Mode1 = nullptr;
    TMenuItem* Edit10 = nullptr; // paint mode
    TMenuItem* Move1 = nullptr;  // marker mode
    TMenuItem* DotCheck1 = nullptr;
    TEdit* Edit11 = nullptr; // green percentage
    TEdit* Edit12 = nullptr; // red percentage
    TEdit* Edit13 = nullptr; // orange percentage
    TLabel* Label10 = nullptr;
    TLabel* Label11 = nullptr;
    TLabel* Label12 = nullptr;
    TMenuItem* N4 = nullptr;              // LED count
    TMenuItem* N5 = nullptr;              // dot count by visible colour
    TMenuItem* N6 = nullptr;              // separator
    TMenuItem* N7 = nullptr;              // restore the cleared picture
    TProgressBar* ProgressBar1 = nullptr; // total LED load
    TMenuItem* DotType1 = nullptr;
    TMenuItem* N8 = nullptr; // square dots
    TMenuItem* N9 = nullptr; // round dots
    TEdit* Edit14 = nullptr; // total LED percentage
    TLabel* Label13 = nullptr;
    TImage* Image2 = nullptr; // the three colour swatches

    void Exit1Click(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void save1Click(TObject* Sender);
    void open1Click(TObject* Sender);
    void Image1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Image1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Image1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void save2Click(TObject* Sender);
    void N2Click(TObject* Sender);
    void SpeedButton1Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
    void SpeedButton3Click(TObject* Sender);
    void Edit10Click(TObject* Sender);
    void Move1Click(TObject* Sender);
    void N4Click(TObject* Sender);
    void N5Click(TObject* Sender);
    void N7Click(TObject* Sender);
    void N8Click(TObject* Sender);
    void N9Click(TObject* Sender);

    // Writes base + ".txt" and base + ".dat" from the raster and draws the
    // preview. Answers whether both files were written; on failure it has
    // shown why and left both files as they were. A read-only file is
    // replaced only when the user says so; declined, nothing changes.
    bool SaveDotData(const QString& base);
    // Open without its dialog: reads `path` and shows it. Answers whether
    // the picture was replaced; on failure it has shown why and changed
    // nothing.
    bool OpenDotFile(const QString& path, TObject* Sender = nullptr);
    // Opens `path` as Open would, once the start-up paint is done: the file
    // named on the command line.
    void OpenAtStart(const QString& path) { StartFile = path; }
    // Whether the picture may be replaced or thrown away: true when nothing
    // changed since it was started, opened or saved, or when the user saves
    // it (and the save succeeds) or discards it; false when the user
    // cancels or the save fails.
    bool MayDiscardPicture();
    // The .dat that Save writes now.
    QString SaveTarget() const;

    // Draws every dot of `picture` in the current dot type, the cell grid
    // over them, and the preview.
    void DrawPicture(const signfile::Picture& picture);
    // Reads every dot from the raster; markers and other colours read as
    // off.
    signfile::Picture ReadPicture();
    // Draws the preview from what the raster shows, one pixel per dot.
    void DrawPreviewOfRaster();

    // The state fields, public so that tests can see what the commands
    // leave behind.
    // Whether a stroke is open: from a press in Edit mode to the next release.
    bool Painting = false;
    // Whether the two marker cells are to be drawn back before a move.
    bool MarkersShown = false;
    // Whether the last move or copy can be undone.
    bool RegionUndoValid = false;
    EditMode Mode = EditMode::Edit;
    raster::DotShape DotType = raster::Circle;
    int MarkerCount = 0;
    std::int8_t Snapshot[32][128] = {};
    std::int8_t DestSnapshot[32][128] = {};
    std::int8_t MarkerX[2] = {};
    std::int8_t MarkerY[2] = {};
    QString FileName = QStringLiteral("NoName");
    // Set by the first Save after an Open: FileName is then the base name
    // of the pair, and every later Save writes that same pair. Cutting
    // again would take a '.' of the base name (route.v2 of route.v2.dat)
    // for an extension and overwrite another pair.
    bool FileNameIsBase = false;
    // Set by every command that changes the picture (paint, erase, move,
    // copy, undo, clear, restore), cleared when it is started, opened or
    // saved. A change of dot type draws the same picture and leaves it.
    bool PictureChanged = false;
    QString StartFile;
    std::int32_t SampleColor = 0;
    std::int32_t SampleColor2 = 0;
    TColor MarkerColor[2] = {};
    // The cell DrawDot draws, left by the last dot drawn.
    TRect CellRect{};
    // The colour index of the open stroke. It has a field of its own, so a
    // command that uses SampleColor as scratch while a stroke is open cannot
    // make the next painted move index outside DotColors.
    int StrokeColor = 0;

private:
    void loadFormDescription();
    bool saveUnderFileName();
    void startStroke(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void markerClick(TMouseButton Button, int X, int Y);
    TCanvas& raster() { return *Image1->Canvas(); }
    void drawCell(int column, int row, TColor c);
    void drawCellRow(int firstColumn, int row, std::span<const TColor> colours);
    void drawSnapshotRow(int row);
    void DrawDot();
    void repaintMarkers();
    void takeSnapshot();
    void redrawInDotType(raster::DotShape dotType);
    Region readRegion() const;
    void sampleRegion(const Region& region);
    void eraseSourceRow(const Region& region, int i);
    void drawDestinationRow(const Region& region, int i);
    void drawRegion(const Region& region);
    void moveRegion(const Region& region);
    void undoRegion(const Region& region);
    void showPercent(TEdit* edit, int count);
};

extern TForm1* Form1;
