#include "app/MainForm.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <exception>
#include <functional>

#include "convert/conversion.h"
#include "convert/load_picture.h"
#include "convert/tolerances.h"
#include "convert/tvc_colors.h"
#include "core/errors.h"
#include "export/save_driver.h"
#include "extras/bmp_export.h"
#include "extras/char_defs.h"
#include "extras/draw_code.h"
#include "extras/tunnel.h"

namespace korvanta::app {
namespace {

// The memo's text until the first status line replaces it; each entry is one memo line.
constexpr const char* kDescription[] = {
    "Leírás",
    "",
    "A program 24 bites truecolor vagy 4 ",
    "bites indexed BMP fájlokat tud ",
    "beolvasni és átkonvertálni TVC ",
    "képformátumra.",
    "",
    "Graphics 4 módba konvertálás esetén, ",
    "lehetőség szerint, ne legyen 4-nél több ",
    "szín a BMP-ken, vagy csak nagyon ",
    "hasonló színek legyenek a kívánt 4 ",
    "színhez.",
    "",
    "Graphics 16 módba bármilyen ",
    "színösszetételű képből képes ",
    "konvertálni a program, megkötések ",
    "nélkül, de természetesen a TVC 16 ",
    "színének lehetőségein belül, dithering ",
    "nélkül.",
    "",
    "4 bites indexed BMP esetén a BMP-",
    "ben levő ColorTable ne tartalmazzon 4 ",
    "színnél többet, ha Graphics 4 mód van ",
    "kiválasztva. Valamint a ColorTable a ",
    "TVC színeit tartalmazza, mivel ilyenkor ",
    "a paletta indexei alapján történik a ",
    "konverzió, nem a BMP-ben levő színek ",
    "alapján, bár ez csak az előnézetben ",
    "probléma.",
    "",
    "Graphics 4 estén a Palette színei ",
    "felcserélhetők kimentés előtt, mivel a ",
    "konverter a képen való előfordulásuk ",
    "sorrendjében teszi a palettára azokat.",
    "",
    "Graphics 16 esetén, ha maszk is ",
    "szükséges a sprite-hoz, akkor ",
    "kiválasztható, hogy melyik szín legyen ",
    "átlátszó, azaz melyik a maszk színe.",
    "",
    "Egyszerre több BMP fájl is ",
    "kiválasztható konvertálásra. Graphics 4 ",
    "mód esetén az első képhez felismert ",
    "és beállított palettát fogja mindegyik ",
    "képhez használni mentéskor a ",
    "konvertáló, így ezt akkor érdemes ",
    "használni, ha az összes kiválasztott ",
    "kép ugyanazt a 4 színt használja.",
};

constexpr const char* kExportModeDesignHint =
    "maszk + sprite => maszk byte + sprite byte felváltva";
constexpr const char* kExportModeHint =
    "Asm forrás - sprite adatok assembly DB sorokban, text fájlként exportálva\r"
    "bináris - sprite adatok bináris fájlba exportálva, TVCStudio és DevToll incbin-ként "
    "használható\r"
    "maszk + sprite - 1 maszk byte + 1 sprite byte egymás után felváltva, bináris fájlba mentve.";
constexpr const char* kSaveWidthAndHeightHint =
    "A kimentett sprite adatok a szélesség,\rmagasság bájtokkal kezdődnek,\rhogy univerzális "
    "sprite-kirakót lehessen írni rá";
constexpr const char* kOpenFailedSentence = "A bmp fájl betöltés nem sikerült.";
constexpr const char* kUnreadablePictureWarning = "A fájl nem olvasható be képként: ";

// The window's size as designed, which the anchored controls' positions refer to.
constexpr int kDesignWidth = 804;
constexpr int kDesignHeight = 621;
// The memo's place once the first status line has uncovered the source picture.
constexpr int kMemoLogTop = 328;
constexpr int kMemoLogHeight = 278;
// Between the preview's scroll box and the panels below and to the right of it.
constexpr int kScrollBoxGap = 8;

// The three sliders whose design positions differ from the defaults (start-up replaces them).
constexpr int kDesignToleranceDarkRed = 160;
constexpr int kDesignToleranceDarkMagenta = 60;
constexpr int kDesignToleranceDarkYellow = 155;

// The design font, "MS Sans Serif", is not on Linux desktops. An Arial-metric face drawn at
// 88 % of its width has about its proportions, so the captions fit where the design put them.
constexpr int kFontStretch = 88;

QFont PixelFont(int pixels, bool bold = false) {
  QFont font;
  font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                    QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
  font.setPixelSize(pixels);
  font.setStretch(kFontStretch);
  font.setBold(bold);
  return font;
}

QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QString::fromUtf8(name));
  return widget;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                  int fontPixels = 0) {
  auto* label = Named(new QLabel(text, parent), name);
  if (fontPixels > 0) label->setFont(PixelFont(fontPixels));
  label->adjustSize();
  label->move(left, top);
  return label;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& text, QRect rect) {
  auto* box = Named(new QCheckBox(text, parent), name);
  box->setFont(PixelFont(15));
  box->setGeometry(rect);
  return box;
}

