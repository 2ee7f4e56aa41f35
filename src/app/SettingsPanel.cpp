#include "app/SettingsPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <array>
#include <exception>

#include "app/Controls.h"
#include "app/FileTypes.h"
#include "app/FormHelpers.h"
#include "convert/colours/tvc_colors.h"
#include "core/types.h"
#include "extras/bmp_export.h"
#include "preview/picture_view.h"

namespace korvanta::app {
namespace {

// At the design size the panel ends at the window's bottom; it keeps its distance to the top
// and right edges.
constexpr ControlPlace kPanelPlace = {"pnlSettings", 616, 80, 185, 607, 0};
constexpr int kMaxMagnification = 32;
constexpr std::array<ControlPlace, 24> kLayout = {{
    {"lblStretchSize", 8, 4, 0, 0, 15},
    {"trbStretchSize", 100, 0, 80, 25, 0},  // placed after its caption (LayOutMagnificationRow)
    {"chbFitToScreen", 8, 26, 165, 17, 15},
    {"chbGraphics16WidePixels", 8, 46, 165, 17, 15},
    {"rgbGraphicsMode", 8, 65, 165, 90, 15},
    {"rgbExportMode", 8, 155, 165, 105, 15},
    // "mentés 1 fájlba" shares its row with the dialect: one shows for the include file, the
    // other for the remaining file types.
    {"chbSaveToOneBinFile", 8, 266, 165, 17, 15},
    {"lblAsmSyntax", 8, 267, 0, 0, 15},
    {"cmbAsmSyntax", 76, 263, 105, 22, 12},  // from its caption's end (LayOutDialectRow)
    {"lblSpriteName", 8, 286, 0, 0, 15},
    {"edtSpriteName", 8, 306, 165, 24, 15},
    {"chbSaveWidthAndHeight", 8, 335, 175, 17, 15},
    {"chbWithMask", 8, 360, 165, 17, 15},
    {"lblTransparentColor", 8, 385, 0, 0, 15},
    {"cmbTransparentColor", 8, 404, 165, 0, 16},
    {"btnSaveAsmSprite", 8, 436, 165, 25, 12},
    {"lblFrames", 8, 466, 0, 0, 15},
    {"edtFrameWidth", 8, 486, 60, 22, 14},
    {"lblFramesBy", 73, 488, 0, 0, 15},
    {"edtFrameHeight", 86, 486, 60, 22, 14},
    {"chbDedupe", 8, 512, 165, 17, 15},
    {"lblImageCountLabel", 8, 536, 0, 0, 15},
    {"lblImageCount", 150, 534, 0, 0, 16},  // at the panel's right edge (LayOutCountRow)
    {"imgTVCColorsTemplateBMP", 8, 556, 160, 50, 0},
}};
constexpr const char* kGraphicsModes[] = {"Graphics 2", "Graphics 4", "Graphics 16"};
constexpr const char* kAsmSyntaxes[] = {"pasmo", QT_TRANSLATE_NOOP("Korvanta", "z80asm (címke:)"),
                                        "sdasz80 (SDCC)"};
// The right edge the rows keep to.
constexpr int kRowRight = 181;

}  // namespace

SettingsPanel::SettingsPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QLatin1String(kPanelPlace.name));
  setGeometry(kPanelPlace.left, kPanelPlace.top, kPanelPlace.width, kPanelPlace.height);
  setAutoFillBackground(true);
  CreateViewRows();
  CreateModeGroups();
  CreateSaveOptions();
  CreateFrameOptions();
  CreateColourSample();
  show(Settings{});
  showView(1, false);
  retranslateUi(false);
  Connect();
}

void SettingsPanel::CreateViewRows() {
  magnificationCaption_ = MakePlaced<QLabel>(this, kLayout, "lblStretchSize");
  magnification_ = MakePlaced<QSlider>(this, kLayout, "trbStretchSize", Qt::Horizontal);
  magnification_->setRange(1, kMaxMagnification);
  magnification_->setPageStep(2);
  magnification_->setSingleStep(1);
  fit_ = MakePlaced<QCheckBox>(this, kLayout, "chbFitToScreen");
  widePixels_ = MakePlaced<QCheckBox>(this, kLayout, "chbGraphics16WidePixels");
  widePixels_->setChecked(true);
}

