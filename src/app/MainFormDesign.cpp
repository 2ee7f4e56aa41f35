/*
 * Builds the window's controls and places them in absolute pixels at the design size. The
 * constructor drives it: picture area, top row, tolerance sliders and settings panel are created,
 * then tab order, handlers, shortcuts, captions and final size are set. Member pointers are filled
 * along the way while Qt parents own the widgets, so a step can use only what an earlier step has
 * made. Anchored controls are registered with the window size of that moment, which ties their
 * coordinates to the design size.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <algorithm>
#include <exception>
#include <string>

#include "app/FormHelpers.h"
#include "app/Language.h"
#include "app/MainForm.h"
#include "app/ToleranceLayout.h"
#include "convert/tolerances.h"
#include "convert/tvc_colors.h"
#include "extras/bmp_export.h"

namespace korvanta::app {
namespace {

// Tool tip of the file type group, set in CreateModeGroups.
constexpr const char* kExportModeDesignHint =
    "maszk + sprite => maszk byte + sprite byte felváltva";

// The three sliders whose design positions differ from the defaults (start-up replaces them).
constexpr int kDesignToleranceDarkRed = 160;
constexpr int kDesignToleranceDarkMagenta = 60;
constexpr int kDesignToleranceDarkYellow = 155;
// Narrow enough that each slider's value label fits between it and the next column.
constexpr int kToleranceSliderWidth = 100;

}  // namespace

// The order of the steps matters. The design size comes first because Anchor records size() as it
// is when each control is added. The creating methods follow, then the steps that need the
// finished controls, and last the minimum size and the remembered geometry.
TfrmMain::TfrmMain(std::unique_ptr<Dialogs> dialogs, QWidget* parent)
    : QWidget(parent), dialogs_(std::move(dialogs)) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QString::fromUtf8(kWindowCaption));
  // Children that set no font of their own inherit this one.
  setFont(PixelFont(11));
  // The same palette role fills the preview's viewport in CreatePictureArea, so the area around a
  // small preview matches the window.
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  // The controls are placed at the design size; the window then opens at its smallest size,
  // which is taller by the rows of the options added to the settings panel.
  resize(kDesignWidth, kDesignHeight);
  // Without this Qt delivers no drag or drop events, and dragEnterEvent and dropEvent would not
  // run.
  setAcceptDrops(true);
  move(251, 174);

  // Goes before CreateColorTolerances, which fills the pnlColorTolerances panel made here.
  CreatePictureArea();
  CreateTopRow();
  CreateColorTolerances();
  CreateSettingsPanel();
  // The memo starts at the same corner, (16, 80), and has to cover the source picture's panel, so
  // the panel goes to the bottom of the stacking order whatever the order of creation.
  pnlSourcePicture->lower();
  SetTabOrder();
  // Comes after the controls have their starting values, so the setValue, setChecked and
  // setItemIndex calls made while creating them do not run the handlers connected here.
  ConnectHandlers();
  CreateShortcuts();
  // The captions in the language of the start (KORVANTA_LANG, else the system's).
  SetApplicationLanguage(StartLanguage());
  // Follows SetApplicationLanguage, because the texts have to be looked up in the language chosen
  // there; the captions given at creation are Hungarian.
  RetranslateUi();
  // Below this size the anchored controls would run into one another.
  setMinimumSize(kDesignWidth, kMinimumHeight);
  resize(kDesignWidth, kMinimumHeight);
  // Comes after setMinimumSize, so Qt raises a smaller size set here to the minimum.
  RestoreGeometry();
}

// Qt deletes the child widgets in the QWidget base destructor, after the members of this class are
// gone. A signal sent by a child during that time would run a handler on destroyed members, so the
// signals of all descendants, found recursively, are blocked first.
TfrmMain::~TfrmMain() {
  // The controls outlive this part of the window; none of them may reach a handler any more.
  for (QObject* child : findChildren<QObject*>()) child->blockSignals(true);
}

// Places the command buttons in one row. The two on the left keep their place; the three on the
// right share the top and right edges as anchors, so they keep their gaps of 9 and 14 pixels when
// the width changes. The export and save buttons start disabled.
void TfrmMain::CreateTopRow() {
  btnOpenImage =
      Named(new QPushButton(QStringLiteral("BMP fájl(ok) megnyitása"), this), "btnOpenImage");
  btnOpenImage->setFont(PixelFont(16));
  btnOpenImage->setGeometry(16, 8, 257, 60);

  // The language switch, in the corner the hidden test buttons leave free.
  btnLanguage = Named(new QPushButton(this), "btnLanguage");
  btnLanguage->setFont(PixelFont(11));
  btnLanguage->setGeometry(280, 8, 61, 22);

  btnTest = Named(new QPushButton(QStringLiteral("Test"), this), "btnTest");
  btnTest->setFont(PixelFont(11, true));
  btnTest->setGeometry(280, 0, 61, 25);
  // It overlaps btnLanguage and was created later, so if shown it would lie on top of the language
  // switch; the same holds for btnSaveDefChar below.
  btnTest->hide();

  btnSaveDefChar = Named(new QPushButton(QStringLiteral("Char Def"), this), "btnSaveDefChar");
  btnSaveDefChar->setFont(PixelFont(11, true));
  btnSaveDefChar->setGeometry(280, 8, 61, 60);
  btnSaveDefChar->setToolTip(QStringLiteral("TVC BASIC character definíciók mentése"));
  btnSaveDefChar->setEnabled(false);
  btnSaveDefChar->hide();

  btnSaveTRSEGameEnginSprite =
      Named(new CaptionButton(DisplayText("TVC sprite(ok) mentése TRSE\rGame Engine-hez"), this),
            "btnSaveTRSEGameEnginSprite");
  btnSaveTRSEGameEnginSprite->setFont(PixelFont(13, true));
  btnSaveTRSEGameEnginSprite->setGeometry(350, 8, 131, 60);
  btnSaveTRSEGameEnginSprite->setToolTip(QStringLiteral(
      "Sprite típus, méret, és maszk + byte sorrendű mentés (maszkolt sprite esetén) bináris "
      "fájlba."));
  btnSaveTRSEGameEnginSprite->setEnabled(false);
  Anchor(btnSaveTRSEGameEnginSprite, Qt::TopEdge | Qt::RightEdge);

  btnSave = Named(new CaptionButton(DisplayText("TVC sprite(ok)\r mentése"), this), "btnSave");
  btnSave->setFont(PixelFont(13, true));
  btnSave->setGeometry(490, 8, 120, 60);
  btnSave->setEnabled(false);
  Anchor(btnSave, Qt::TopEdge | Qt::RightEdge);

  btnBMPExport = Named(new QPushButton(QStringLiteral("Export BMP-be"), this), "btnBMPExport");
  btnBMPExport->setFont(PixelFont(16));
  btnBMPExport->setGeometry(624, 8, 165, 60);
  btnBMPExport->setEnabled(false);
  Anchor(btnBMPExport, Qt::TopEdge | Qt::RightEdge);
}

// Makes more than the source picture: also the memo, the palette panel, the scrolling preview, the
// empty panel for the colour corrections and the footer. The last of the panels is filled later by
// CreateColorTolerances.
void TfrmMain::CreatePictureArea() {
  // The source picture shows at its natural size but only inside its own area, left of the
  // palette and above the memo's place once it has moved down: a large picture is cut there.
  pnlSourcePicture = Named(new QWidget(this), "pnlSourcePicture");
  pnlSourcePicture->setGeometry(16, 80, kSourceAreaWidth, kSourceAreaHeight);
  ImageBMP = Named(new preview::PictureView(pnlSourcePicture), "ImageBMP");
  // With no picture yet the view has no size and shows nothing; it has to be resized to the
  // picture once one is loaded.
  ImageBMP->setGeometry(0, 0, 0, 0);
  // The view is given the address of the window's own bitmap, not a separate picture, so
  // state.source has to stay in place while the view uses it. The same goes for state.preview and
  // ImageTVC below.
  ImageBMP->setBitmap(&state.source);

  mmoInfo = Named(new QPlainTextEdit(this), "mmoInfo");
  mmoInfo->setFont(PixelFont(15));
  mmoInfo->setReadOnly(true);
  // Text inserted by the program would otherwise be kept in an undo history that a read-only memo
  // has no use for.
  mmoInfo->setUndoRedoEnabled(false);
  mmoInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mmoInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Wrapping at the widget's width keeps long lines readable with the horizontal scroll bar turned
  // off above.
  mmoInfo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  mmoInfo->document()->setDocumentMargin(2);
  QStringList lines;
  for (const char* line : kDescription) lines << QString::fromUtf8(line);
  mmoInfo->setPlainText(lines.join(QLatin1Char('\n')));
  mmoInfo->setGeometry(16, 80, 257, 529);
  // Held at both top and bottom, the memo takes up a change of the window's height instead of
  // moving.
  Anchor(mmoInfo, Qt::LeftEdge | Qt::TopEdge | Qt::BottomEdge);

  CreatePalettePanel();

  ScrollBox = Named(new QScrollArea(this), "ScrollBox");
  ScrollBox->setFrameShape(QFrame::NoFrame);
  // The view keeps the size it is given, and the area scrolls when that is larger than the
  // viewport. With true, the area would stretch the view and the magnified size would be lost.
  ScrollBox->setWidgetResizable(false);
  ScrollBox->setGeometry(352, 80, 256, 240);
  ScrollBox->viewport()->setBackgroundRole(QPalette::Button);
  ScrollBox->viewport()->setAutoFillBackground(true);
  ImageTVC = Named(new preview::PictureView, "ImageTVC");
  // Sized before setWidget, which would otherwise resize a widget of unset size to its size hint.
  ImageTVC->resize(256, 240);
  ImageTVC->setBitmap(&state.preview);
  // Events of the preview pass through the window's eventFilter before the view gets them.
  ImageTVC->installEventFilter(this);
  // The scroll area takes ownership, which is why the view was made without a parent. The call
  // also turns the view's background fill on, so the line that turns it off has to stay after it.
  ScrollBox->setWidget(ImageTVC);
  // The scroll area asks for a filled background; the view paints every pixel it shows.
  ImageTVC->setAutoFillBackground(false);

  pnlColorTolerances = Named(new QWidget(this), "pnlColorTolerances");
  // It ends where the settings panel begins.
  pnlColorTolerances->setGeometry(280, 328, 336, 284);
  pnlColorTolerances->setAutoFillBackground(true);
  // Tied to the bottom edge, the panel moves down as the window grows taller and leaves the room
  // above it to the preview.
  Anchor(pnlColorTolerances, Qt::LeftEdge | Qt::BottomEdge);

  lblFooter = MakeLabel(this, "lblFooter", QStringLiteral("TVC sprite konverter"), 620, 602);
  // Disabled just to be drawn grey; a label takes no input here.
  lblFooter->setEnabled(false);
  Anchor(lblFooter, Qt::RightEdge | Qt::BottomEdge);
  CreateInspector();
}

// Builds the four colour rows in local arrays, so that one loop can place them, then copies them
// to the named members. The panel starts hidden: ShowPalettePanel shows it in Graphics 4 and
// Graphics 2. That method repeats the height 241 and the button's top 202, so a change to either
// belongs in both places.
void TfrmMain::CreatePalettePanel() {
  pnlPalette = Named(new QWidget(this), "pnlPalette");
  pnlPalette->setGeometry(278, 80, 66, 241);
  pnlPalette->setAutoFillBackground(true);
  lblPalette = MakeLabel(pnlPalette, "lblPalette", QStringLiteral("Palette"), 8, 0, 16);
  // Closer than the design's rows, so that the best-palette button fits below the lists.
  const int labelTops[4] = {22, 68, 114, 160};
  // Each list sits 14 below its label, and rows are 46 apart. The last list starts at 174 and the
  // best-palette button at 202, which leaves a list 28 pixels of height.
  const int listTops[4] = {36, 82, 128, 174};
  const char* labelNames[4] = {"lblSzin0", "lblSzin1", "lblSzin2", "lblSzin3"};
  const char* listNames[4] = {"cmbColor0", "cmbColor1", "cmbColor2", "cmbColor3"};
  std::array<ColorComboBox*, 4> lists{};
  std::array<QLabel*, 4> labels{};
  for (int k = 0; k < 4; ++k) {
    labels[k] =
        MakeLabel(pnlPalette, labelNames[k], QStringLiteral("%1. szín").arg(k), 25, labelTops[k]);
    auto* list = Named(new ColorComboBox(k == 0 ? 16 : 20, pnlPalette), listNames[k]);
    list->setFont(PixelFont(16));
    list->move(4, listTops[k]);
    // Only the width is set; the height stays as the list itself chose it.
    list->resize(57, list->height());
    // The lambda captures its own list pointer by value, so ColorComboDrawItem can serve all four
    // lists and still know which one it draws. The pointer stays valid because the list holds the
    // lambda.
    list->setDrawItem([this, list](QPainter& painter, int index, const QRect& rect, bool selected) {
      ColorComboDrawItem(*list, painter, index, rect, selected);
    });
    lists[k] = list;
  }
  lblSzin0 = labels[0];
  lblSzin1 = labels[1];
  lblSzin2 = labels[2];
  lblSzin3 = labels[3];
  cmbColor0 = lists[0];
  cmbColor1 = lists[1];
  cmbColor2 = lists[2];
  cmbColor3 = lists[3];
  btnBestPalette =
      Named(new CaptionButton(QStringLiteral("Legjobb paletta"), pnlPalette), "btnBestPalette");
  btnBestPalette->setGeometry(4, 202, 57, 36);
  btnBestPalette->setToolTip(
      QStringLiteral("A képhez legjobban illő 4 TVC szín (Oklab) a palettára"));
  // With this policy a right click emits customContextMenuRequested instead of being handled by
  // the widget, so the menu has to be opened by a handler. ShowPalettePanel switches it off in
  // Graphics 2, where there are no four colours to save.
  pnlPalette->setContextMenuPolicy(Qt::CustomContextMenu);
  PalettePopupMenu = Named(new QMenu(this), "PalettePopupMenu");
  mniSavePalette = PalettePopupMenu->addAction(QStringLiteral("Paletta mentése"));
  mniSavePalette->setObjectName(QStringLiteral("mniSavePalette"));
  mniLoadPalette = PalettePopupMenu->addAction(QStringLiteral("Paletta betöltése"));
  mniLoadPalette->setObjectName(QStringLiteral("mniLoadPalette"));
  pnlPalette->setToolTip(QStringLiteral("Paletta mentése és betöltése: jobb click"));
  pnlPalette->hide();
}

// Fills the correction panel from two tables read with the same index: kToleranceInfo gives range,
// step, default and caption, kToleranceLayout the place and the object names. Slider, caption and
// value label share that index in their arrays too, which cmbMatchMethodChange relies on when it
// greys them together.
void TfrmMain::CreateColorTolerances() {
  for (std::size_t k = 0; k < kToleranceInfo.size(); ++k) {
    const ToleranceInfo& info = kToleranceInfo[k];
    const ToleranceLayout& place = kToleranceLayout[k];
    auto* slider = new QSlider(Qt::Horizontal, pnlColorTolerances);
    slider->setObjectName(QString::fromUtf8(place.sliderName));
    // Each row: the caption, below it the slider and its value; the preset buttons keep the
    // panel's left edge.
    const int left = place.column == 0 ? 70 : 204;
    // Rows are 35 apart. Row 0 has its top at 48, the caption at 36 and the slider from 51 to 71;
    // row 1 has its top at 83 and its caption at 71, directly under the slider above.
    const int top = 48 + 35 * place.row;
    slider->setGeometry(left, top + 3, kToleranceSliderWidth, 20);
    // The range has to be set before the value: a new QSlider runs from 0 to 99, so a design value
    // such as 160 would be cut to 99.
    slider->setRange(info.minimum, info.maximum);
    slider->setPageStep(info.pageStep);
    slider->setSingleStep(1);
    slider->setTickPosition(QSlider::NoTicks);
    int designValue = info.defaultValue;
    // The indexes 2, 3 and 6 are those of dark red, dark magenta and dark yellow in the
    // assignments after the loop; they have to change with the table's order.
    if (k == 2) designValue = kDesignToleranceDarkRed;
    if (k == 3) designValue = kDesignToleranceDarkMagenta;
    if (k == 6) designValue = kDesignToleranceDarkYellow;
    slider->setValue(designValue);
    toleranceSliders[k] = slider;

    auto* label = new QLabel(Utf8(info.caption), pnlColorTolerances);
    label->setObjectName(QString::fromUtf8(place.labelName));
    label->adjustSize();
    label->move(left + 4, top - 12);
    toleranceLabels[k] = label;

    // The slider's value, beside its right end.
    auto* value = Named(new QLabel(QString::number(designValue), pnlColorTolerances),
                        (std::string(place.sliderName) + "Value").c_str());
    // In the left column the value starts at 70 + 100 + 2 = 172 and ends at 200, just short of the
    // right column at 204. A wider slider or label would run into it.
    value->setGeometry(left + kToleranceSliderWidth + 2, top + 4, 28, 18);
    toleranceValues[k] = value;
  }
  // The named pointers are second names for the array's entries and depend on the order of
  // kToleranceInfo, from black at 0 to white at 13. Reordering that table without these lines
  // would give the names to the wrong sliders.
  trbBlackTolerance = toleranceSliders[0];
  trbDarkBlueTolerance = toleranceSliders[1];
  trbDarkRedTolerance = toleranceSliders[2];
  trbDarkMagentaTolerance = toleranceSliders[3];
  trbDarkGreenTolerance = toleranceSliders[4];
  trbDarkCyanTolerance = toleranceSliders[5];
  trbDarkYellowTolerance = toleranceSliders[6];
  trbBlueTolerance = toleranceSliders[7];
  trbRedTolerance = toleranceSliders[8];
  trbMagentaTolerance = toleranceSliders[9];
  trbGreenTolerance = toleranceSliders[10];
  trbCyanTolerance = toleranceSliders[11];
  trbYellowTolerance = toleranceSliders[12];
  trbWhiteTolerance = toleranceSliders[13];

  // Addresses of the members, so that the loop can store each new button in its own pointer.
  QPushButton** presets[3] = {&btnColorTolerancePreset1, &btnColorTolerancePreset2,
                              &btnColorTolerancePreset3};
  const char* presetNames[3] = {"btnColorTolerancePreset1", "btnColorTolerancePreset2",
                                "btnColorTolerancePreset3"};
  for (int i = 0; i < 3; ++i) {
    auto* button =
        Named(new QPushButton(QStringLiteral("Preset %1").arg(i + 1), pnlColorTolerances),
              presetNames[i]);
    // Tops at 16, 64 and 112; the third button ends at 152, above the dither strength label that
    // CreateColorEngine puts at 160 in the same column.
    button->setGeometry(1, 16 + 48 * i, 66, 40);
    // A dynamic property numbering the preset from 1, as in its caption, so that a shared handler
    // can tell the buttons apart.
    button->setProperty("tag", i + 1);
    *presets[i] = button;
  }
  btnColorToleranceReset =
      Named(new CaptionButton(QStringLiteral("Korrekció alapérték"), pnlColorTolerances),
            "btnColorToleranceReset");
  btnColorToleranceReset->setGeometry(1, 239, 66, 40);
  CreateColorEngine();
}

// How pixels become TVC colours: the top row of the colour-correction panel, and the dither
// strength in the button column.
void TfrmMain::CreateColorEngine() {
  QWidget* panel = pnlColorTolerances;
  lblMatchMethod = MakeLabel(panel, "lblMatchMethod", QStringLiteral("Színillesztés"), 74, 0);
  cmbMatchMethod = Named(new QComboBox(panel), "cmbMatchMethod");
  // The order carries meaning: cmbMatchMethodChange takes index 1 as the nearest colour and
  // anything else as the threshold chain.
  cmbMatchMethod->addItems(
      {QStringLiteral("küszöbök (csúszkák)"), QStringLiteral("legközelebbi szín")});
  cmbMatchMethod->setGeometry(70, 13, 130, 21);
  lblDither = MakeLabel(panel, "lblDither", QStringLiteral("Dithering"), 208, 0);
  cmbDither = Named(new QComboBox(panel), "cmbDither");
  // cmbDitherChange stores the list index itself as settings.dither, clamped to 0 through
  // kDitherBayer8, so the entries have to stay in the order of the dither constants.
  cmbDither->addItems({QStringLiteral("nincs"), QStringLiteral("Floyd–Steinberg"),
                       QStringLiteral("Atkinson"), QStringLiteral("Bayer 4x4"),
                       QStringLiteral("Bayer 8x8")});
  cmbDither->setGeometry(204, 13, 130, 21);
  lblDitherStrength = MakeLabel(panel, "lblDitherStrength", QStringLiteral("Erősség"), 3, 160);
  lblDitherStrengthValue =
      MakeLabel(panel, "lblDitherStrengthValue", QStringLiteral("100"), 44, 160);
  lblDitherStrengthValue->setFixedWidth(22);
  trbDitherStrength = Named(new QSlider(Qt::Horizontal, panel), "trbDitherStrength");
  trbDitherStrength->setGeometry(1, 176, 66, 20);
  // Set before the value, since the default maximum of 99 would cut a strength of 100 to 99.
  trbDitherStrength->setRange(0, 100);
  trbDitherStrength->setPageStep(10);
  trbDitherStrength->setValue(settings.ditherStrength);
  // No dithering at the start: the strength rests until a method is chosen.
  for (QWidget* part : {static_cast<QWidget*>(trbDitherStrength),
                        static_cast<QWidget*>(lblDitherStrength),
                        static_cast<QWidget*>(lblDitherStrengthValue)}) {
    part->setEnabled(false);
  }
}

// Creates the settings panel and fills it in sections, each using coordinates relative to the
// panel. The height of 607 just holds the colour sample, which ends at 556 + 50 = 606.
void TfrmMain::CreateSettingsPanel() {
  pnlSettings = Named(new QWidget(this), "pnlSettings");
  pnlSettings->setGeometry(616, 80, 185, 607);
  pnlSettings->setAutoFillBackground(true);
  Anchor(pnlSettings, Qt::TopEdge | Qt::RightEdge);
  CreateMagnificationRow();
  CreateModeGroups();
  CreateSaveOptions();
  CreateOutputOptions();
  CreateColorSample();
}

void TfrmMain::CreateMagnificationRow() {
  QWidget* panel = pnlSettings;
  // The label shows the factor, whole or a fitted fraction, so it needs room for the longest;
  // the slider shares its
  // row, and the fit check box takes the row below.
  lblStretchSize = MakeLabel(panel, "lblStretchSize", QStringLiteral("Nagyítás: 1x"), 8, 4, 15);
  // The width is measured from a sample of the longest text rather than the current one, so the
  // slider beside it need not move when the factor changes from 1x to a fraction.
  lblStretchSize->setFixedWidth(
      lblStretchSize->fontMetrics().horizontalAdvance(QStringLiteral("Nagyítás: 0.00x")) + 4);
  trbStretchSize = Named(new QSlider(Qt::Horizontal, panel), "trbStretchSize");
  // QRect::right() is the last pixel inside the label, so adding 4 leaves a gap of 3 pixels.
  const int sliderLeft = lblStretchSize->geometry().right() + 4;
  // The width is what remains up to 180, so the slider's right end stays put however wide the font
  // makes the label.
  trbStretchSize->setGeometry(sliderLeft, 0, 180 - sliderLeft, 25);
  chbFitToScreen = MakeCheckBox(panel, "chbFitToScreen", QStringLiteral("képernyőhöz igazítás"),
                                QRect(8, 26, 165, 17));
  trbStretchSize->setRange(1, 32);
  trbStretchSize->setPageStep(2);
  trbStretchSize->setSingleStep(1);
  trbStretchSize->setValue(1);

  chbGraphics16WidePixels = MakeCheckBox(panel, "chbGraphics16WidePixels",
                                         QStringLiteral("széles pixelek"), QRect(8, 46, 165, 17));
  // A hidden check box keeps its state, so code that reads it finds wide pixels switched on from
  // the start.
  chbGraphics16WidePixels->setChecked(true);
  chbGraphics16WidePixels->hide();
}

void TfrmMain::CreateModeGroups() {
  QWidget* panel = pnlSettings;
  rgbGraphicsMode =
      Named(new RadioGroup(QStringLiteral("Grafikus mód"),
                           {QStringLiteral("Graphics 2"), QStringLiteral("Graphics 4"),
                            QStringLiteral("Graphics 16")},
                           panel),
            "rgbGraphicsMode");
  rgbGraphicsMode->setFont(PixelFont(15));
  rgbGraphicsMode->setGeometry(8, 65, 165, 90);
  // The mode constant serves as the item index, so the captions have to follow the order of the
  // graphics mode constants. The starting mode agrees with the initial value of convertedMode_.
  rgbGraphicsMode->setItemIndex(kGraphics4);

  rgbExportMode = Named(
      new RadioGroup(QStringLiteral("File típus"),
                     {QStringLiteral("Asm forrás text (.inc)"), QStringLiteral("bináris (.bin)"),
                      QStringLiteral("maszk + sprite (.bin)"), QStringLiteral("C forrás (.h)")},
                     panel),
      "rgbExportMode");
  rgbExportMode->setFont(PixelFont(15));
  rgbExportMode->setGeometry(8, 155, 165, 105);
  // Here too the constant is the index: the file types have to stay in the order of the export
  // mode constants.
  rgbExportMode->setItemIndex(kExportAsm);
  rgbExportMode->setToolTip(QString::fromUtf8(kExportModeDesignHint));
}

// Creates the controls for how sprites are saved, from the name to the mask's transparent colour,
// and the counter of opened pictures. The one-file check box and the asm button start hidden but
// keep their places in the panel.
void TfrmMain::CreateSaveOptions() {
  QWidget* panel = pnlSettings;

  chbSaveToOneBinFile = MakeCheckBox(panel, "chbSaveToOneBinFile",
                                     QStringLiteral("mentés 1 fájlba"), QRect(8, 266, 165, 17));
  chbSaveToOneBinFile->hide();
  lblSpriteName = MakeLabel(panel, "lblSpriteName", QStringLiteral("Sprite neve"), 8, 286, 15);
  edtSpriteName = Named(new QLineEdit(QStringLiteral("Sprite"), panel), "edtSpriteName");
  edtSpriteName->setFont(PixelFont(15));
  // Qt applies the limit to text set by the program as well as to typing, and cuts what is longer.
  edtSpriteName->setMaxLength(kSpriteNameMaxLength);
  edtSpriteName->setGeometry(8, 306, 165, 24);
  chbSaveWidthAndHeight =
      MakeCheckBox(panel, "chbSaveWidthAndHeight", QStringLiteral("szél., magasság mentése"),
                   QRect(8, 335, 175, 17));
  chbWithMask =
      MakeCheckBox(panel, "chbWithMask", QStringLiteral("mentés maszkkal"), QRect(8, 360, 165, 17));
  lblTransparentColor = MakeLabel(panel, "lblTransparentColor",
                                  QStringLiteral("Átlátszó szín maszk esetén"), 8, 385, 15);
  cmbTransparentColor = Named(new ColorComboBox(16, panel), "cmbTransparentColor");
  cmbTransparentColor->setFont(PixelFont(16));
  cmbTransparentColor->move(8, 404);
  cmbTransparentColor->resize(165, cmbTransparentColor->height());
  // Up to 16 colours show at once without scrolling.
  cmbTransparentColor->setMaxVisibleItems(16);
  cmbTransparentColor->setDrawItem(
      [this](QPainter& painter, int index, const QRect& rect, bool selected) {
        cmbTransparentColorDrawItem(painter, index, rect, selected);
      });
  btnSaveAsmSprite = Named(new QPushButton(QStringLiteral("Sprite asm kód mentés - béta"), panel),
                           "btnSaveAsmSprite");
  btnSaveAsmSprite->setFont(PixelFont(12));
  btnSaveAsmSprite->setGeometry(8, 436, 165, 25);
  btnSaveAsmSprite->hide();
  lblImageCountLabel =
      MakeLabel(panel, "lblImageCountLabel", QStringLiteral("Megnyitott bmp-k száma:"), 8, 536, 15);
  lblImageCount = MakeLabel(panel, "lblImageCount", QStringLiteral("0"), 160, 534, 16);
  // Leaves room for counts longer than the starting 0; 160 + 24 = 184 still fits the panel's width
  // of 185.
  lblImageCount->setMinimumWidth(24);
}

// Shows the sample of the TVC colours at the panel's foot, with a context menu for saving it as a
// file.
void TfrmMain::CreateColorSample() {
  QWidget* panel = pnlSettings;

  imgTVCColorsTemplateBMP = Named(new preview::PictureView(panel), "imgTVCColorsTemplateBMP");
  imgTVCColorsTemplateBMP->setGeometry(8, 556, 160, 50);
  imgTVCColorsTemplateBMP->setToolTip(QStringLiteral("TVC színek minta. Mentés: jobb click"));
  imgTVCColorsTemplateBMP->setContextMenuPolicy(Qt::CustomContextMenu);
  try {
    // If this throws, the assignment does not happen and colorSample_ stays as it was; the view is
    // connected to it below in either case.
    colorSample_ = MakeColorSample();
  } catch (const std::exception&) {
    // Without the sample the view stays empty; the window works on.
  }
  imgTVCColorsTemplateBMP->setBitmap(&colorSample_);
  ColorsPopupMenu = Named(new QMenu(this), "ColorsPopupMenu");
  mniSaveTVCColorTemplateBMP =
      ColorsPopupMenu->addAction(QStringLiteral("TVC színek minta fájl mentése"));
  mniSaveTVCColorTemplateBMP->setObjectName(QStringLiteral("mniSaveTVCColorTemplateBMP"));
}

// Lists the controls in the order Tab visits them and links the neighbours. It needs the controls
// to exist, so it runs after the creating methods. Hidden or disabled controls can stay in the
// list: Qt passes over them while they cannot take the focus.
void TfrmMain::SetTabOrder() {
  std::vector<QWidget*> order = {btnOpenImage, btnSave,   btnBMPExport, cmbColor0,
                                 cmbColor1,    cmbColor2, cmbColor3,    btnColorToleranceReset};
  for (QSlider* slider :
       {trbDarkRedTolerance, trbDarkGreenTolerance, trbDarkBlueTolerance, trbDarkMagentaTolerance,
        trbDarkCyanTolerance, trbDarkYellowTolerance, trbBlackTolerance, trbRedTolerance,
        trbGreenTolerance, trbBlueTolerance, trbMagentaTolerance, trbCyanTolerance,
        trbYellowTolerance, trbWhiteTolerance}) {
    order.push_back(slider);
  }
  order.insert(order.end(),
               {btnColorTolerancePreset1, btnColorTolerancePreset2, btnColorTolerancePreset3,
                cmbMatchMethod, cmbDither, trbDitherStrength, btnBestPalette, mmoInfo, ScrollBox,
                chbFitToScreen, trbStretchSize, chbGraphics16WidePixels});
  // The groups' radio buttons are added one by one, because the focus goes to the buttons and not
  // to the frame around them.
  for (int i = 0; i < rgbGraphicsMode->count(); ++i) order.push_back(rgbGraphicsMode->item(i));
  for (int i = 0; i < rgbExportMode->count(); ++i) order.push_back(rgbExportMode->item(i));
  order.insert(order.end(), {chbSaveToOneBinFile, edtSpriteName, chbSaveWidthAndHeight, chbWithMask,
                             cmbTransparentColor, btnSaveAsmSprite, btnTest, btnSaveDefChar,
                             btnSaveTRSEGameEnginSprite});
  // Links (0, 1), then (1, 2) and so on. Each call puts the second widget right after the first,
  // so the pairs have to be linked from front to back for the chain to hold.
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

}  // namespace korvanta::app
