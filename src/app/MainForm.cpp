#include "app/MainForm.h"

#include <QAction>
#include <QLabel>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSettings>
#include <array>

#include "app/ColorEnginePanel.h"
#include "app/Controls.h"
#include "app/Description.h"
#include "app/FormHelpers.h"
#include "app/Language.h"
#include "app/PalettePanel.h"
#include "app/PreviewPane.h"
#include "app/Remembered.h"
#include "app/SettingsPanel.h"
#include "app/TolerancePanel.h"
#include "app/WindowUi.h"
#include "core/errors.h"
#include "preview/picture_view.h"

namespace korvanta::app {
namespace {

// The window's own controls around the panels, at the design size.
constexpr std::array<ControlPlace, 11> kFrameLayout = {{
    {"btnOpenImage", 16, 8, 257, 60, 16},
    // The language switch, in the corner the hidden test buttons leave free.
    {"btnLanguage", 280, 8, 61, 22, 11},
    {"btnTest", 280, 0, 61, 25, 0},
    // The project menu, below the language switch.
    {"btnProject", 280, 38, 61, 30, 11},
    {"btnSaveDefChar", 280, 8, 61, 60, 0},
    {"btnSaveTRSEGameEnginSprite", 350, 8, 131, 60, 0},
    {"btnSave", 490, 8, 120, 60, 0},
    {"btnBMPExport", 624, 8, 165, 60, 16},
    // The source picture's own area: up to the palette panel, down to the memo's moved top.
    {"pnlSourcePicture", 16, 80, 257, 240, 0},
    {"mmoInfo", 16, 80, 257, 529, 15},
    {"lblFooter", 620, 602, 0, 0, 0},
}};
// Between the preview pane and the panels below and to the right of it.
constexpr int kPreviewGap = 8;

}  // namespace

TfrmMain::TfrmMain(std::unique_ptr<Dialogs> dialogs, QWidget* parent)
    : QWidget(parent), dialogs_(std::move(dialogs)), ui_(std::make_unique<Ui>(*this)) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QString::fromUtf8(kWindowCaption));
  setFont(PixelFont(11));
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  // The controls are placed at the design size; the window then opens at its smallest size,
  // which is taller by the rows of the options added to the settings panel.
  resize(kDesignWidth, kDesignHeight);
  setAcceptDrops(true);
  move(251, 174);

  CreatePictureArea();
  CreateTopRow();
  CreatePanels();
  sourceBox_->lower();
  SetTabOrder();
  ConnectPanels();
  CreateShortcuts();
  // The captions in the language of the start (KORVANTA_LANG, else the system's).
  SetApplicationLanguage(StartLanguage());
  RetranslateUi();
  // Below this size the anchored controls would run into one another.
  setMinimumSize(kDesignWidth, kMinimumHeight);
  resize(kDesignWidth, kMinimumHeight);
  RestoreGeometry();
}

TfrmMain::~TfrmMain() {
  // The controls outlive this part of the window; none of them may reach a handler any more.
  for (QObject* child : findChildren<QObject*>()) child->blockSignals(true);
}

UserInterface& TfrmMain::ui() {
  return *ui_;
}

std::unique_ptr<QSettings> TfrmMain::OpenStore() {
  return OpenRememberedStore();
}

void TfrmMain::ReportUnhandled(const std::exception* error) {
  dialogs_->ErrorBox(this, ShownText(error != nullptr ? UnhandledErrorText(*error)
                                                      : Message(MessageId::UnknownError)));
}