// Where a widget's design width is too narrow for its caption in the font we have, it grows
// to the right as far as its parent allows, and where even that is too little its font
// shrinks until the caption shows whole.
void WidenToCaption(QWidget* widget) {
  const int room = widget->parentWidget()->width() - widget->x();
  if (widget->width() < widget->sizeHint().width()) {
    widget->resize(std::min(widget->sizeHint().width(), room), widget->height());
  }
  QFont font = widget->font();
  while (widget->sizeHint().width() > room && font.pixelSize() > 9) {
    font.setPixelSize(font.pixelSize() - 1);
    widget->setFont(font);
  }
  if (widget->width() < widget->sizeHint().width()) {
    widget->resize(std::min(widget->sizeHint().width(), room), widget->height());
  }
}

}  // namespace

template <typename Handler>
void TfrmMain::HandleEvent(Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    dialogs_->ErrorBox(this, UnhandledErrorText(error));
  } catch (...) {
    dialogs_->ErrorBox(this, "Ismeretlen hiba.");
  }
}

TfrmMain::TfrmMain(std::unique_ptr<Dialogs> dialogs, QWidget* parent)
    : QWidget(parent), dialogs_(std::move(dialogs)) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QString::fromUtf8(kWindowCaption));
  setFont(PixelFont(11));
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  resize(kDesignWidth, kDesignHeight);
  move(251, 174);

  CreatePictureArea();
  CreateTopRow();
  CreateColorTolerances();
  CreateSettingsPanel();
  ImageBMP->lower();
  SetTabOrder();
  ConnectHandlers();
}

TfrmMain::~TfrmMain() {
  // The controls outlive this part of the window; none of them may reach a handler any more.
  for (QObject* child : findChildren<QObject*>()) child->blockSignals(true);
}

