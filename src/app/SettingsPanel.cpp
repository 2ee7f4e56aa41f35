#include "app/SettingsPanel.h"

#include <QAction>
#include <QActionGroup>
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
#include <QToolButton>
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
constexpr std::array<ControlPlace, 25> kLayout = {{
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
    // The rest of the name's caption row opens the menu of further options.
    {"btnMoreOptions", 96, 284, 85, 20, 12},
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
// The mirrored copies of the drawing routines, in menu order.
constexpr const char* kFlips[] = {"", "h", "v", "hv"};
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
  CreateMoreMenu();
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

void SettingsPanel::CreateMoreMenu() {
  more_ = MakePlaced<QToolButton>(this, kLayout, "btnMoreOptions");
  more_->setPopupMode(QToolButton::InstantPopup);
  moreMenu_ = Named(new QMenu(this), "MoreOptionsMenu");
  more_->setMenu(moreMenu_);
  auto checkable = [](QMenu* menu, const char* name) {
    QAction* action = menu->addAction(QString());
    action->setObjectName(QLatin1String(name));
    action->setCheckable(true);
    return action;
  };
  compressionMenu_ = Named(moreMenu_->addMenu(QString()), "CompressionMenu");
  auto* packing = new QActionGroup(this);
  compressNone_ = checkable(compressionMenu_, "mniCompressNone");
  compressZx0_ = checkable(compressionMenu_, "mniCompressZx0");
  packing->addAction(compressNone_);
  packing->addAction(compressZx0_);
  compressionMenu_->addSeparator();
  compressBundle_ = checkable(compressionMenu_, "mniCompressBundle");
  paletteBeside_ = checkable(moreMenu_, "mniPaletteBeside");
  unpackerBeside_ = checkable(moreMenu_, "mniUnpackerBeside");
  moreMenu_->addSeparator();
  preShifted_ = checkable(moreMenu_, "mniPreShifted");
  flipMenu_ = Named(moreMenu_->addMenu(QString()), "FlipMenu");
  auto* flips = new QActionGroup(this);
  for (const char* flip : kFlips) {
    QAction* action = checkable(flipMenu_, flip[0] ? "mniFlip" : "mniFlipNone");
    if (flip[0]) action->setObjectName(QStringLiteral("mniFlip_") + QLatin1String(flip));
    flips->addAction(action);
    flips_ << action;
  }
  moreMenu_->addSeparator();
  machineView_ = moreMenu_->addAction(QString());
  machineView_->setObjectName(QStringLiteral("mniMachineView"));
  screen_ = moreMenu_->addAction(QString());
  screen_->setObjectName(QStringLiteral("mniScreen"));
  cassette_ = moreMenu_->addAction(QString());
  cassette_->setObjectName(QStringLiteral("mniCassette"));

  auto packingChosen = [this] {
    ApplyRules();
    emit compressionChanged(compressZx0_->isChecked() ? kCompressZx0 : kCompressNone,
                            compressBundle_->isChecked());
  };
  for (QAction* action : {compressNone_, compressZx0_, compressBundle_})
    connect(action, &QAction::triggered, this, packingChosen);
  connect(paletteBeside_, &QAction::toggled, this, &SettingsPanel::paletteBesideChanged);
  connect(unpackerBeside_, &QAction::toggled, this, &SettingsPanel::unpackerBesideChanged);
  connect(preShifted_, &QAction::toggled, this, &SettingsPanel::preShiftedChanged);
  for (qsizetype i = 0; i < flips_.size(); ++i) {
    connect(flips_[i], &QAction::triggered, this,
            [this, i] { emit flipChanged(QLatin1String(kFlips[i])); });
  }
  connect(machineView_, &QAction::triggered, this, &SettingsPanel::machineViewRequested);
  connect(screen_, &QAction::triggered, this, [this] { emit screenRequested(false); });
  connect(cassette_, &QAction::triggered, this, [this] { emit screenRequested(true); });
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
  const QList<QAction*> actions = {compressNone_, compressZx0_,  compressBundle_,
                                   paletteBeside_, unpackerBeside_, preShifted_};
  std::vector<std::unique_ptr<QSignalBlocker>> actionBlocks;
  for (QAction* action : actions + flips_)
    actionBlocks.push_back(std::make_unique<QSignalBlocker>(action));
  compressNone_->setChecked(settings.compression == kCompressNone);
  compressZx0_->setChecked(settings.compression == kCompressZx0);
  compressBundle_->setChecked(settings.compressBundle);
  paletteBeside_->setChecked(settings.paletteBesideSprite);
  unpackerBeside_->setChecked(settings.unpackerBeside);
  preShifted_->setChecked(settings.preShifted);
  for (qsizetype i = 0; i < flips_.size(); ++i)
    flips_[i]->setChecked(settings.flip == kFlips[i]);
  ApplyRules();
}

void SettingsPanel::ApplyRules() {
  const bool sixteen = graphicsMode_->itemIndex() == kGraphics16;
  widePixels_->setVisible(sixteen);
  const bool transparent = mask_->isChecked() && sixteen;
  transparentCaption_->setVisible(transparent);
  transparent_->setVisible(transparent);
  // The drawing routines are written for every mode, masked or not.
  drawCode_->setVisible(true);
  paletteBeside_->setEnabled(!sixteen);
  compressBundle_->setEnabled(compressZx0_->isChecked());
  unpackerBeside_->setEnabled(compressZx0_->isChecked());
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
  RetranslateMoreMenu();
  // The transparent colour's items stay the core's Hungarian names; only their painting
  // translates.
  transparent_->update();
}

void SettingsPanel::RetranslateMoreMenu() {
  const auto tr = [](const char* text) { return QCoreApplication::translate("Korvanta", text); };
  more_->setText(tr("Továbbiak"));
  more_->setToolTip(tr("Tömörítés, paletta és kicsomagoló fájl, eltolt és tükrözött "
                       "másolatok, TVC képernyő"));
  compressionMenu_->setTitle(tr("Tömörítés"));
  compressNone_->setText(tr("nincs"));
  compressZx0_->setText(QStringLiteral("ZX0"));
  compressBundle_->setText(tr("az 1 fájl egyben tömörítve"));
  paletteBeside_->setText(tr("paletta fájl a bináris mellé (-Palette.bin)"));
  unpackerBeside_->setText(tr("ZX0 kicsomagoló az include fájl mellé"));
  preShifted_->setText(tr("eltolt másolatok (mentés és kirakó kód)"));
  flipMenu_->setTitle(tr("Tükrözött másolat (mentés és kirakó kód)"));
  const char* flipCaptions[] = {"nincs", "vízszintes", "függőleges", "mindkét irányban"};
  for (qsizetype i = 0; i < flips_.size(); ++i) flips_[i]->setText(tr(flipCaptions[i]));
  machineView_->setText(tr("TVC képernyő..."));
  screen_->setText(tr("Képernyő: kép mentése teljes TVC képernyőként..."));
  cassette_->setText(tr("Képernyő: kazetta (.cas), amely megmutatja..."));
}

QList<QWidget*> SettingsPanel::tabOrder() const {
  QList<QWidget*> order = {fit_, magnification_, widePixels_};
  for (int i = 0; i < graphicsMode_->count(); ++i) order << graphicsMode_->item(i);
  for (int i = 0; i < exportMode_->count(); ++i) order << exportMode_->item(i);
  order << oneFile_ << asmSyntax_ << more_ << name_ << sizeLine_ << mask_ << transparent_ << drawCode_
        << frameWidth_ << frameHeight_ << dedupe_;
  return order;
}

}  // namespace korvanta::app