void TfrmMain::CreateTopRow() {
  openButton_ = MakePlaced<QPushButton>(this, kFrameLayout, "btnOpenImage");
  languageButton_ = MakePlaced<QPushButton>(this, kFrameLayout, "btnLanguage");
  testButton_ = MakePlaced<QPushButton>(this, kFrameLayout, "btnTest");
  testButton_->setFont(PixelFont(11, true));
  testButton_->hide();
  charDefButton_ = MakePlaced<QPushButton>(this, kFrameLayout, "btnSaveDefChar");
  charDefButton_->setFont(PixelFont(11, true));
  charDefButton_->setEnabled(false);
  charDefButton_->hide();
  trseButton_ =
      MakePlaced<CaptionButton>(this, kFrameLayout, "btnSaveTRSEGameEnginSprite", QString());
  trseButton_->setFont(PixelFont(13, true));
  trseButton_->setEnabled(false);
  Anchor(trseButton_, Qt::TopEdge | Qt::RightEdge);
  saveButton_ = MakePlaced<CaptionButton>(this, kFrameLayout, "btnSave", QString());
  saveButton_->setFont(PixelFont(13, true));
  saveButton_->setEnabled(false);
  Anchor(saveButton_, Qt::TopEdge | Qt::RightEdge);
  bmpExportButton_ = MakePlaced<QPushButton>(this, kFrameLayout, "btnBMPExport");
  bmpExportButton_->setEnabled(false);
  Anchor(bmpExportButton_, Qt::TopEdge | Qt::RightEdge);
  projectButton_ = MakePlaced<QPushButton>(this, kFrameLayout, "btnProject");
  auto* projectMenu = new QMenu(projectButton_);
  projectMenu->setObjectName(QStringLiteral("mnuProject"));
  openProjectAction_ = projectMenu->addAction(QString());
  openProjectAction_->setObjectName(QStringLiteral("actOpenProject"));
  saveProjectAction_ = projectMenu->addAction(QString());
  saveProjectAction_->setObjectName(QStringLiteral("actSaveProject"));
  addToProjectAction_ = projectMenu->addAction(QString());
  addToProjectAction_->setObjectName(QStringLiteral("actAddToProject"));
  projectButton_->setMenu(projectMenu);
}

void TfrmMain::CreatePictureArea() {
  // The source picture at its natural size inside its own area, left of the palette and above
  // the memo's place once it has moved down; a larger picture scrolls there.
  sourceBox_ = MakePlaced<QScrollArea>(this, kFrameLayout, "pnlSourcePicture");
  sourceBox_->setFrameShape(QFrame::NoFrame);
  sourceBox_->setWidgetResizable(false);
  sourceBox_->viewport()->setBackgroundRole(QPalette::Button);
  sourceView_ = Named(new preview::PictureView, "ImageBMP");
  sourceView_->resize(0, 0);
  sourceView_->setBitmap(&state_.source);
  sourceBox_->setWidget(sourceView_);

  memo_ = MakePlaced<QPlainTextEdit>(this, kFrameLayout, "mmoInfo");
  memo_->setReadOnly(true);
  memo_->setUndoRedoEnabled(false);
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memo_->document()->setDocumentMargin(2);
  Anchor(memo_, Qt::LeftEdge | Qt::TopEdge | Qt::BottomEdge);

  footer_ = MakePlaced<QLabel>(this, kFrameLayout, "lblFooter");
  footer_->setEnabled(false);
}

void TfrmMain::CreatePanels() {
  palette_ = new PalettePanel(this);
  preview_ = new PreviewPane(state_, settings_, this);
  engine_ = new ColorEnginePanel(this);
  Anchor(engine_, Qt::LeftEdge | Qt::BottomEdge);
  tolerances_ = new TolerancePanel(this);
  Anchor(tolerances_, Qt::LeftEdge | Qt::BottomEdge);
  settingsPanel_ = new SettingsPanel(this);
  Anchor(settingsPanel_, Qt::TopEdge | Qt::RightEdge);
  Anchor(footer_, Qt::RightEdge | Qt::BottomEdge);
  LayOutPreview();
}

void TfrmMain::LayOutPreview() {
  const int left = palette_->geometry().right() + 1 + kPreviewGap;
  const int top = palette_->y();
  preview_->place(QRect(left, top, std::max(settingsPanel_->x() - left - kPreviewGap, 0),
                        std::max(engine_->y() - top - kPreviewGap, 0)));
}