void TfrmMain::CreateTopRow() {
  btnOpenImage =
      Named(new QPushButton(QStringLiteral("BMP fájl(ok) megnyitása"), this), "btnOpenImage");
  btnOpenImage->setFont(PixelFont(16));
  btnOpenImage->setGeometry(16, 8, 257, 60);

  btnTest = Named(new QPushButton(QStringLiteral("Test"), this), "btnTest");
  btnTest->setFont(PixelFont(11, true));
  btnTest->setGeometry(280, 0, 61, 25);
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

void TfrmMain::CreatePictureArea() {
  ImageBMP = Named(new preview::PictureView(this), "ImageBMP");
  ImageBMP->setGeometry(16, 80, 0, 0);
  ImageBMP->setBitmap(&state.source);

  mmoInfo = Named(new QPlainTextEdit(this), "mmoInfo");
  mmoInfo->setFont(PixelFont(15));
  mmoInfo->setReadOnly(true);
  mmoInfo->setUndoRedoEnabled(false);
  mmoInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mmoInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mmoInfo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  mmoInfo->document()->setDocumentMargin(2);
  QStringList lines;
  for (const char* line : kDescription) lines << QString::fromUtf8(line);
  mmoInfo->setPlainText(lines.join(QLatin1Char('\n')));
  mmoInfo->setGeometry(16, 80, 257, 529);
  Anchor(mmoInfo, Qt::LeftEdge | Qt::TopEdge | Qt::BottomEdge);

  pnlPalette = Named(new QWidget(this), "pnlPalette");
  pnlPalette->setGeometry(278, 80, 66, 241);
  pnlPalette->setAutoFillBackground(true);
  lblPalette = MakeLabel(pnlPalette, "lblPalette", QStringLiteral("Palette"), 8, 0, 16);
  const int labelTops[4] = {24, 80, 136, 192};
  const int listTops[4] = {40, 96, 152, 207};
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
    list->resize(57, list->height());
    list->setDrawItem([this, list](QPainter& painter, int index, const QRect& rect) {
      ColorComboDrawItem(*list, painter, index, rect);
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
  pnlPalette->hide();

  ScrollBox = Named(new QScrollArea(this), "ScrollBox");
  ScrollBox->setFrameShape(QFrame::NoFrame);
  ScrollBox->setWidgetResizable(false);
  ScrollBox->setGeometry(352, 80, 256, 240);
  ScrollBox->viewport()->setBackgroundRole(QPalette::Button);
  ScrollBox->viewport()->setAutoFillBackground(true);
  ImageTVC = Named(new preview::PictureView, "ImageTVC");
  ImageTVC->resize(256, 240);
  ImageTVC->setBitmap(&state.preview);
  ScrollBox->setWidget(ImageTVC);
  // The scroll area asks for a filled background; the view paints every pixel it shows.
  ImageTVC->setAutoFillBackground(false);

  pnlColorTolerances = Named(new QWidget(this), "pnlColorTolerances");
  pnlColorTolerances->setGeometry(280, 328, 340, 284);
  pnlColorTolerances->setAutoFillBackground(true);
  Anchor(pnlColorTolerances, Qt::LeftEdge | Qt::BottomEdge);

  lblFooter = MakeLabel(this, "lblFooter", QStringLiteral("TVC sprite konverter"), 620, 602);
  lblFooter->setEnabled(false);
  Anchor(lblFooter, Qt::RightEdge | Qt::BottomEdge);
}

void TfrmMain::CreateColorTolerances() {
  for (std::size_t k = 0; k < kToleranceInfo.size(); ++k) {
    const ToleranceInfo& info = kToleranceInfo[k];
    auto* slider = new QSlider(Qt::Horizontal, pnlColorTolerances);
    slider->setObjectName(Utf8(info.sliderName));
    slider->setGeometry(info.left, info.top, 140, 25);
    slider->setRange(info.minimum, info.maximum);
    slider->setPageStep(info.pageStep);
    slider->setSingleStep(1);
    slider->setTickPosition(QSlider::NoTicks);
    int designValue = info.defaultValue;
    if (k == 2) designValue = kDesignToleranceDarkRed;
    if (k == 3) designValue = kDesignToleranceDarkMagenta;
    if (k == 6) designValue = kDesignToleranceDarkYellow;
    slider->setValue(designValue);
    toleranceSliders[k] = slider;

    auto* label = new QLabel(Utf8(info.caption), pnlColorTolerances);
    label->setObjectName(Utf8(info.labelName));
    label->adjustSize();
    label->move(info.left < 150 ? 74 : 210, info.top - 12);
    toleranceLabels[k] = label;
  }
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

  QPushButton** presets[3] = {&btnColorTolerancePreset1, &btnColorTolerancePreset2,
                              &btnColorTolerancePreset3};
  const char* presetNames[3] = {"btnColorTolerancePreset1", "btnColorTolerancePreset2",
                                "btnColorTolerancePreset3"};
  for (int i = 0; i < 3; ++i) {
    auto* button =
        Named(new QPushButton(QStringLiteral("Preset %1").arg(i + 1), pnlColorTolerances),
              presetNames[i]);
    button->setGeometry(1, 16 + 48 * i, 66, 40);
    button->setProperty("tag", i + 1);
    *presets[i] = button;
  }
  btnColorToleranceReset =
      Named(new CaptionButton(QStringLiteral("Korrekció alapérték"), pnlColorTolerances),
            "btnColorToleranceReset");
  btnColorToleranceReset->setGeometry(1, 239, 66, 40);
}

void TfrmMain::CreateSettingsPanel() {
  pnlSettings = Named(new QWidget(this), "pnlSettings");
  pnlSettings->setGeometry(616, 80, 185, 521);
  pnlSettings->setAutoFillBackground(true);
  Anchor(pnlSettings, Qt::TopEdge | Qt::RightEdge);
  QWidget* panel = pnlSettings;

  lblStretchSize = MakeLabel(panel, "lblStretchSize", QStringLiteral("Nagyítás"), 8, 2, 15);
  // The check box shares its row with the label: it starts clear of the label's text.
  chbFitToScreen =
      MakeCheckBox(panel, "chbFitToScreen", QStringLiteral("képernyőhöz igazítás"),
                   QRect(std::max(56, lblStretchSize->geometry().right() + 4), 0, 120, 17));
  trbStretchSize = Named(new QSlider(Qt::Horizontal, panel), "trbStretchSize");
  trbStretchSize->setGeometry(0, 18, 180, 25);
  trbStretchSize->setRange(1, 32);
  trbStretchSize->setPageStep(2);
  trbStretchSize->setSingleStep(1);
  trbStretchSize->setValue(1);

  chbGraphics16WidePixels = MakeCheckBox(panel, "chbGraphics16WidePixels",
                                         QStringLiteral("széles pixelek"), QRect(68, 48, 103, 17));
  chbGraphics16WidePixels->setChecked(true);
  chbGraphics16WidePixels->hide();

  rgbGraphicsMode =
      Named(new RadioGroup(QStringLiteral("Grafikus mód"),
                           {QStringLiteral("Graphics 2"), QStringLiteral("Graphics 4"),
                            QStringLiteral("Graphics 16")},
                           panel),
            "rgbGraphicsMode");
  rgbGraphicsMode->setFont(PixelFont(15));
  rgbGraphicsMode->setGeometry(8, 65, 165, 90);
  rgbGraphicsMode->setItemIndex(kGraphics4);

  rgbExportMode = Named(
      new RadioGroup(QStringLiteral("File típus"),
                     {QStringLiteral("Asm forrás text (.inc)"), QStringLiteral("bináris (.bin)"),
                      QStringLiteral("maszk + sprite (.bin)")},
                     panel),
      "rgbExportMode");
  rgbExportMode->setFont(PixelFont(15));
  rgbExportMode->setGeometry(8, 155, 165, 85);
  rgbExportMode->setItemIndex(kExportAsm);
  rgbExportMode->setToolTip(QString::fromUtf8(kExportModeDesignHint));

  chbSaveToOneBinFile = MakeCheckBox(panel, "chbSaveToOneBinFile",
                                     QStringLiteral("mentés 1 fájlba"), QRect(8, 246, 165, 17));
  chbSaveToOneBinFile->hide();
  lblSpriteName = MakeLabel(panel, "lblSpriteName", QStringLiteral("Sprite neve"), 8, 266, 15);
  edtSpriteName = Named(new QLineEdit(QStringLiteral("Sprite"), panel), "edtSpriteName");
  edtSpriteName->setFont(PixelFont(15));
  edtSpriteName->setMaxLength(kSpriteNameMaxLength);
  edtSpriteName->setGeometry(8, 286, 165, 24);
  chbSaveWidthAndHeight =
      MakeCheckBox(panel, "chbSaveWidthAndHeight", QStringLiteral("szél., magasság mentése"),
                   QRect(8, 315, 175, 17));
  chbWithMask =
      MakeCheckBox(panel, "chbWithMask", QStringLiteral("mentés maszkkal"), QRect(8, 340, 165, 17));
  lblTransparentColor = MakeLabel(panel, "lblTransparentColor",
                                  QStringLiteral("Átlátszó szín maszk esetén"), 8, 365, 15);
  cmbTransparentColor = Named(new ColorComboBox(16, panel), "cmbTransparentColor");
  cmbTransparentColor->setFont(PixelFont(16));
  cmbTransparentColor->move(8, 384);
  cmbTransparentColor->resize(165, cmbTransparentColor->height());
  cmbTransparentColor->setMaxVisibleItems(16);
  cmbTransparentColor->setDrawItem([this](QPainter& painter, int index, const QRect& rect) {
    cmbTransparentColorDrawItem(painter, index, rect);
  });
  btnSaveAsmSprite = Named(new QPushButton(QStringLiteral("Sprite asm kód mentés - béta"), panel),
                           "btnSaveAsmSprite");
  btnSaveAsmSprite->setFont(PixelFont(12));
  btnSaveAsmSprite->setGeometry(8, 416, 165, 25);
  btnSaveAsmSprite->hide();
  lblImageCountLabel =
      MakeLabel(panel, "lblImageCountLabel", QStringLiteral("Megnyitott bmp-k száma:"), 8, 450, 15);
  lblImageCount = MakeLabel(panel, "lblImageCount", QStringLiteral("0"), 160, 448, 16);
  lblImageCount->setMinimumWidth(24);

  imgTVCColorsTemplateBMP = Named(new preview::PictureView(panel), "imgTVCColorsTemplateBMP");
  imgTVCColorsTemplateBMP->setGeometry(8, 470, 160, 50);
  imgTVCColorsTemplateBMP->setToolTip(QStringLiteral("TVC színek minta. Mentés: jobb click"));
  imgTVCColorsTemplateBMP->setContextMenuPolicy(Qt::CustomContextMenu);
  try {
    colorSample_ = MakeColorSample();
  } catch (const std::exception&) {
    // Without the sample the view stays empty; the window works on.
  }
  imgTVCColorsTemplateBMP->setBitmap(&colorSample_);
  ColorsPopupMenu = Named(new QMenu(this), "ColorsPopupMenu");
  mniSaveTVCColorTemplateBMP =
      ColorsPopupMenu->addAction(QStringLiteral("TVC színek minta fájl mentése"));
  mniSaveTVCColorTemplateBMP->setObjectName(QStringLiteral("mniSaveTVCColorTemplateBMP"));

  for (QWidget* widget :
       {static_cast<QWidget*>(chbFitToScreen), static_cast<QWidget*>(chbGraphics16WidePixels),
        static_cast<QWidget*>(chbSaveToOneBinFile), static_cast<QWidget*>(chbSaveWidthAndHeight),
        static_cast<QWidget*>(chbWithMask)}) {
    WidenToCaption(widget);
  }
}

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
                mmoInfo, ScrollBox, chbFitToScreen, trbStretchSize, chbGraphics16WidePixels});
  for (int i = 0; i < rgbGraphicsMode->count(); ++i) order.push_back(rgbGraphicsMode->item(i));
  for (int i = 0; i < rgbExportMode->count(); ++i) order.push_back(rgbExportMode->item(i));
  order.insert(order.end(), {chbSaveToOneBinFile, edtSpriteName, chbSaveWidthAndHeight, chbWithMask,
                             cmbTransparentColor, btnSaveAsmSprite, btnTest, btnSaveDefChar,
                             btnSaveTRSEGameEnginSprite});
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void TfrmMain::ConnectHandlers() {
  // Every handler runs under HandleEvent, so an error it raises ends in the error box.
  auto on = [this](void (TfrmMain::*handler)()) {
    return [this, handler] { HandleEvent([this, handler] { (this->*handler)(); }); };
  };
  auto read = [this] { ReadSettings(); };

  connect(btnOpenImage, &QPushButton::clicked, this, on(&TfrmMain::btnOpenImageClick));
  connect(btnSave, &QPushButton::clicked, this, on(&TfrmMain::btnSaveClick));
  connect(btnSaveTRSEGameEnginSprite, &QPushButton::clicked, this,
          on(&TfrmMain::btnSaveTRSEGameEnginSpriteClick));
  connect(btnBMPExport, &QPushButton::clicked, this, on(&TfrmMain::btnBMPExportClick));
  connect(btnSaveAsmSprite, &QPushButton::clicked, this, on(&TfrmMain::btnSaveAsmSpriteClick));
  connect(btnSaveDefChar, &QPushButton::clicked, this, on(&TfrmMain::btnSaveDefCharClick));
  connect(btnTest, &QPushButton::clicked, this, on(&TfrmMain::btnTestClick));
  connect(mniSaveTVCColorTemplateBMP, &QAction::triggered, this,
          on(&TfrmMain::mniSaveTVCColorTemplateBMPClick));
  connect(imgTVCColorsTemplateBMP, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) {
            ColorsPopupMenu->popup(imgTVCColorsTemplateBMP->mapToGlobal(pos));
          });

  // The settings follow every option control before its own handler runs.
  connect(rgbGraphicsMode, &RadioGroup::itemIndexChanged, this, read);
  connect(rgbGraphicsMode, &RadioGroup::itemIndexChanged, this,
          on(&TfrmMain::rgbGraphicsModeClick));
  connect(rgbExportMode, &RadioGroup::itemIndexChanged, this, read);
  connect(rgbExportMode, &RadioGroup::itemIndexChanged, this, on(&TfrmMain::rgbExportModeClick));
  for (QCheckBox* box : {chbWithMask, chbSaveToOneBinFile, chbSaveWidthAndHeight,
                         chbGraphics16WidePixels, chbFitToScreen}) {
    connect(box, &QCheckBox::toggled, this, read);
  }
  connect(chbWithMask, &QCheckBox::toggled, this, on(&TfrmMain::chbWithMaskClick));
  connect(chbSaveToOneBinFile, &QCheckBox::toggled, this, on(&TfrmMain::chbWithMaskClick));
  connect(chbGraphics16WidePixels, &QCheckBox::toggled, this,
          on(&TfrmMain::chbGraphics16WidePixelsClick));
  connect(chbFitToScreen, &QCheckBox::toggled, this, on(&TfrmMain::chbFitToScreenClick));
  connect(edtSpriteName, &QLineEdit::textChanged, this, read);
  for (ColorComboBox* list : {cmbColor0, cmbColor1, cmbColor2, cmbColor3, cmbTransparentColor}) {
    connect(list, &QComboBox::currentIndexChanged, this, read);
  }

  connect(trbStretchSize, &QSlider::valueChanged, this, on(&TfrmMain::trbStretchSizeChange));
  static constexpr void (TfrmMain::*kToleranceHandlers[14])() = {
      &TfrmMain::trbBlackToleranceChange,      &TfrmMain::trbDarkBlueToleranceChange,
      &TfrmMain::trbDarkRedToleranceChange,    &TfrmMain::trbDarkMagentaToleranceChange,
      &TfrmMain::trbDarkGreenToleranceChange,  &TfrmMain::trbDarkCyanToleranceChange,
      &TfrmMain::trbDarkYellowToleranceChange, &TfrmMain::trbBlueToleranceChange,
      &TfrmMain::trbRedToleranceChange,        &TfrmMain::trbMagentaToleranceChange,
      &TfrmMain::trbGreenToleranceChange,      &TfrmMain::trbCyanToleranceChange,
      &TfrmMain::trbYellowToleranceChange,     &TfrmMain::trbWhiteToleranceChange};
  for (std::size_t k = 0; k < toleranceSliders.size(); ++k) {
    connect(toleranceSliders[k], &QSlider::valueChanged, this, on(kToleranceHandlers[k]));
  }
  for (QPushButton* button :
       {btnColorTolerancePreset1, btnColorTolerancePreset2, btnColorTolerancePreset3}) {
    connect(button, &QPushButton::clicked, this, [this, button] {
      HandleEvent([this, button] { btnColorTolerancePresetClick(button); });
    });
  }
  connect(btnColorToleranceReset, &QPushButton::clicked, this,
          on(&TfrmMain::btnColorToleranceResetClick));
}

