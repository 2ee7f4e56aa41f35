// Every caption of the window shows whole, in both languages, at the window's smallest size:
// its text measured in the control's own font against the room the control gives it.
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionComboBox>

#include "app/Language.h"
#include "app/SettingsPanel.h"
#include "app_test_support.h"

namespace korvanta::app::testing {
namespace {

int TextWidth(const QWidget& widget, const QString& text) {
  return QFontMetrics(widget.font()).horizontalAdvance(text);
}

// Whether widget lies inside its parent, where a caption running past the edge is cut.
void ExpectInsideParent(const QWidget& widget) {
  const QWidget* parent = widget.parentWidget();
  EXPECT_TRUE(parent->rect().contains(widget.geometry()))
      << widget.objectName().toStdString() << " leaves " << parent->objectName().toStdString();
}

void ExpectCaptionsWhole(const QWidget& form) {
  for (const QWidget* widget : form.findChildren<QWidget*>()) {
    const std::string name = widget->objectName().toStdString();
    if (name.empty() || widget->isWindow() || !widget->isVisibleTo(&form)) continue;
    SCOPED_TRACE(name);
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
      if (label->wordWrap() || label->text().isEmpty() ||
          dynamic_cast<const CaptionButton*>(label->parentWidget()) != nullptr) {
        continue;
      }
      EXPECT_LE(TextWidth(*label, label->text()), label->contentsRect().width()) << "cut off";
      ExpectInsideParent(*label);
    } else if (qobject_cast<const QCheckBox*>(widget) ||
               qobject_cast<const QRadioButton*>(widget)) {
      EXPECT_LE(widget->sizeHint().width(), widget->width()) << "cut off";
      ExpectInsideParent(*widget);
    } else if (const auto* caption = dynamic_cast<const CaptionButton*>(widget)) {
      // The caption wraps at word boundaries: every word fits across, the lines fit down.
      const QLabel* inside = caption->captionLabel();
      for (const QString& word : caption->caption().split(
               QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        EXPECT_LE(TextWidth(*inside, word), inside->width()) << word.toStdString();
      }
      EXPECT_LE(inside->heightForWidth(inside->width()), inside->height());
    } else if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
      if (button->text().isEmpty()) continue;
      EXPECT_LE(TextWidth(*button, button->text()) + 6, button->width()) << "cut off";
    } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
      EXPECT_LE(TextWidth(*group, group->title()) + 12, group->width()) << "title cut off";
    } else if (const auto* list = qobject_cast<const QComboBox*>(widget)) {
      if (dynamic_cast<const ColorComboBox*>(list) != nullptr) continue;  // names elide by design
      QStyleOptionComboBox option;
      option.initFrom(list);
      const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                        QStyle::SC_ComboBoxEditField, list);
      for (int i = 0; i < list->count(); ++i) {
        EXPECT_LE(TextWidth(*list, list->itemText(i)), field.width())
            << list->itemText(i).toStdString();
      }
    }
  }
}

class CaptionTest : public FormTest {
 protected:
  void TearDown() override {
    SetApplicationLanguage(Language::Hungarian);
    FormTest::TearDown();
  }
};

TEST_F(CaptionTest, EveryCaptionShowsWholeInBothLanguagesAtTheSmallestSize) {
  // Every option on show, and a picture count of five digits (the most a selection holds).
  Open({WriteWhitePicture(folder.File("p.bmp"), 16, 16)});
  Child<QCheckBox>(*form, "chbWithMask")->setChecked(true);
  Child<SettingsPanel>(*form, "pnlSettings")->showPictureCount(65536);
  form->resize(100, 100);
  ASSERT_EQ(form->size(), QSize(804, 707));
  for (const Language language : {Language::Hungarian, Language::English}) {
    SCOPED_TRACE(language == Language::English ? "English" : "Hungarian");
    SetApplicationLanguage(language);
    QCoreApplication::processEvents();
    // The palette lists show in Graphics 4, the transparent colour in Graphics 16; the
    // dialect with the include file, the one-file option with the others.
    for (const int mode : {kGraphics4, kGraphics16}) {
      Child<RadioGroup>(*form, "rgbGraphicsMode")->item(mode)->click();
      for (const int type : {kExportAsm, kExportBin}) {
        Child<RadioGroup>(*form, "rgbExportMode")->item(type)->click();
        ExpectCaptionsWhole(*form);
      }
    }
  }
  EXPECT_EQ(Child<QLabel>(*form, "lblTransparentColor")->text(), "Transparent colour of the mask");
  EXPECT_EQ(Child<QLabel>(*form, "lblImageCount")->text(), "65536");
}

}  // namespace
}  // namespace korvanta::app::testing