void SettingsPanel::CreateModeGroups() {
  QStringList modes;
  for (const char* mode : kGraphicsModes) modes << QString::fromUtf8(mode);
  graphicsMode_ = MakePlaced<RadioGroup>(this, kLayout, "rgbGraphicsMode", QString(), modes);
  QStringList types;
  for (const FileType& type : FileTypes()) types << Utf8(type.layout->caption);
  exportMode_ = MakePlaced<RadioGroup>(this, kLayout, "rgbExportMode", QString(), types);
}

void SettingsPanel::CreateSaveOptions() {
  oneFile_ = MakePlaced<QCheckBox>(this, kLayout, "chbSaveToOneBinFile");
  asmSyntaxCaption_ = MakePlaced<QLabel>(this, kLayout, "lblAsmSyntax");
  asmSyntax_ = MakePlaced<QComboBox>(this, kLayout, "cmbAsmSyntax");
  for (const char* syntax : kAsmSyntaxes) asmSyntax_->addItem(QString::fromUtf8(syntax));
  nameCaption_ = MakePlaced<QLabel>(this, kLayout, "lblSpriteName");
  name_ = MakePlaced<QLineEdit>(this, kLayout, "edtSpriteName");
  name_->setMaxLength(kSpriteNameMaxLength);
  sizeLine_ = MakePlaced<QCheckBox>(this, kLayout, "chbSaveWidthAndHeight");
  mask_ = MakePlaced<QCheckBox>(this, kLayout, "chbWithMask");
  transparentCaption_ = MakePlaced<QLabel>(this, kLayout, "lblTransparentColor");
  transparent_ = MakePlaced<ColorComboBox>(this, kLayout, "cmbTransparentColor", 16);
  transparent_->setMaxVisibleItems(16);
  for (const std::string_view colour : TvcColorNames) transparent_->addItem(Utf8(colour));
  drawCode_ = MakePlaced<QPushButton>(this, kLayout, "btnSaveAsmSprite");
}

void SettingsPanel::CreateFrameOptions() {
  framesCaption_ = MakePlaced<QLabel>(this, kLayout, "lblFrames");
  frameWidth_ = MakePlaced<QSpinBox>(this, kLayout, "edtFrameWidth");
  frameWidth_->setRange(0, kMaxPictureWidth);
  framesBy_ = MakePlaced<QLabel>(this, kLayout, "lblFramesBy");
  frameHeight_ = MakePlaced<QSpinBox>(this, kLayout, "edtFrameHeight");
  frameHeight_->setRange(0, kMaxPictureHeight);
  // A size applies when its editing ends, not at every key typed: "10" would cut the sheet
  // into 1-pixel frames first.
  frameWidth_->setKeyboardTracking(false);
  frameHeight_->setKeyboardTracking(false);
  dedupe_ = MakePlaced<QCheckBox>(this, kLayout, "chbDedupe");
  countCaption_ = MakePlaced<QLabel>(this, kLayout, "lblImageCountLabel");
  count_ = MakePlaced<QLabel>(this, kLayout, "lblImageCount", QStringLiteral("0"));
}

void SettingsPanel::CreateColourSample() {
  colourSample_ = MakePlaced<preview::PictureView>(this, kLayout, "imgTVCColorsTemplateBMP");
  colourSample_->setContextMenuPolicy(Qt::CustomContextMenu);
  try {
    colourSampleBitmap_ = MakeColorSample();
  } catch (const std::exception&) {
    // Without the sample the view stays empty; the window works on.
  }
  colourSample_->setBitmap(&colourSampleBitmap_);
  colourSampleMenu_ = Named(new QMenu(this), "ColorsPopupMenu");
  QAction* save = colourSampleMenu_->addAction(QString());
  save->setObjectName(QStringLiteral("mniSaveTVCColorTemplateBMP"));
  connect(save, &QAction::triggered, this, &SettingsPanel::colourSampleSaveRequested);
  connect(colourSample_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { colourSampleMenu_->popup(colourSample_->mapToGlobal(pos)); });
}