// ---------------------------------------------------------------------------------------------
// Window events

void TfrmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (activated_) return;
  activated_ = true;
  HandleEvent([this] { FormActivate(); });
  if (!openAtStart_.empty()) {
    // Opened once the window is up, as if chosen in the open dialog.
    QMetaObject::invokeMethod(
        this,
        [this] {
          const std::vector<std::string> paths = std::move(openAtStart_);
          openAtStart_.clear();
          HandleEvent([this, &paths] { OpenPictures(paths); });
        },
        Qt::QueuedConnection);
  }
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ApplyAnchors();
  HandleEvent([this] { FormResize(); });
}

void TfrmMain::FormActivate() {
  rgbExportMode->setToolTip(DisplayText(kExportModeHint));
  chbSaveWidthAndHeight->setToolTip(DisplayText(kSaveWidthAndHeightHint));
  state.stretchSize = 1;
  trbStretchSize->setValue(1);
  SetTolerancePreset(true);
  {
    QSignalBlocker block(cmbTransparentColor);
    cmbTransparentColor->clear();
    for (const std::string_view name : TvcColorNames) cmbTransparentColor->addItem(Utf8(name));
    cmbTransparentColor->setCurrentIndex(0);
  }
  ReadSettings();
  chbWithMaskClick();
  state.imageLoaded = false;
  state.lastGraphicsMode = rgbGraphicsMode->itemIndex();
}

