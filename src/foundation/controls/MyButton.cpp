/*
 * Implements the self-drawn push button. Setters store a property and repaint only when it
 * changes, and paintEvent derives face, shadow and highlight colours from the stored state on
 * every paint. Mouse and key handlers drive the transient hover, pressed and armed flags. A click
 * runs MouseDown, then MouseUp, then Click, which toggles a Checker, emits OnClick with exceptions
 * turned into error boxes, and finally ends a modal dialog with ModalResult.
 */
#include "foundation/controls/MyButton.h"

#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>

#include "platform/Platform.h"

TMyButton::TMyButton(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel is painted here
  setFocusPolicy(Qt::NoFocus);
  FfntDown.Font = QFont(QStringLiteral("Tahoma"));
  FfntDown.Font.setPointSize(8);
  resize(75, 25);
}

TMyButton::TMyButton(const QString& caption, QWidget* parent) : TMyButton(parent) {
  FstrCaption = caption;
}

TColor TMyButton::LightenColor(TColor color, int n) {
  // Each channel is raised by n and capped at 255; channels 230, 100, 10 lightened by 50 give 255,
  // 150, 60.
  auto up = [n](int channel) { return channel + n > 255 ? 255 : channel + n; };
  return RGBColor(up(GetRValue(color)), up(GetGValue(color)), up(GetBValue(color)));
}

TColor TMyButton::DarkenColor(TColor color, int n) {
  // Each channel is lowered by n with a floor of 0; channels 30, 100, 200 darkened by 50 give 0,
  // 50, 150.
  auto down = [n](int channel) { return channel - n < 0 ? 0 : channel - n; };
  return RGBColor(down(GetRValue(color)), down(GetGValue(color)), down(GetBValue(color)));
}

void TMyButton::SetCaption(const QString& caption) {
  // An unchanged value returns early, so writing the same value never repaints.
  if (caption == FstrCaption) return;
  FstrCaption = caption;
  update();
}

void TMyButton::SetCaptionBitmap(const QImage& bitmap) {
  FBitmapCaption = bitmap;
  update();
}

void TMyButton::SetDown(bool down) {
  if (down == FbolDown) return;
  FbolDown = down;
  update();
}

void TMyButton::SetPaintDown(bool paintDown) {
  if (paintDown == FbolPaintDown) return;
  FbolPaintDown = paintDown;
  update();
}

void TMyButton::SetChecker(bool checker) {
  if (checker == FbolChecker) return;
  FbolChecker = checker;
  update();
}

void TMyButton::SetColor(TColor color) {
  if (color == FcolColor) return;
  FcolColor = color;
  update();
}

void TMyButton::SetColorDown(TColor color) {
  if (color == FcolDown) return;
  FcolDown = color;
  update();
}

void TMyButton::SetColorBorder(TColor color) {
  if (color == FcolBorder) return;
  FcolBorder = color;
  update();
}

void TMyButton::SetFontColor(TColor color) {
  if (color == FcolFont) return;
  FcolFont = color;
  update();
}

void TMyButton::SetFontColorDownDisabled(TColor color) {
  if (color == FcolFontDownDisabled) return;
  FcolFontDownDisabled = color;
  update();
}

void TMyButton::SetFontDown(const TCanvasFont& font) {
  FfntDown = font;
  update();
}

void TMyButton::SetTabStop(bool tabStop) {
  FbolTabStop = tabStop;
  setFocusPolicy(tabStop ? Qt::TabFocus : Qt::NoFocus);
  update();
}