void SettingsPanel::Connect() {
  connect(magnification_, &QSlider::valueChanged, this, [this](int factor) {
    if (!fit_->isChecked()) showMagnificationFactor(factor);
    emit magnificationChanged(factor);
  });
  connect(fit_, &QCheckBox::toggled, this, [this](bool fit) {
    magnification_->setEnabled(!fit);
    emit fitChanged(fit);
  });
  connect(widePixels_, &QCheckBox::toggled, this, &SettingsPanel::widePixelsChanged);
  connect(graphicsMode_, &RadioGroup::itemIndexChanged, this, [this](int mode) {
    ApplyRules();
    emit graphicsModeChanged(mode);
  });
  connect(exportMode_, &RadioGroup::itemIndexChanged, this, [this](int item) {
    ApplyRules();
    emit exportModeChanged(FileTypes()[static_cast<std::size_t>(item)].layout->exportMode);
  });
  connect(oneFile_, &QCheckBox::toggled, this, &SettingsPanel::oneFileChanged);
  connect(asmSyntax_, &QComboBox::currentIndexChanged, this, &SettingsPanel::asmSyntaxChanged);
  connect(name_, &QLineEdit::textChanged, this, &SettingsPanel::spriteNameEdited);
  connect(sizeLine_, &QCheckBox::toggled, this, &SettingsPanel::sizeLineChanged);
  connect(mask_, &QCheckBox::toggled, this, [this](bool mask) {
    ApplyRules();
    emit maskChanged(mask);
  });
  connect(transparent_, &QComboBox::currentIndexChanged, this,
          &SettingsPanel::transparentColourChanged);
  connect(drawCode_, &QPushButton::clicked, this, &SettingsPanel::drawCodeRequested);
  for (QSpinBox* box : {frameWidth_, frameHeight_}) {
    connect(box, &QSpinBox::valueChanged, this,
            [this] { emit frameSizeChanged(frameWidth_->value(), frameHeight_->value()); });
  }
  connect(dedupe_, &QCheckBox::toggled, this, &SettingsPanel::dedupeChanged);
}

void SettingsPanel::show(const Settings& settings) {
  const QList<QWidget*> controls = {graphicsMode_, exportMode_,  oneFile_, asmSyntax_,
                                    name_,         sizeLine_,    mask_,    transparent_,
                                    frameWidth_,   frameHeight_, dedupe_};
  std::vector<std::unique_ptr<QSignalBlocker>> blocks;
  for (QWidget* control : controls) blocks.push_back(std::make_unique<QSignalBlocker>(control));
  graphicsMode_->setItemIndex(settings.graphicsMode);
  exportMode_->setItemIndex(FileTypeItem(settings.exportMode));
  oneFile_->setChecked(settings.saveToOneBinFile);
  asmSyntax_->setCurrentIndex(settings.asmSyntax);
  const QString name = QString::fromStdString(settings.spriteName);
  if (name_->text() != name) name_->setText(name);
  sizeLine_->setChecked(settings.saveWidthAndHeight);
  mask_->setChecked(settings.withMask);
  transparent_->setCurrentIndex(settings.transparentColor);
  frameWidth_->setValue(settings.frameWidth);
  frameHeight_->setValue(settings.frameHeight);
  dedupe_->setChecked(settings.dedupe);
  ApplyRules();
}