void TfrmMain::FormResize() {
  chbFitToScreenClick();
}

void TfrmMain::Anchor(QWidget* widget, Qt::Edges edges) {
  anchors_.push_back({widget, edges, widget->geometry(), size()});
}

void TfrmMain::SetAnchoredGeometry(QWidget* widget, const QRect& rect) {
  widget->setGeometry(rect);
  for (Anchored& anchored : anchors_) {
    if (anchored.widget == widget) {
      anchored.rect = rect;
      anchored.reference = size();
    }
  }
}

// A control keeps its distance to each edge it is anchored to; anchored to both opposite
// edges it grows with the window.
void TfrmMain::ApplyAnchors() {
  for (const Anchored& anchored : anchors_) {
    const int dx = width() - anchored.reference.width();
    const int dy = height() - anchored.reference.height();
    QRect rect = anchored.rect;
    if (anchored.edges & Qt::RightEdge) {
      if (anchored.edges & Qt::LeftEdge) {
        rect.setWidth(std::max(0, rect.width() + dx));
      } else {
        rect.moveLeft(rect.left() + dx);
      }
    }
    if (anchored.edges & Qt::BottomEdge) {
      if (anchored.edges & Qt::TopEdge) {
        rect.setHeight(std::max(0, rect.height() + dy));
      } else {
        rect.moveTop(rect.top() + dy);
      }
    }
    anchored.widget->setGeometry(rect);
  }
}

