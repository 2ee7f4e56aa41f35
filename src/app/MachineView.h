#pragma once
// The emulated TVC's screen beside the preview: the converted sprite drawn by the routine
// Korvanta writes for it, where the user drags it (every pixel position when the pre-shifted
// copies are on, so the phase in use shows), over a plain colour or a background picture, with
// the routine's size and T-states under it. The window gives it the conversion; the drawing
// is the machine layer's.
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "convert/converter_state.h"
#include "core/settings.h"
#include "image/bitmap.h"
#include "machine/sprite_show.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace korvanta {
class TvcMachine;
}
namespace korvanta::preview {
class PictureView;
}

namespace korvanta::app {

class MachineView : public QDialog {
  Q_OBJECT

 public:
  explicit MachineView(QWidget* parent);
  ~MachineView() override;

  // Draws the converted picture of the state again, at the position it had.
  void showPicture(const ConverterState& state, const Settings& settings);
  // A background picture's video bytes and palette (empty bytes: back to the plain colour).
  void setBackground(std::vector<std::uint8_t> video, const std::array<int, 4>& palette);
  // Moves the sprite's top left corner to x, y of the mode's pixels (kept on the screen).
  void moveSprite(int x, int y);
  int spriteX() const { return x_; }
  int spriteY() const { return y_; }
  const Bitmap& screen() const { return screen_; }
  void retranslateUi();

 signals:
  void backgroundPictureRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Redraw();

  std::unique_ptr<TvcMachine> machine_;
  preview::PictureView* view_;
  QLabel* routineCaption_;
  QComboBox* routine_;
  QLabel* colourCaption_;
  QComboBox* colour_;
  QPushButton* backgroundButton_;
  QLabel* report_;
  ShowRequest request_;  // the converted picture's cells and palette
  bool hasPicture_ = false;
  std::vector<std::uint8_t> backgroundVideo_;
  std::array<int, 4> backgroundPalette_{};
  Bitmap screen_;
  int x_ = 0;
  int y_ = 0;
};

}  // namespace korvanta::app