void SettingsPanel::ApplyRules() {
  const bool sixteen = graphicsMode_->itemIndex() == kGraphics16;
  widePixels_->setVisible(sixteen);
  const bool transparent = mask_->isChecked() && sixteen;
  transparentCaption_->setVisible(transparent);
  transparent_->setVisible(transparent);
  drawCode_->setVisible(transparent);
  const int item = std::max(exportMode_->itemIndex(), 0);
  const FileType& type = FileTypes()[static_cast<std::size_t>(item)];
  oneFile_->setVisible(type.oneFileOption);
  asmSyntaxCaption_->setVisible(type.dialect);
  asmSyntax_->setVisible(type.dialect);
}

void SettingsPanel::showView(int magnification, bool fit) {
  const QSignalBlocker blockSlider(magnification_);
  const QSignalBlocker blockFit(fit_);
  magnification_->setValue(magnification);
  fit_->setChecked(fit);
  magnification_->setEnabled(!fit);
}

void SettingsPanel::showMagnificationFactor(double factor) {
  magnificationShown_ = factor;
  const QString shown = factor == static_cast<int>(factor)
                            ? QString::number(static_cast<int>(factor))
                            : QString::number(factor, 'g', 2);
  magnificationCaption_->setText(
      QCoreApplication::translate("Korvanta", "Nagyítás: %1x").arg(shown));
}

void SettingsPanel::showPreviewPresent(bool present) {
  magnificationCaption_->setEnabled(present);
}

void SettingsPanel::showPictureCount(int count) {
  count_->setText(QString::number(count));
  LayOutCountRow();
}

void SettingsPanel::showSpriteName(const QString& name) {
  const QSignalBlocker block(name_);
  name_->setText(name);
}

void SettingsPanel::stepMagnification(int step) {
  // The slider moves only while it is in use, that is while the preview is not fitted.
  if (!magnification_->isEnabled()) return;
  magnification_->setValue(magnification_->value() + step);
}

void SettingsPanel::toggleFit() {
  fit_->click();
}

int SettingsPanel::magnification() const {
  return magnification_->value();
}

bool SettingsPanel::fit() const {
  return fit_->isChecked();
}

bool SettingsPanel::widePixels() const {
  return widePixels_->isChecked();
}

// The count at the right edge, as wide as its digits; its caption takes what is left, its font
// shrinking where the language's caption is longer.
void SettingsPanel::LayOutCountRow() {
  count_->adjustSize();
  count_->move(kRowRight - count_->width(), count_->y());
  QFont font = PixelFont(15);
  countCaption_->setFont(font);
  countCaption_->adjustSize();
  while (countCaption_->x() + countCaption_->width() + 4 > count_->x() && font.pixelSize() > 9) {
    font.setPixelSize(font.pixelSize() - 1);
    countCaption_->setFont(font);
    countCaption_->adjustSize();
  }
}

// The caption holds the longest factor it can show; the slider takes the rest of the row.
void SettingsPanel::LayOutMagnificationRow() {
  magnificationCaption_->setFixedWidth(
      magnificationCaption_->fontMetrics().horizontalAdvance(
          QCoreApplication::translate("Korvanta", "Nagyítás: %1x").arg("0.00")) +
      4);
  const int sliderLeft = magnificationCaption_->geometry().right() + 4;
  magnification_->setGeometry(sliderLeft, 0, 180 - sliderLeft, 25);
  showMagnificationFactor(magnificationShown_);
}

