/*
 * Puts the window's texts into the current language and switches between Hungarian and English.
 * The language button changes the application language and touches no widget itself; when a
 * LanguageChange event reaches the window, changeEvent runs RetranslateUi, which looks the
 * captions and hints up again in the "Korvanta" catalogue. The Hungarian source text is the lookup
 * key, so the pass can be repeated in either direction without reading back what a widget shows.
 * Longer or shorter translations also change sizes, so labels and check boxes are measured again
 * as their texts are set.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>

#include "app/FormHelpers.h"
#include "app/Language.h"
#include "app/MainForm.h"
#include "convert/tolerances.h"

namespace korvanta::app {
namespace {

// Texts of the lower layers the window shows: the colour-correction captions, the TVC colour
// names and the sprite files' dialog titles and filters. Listed here so that they are in the
// window's catalogue; the core keeps them in Hungarian.
[[maybe_unused]] constexpr const char* kCoreCaptions[] = {
    QT_TRANSLATE_NOOP("Korvanta", "Fekete korrekció"),
    QT_TRANSLATE_NOOP("Korvanta", "Sötétkék korrekció"),
    QT_TRANSLATE_NOOP("Korvanta", "Sötétpiros korrekció"),
    QT_TRANSLATE_NOOP("Korvanta", "Sötétlila korrekció"),
    QT_TRANSLATE_NOOP("Korvanta", "Sötétzöld korrekció"),
    QT_TRANSLATE_NOOP("Korvanta", "Sötétcián korrekció"),
    QT_TRANSLATE_NOOP("Korvanta", "Sötétsárga korrekció"),
    QT_TRANSLATE_NOOP("Korvanta", "Kék korrekció"),
    QT_TRANSLATE_NOOP("Korvanta", "Piros korrekció"),
    QT_TRANSLATE_NOOP("Korvanta", "Lila korrekció"),
    QT_TRANSLATE_NOOP("Korvanta", "Zöld korrekció"),
    QT_TRANSLATE_NOOP("Korvanta", "Cián korrekció"),
    QT_TRANSLATE_NOOP("Korvanta", "Sárga korrekció"),
    QT_TRANSLATE_NOOP("Korvanta", "Fehér korrekció"),
    QT_TRANSLATE_NOOP("Korvanta", "Fekete"),
    QT_TRANSLATE_NOOP("Korvanta", "Sötétkék"),
    QT_TRANSLATE_NOOP("Korvanta", "Sötétpiros"),
    QT_TRANSLATE_NOOP("Korvanta", "Sötétlila"),
    QT_TRANSLATE_NOOP("Korvanta", "Sötétzöld"),
    QT_TRANSLATE_NOOP("Korvanta", "Sötétcián"),
    QT_TRANSLATE_NOOP("Korvanta", "Sötétsárga"),
    QT_TRANSLATE_NOOP("Korvanta", "Szürke"),
    QT_TRANSLATE_NOOP("Korvanta", "Fekete2"),
    QT_TRANSLATE_NOOP("Korvanta", "Kék"),
    QT_TRANSLATE_NOOP("Korvanta", "Piros"),
    QT_TRANSLATE_NOOP("Korvanta", "Lila"),
    QT_TRANSLATE_NOOP("Korvanta", "Zöld"),
    QT_TRANSLATE_NOOP("Korvanta", "Cián"),
    QT_TRANSLATE_NOOP("Korvanta", "Sárga"),
    QT_TRANSLATE_NOOP("Korvanta", "Fehér"),
    QT_TRANSLATE_NOOP("Korvanta", "TVC Sprite mentése"),
    QT_TRANSLATE_NOOP("Korvanta", "TVC Sprite mentése C forrásként"),
    QT_TRANSLATE_NOOP("Korvanta", "A paletta még üres."),
};

// A check box at its design width and font, then widened (or its font shrunk) for the caption.
void SetCheckBoxCaption(QCheckBox* box, const QString& caption) {
  // The first call stores the box's width of that moment as its design width, so nothing may have
  // widened the box for a caption before then. Later calls go back to the stored width first: a
  // box that arrives 165 wide starts from 165 again after a longer caption stretched it, instead
  // of growing with each language change.
  const QVariant designWidth = box->property("designWidth");
  if (designWidth.isValid()) {
    box->resize(designWidth.toInt(), box->height());
  } else {
    box->setProperty("designWidth", box->width());
  }
  // The font goes back to full size because the previous caption may have shrunk it. Font and text
  // must both be set before WidenToCaption measures them.
  box->setFont(PixelFont(15));
  box->setText(caption);
  WidenToCaption(box);
}

// Resizing to the text matters because setText alone leaves the label's geometry as it was, and a
// longer translation would be cut off.
void SetLabel(QLabel* label, const QString& text) {
  label->setText(text);
  label->adjustSize();
}

}  // namespace

void TfrmMain::changeEvent(QEvent* event) {
  // The base class still gets the event, as it does with the other kinds of change that arrive
  // here.
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QWidget::changeEvent(event);
}

void TfrmMain::btnLanguageClick() {
  // Any language other than Hungarian leads back to Hungarian, so a third language would need more
  // than this toggle.
  SetApplicationLanguage(CurrentLanguage() == Language::Hungarian ? Language::English
                                                                  : Language::Hungarian);
}

// Needs the window's widgets to exist, those made by CreateOutputOptions included, since they are
// used here without a check. A text the catalogue lacks comes back from translate unchanged and so
// appears in Hungarian. Rewording a literal here breaks its link to the translation until the
// catalogue's source text is changed to match.
void TfrmMain::RetranslateUi() {
  // The top row.
  btnOpenImage->setText(QCoreApplication::translate("Korvanta", "BMP fájl(ok) megnyitása"));
  btnOpenImage->setToolTip(
      QCoreApplication::translate("Korvanta", "BMP fájl(ok) megnyitása (Ctrl+O)"));
  btnSaveDefChar->setToolTip(
      QCoreApplication::translate("Korvanta", "TVC BASIC character definíciók mentése"));
  btnSaveTRSEGameEnginSprite->setCaption(
      QCoreApplication::translate("Korvanta", "TVC sprite(ok) mentése TRSE\nGame Engine-hez"));
  btnSaveTRSEGameEnginSprite->setToolTip(QCoreApplication::translate(
      "Korvanta",
      "Sprite típus, méret, és maszk + byte sorrendű mentés (maszkolt sprite "
      "esetén) bináris fájlba."));
  btnSave->setCaption(QCoreApplication::translate("Korvanta", "TVC sprite(ok)\n mentése"));
  btnSave->setToolTip(QCoreApplication::translate("Korvanta", "TVC sprite(ok) mentése (Ctrl+S)"));
  btnBMPExport->setText(QCoreApplication::translate("Korvanta", "Export BMP-be"));
  btnBMPExport->setToolTip(QCoreApplication::translate("Korvanta", "Export BMP-be (Ctrl+E)"));
  // The language button is the one widget here that may be absent, hence the test for null.
  if (btnLanguage != nullptr) {
    btnLanguage->setText(QCoreApplication::translate("Korvanta", "English"));
    btnLanguage->setToolTip(
        QCoreApplication::translate("Korvanta", "A program nyelve: magyar. Kattintás: angol"));
  }

  // The picture area.
  if (descriptionShown_) {
    // The text is rebuilt only while the description is on show, so that other contents of the box
    // are not overwritten. Each line is a catalogue entry of its own; a line without a translation
    // stays Hungarian while the rest change.
    QStringList lines;
    for (const char* line : kDescription) lines << QCoreApplication::translate("Korvanta", line);
    mmoInfo->setPlainText(lines.join(QLatin1Char('\n')));
  }
  mmoInfo->setToolTip(QCoreApplication::translate("Korvanta", "Leírás: F1"));
  SetLabel(lblFooter, QCoreApplication::translate("Korvanta", "TVC sprite konverter"));
  QLabel* slotLabels[4] = {lblSzin0, lblSzin1, lblSzin2, lblSzin3};
  // The number goes in after the lookup, so a single catalogue entry serves all four labels: k = 2
  // turns "%1. szín" into "2. szín".
  for (int k = 0; k < 4; ++k)
    SetLabel(slotLabels[k], QCoreApplication::translate("Korvanta", "%1. szín").arg(k));
  btnBestPalette->setCaption(QCoreApplication::translate("Korvanta", "Legjobb paletta"));
  PalettePanelTexts();
  mniSavePalette->setText(QCoreApplication::translate("Korvanta", "Paletta mentése"));
  mniLoadPalette->setText(QCoreApplication::translate("Korvanta", "Paletta betöltése"));
  chbShowMask->setText(QCoreApplication::translate("Korvanta", "maszk mutatása"));
  chbShowMask->adjustSize();
  chbShowMask->setToolTip(QCoreApplication::translate(
      "Korvanta", "A maszk átlátszó pixelei sakktáblamintával a nagyított képen"));

  // The colour-correction panel.
  for (std::size_t k = 0; k < kToleranceInfo.size(); ++k) {
    // The caption is known only at run time, so the tool that collects strings for translation
    // can't find it here; that is why kCoreCaptions repeats it as a literal. The temporary
    // std::string supplies a terminated C string and lives until the whole call has ended.
    // toleranceLabels must follow the order of kToleranceInfo.
    SetLabel(toleranceLabels[k], QCoreApplication::translate(
                                     "Korvanta", std::string(kToleranceInfo[k].caption).c_str()));
  }
  btnColorToleranceReset->setCaption(
      QCoreApplication::translate("Korvanta", "Korrekció alapérték"));
  SetLabel(lblMatchMethod, QCoreApplication::translate("Korvanta", "Színillesztés"));
  // Changing the item texts in place keeps the chosen index. Clearing and refilling the list would
  // reset it and send change signals.
  cmbMatchMethod->setItemText(0, QCoreApplication::translate("Korvanta", "küszöbök (csúszkák)"));
  cmbMatchMethod->setItemText(1, QCoreApplication::translate("Korvanta", "legközelebbi szín"));
  cmbDither->setItemText(0, QCoreApplication::translate("Korvanta", "nincs"));
  SetLabel(lblDitherStrength, QCoreApplication::translate("Korvanta", "Erősség"));

  // The settings panel. The magnification label holds the longest factor it can show.
  lblStretchSize->setFixedWidth(
      lblStretchSize->fontMetrics().horizontalAdvance(
          QCoreApplication::translate("Korvanta", "Nagyítás: %1x").arg("0.00")) +
      4);
  // The slider takes what the label leaves of the row, up to x = 180. QRect's right() is x + width
  // - 1, so a label at 8 with a width of 90 ends at 97; the slider then starts at 101 and is 79
  // wide.
  const int sliderLeft = lblStretchSize->geometry().right() + 4;
  trbStretchSize->setGeometry(sliderLeft, 0, 180 - sliderLeft, 25);
  // The label's text is built again from the last factor shown, which is kept in a field for this,
  // so the number survives the language change.
  ShowMagnification(magnificationShown_);
  trbStretchSize->setToolTip(
      QCoreApplication::translate("Korvanta", "Nagyítás: Ctrl+plusz, Ctrl+mínusz"));
  SetCheckBoxCaption(chbFitToScreen,
                     QCoreApplication::translate("Korvanta", "képernyőhöz igazítás"));
  chbFitToScreen->setToolTip(
      QCoreApplication::translate("Korvanta", "Képernyőhöz igazítás (Ctrl+0)"));
  SetCheckBoxCaption(chbGraphics16WidePixels,
                     QCoreApplication::translate("Korvanta", "széles pixelek"));
  rgbGraphicsMode->setTitle(QCoreApplication::translate("Korvanta", "Grafikus mód"));
  rgbExportMode->setTitle(QCoreApplication::translate("Korvanta", "File típus"));
  rgbExportMode->item(0)->setText(
      QCoreApplication::translate("Korvanta", "Asm forrás text (.inc)"));
  rgbExportMode->item(1)->setText(QCoreApplication::translate("Korvanta", "bináris (.bin)"));
  rgbExportMode->item(2)->setText(QCoreApplication::translate("Korvanta", "maszk + sprite (.bin)"));
  rgbExportMode->item(3)->setText(QCoreApplication::translate("Korvanta", "C forrás (.h)"));
  // Until the window is first shown, the design's short hint; then the full one.
  rgbExportMode->setToolTip(
      activated_ ? QCoreApplication::translate(
                       "Korvanta",
                       "Asm forrás - sprite adatok assembly DB sorokban, text fájlként "
                       "exportálva\nbináris - sprite adatok bináris fájlba exportálva, "
                       "TVCStudio és DevToll incbin-ként használható\nmaszk + sprite - 1 maszk "
                       "byte + 1 sprite byte egymás után felváltva, bináris fájlba mentve.")
                 : QCoreApplication::translate(
                       "Korvanta", "maszk + sprite => maszk byte + sprite byte felváltva"));
  // Before activation this hint is left as it was. RetranslateUi therefore has to run again once
  // activated_ is set, or the long hints would not appear.
  if (activated_) {
    chbSaveWidthAndHeight->setToolTip(QCoreApplication::translate(
        "Korvanta",
        "A kimentett sprite adatok a szélesség,\nmagasság bájtokkal kezdődnek,\nhogy "
        "univerzális sprite-kirakót lehessen írni rá"));
  }
  SetCheckBoxCaption(chbSaveToOneBinFile,
                     QCoreApplication::translate("Korvanta", "mentés 1 fájlba"));
  SetLabel(lblSpriteName, QCoreApplication::translate("Korvanta", "Sprite neve"));
  SetCheckBoxCaption(chbSaveWidthAndHeight,
                     QCoreApplication::translate("Korvanta", "szél., magasság mentése"));
  SetCheckBoxCaption(chbWithMask, QCoreApplication::translate("Korvanta", "mentés maszkkal"));
  SetLabel(lblTransparentColor,
           QCoreApplication::translate("Korvanta", "Átlátszó szín maszk esetén"));
  btnSaveAsmSprite->setText(
      QCoreApplication::translate("Korvanta", "Sprite asm kód mentés - béta"));
  SetLabel(lblImageCountLabel, QCoreApplication::translate("Korvanta", "Megnyitott bmp-k száma:"));
  SetLabel(lblAsmSyntax, QCoreApplication::translate("Korvanta", "Assembler"));
  // Only this entry contains a Hungarian word. The index relies on the order in which
  // CreateOutputOptions adds the assemblers.
  cmbAsmSyntax->setItemText(1, QCoreApplication::translate("Korvanta", "z80asm (címke:)"));
  SetLabel(lblFrames, QCoreApplication::translate("Korvanta", "Képkocka (szél. x mag.)"));
  for (QSpinBox* box : {edtFrameWidth, edtFrameHeight}) {
    box->setToolTip(QCoreApplication::translate("Korvanta", "0 x 0: a kép egy sprite"));
  }
  SetCheckBoxCaption(chbDedupe, QCoreApplication::translate("Korvanta", "ismétlődők kihagyása"));
  imgTVCColorsTemplateBMP->setToolTip(
      QCoreApplication::translate("Korvanta", "TVC színek minta. Mentés: jobb click"));
  mniSaveTVCColorTemplateBMP->setText(
      QCoreApplication::translate("Korvanta", "TVC színek minta fájl mentése"));
  // The colour lists keep the Hungarian names as their items (the core reads them); only
  // their painting translates.
  for (QWidget* list : {cmbColor0, cmbColor1, cmbColor2, cmbColor3, cmbTransparentColor}) {
    // The items themselves have not changed, so nothing else would make the lists repaint with the
    // new names.
    list->update();
  }
}

}  // namespace korvanta::app
