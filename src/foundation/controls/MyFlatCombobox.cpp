#include "foundation/controls/MyFlatCombobox.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include "platform/Drawing.h"

TMyFlatCombobox::TMyFlatCombobox(QWidget* parent) : QComboBox(parent) {
  // The desktop's combo box is 21 pixels high with the dialog font; the
  // arrow's fixed position below assumes that height.
  setFixedHeight(21);
  setFrame(false);
  setAttribute(Qt::WA_Hover, true);
  SetColor(clWindow);
  FNormalColor = FColor;
}

void TMyFlatCombobox::SetColor(TColor color) {
  FColor = color;
  if (QLineEdit* edit = lineEdit()) {
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, ToQColor(color));
    edit->setPalette(pal);
    edit->setAutoFillBackground(true);
  }
  update();
}

void TMyFlatCombobox::Loaded() { FNormalColor = FColor; }

void TMyFlatCombobox::RedrawControl() { update(); }

void TMyFlatCombobox::paintEvent(QPaintEvent* event) {
  bool defaultDraw = true;
  if (OnPaint) OnPaint(this, defaultDraw);
  if (!defaultDraw) {
    // The handler wants the ordinary drawing: paint as the style does and
    // stop here, so that no repaint is asked for from inside a paint.
    QComboBox::paintEvent(event);
    return;
  }
  QPainter canvas(this);
  canvas.setRenderHint(QPainter::Antialiasing, false);
  const int w = width();
  const int h = height();
  // The field as the desktop draws a drop-down list: the control's colour
  // with the selected item's text; an editable box shows its line edit.
  FillRectEx(canvas, {0, 0, w, h}, FColor);
  if (!isEditable()) {
    canvas.setFont(font());
    canvas.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                  QPalette::Text));
    const QRect text(4, 0, w - kThumbWidth - 3 - 4, h);
    canvas.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                    fontMetrics().elidedText(currentText(), Qt::ElideRight, text.width()));
  }
  PaintFlat(canvas);
}

void TMyFlatCombobox::PaintFlat(QPainter& canvas) {
  const int w = width();
  const int h = height();
  const int t = kThumbWidth;
  // Outer frame, then the inner ring in the control's colour over the
  // system's sunken edge.
  FrameRectEx(canvas, {0, 0, w, h}, BorderColor == clNone ? FColor : BorderColor);
  FrameRectEx(canvas, {1, 1, w - 1, h - 1}, FColor);
  // Drop button, with a 5-pixel gap in the control's colour in front.
  const int l0 = w - t - 3;
  FillRectEx(canvas, {l0, 1, w - 1, h - 1}, ButtonColor);
  FillRectEx(canvas, {l0, 1, l0 + 5, h - 1}, FColor);
  if (BorderColor != clNone) FillRectEx(canvas, {l0 + 4, 1, l0 + 5, h - 1}, BorderColor);
  // The arrow: three lines of 5, 3 and 1 pixels; it moves by one pixel
  // while the button is held.
  int x0 = w - t / 2 - 3;
  int y0 = 10;
  if (FMouseDown) {
    ++x0;
    ++y0;
  }
  FillRectEx(canvas, {x0, y0, x0 + 5, y0 + 1}, ArrowColor);
  FillRectEx(canvas, {x0 + 1, y0 + 1, x0 + 4, y0 + 2}, ArrowColor);
  FillRectEx(canvas, {x0 + 2, y0 + 2, x0 + 3, y0 + 3}, ArrowColor);
}

void TMyFlatCombobox::PlaceLineEdit() {
  // Inside both frame rings and left of the button's gap.
  if (QLineEdit* edit = lineEdit())
    edit->setGeometry(2, 2, qMax(0, width() - kThumbWidth - 3 - 2), qMax(0, height() - 4));
}

void TMyFlatCombobox::resizeEvent(QResizeEvent* event) {
  QComboBox::resizeEvent(event);
  PlaceLineEdit();
}

void TMyFlatCombobox::showEvent(QShowEvent* event) {
  QComboBox::showEvent(event);
  PlaceLineEdit();
  SetColor(FColor);  // a line edit made after SetColor takes the colour too
}

void TMyFlatCombobox::focusInEvent(QFocusEvent* event) {
  if (FocusColor != clNone) SetColor(FocusColor);
  QComboBox::focusInEvent(event);
  FForceDrawFocused = true;
  RedrawControl();
}

void TMyFlatCombobox::focusOutEvent(QFocusEvent* event) {
  // The dropped list takes the focus for a moment; the control keeps it.
  if (event->reason() == Qt::PopupFocusReason) {
    QComboBox::focusOutEvent(event);
    return;
  }
  if (FocusColor != clNone) SetColor(FNormalColor);
  QComboBox::focusOutEvent(event);
  FForceDrawFocused = false;
  RedrawControl();
}

void TMyFlatCombobox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    FMouseDown = true;
    repaint();
  }
  QComboBox::mousePressEvent(event);
}

void TMyFlatCombobox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    FMouseDown = false;
    repaint();
  }
  QComboBox::mouseReleaseEvent(event);
}

void TMyFlatCombobox::hidePopup() {
  QComboBox::hidePopup();
  // The release of the press that opened the list goes to the list, not
  // here: the arrow must not stay pressed once the list has closed.
  FMouseDown = false;
  RedrawControl();
}

void TMyFlatCombobox::enterEvent(QEnterEvent* event) {
  QComboBox::enterEvent(event);
  FMouseInControl = true;
  RedrawControl();
}

void TMyFlatCombobox::leaveEvent(QEvent* event) {
  QComboBox::leaveEvent(event);
  FMouseInControl = false;
  RedrawControl();
}

void TMyFlatCombobox::keyPressEvent(QKeyEvent* event) {
  QComboBox::keyPressEvent(event);
  RedrawControl();
}

void TMyFlatCombobox::keyReleaseEvent(QKeyEvent* event) {
  QComboBox::keyReleaseEvent(event);
  RedrawControl();
}
