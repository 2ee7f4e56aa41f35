// The options beyond the design on the settings panel: the assembler dialect of the include
// file, and sprite sheets (the frame size and the skipping of repeated frames).
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

#include "app/FormHelpers.h"
#include "app/MainForm.h"
#include "core/types.h"
#include "export/asm_syntax.h"

namespace korvanta::app {

void TfrmMain::CreateOutputOptions() {
  QWidget* panel = pnlSettings;
  // Shares its row with "mentés 1 fájlba": one shows for the include file, the other for the
  // binary and C file types.
  lblAsmSyntax = MakeLabel(panel, "lblAsmSyntax", QStringLiteral("Assembler"), 8, 267, 15);
  cmbAsmSyntax = Named(new QComboBox(panel), "cmbAsmSyntax");
  cmbAsmSyntax->setFont(PixelFont(13));
  cmbAsmSyntax->addItems({QStringLiteral("pasmo"), QStringLiteral("z80asm (címke:)"),
                          QStringLiteral("sdasz80 (SDCC)")});
  cmbAsmSyntax->setGeometry(76, 263, 97, 22);

  lblFrames = MakeLabel(panel, "lblFrames", QStringLiteral("Képkocka (szél. x mag.)"), 8, 466, 15);
  auto makeSize = [panel](const char* name, int left, int maximum) {
    auto* box = Named(new QSpinBox(panel), name);
    box->setFont(PixelFont(14));
    box->setRange(0, maximum);
    box->setGeometry(left, 486, 60, 22);
    return box;
  };
  edtFrameWidth = makeSize("edtFrameWidth", 8, kMaxPictureWidth);
  lblFramesBy = MakeLabel(panel, "lblFramesBy", QStringLiteral("x"), 73, 488, 15);
  edtFrameHeight = makeSize("edtFrameHeight", 86, kMaxPictureHeight);
  for (QSpinBox* box : {edtFrameWidth, edtFrameHeight}) {
    box->setToolTip(QStringLiteral("0 x 0: a kép egy sprite"));
  }
  chbDedupe = MakeCheckBox(panel, "chbDedupe", QStringLiteral("ismétlődők kihagyása"),
                           QRect(8, 512, 165, 17));

  connect(cmbAsmSyntax, &QComboBox::currentIndexChanged, this,
          [this] { HandleEvent([this] { cmbAsmSyntaxChange(); }); });
  for (QSpinBox* box : {edtFrameWidth, edtFrameHeight}) {
    connect(box, &QSpinBox::valueChanged, this,
            [this] { HandleEvent([this] { edtFrameSizeChange(); }); });
  }
  connect(chbDedupe, &QCheckBox::toggled, this,
          [this] { HandleEvent([this] { chbDedupeClick(); }); });
  rgbExportModeClick();
}

void TfrmMain::cmbAsmSyntaxChange() {
  settings.asmSyntax = cmbAsmSyntax->currentIndex();
}

// A new frame size cuts the open pictures anew: they are opened again as the open command did.
void TfrmMain::edtFrameSizeChange() {
  const int width = edtFrameWidth->value();
  const int height = edtFrameHeight->value();
  if (width == settings.frameWidth && height == settings.frameHeight) return;
  settings.frameWidth = width;
  settings.frameHeight = height;
  // Half a size (one field still 0) cuts nothing yet.
  if ((width == 0) != (height == 0)) return;
  if (!openedPaths_.empty()) OpenPictures(openedPaths_);
}

void TfrmMain::chbDedupeClick() {
  settings.dedupe = chbDedupe->isChecked();
}

}  // namespace korvanta::app
