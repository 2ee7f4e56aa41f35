#include "app/MachineView.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <cstdio>
#include <exception>

#include "app/FormHelpers.h"
#include "app/Language.h"
#include "convert/colours/tvc_colors.h"
#include "core/errors.h"
#include "machine/tvc_machine.h"
#include "preview/picture_view.h"
#include "screen/screen_fit.h"

namespace korvanta::app {
namespace {

// The screen shown at its own 512 x 480 shape, each TVC pixel as the monitor shows it.
constexpr int kShownWidth = TvcMachine::kScreenWidth;
constexpr int kShownHeight = TvcMachine::kScreenHeight;

}  // namespace

MachineView::MachineView(QWidget* parent)
    : QDialog(parent), machine_(std::make_unique<TvcMachine>()) {
  setObjectName(QStringLiteral("dlgMachineView"));
  view_ = Named(new preview::PictureView(this), "imgMachineScreen");
  view_->setFixedSize(kShownWidth, kShownHeight);
  view_->setCursor(Qt::CrossCursor);
  view_->installEventFilter(this);
  routineCaption_ = Named(new QLabel(this), "lblMachineRoutine");
  routine_ = Named(new QComboBox(this), "cmbMachineRoutine");
  routine_->addItems({QString(), QString()});
  colourCaption_ = Named(new QLabel(this), "lblMachineBackground");
  colour_ = Named(new QComboBox(this), "cmbMachineBackground");
  for (const std::string_view name : TvcColorNames) colour_->addItem(Utf8(name));
  backgroundButton_ = Named(new QPushButton(this), "btnMachineBackground");
  report_ = Named(new QLabel(this), "lblMachineReport");
  report_->setWordWrap(true);

  auto* layout = new QGridLayout(this);
  layout->addWidget(view_, 0, 0, 1, 5);
  layout->addWidget(routineCaption_, 1, 0);
  layout->addWidget(routine_, 1, 1);
  layout->addWidget(colourCaption_, 1, 2);
  layout->addWidget(colour_, 1, 3);
  layout->addWidget(backgroundButton_, 1, 4);
  layout->addWidget(report_, 2, 0, 1, 5);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(routine_, &QComboBox::currentIndexChanged, this, [this] { Redraw(); });
  connect(colour_, &QComboBox::currentIndexChanged, this, [this] {
    backgroundVideo_.clear();
    Redraw();
  });
  connect(backgroundButton_, &QPushButton::clicked, this,
          &MachineView::backgroundPictureRequested);
  retranslateUi();
}

MachineView::~MachineView() = default;

void MachineView::retranslateUi() {
  const auto tr = [](const char* text) { return QCoreApplication::translate("Korvanta", text); };
  setWindowTitle(tr("TVC képernyő"));
  routineCaption_->setText(tr("Kirakó:"));
  routine_->setItemText(0, tr("lefordított kód"));
  routine_->setItemText(1, QStringLiteral("blitter"));
  colourCaption_->setText(tr("Háttér:"));
  backgroundButton_->setText(tr("Háttérkép..."));
  view_->setToolTip(tr("Húzd a sprite-ot az egérrel"));
  Redraw();
}

void MachineView::showPicture(const ConverterState& state, const Settings& settings) {
  hasPicture_ = !state.source.Empty() && state.source.Width() > 0;
  if (hasPicture_) {
    try {
      request_ = PictureRequest(state, settings);
    } catch (const std::exception&) {
      hasPicture_ = false;
    }
  }
  Redraw();
}

void MachineView::setBackground(std::vector<std::uint8_t> video,
                                const std::array<int, 4>& palette) {
  backgroundVideo_ = std::move(video);
  backgroundPalette_ = palette;
  Redraw();
}

void MachineView::moveSprite(int x, int y) {
  x_ = x;
  y_ = y;
  Redraw();
}

bool MachineView::eventFilter(QObject* watched, QEvent* event) {
  const bool press = event->type() == QEvent::MouseButtonPress;
  const bool drag = event->type() == QEvent::MouseMove;
  if (watched == view_ && (press || drag) && hasPicture_) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (press || (mouse->buttons() & Qt::LeftButton)) {
      const QPoint at = mouse->position().toPoint();
      const int modeWidth = ScreenColumns(request_.cells.graphicsMode);
      moveSprite(at.x() * modeWidth / kShownWidth, at.y() * TvcMachine::kLines / kShownHeight);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void MachineView::Redraw() {
  if (!hasPicture_) {
    report_->setText(QCoreApplication::translate("Korvanta", "Nincs betöltött kép."));
    screen_ = Bitmap();
    view_->setBitmap(nullptr);
    return;
  }
  ShowRequest request = request_;
  request.routine = routine_->currentIndex() == 1 ? RoutineKind::Blitter : RoutineKind::Compiled;
  request.x = x_;
  request.y = y_;
  KeepOnScreen(request);
  x_ = request.x;
  y_ = request.y;
  const int colour = std::max(colour_->currentIndex(), 0);
  request.border = colour;
  if (backgroundVideo_.empty()) {
    request.background = PlainBackground(request.cells.graphicsMode, colour);
  } else {
    request.background = backgroundVideo_;
    request.palette = backgroundPalette_;
  }
  try {
    const ShowResult result = ShowSprite(*machine_, request);
    screen_ = machine_->RenderScreen();
    char share[32];
    std::snprintf(share, sizeof share, "%.1f",
                  100.0 * static_cast<double>(result.tStates) / TvcMachine::kFrameTStates);
    QString text = QCoreApplication::translate(
                       "Korvanta", "x = %1, y = %2 (fázis %3): %4 bájt kód, %5 T-ciklus "
                                   "(a 50 Hz-es képkocka %6%-a)")
                       .arg(request.x)
                       .arg(request.y)
                       .arg(result.phase)
                       .arg(result.codeBytes)
                       .arg(result.tStates)
                       .arg(QString::fromLatin1(share));
    if (result.dataBytes > 0) {
      text += QCoreApplication::translate("Korvanta", ", %1 bájt adat").arg(result.dataBytes);
    }
    report_->setText(text);
  } catch (const KorvantaError& error) {
    screen_ = Bitmap();
    report_->setText(Utf8(ShownText(error.Text())));
  }
  view_->setBitmap(&screen_);
  view_->update();
}

}  // namespace korvanta::app