// ---------------------------------------------------------------------------------------------
// Settings

void TfrmMain::ReadSettings() {
  settings.graphicsMode = rgbGraphicsMode->itemIndex();
  settings.exportMode = rgbExportMode->itemIndex();
  settings.withMask = chbWithMask->isChecked();
  settings.saveToOneBinFile = chbSaveToOneBinFile->isChecked();
  settings.saveWidthAndHeight = chbSaveWidthAndHeight->isChecked();
  settings.graphics16WidePixels = chbGraphics16WidePixels->isChecked();
  settings.transparentColor = cmbTransparentColor->currentIndex();
  settings.spriteName = edtSpriteName->text().toStdString();
  const ColorComboBox* lists[4] = {cmbColor0, cmbColor1, cmbColor2, cmbColor3};
  for (std::size_t k = 0; k < 4; ++k) settings.paletteSelection[k] = lists[k]->currentIndex();
}

void TfrmMain::ShowSettings() {
  const QString name = QString::fromStdString(settings.spriteName);
  if (edtSpriteName->text() != name) edtSpriteName->setText(name);
}

// The palette lists show state.paletteListColors, each list selecting what the settings say.
void TfrmMain::FillPaletteLists() {
  const std::array<int, 4> selection = settings.paletteSelection;
  const std::vector<TvcColor>& colors = state.paletteListColors;
  ColorComboBox* lists[4] = {cmbColor0, cmbColor1, cmbColor2, cmbColor3};
  for (std::size_t k = 0; k < 4; ++k) {
    ColorComboBox* list = lists[k];
    const QSignalBlocker block(list);
    bool same = list->count() == static_cast<int>(colors.size());
    for (int i = 0; same && i < list->count(); ++i) {
      same = list->itemText(i) == Utf8(TvcColorName(colors[static_cast<std::size_t>(i)]));
    }
    if (!same) {
      list->clear();
      for (const TvcColor color : colors) list->addItem(Utf8(TvcColorName(color)));
    }
    list->setCurrentIndex(selection[k] < list->count() ? selection[k] : -1);
    list->update();
  }
  settings.paletteSelection = selection;
}

// ---------------------------------------------------------------------------------------------
// Commands

namespace {

// Brings the controls back in step with what a core command changed, also when it failed.
class AfterCommand {
 public:
  explicit AfterCommand(std::function<void()> resync) : resync_(std::move(resync)) {}
  ~AfterCommand() { resync_(); }
  AfterCommand(const AfterCommand&) = delete;
  AfterCommand& operator=(const AfterCommand&) = delete;

 private:
  std::function<void()> resync_;
};

}  // namespace

void TfrmMain::RunPictureCommand(const std::function<void()>& command) {
  ReadSettings();
  // Commands load further pictures and rename the sprite: show what they left, even on failure.
  const AfterCommand after([this] {
    ShowSettings();
    SourcePictureChanged();
  });
  command();
}

void TfrmMain::SourcePictureChanged() {
  const int width = std::min(state.source.Width(), 600);
  const int height = std::min(state.source.Height(), 600);
  ImageBMP->resize(std::max(width, 0), std::max(height, 0));
  ImageBMP->update();
}

void TfrmMain::btnOpenImageClick() {
  const auto files = dialogs_->OpenFiles(this);
  if (!files || files->empty()) return;
  OpenPictures(*files);
}

void TfrmMain::OpenPictures(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  RunPictureCommand([&] {
    try {
      state.selection = paths;
      lblImageCount->setText(QString::number(paths.size()));
      lblImageCount->adjustSize();
      LoadBmpFile(state, settings, *this, paths.front(), 0);
    } catch (const std::exception& error) {
      ShowMessage(FailureText(kOpenFailedSentence, error));
    }
  });
}

void TfrmMain::btnSaveClick() {
  RunPictureCommand([this] { SaveSprites(state, settings, *this, false); });
}

void TfrmMain::btnSaveTRSEGameEnginSpriteClick() {
  rgbExportMode->setItemIndex(kExportMaskBin);
  RunPictureCommand([this] { SaveSprites(state, settings, *this, true); });
}