void SettingsPanel::retranslateUi(bool fullHints) {
  fullHints_ = fullHints;
  LayOutMagnificationRow();
  magnification_->setToolTip(
      QCoreApplication::translate("Korvanta", "Nagyítás: Ctrl+plusz, Ctrl+mínusz"));
  SetCheckBoxCaption(fit_, QCoreApplication::translate("Korvanta", "képernyőhöz igazítás"));
  fit_->setToolTip(QCoreApplication::translate("Korvanta", "Képernyőhöz igazítás (Ctrl+0)"));
  SetCheckBoxCaption(widePixels_, QCoreApplication::translate("Korvanta", "széles pixelek"));
  graphicsMode_->setTitle(QCoreApplication::translate("Korvanta", "Grafikus mód"));
  exportMode_->setTitle(QCoreApplication::translate("Korvanta", "File típus"));
  for (std::size_t i = 0; i < FileTypes().size(); ++i) {
    exportMode_->item(static_cast<int>(i))->setText(Tr(FileTypes()[i].layout->caption));
  }
  exportMode_->setToolTip(
      fullHints ? QCoreApplication::translate(
                      "Korvanta",
                      "Asm forrás - sprite adatok assembly DB sorokban, text fájlként "
                      "exportálva\nbináris - sprite adatok bináris fájlba exportálva, "
                      "TVCStudio és DevToll incbin-ként használható\nmaszk + sprite - 1 maszk "
                      "byte + 1 sprite byte egymás után felváltva, bináris fájlba mentve.")
                : QCoreApplication::translate(
                      "Korvanta", "maszk + sprite => maszk byte + sprite byte felváltva"));
  sizeLine_->setToolTip(fullHints ? QCoreApplication::translate(
                                        "Korvanta",
                                        "A kimentett sprite adatok a szélesség,\nmagasság "
                                        "bájtokkal kezdődnek,\nhogy univerzális sprite-kirakót "
                                        "lehessen írni rá")
                                  : QString());
  SetCheckBoxCaption(oneFile_, QCoreApplication::translate("Korvanta", "mentés 1 fájlba"));
  SetLabelText(nameCaption_, QCoreApplication::translate("Korvanta", "Sprite neve"));
  SetCheckBoxCaption(sizeLine_, QCoreApplication::translate("Korvanta", "szél., magasság mentése"));
  SetCheckBoxCaption(mask_, QCoreApplication::translate("Korvanta", "mentés maszkkal"));
  SetLabelText(transparentCaption_,
               QCoreApplication::translate("Korvanta", "Átlátszó szín maszk esetén"));
  drawCode_->setText(QCoreApplication::translate("Korvanta", "Sprite asm kód mentés - béta"));
  SetLabelText(countCaption_, QCoreApplication::translate("Korvanta", "Megnyitott képek száma:"));
  LayOutCountRow();
  SetLabelText(asmSyntaxCaption_, QCoreApplication::translate("Korvanta", "Assembler"));
  // The dialect's list takes the rest of its caption's row.
  const int listLeft = asmSyntaxCaption_->geometry().right() + 5;
  asmSyntax_->setGeometry(listLeft, asmSyntax_->y(), kRowRight - listLeft, asmSyntax_->height());
  asmSyntax_->setItemText(1, Tr(kAsmSyntaxes[1]));
  SetLabelText(framesCaption_, QCoreApplication::translate("Korvanta", "Képkocka (szél. x mag.)"));
  SetLabelText(framesBy_, QStringLiteral("x"));
  for (QSpinBox* box : {frameWidth_, frameHeight_}) {
    box->setToolTip(QCoreApplication::translate("Korvanta", "0 x 0: a kép egy sprite"));
  }
  SetCheckBoxCaption(dedupe_, QCoreApplication::translate("Korvanta", "ismétlődők kihagyása"));
  colourSample_->setToolTip(
      QCoreApplication::translate("Korvanta", "TVC színek minta. Mentés: jobb click"));
  colourSampleMenu_->actions().front()->setText(
      QCoreApplication::translate("Korvanta", "TVC színek minta fájl mentése"));
  // The transparent colour's items stay the core's Hungarian names; only their painting
  // translates.
  transparent_->update();
}

QList<QWidget*> SettingsPanel::tabOrder() const {
  QList<QWidget*> order = {fit_, magnification_, widePixels_};
  for (int i = 0; i < graphicsMode_->count(); ++i) order << graphicsMode_->item(i);
  for (int i = 0; i < exportMode_->count(); ++i) order << exportMode_->item(i);
  order << oneFile_ << asmSyntax_ << name_ << sizeLine_ << mask_ << transparent_ << drawCode_
        << frameWidth_ << frameHeight_ << dedupe_;
  return order;
}

}  // namespace korvanta::app