void TMyButton::Click() {
  if (!isEnabled()) return;
  // The toggle comes before OnClick, so the handler already reads the new Down state.
  if (FbolChecker) SetDown(!FbolDown);
  // The result is read before the handler runs, so a handler that changes ModalResult does not
  // affect this click.
  const int result = FmrMain;
  QPointer<QDialog> dialog;
  if (result != mrNone) {
    // Only a QDialog top-level window is closed; the QPointer becomes null if the handler deletes
    // the dialog.
    dialog = qobject_cast<QDialog*>(window());
    if (dialog != nullptr && QWidget::mouseGrabber() == this) releaseMouse();
  }
  // The application would have shown an error box for a handler that
  // failed and gone on; so does the button.
  try {
    Q_EMIT OnClick();
  } catch (const std::exception& e) {
    platform::ErrorBox(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    platform::ErrorBox(QStringLiteral("Unknown error."));
  }
  // A modal window closes once the handler has returned, with the button's
  // result unless the handler has closed it itself.
  if (dialog != nullptr && dialog->isVisible() && dialog->isModal()) dialog->done(result);
}

void TMyButton::paintEvent(QPaintEvent*) {
  QPainter canvas(this);
  PrepareCanvas(canvas);
  // The lit look needs both PaintDown and Down; Down alone changes no pixels.
  const bool litDown = FbolPaintDown && FbolDown;
  TColor face = litDown ? FcolDown : FcolColor;
  // Normal text uses the widget's font in FontColor; lit text takes FontDown whole, typeface and
  // colour.
  TCanvasFont font = litDown ? FfntDown : TCanvasFont{this->font(), FcolFont};
  // Hover brightens the face before shadow and highlight are derived, so the bevel follows it:
  // face 0xF0F0F0 hovered clips to white, with shadow 205 per channel and highlight white.
  if (FbolHover && isEnabled()) face = LightenColor(face, 40);
  TColor shadow = DarkenColor(face, 50);
  TColor highlight = LightenColor(face, 50);
  // Disabled: the face drops 25, and shadow and highlight sit only 25 from that darker face, a
  // flatter bevel; channel 240 gives face 215, shadow 190, highlight 240.
  if (!isEnabled()) {
    face = DarkenColor(face, 25);
    shadow = DarkenColor(face, 25);
    highlight = LightenColor(face, 25);
    font.Color = litDown && FcolFontDownDisabled != clNone ? FcolFontDownDisabled : shadow;
    FbolHover = false;
    FbolClick = false;
  }
  const TRect whole{0, 0, width(), height()};
  TRect inner = whole;
  FillRectEx(canvas, whole, face);
  // A press or the lit state draws a 2-pixel frame all in shadow; otherwise a 3-pixel frame in
  // highlight and shadow.
  if (FbolClick || litDown) Frame3D(canvas, inner, shadow, shadow, 2);
  else Frame3D(canvas, inner, highlight, shadow, 3);
  // The focus frame shows only on tab-stop buttons, since only they can take the focus.
  if (hasFocus() && FbolTabStop) FrameRectEx(canvas, inner, FcolBorder);
  FrameRectEx(canvas, whole, FcolBorder);

  // Only a real press shifts the caption one pixel right and down; the lit Down state does not.
  const int offset = FbolClick ? 1 : 0;
  if (FBitmapCaption.isNull()) {
    // Centred by halving both widths: a 75-wide button with 31-pixel text starts it at 37 - 15 =
    // 22.
    const int x = width() / 2 - TextWidthEx(font.Font, FstrCaption) / 2;
    const int y = height() / 2 - TextHeightEx(font.Font) / 2;
    TextOutEx(canvas, x + offset, y + offset, FstrCaption, font);
  } else {
    // The glyph's background becomes magenta (left out when drawing) and
    // its green pixels take the text colour: normal, down or disabled.
    const TColor transparent = PixelColor(FBitmapCaption, 0, FBitmapCaption.height() - 1);
    // The background is recoloured first, so a glyph whose bottom-left pixel is pure green gets a
    // magenta background rather than one in the text colour.
    QImage glyph = ReplaceColorEx(FBitmapCaption, transparent, clFuchsia);
    glyph = ReplaceColorEx(glyph, clLime, font.Color);
    const int x = width() / 2 - glyph.width() / 2;
    const int y = height() / 2 - glyph.height() / 2;
    DrawTransparentEx(canvas, x + offset, y + offset, glyph, clFuchsia);
  }
}

void TMyButton::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  // A disabled button neither hovers nor emits enter or leave.
  if (!isEnabled()) return;
  FbolHover = true;
  Q_EMIT OnMouseEnter();
  update();
}

void TMyButton::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (!isEnabled()) return;
  FbolHover = false;
  Q_EMIT OnMouseLeave();
  QToolTip::hideText();
  update();
}

void TMyButton::MouseDown(Qt::MouseButton button, bool doubleClick) {
  if (!isEnabled()) return;
  FbolClick = true;
  // Only the left button arms a click; a right press shows the pressed look but never clicks.
  if (button == Qt::LeftButton) FbolClickArmed = !doubleClick;
  // A click takes the focus only on tab stops, matching SetTabStop's focus policy.
  if (FbolTabStop) setFocus(Qt::MouseFocusReason);
  // repaint draws the pressed look at once rather than at the next pass of the event loop.
  repaint();
}

void TMyButton::MouseUp(Qt::MouseButton button, const QPoint& pos) {
  if (!isEnabled()) return;
  // OnClick may delete the button; self is checked after Click before any member is touched.
  QPointer<TMyButton> self(this);
  if (button == Qt::LeftButton) {
    // The click runs before the release, so OnClick still sees the
    // pressed look.
    const bool armed = FbolClickArmed;
    FbolClickArmed = false;
    // A release outside the button cancels the click; the armed flag is used up either way.
    if (armed && rect().contains(pos)) Click();
    if (self == nullptr) return;
  }
  FbolClick = false;
  update();
  // OnRClick fires on the right button's release, after the pressed look has been cleared.
  if (button == Qt::RightButton && isEnabled()) Q_EMIT OnRClick();
}

void TMyButton::mousePressEvent(QMouseEvent* event) {
  MouseDown(event->button(), false);
  event->accept();
}

void TMyButton::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click shows the pressed look but does not
  // click again on its release.
  MouseDown(event->button(), true);
  event->accept();
}

void TMyButton::mouseReleaseEvent(QMouseEvent* event) {
  MouseUp(event->button(), event->position().toPoint());
  event->accept();
}

void TMyButton::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) {
    QWidget::keyPressEvent(event);
    return;
  }
  // Enter and Space press and release the button at its corner, so every
  // key-down, a repeat of a held key too, clicks once.
  event->accept();
  QPointer<TMyButton> self(this);
  MouseDown(Qt::LeftButton, false);
  // The release at (0, 0) lies inside any non-empty button, so each key-down clicks; it is skipped
  // if the button was destroyed meanwhile.
  if (self != nullptr) MouseUp(Qt::LeftButton, QPoint(0, 0));
}

void TMyButton::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) {
    // Disabling clears every transient flag, so a re-enabled button starts unhovered and
    // unpressed, with no pending click.
    if (!isEnabled()) {
      FbolHover = false;
      FbolClick = false;
      FbolClickArmed = false;
    }
    update();
  } else if (event->type() == QEvent::FontChange) {
    // The caption is measured with the widget font at paint time, so a new font only needs a
    // repaint.
    update();
  }
}

void TMyButton::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // The focus frame depends on hasFocus, so each focus change repaints.
  update();
}

void TMyButton::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}