void TfrmMain::btnBMPExportClick() {
  if (state.preview.Empty() || state.preview.Width() <= 0) return;
  ReadSettings();
  ExportBmp(state, settings, *this);
}

void TfrmMain::btnSaveAsmSpriteClick() {
  RunPictureCommand([this] { SaveDrawCode(state, settings, *this); });
}

void TfrmMain::btnSaveDefCharClick() {
  RunPictureCommand([this] { SaveCharDefs(state, settings, *this); });
}

void TfrmMain::btnTestClick() {
  WriteTunnelTables(kTunnelFileName);
}

void TfrmMain::mniSaveTVCColorTemplateBMPClick() {
  SaveColorSample(state, *this);
}

// ---------------------------------------------------------------------------------------------
// Option rules and colour lists

void TfrmMain::chbWithMaskClick() {
  const bool visible = chbWithMask->isChecked() && rgbGraphicsMode->itemIndex() == kGraphics16;
  lblTransparentColor->setVisible(visible);
  cmbTransparentColor->setVisible(visible);
  btnSaveAsmSprite->setVisible(visible);
}

void TfrmMain::rgbGraphicsModeClick() {
  const int mode = rgbGraphicsMode->itemIndex();
  if (mode == state.lastGraphicsMode) return;
  state.lastGraphicsMode = mode;
  chbGraphics16WidePixels->setVisible(mode == kGraphics16);
  RunRefresh(false);
  chbWithMaskClick();
}

void TfrmMain::chbGraphics16WidePixelsClick() {
  RunRefresh(false);
}

void TfrmMain::rgbExportModeClick() {
  const int mode = rgbExportMode->itemIndex();
  chbSaveToOneBinFile->setVisible(mode == kExportBin || mode == kExportMaskBin);
}

void TfrmMain::ColorComboDrawItem(ColorComboBox& list, QPainter& painter, int index,
                                  const QRect& rect) {
  const RgbPixel color = ColorNameToRgb(list.itemText(index).toStdString());
  painter.fillRect(rect, QColor(color.red, color.green, color.blue));
}

void TfrmMain::cmbTransparentColorDrawItem(QPainter& painter, int index, const QRect& rect) {
  ColorComboDrawItem(*cmbTransparentColor, painter, index, rect);
}

// ---------------------------------------------------------------------------------------------
// Colour corrections

void TfrmMain::ToleranceChange(int index) {
  const auto k = static_cast<std::size_t>(index);
  const int value = toleranceSliders[k]->value();
  if (value == state.colorTolerances[k]) return;
  state.colorTolerances[k] = value;
  toleranceSliders[k]->setToolTip(QString::number(value));
  RunRefresh(true);
}

void TfrmMain::trbBlackToleranceChange() {
  ToleranceChange(0);
}
void TfrmMain::trbDarkBlueToleranceChange() {
  ToleranceChange(1);
}
void TfrmMain::trbDarkRedToleranceChange() {
  ToleranceChange(2);
}
void TfrmMain::trbDarkMagentaToleranceChange() {
  ToleranceChange(3);
}
void TfrmMain::trbDarkGreenToleranceChange() {
  ToleranceChange(4);
}
void TfrmMain::trbDarkCyanToleranceChange() {
  ToleranceChange(5);
}
void TfrmMain::trbDarkYellowToleranceChange() {
  ToleranceChange(6);
}
void TfrmMain::trbBlueToleranceChange() {
  ToleranceChange(7);
}
void TfrmMain::trbRedToleranceChange() {
  ToleranceChange(8);
}
void TfrmMain::trbMagentaToleranceChange() {
  ToleranceChange(9);
}
void TfrmMain::trbGreenToleranceChange() {
  ToleranceChange(10);
}
void TfrmMain::trbCyanToleranceChange() {
  ToleranceChange(11);
}
void TfrmMain::trbYellowToleranceChange() {
  ToleranceChange(12);
}
void TfrmMain::trbWhiteToleranceChange() {
  ToleranceChange(13);
}

void TfrmMain::btnColorTolerancePresetClick(QObject* sender) {
  SetTolerancePreset(false);
  state.colorTolerances = PresetColorTolerances(sender->property("tag").toInt());
  ApplyTolerances();
}

void TfrmMain::btnColorToleranceResetClick() {
  SetTolerancePreset(true);
}

void TfrmMain::SetTolerancePreset(bool apply) {
  state.colorTolerances = kDefaultColorTolerances;
  if (apply) ApplyTolerances();
}

void TfrmMain::ApplyTolerances() {
  // Each slider's handler finds its value already stored, so no conversion runs per slider.
  for (std::size_t k = 0; k < toleranceSliders.size(); ++k) {
    toleranceSliders[k]->setValue(state.colorTolerances[k]);
  }
  for (std::size_t k = 0; k < toleranceSliders.size(); ++k) {
    toleranceSliders[k]->setToolTip(QString::number(state.colorTolerances[k]));
  }
  RunRefresh(false);
}