void TfrmMain::SetTabOrder() {
  QList<QWidget*> order = {openButton_, saveButton_, bmpExportButton_};
  order << palette_->listTabOrder() << tolerances_->tabOrder() << engine_->tabOrder()
        << palette_->bestPaletteButton() << memo_ << preview_->tabOrder()
        << settingsPanel_->tabOrder() << testButton_ << charDefButton_ << trseButton_;
  for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void TfrmMain::ConnectPanels() {
  On(languageButton_, &QPushButton::clicked, [this] {
    SetApplicationLanguage(CurrentLanguage() == Language::Hungarian ? Language::English
                                                                    : Language::Hungarian);
  });
  On(openButton_, &QPushButton::clicked, [this] { OpenClicked(); });
  On(saveButton_, &QPushButton::clicked, [this] { SaveSprites(false); });
  On(trseButton_, &QPushButton::clicked, [this] { SaveSprites(true); });
  On(bmpExportButton_, &QPushButton::clicked, [this] { ExportBmpClicked(); });
  On(openProjectAction_, &QAction::triggered, [this] { OpenProjectClicked(); });
  On(saveProjectAction_, &QAction::triggered, [this] { SaveProjectClicked(); });
  On(addToProjectAction_, &QAction::triggered, [this] { AddToProjectClicked(); });
  On(charDefButton_, &QPushButton::clicked, [this] { SaveCharDefs(); });
  On(testButton_, &QPushButton::clicked, [this] { WriteTunnel(); });

  On(palette_, &PalettePanel::slotChosen, [this](int slot, int item) {
    settings_.paletteSelection[static_cast<std::size_t>(slot)] = item;
  });
  On(palette_, &PalettePanel::bestPaletteRequested, [this] { BestPalette(); });
  On(palette_, &PalettePanel::savePaletteRequested, [this] { SavePalette(); });
  On(palette_, &PalettePanel::loadPaletteRequested, [this] { LoadPalette(); });

  On(tolerances_, &TolerancePanel::tolerancesChanged,
     [this](const ColorTolerances& values, bool quick) {
       state_.colorTolerances = values;
       RunRefresh(quick);
     });
  On(engine_, &ColorEnginePanel::matchMethodChanged, [this](MatchMethod method) {
    settings_.matchMethod = method;
    tolerances_->show(settings_);
    RunRefresh(false);
  });
  On(engine_, &ColorEnginePanel::ditherChanged, [this](DitherKind dither) {
    settings_.dither = dither;
    RunRefresh(false);
  });
  On(engine_, &ColorEnginePanel::ditherStrengthChanged, [this](int strength) {
    settings_.ditherStrength = strength;
    RunRefresh(true);
  });

  // Each option's handler writes its own field of the settings; what the core changes comes
  // back through the UserInterface.
  SettingsPanel* panel = settingsPanel_;
  On(panel, &SettingsPanel::graphicsModeChanged, [this](int mode) { GraphicsModeChosen(mode); });
  On(panel, &SettingsPanel::widePixelsChanged, [this](bool wide) {
    preview_->setWidePixels(wide);
    RunRefresh(false);
  });
  On(panel, &SettingsPanel::magnificationChanged,
     [this](int factor) { preview_->setMagnification(factor); });
  On(panel, &SettingsPanel::fitChanged, [this](bool fit) { preview_->setFit(fit); });
  On(panel, &SettingsPanel::exportModeChanged, [this](int mode) { settings_.exportMode = mode; });
  On(panel, &SettingsPanel::oneFileChanged, [this](bool one) { settings_.saveToOneBinFile = one; });
  On(panel, &SettingsPanel::asmSyntaxChanged, [this](int syntax) { settings_.asmSyntax = syntax; });
  On(panel, &SettingsPanel::spriteNameEdited,
     [this](const QString& name) { settings_.spriteName = name.toStdString(); });
  On(panel, &SettingsPanel::sizeLineChanged,
     [this](bool line) { settings_.saveWidthAndHeight = line; });
  On(panel, &SettingsPanel::maskChanged, [this](bool mask) {
    settings_.withMask = mask;
    RefreshMachineView();
  });
  On(panel, &SettingsPanel::transparentColourChanged, [this](int colour) {
    settings_.transparentColor = colour;
    RefreshMachineView();
  });
  On(panel, &SettingsPanel::frameSizeChanged,
     [this](int width, int height) { FrameSizeChosen(width, height); });
  On(panel, &SettingsPanel::dedupeChanged, [this](bool dedupe) { settings_.dedupe = dedupe; });
  On(panel, &SettingsPanel::drawCodeRequested, [this] { SaveDrawCode(); });
  On(panel, &SettingsPanel::colourSampleSaveRequested, [this] { SaveColourSample(); });
  On(panel, &SettingsPanel::compressionChanged, [this](int compression, bool bundle) {
    settings_.compression = compression;
    settings_.compressBundle = bundle;
  });
  On(panel, &SettingsPanel::paletteBesideChanged,
     [this](bool beside) { settings_.paletteBesideSprite = beside; });
  On(panel, &SettingsPanel::unpackerBesideChanged,
     [this](bool beside) { settings_.unpackerBeside = beside; });
  On(panel, &SettingsPanel::preShiftedChanged, [this](bool preShifted) {
    settings_.preShifted = preShifted;
    RefreshMachineView();
  });
  On(panel, &SettingsPanel::flipChanged,
     [this](const QString& flip) { settings_.flip = flip.toStdString(); });
  On(panel, &SettingsPanel::machineViewRequested, [this] { ShowMachineView(); });
  On(panel, &SettingsPanel::screenRequested, [this](bool cassette) { SaveScreen(cassette); });
  connect(preview_, &PreviewPane::magnificationShown, panel,
          &SettingsPanel::showMagnificationFactor);
}

void TfrmMain::RetranslateUi() {
  openButton_->setText(QCoreApplication::translate("Korvanta", "Kép(ek) megnyitása"));
  openButton_->setToolTip(
      QCoreApplication::translate("Korvanta", "Kép(ek) megnyitása (Ctrl+O)"));
  testButton_->setText(QStringLiteral("Test"));
  charDefButton_->setText(QStringLiteral("Char Def"));
  charDefButton_->setToolTip(
      QCoreApplication::translate("Korvanta", "TVC BASIC character definíciók mentése"));
  trseButton_->setCaption(
      QCoreApplication::translate("Korvanta", "TVC sprite(ok) mentése TRSE\nGame Engine-hez"));
  trseButton_->setToolTip(QCoreApplication::translate(
      "Korvanta",
      "Sprite típus, méret, és maszk + byte sorrendű mentés (maszkolt sprite "
      "esetén) bináris fájlba."));
  saveButton_->setCaption(QCoreApplication::translate("Korvanta", "TVC sprite(ok)\n mentése"));
  saveButton_->setToolTip(
      QCoreApplication::translate("Korvanta", "TVC sprite(ok) mentése (Ctrl+S)"));
  bmpExportButton_->setText(QCoreApplication::translate("Korvanta", "Export BMP-be"));
  bmpExportButton_->setToolTip(QCoreApplication::translate("Korvanta", "Export BMP-be (Ctrl+E)"));
  projectButton_->setText(QCoreApplication::translate("Korvanta", "Projekt"));
  openProjectAction_->setText(QCoreApplication::translate("Korvanta", "Projekt megnyitása"));
  saveProjectAction_->setText(QCoreApplication::translate("Korvanta", "Projekt mentése"));
  addToProjectAction_->setText(
      QCoreApplication::translate("Korvanta", "Eszköz hozzáadása a projekthez"));
  languageButton_->setText(QCoreApplication::translate("Korvanta", "English"));
  languageButton_->setToolTip(
      QCoreApplication::translate("Korvanta", "A program nyelve: magyar. Kattintás: angol"));
  if (descriptionShown_) {
    QStringList lines;
    for (const char* line : kDescription) lines << Tr(line);
    memo_->setPlainText(lines.join(QLatin1Char('\n')));
  }
  memo_->setToolTip(QCoreApplication::translate("Korvanta", "Leírás: F1"));
  SetLabelText(footer_, QCoreApplication::translate("Korvanta", "TVC sprite konverter"));
  // Anchored by its right edge: the caption's new width keeps that edge where it was.
  anchors_.SetGeometry(footer_, footer_->geometry(), size());

  palette_->retranslateUi();
  engine_->retranslateUi();
  tolerances_->retranslateUi();
  // Until the window is first shown, the design's short hints; then the full ones.
  settingsPanel_->retranslateUi(activated_);
  preview_->retranslateUi();
}

// ---------------------------------------------------------------------------------------------
// Window events

void TfrmMain::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QWidget::changeEvent(event);
}

void TfrmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (activated_) return;
  activated_ = true;
  Guarded([this] { Activate(); });
  if (!openAtStart_.empty()) {
    // Opened once the window is up, as if chosen in the open dialog.
    QMetaObject::invokeMethod(
        this,
        [this] {
          const std::vector<std::string> paths = std::move(openAtStart_);
          openAtStart_.clear();
          Guarded([this, &paths] { OpenPictures(paths); });
        },
        Qt::QueuedConnection);
  }
}

void TfrmMain::Activate() {
  RetranslateUi();
  state_.imageLoaded = false;
  RestoreRemembered();
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  anchors_.Apply(size());
  Guarded([this] { LayOutPreview(); });
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  Guarded([this] { SaveRemembered(); });
  QWidget::closeEvent(event);
}

}  // namespace korvanta::app
