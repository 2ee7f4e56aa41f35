#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <algorithm>

#include "app/FormHelpers.h"
#include "app/Language.h"
#include "app/MainForm.h"
#include "convert/tvc_colors.h"
#include "export/sprite_layouts.h"

namespace korvanta::app {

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

void TfrmMain::chbWithMaskClick() {
  settings.withMask = chbWithMask->isChecked();
  const bool visible = chbWithMask->isChecked() && rgbGraphicsMode->itemIndex() == kGraphics16;
  lblTransparentColor->setVisible(visible);
  cmbTransparentColor->setVisible(visible);
  btnSaveAsmSprite->setVisible(visible);
}

void TfrmMain::rgbGraphicsModeClick() {
  const int mode = rgbGraphicsMode->itemIndex();
  settings.graphicsMode = mode;
  if (mode == lastGraphicsMode) return;
  lastGraphicsMode = mode;
  // A best pair chosen in Graphics 2 ends here: Graphics 2 is black and white again.
  settings.graphics2Colors = {-1, -1};
  chbGraphics16WidePixels->setVisible(mode == kGraphics16);
  RunRefresh(false);
  chbWithMaskClick();
}

void TfrmMain::chbGraphics16WidePixelsClick() {
  RunRefresh(false);
}

void TfrmMain::chbSaveToOneBinFileClick() {
  settings.saveToOneBinFile = chbSaveToOneBinFile->isChecked();
  chbWithMaskClick();
}

void TfrmMain::chbSaveWidthAndHeightClick() {
  settings.saveWidthAndHeight = chbSaveWidthAndHeight->isChecked();
}

void TfrmMain::edtSpriteNameChange() {
  settings.spriteName = edtSpriteName->text().toStdString();
}

void TfrmMain::cmbTransparentColorChange() {
  settings.transparentColor = cmbTransparentColor->currentIndex();
}

void TfrmMain::rgbExportModeClick() {
  const int mode = rgbExportMode->itemIndex();
  settings.exportMode = mode;
  chbSaveToOneBinFile->setVisible(mode == kExportBin || mode == kExportMaskBin || mode == kExportC);
  lblAsmSyntax->setVisible(mode == kExportAsm);
  cmbAsmSyntax->setVisible(mode == kExportAsm);
}

// A swatch of the colour followed by its name; the highlighted item of the open list on the
// style's selection colours.
void TfrmMain::ColorComboDrawItem(ColorComboBox& list, QPainter& painter, int index,
                                  const QRect& rect, bool selected) {
  const QPalette& palette = list.palette();
  painter.fillRect(rect, selected ? palette.highlight() : palette.base());
  const QString name = list.itemText(index);
  const RgbPixel color = ColorNameToRgb(name.toStdString());
  const int side = std::max(rect.height() - 4, 4);
  const QRect swatch(rect.left() + 2, rect.top() + (rect.height() - side) / 2, side, side);
  painter.fillRect(swatch, QColor(color.red, color.green, color.blue));
  painter.setPen(selected ? palette.highlightedText().color() : palette.text().color());
  painter.drawRect(swatch.adjusted(0, 0, -1, -1));
  const QRect text = rect.adjusted(side + 6, 0, -2, 0);
  painter.setFont(list.font());
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   painter.fontMetrics().elidedText(
                       QCoreApplication::translate("Korvanta", name.toUtf8().constData()),
                       Qt::ElideRight, text.width()));
}

void TfrmMain::cmbTransparentColorDrawItem(QPainter& painter, int index, const QRect& rect,
                                           bool selected) {
  ColorComboDrawItem(*cmbTransparentColor, painter, index, rect, selected);
}

}  // namespace korvanta::app