bool TfrmMain::RunRefresh(bool quick) {
  ReadSettings();
  const AfterCommand after([this] { ImageTVC->update(); });
  return RefreshConversion(state, settings, *this, quick);
}

// ---------------------------------------------------------------------------------------------
// Preview scaling

int TfrmMain::WidePixelFactor() const {
  return rgbGraphicsMode->itemIndex() == kGraphics16 && chbGraphics16WidePixels->isChecked() ? 2
                                                                                             : 1;
}

namespace {

QSize MagnifiedSize(const Bitmap& source, int stretch, int wide) {
  const qint64 width = static_cast<qint64>(std::max(source.Width(), 0)) * stretch * wide;
  const qint64 height = static_cast<qint64>(std::max(source.Height(), 0)) * stretch;
  return {static_cast<int>(std::min<qint64>(width, QWIDGETSIZE_MAX)),
          static_cast<int>(std::min<qint64>(height, QWIDGETSIZE_MAX))};
}

}  // namespace

void TfrmMain::UpdatePreviewSize() {
  // While fitted, the preview keeps following the scroll box, whatever refreshed it.
  if (chbFitToScreen->isChecked()) return;
  if (state.source.Width() <= 0 || state.source.Height() <= 0 || state.preview.Empty()) return;
  ImageTVC->resize(MagnifiedSize(state.source, state.stretchSize, WidePixelFactor()));
}

void TfrmMain::trbStretchSizeChange() {
  if (trbStretchSize->value() == state.stretchSize) return;
  state.stretchSize = trbStretchSize->value();
  UpdatePreviewSize();
}

void TfrmMain::LayoutScrollBox() {
  const int height = pnlColorTolerances->y() - ScrollBox->y() - kScrollBoxGap;
  const int width = pnlSettings->x() - ScrollBox->x() - kScrollBoxGap;
  ScrollBox->setGeometry(ScrollBox->x(), ScrollBox->y(), std::max(width, 0), std::max(height, 0));
}

void TfrmMain::chbFitToScreenClick() {
  if (chbFitToScreen->isChecked()) {
    state.stretchSize = 1;
    trbStretchSize->setEnabled(false);
    LayoutScrollBox();
    ImageTVC->resize(ScrollBox->size());
  } else {
    trbStretchSize->setEnabled(true);
    state.stretchSize = trbStretchSize->value();
    LayoutScrollBox();
    ImageTVC->resize(MagnifiedSize(state.source, state.stretchSize, WidePixelFactor()));
  }
}

// ---------------------------------------------------------------------------------------------
// UserInterface

void TfrmMain::ShowStatus(const std::string& text) {
  QTextDocument* document = mmoInfo->document();
  const bool description =
      !document->isEmpty() && document->firstBlock().text() == QStringLiteral("Leírás");
  if (description) {
    mmoInfo->setPlainText(DisplayText(text));
    if (mmoInfo->y() < kMemoLogTop) {
      SetAnchoredGeometry(mmoInfo,
                          QRect(mmoInfo->x(), kMemoLogTop, mmoInfo->width(), kMemoLogHeight));
    }
  } else if (document->isEmpty()) {
    mmoInfo->setPlainText(DisplayText(text));
  } else {
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::Start);
    cursor.insertText(DisplayText(text));
    cursor.insertBlock();
  }
}

void TfrmMain::ShowError(const std::string& text) {
  dialogs_->Warning(this, text);
}

bool TfrmMain::AskYesNo(const std::string& text) {
  return dialogs_->Question(this, text);
}

bool TfrmMain::ConfirmSave(const std::string& text) {
  return dialogs_->Confirm(this, text);
}

void TfrmMain::ShowMessage(const std::string& text) {
  dialogs_->Message(this, text);
}

std::optional<std::string> TfrmMain::AskSaveFileName(SaveDialogKind kind,
                                                     const std::string& proposedName) {
  return dialogs_->SaveFile(this, kind, proposedName);
}

void TfrmMain::CommandButtonsEnabled(bool enabled) {
  for (QWidget* button :
       {static_cast<QWidget*>(btnSave), static_cast<QWidget*>(btnSaveTRSEGameEnginSprite),
        static_cast<QWidget*>(btnBMPExport), static_cast<QWidget*>(btnSaveDefChar)}) {
    button->setEnabled(enabled);
  }
}

void TfrmMain::PictureUnreadable(const std::string& path) {
  ShowError(kUnreadablePictureWarning + FileNameOf(path));
}

// At once, so that an event handled while a picture is being opened already finds the new
// name in the field.
void TfrmMain::SpriteNameChanged(const std::string& name) {
  const QSignalBlocker block(edtSpriteName);
  edtSpriteName->setText(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

void TfrmMain::ConversionRefreshed(bool quick) {
  FillPaletteLists();
  pnlPalette->setVisible(settings.graphicsMode == kGraphics4);
  UpdatePreviewSize();
  ImageTVC->update();
  if (quick) return;
  SourcePictureChanged();
  const bool hasPreview = state.preview.Width() > 0 && state.preview.Height() > 0;
  trbStretchSize->setEnabled(hasPreview);
  lblStretchSize->setEnabled(hasPreview);
  chbFitToScreenClick();
  QCoreApplication::processEvents();
}

}  // namespace korvanta::app
