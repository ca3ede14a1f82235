#pragma once
// The program's own push button: a 3-D face drawn by itself, hover and
// pressed looks, an optional lit "down" state for on/off switches and a
// two-colour caption glyph that follows the text colour.

#include <QImage>
#include <QString>
#include <QWidget>

#include "platform/Colors.h"
#include "platform/Drawing.h"

// Results a button gives to the dialog it sits in (0 = none).
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

class TMyButton : public QWidget {
  Q_OBJECT
 public:
  explicit TMyButton(QWidget* parent = nullptr);
  TMyButton(const QString& caption, QWidget* parent);

  // Caption text (text() and setText() are the same, for Qt-style callers).
  QString Caption() const { return FstrCaption; }
  void SetCaption(const QString& caption);
  QString text() const { return FstrCaption; }
  void setText(const QString& caption) { SetCaption(caption); }

  // Caption glyph: its bottom-left pixel's colour is transparent and its
  // pure green pixels are drawn in the text colour.  A null image clears it.
  const QImage& CaptionBitmap() const { return FBitmapCaption; }
  void SetCaptionBitmap(const QImage& bitmap);

  // Written from code to show on/off states; never fires OnClick.
  // isChecked() and setChecked() are the same, for Qt-style callers.
  bool Down() const { return FbolDown; }
  void SetDown(bool down);
  bool isChecked() const { return FbolDown; }
  void setChecked(bool down) { SetDown(down); }

  bool PaintDown() const { return FbolPaintDown; }
  void SetPaintDown(bool paintDown);
  bool Checker() const { return FbolChecker; }
  void SetChecker(bool checker);
  int ModalResult() const { return FmrMain; }
  void SetModalResult(int result) { FmrMain = result; }

  TColor Color() const { return FcolColor; }
  void SetColor(TColor color);
  TColor ColorDown() const { return FcolDown; }
  void SetColorDown(TColor color);
  TColor ColorBorder() const { return FcolBorder; }
  void SetColorBorder(TColor color);
  // The text colour of Font (the typeface is the widget's font).
  TColor FontColor() const { return FcolFont; }
  void SetFontColor(TColor color);
  // The caption's colour while the button is disabled and lit down.
  // clNone (the default) takes the disabled face's shadow, the greyed look
  // of every disabled button; on a strong ColorDown that shadow is the
  // face's own hue a shade darker and the caption cannot be read, so a
  // switch that can be disabled while lit names a colour here.
  TColor FontColorDownDisabled() const { return FcolFontDownDisabled; }
  void SetFontColorDownDisabled(TColor color);
  const TCanvasFont& FontDown() const { return FfntDown; }
  void SetFontDown(const TCanvasFont& font);

  // TabStop: the button can take the focus by Tab and by a click, and then
  // shows the focus frame.
  bool TabStop() const { return FbolTabStop; }
  void SetTabStop(bool tabStop);

  // Transient looks, read by tests and by the painting.
  bool Hovered() const { return FbolHover; }
  bool Pressed() const { return FbolClick; }

  // The click: nothing when disabled; a Checker button toggles Down; then
  // OnClick; then a ModalResult closes the dialog the button sits in,
  // unless the handler closed it already.
  void Click();

  // Colour steps of the face: each of the three low bytes moved by n and
  // held within 0..255; the top byte is dropped (no system-colour lookup).
  static TColor LightenColor(TColor color, int n);
  static TColor DarkenColor(TColor color, int n);

 Q_SIGNALS:
  void OnClick();
  void OnRClick();
  void OnMouseEnter();
  void OnMouseLeave();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  QSize sizeHint() const override { return {75, 25}; }

 private:
  void MouseDown(Qt::MouseButton button, bool doubleClick);
  void MouseUp(Qt::MouseButton button, const QPoint& pos);

  QImage FBitmapCaption;
  bool FbolDown = false;
  bool FbolPaintDown = false;
  QString FstrCaption;
  TCanvasFont FfntDown;
  TColor FcolDown = 0;
  TColor FcolBorder = 0;
  bool FbolHover = false;
  bool FbolClick = false;
  bool FbolChecker = false;
  int FmrMain = mrNone;
  TColor FcolColor = 0xF0F0F0;
  TColor FcolFont = clWindowText;
  TColor FcolFontDownDisabled = clNone;
  bool FbolTabStop = false;
  // A left press armed a click on release; a double click's press does not.
  bool FbolClickArmed = false;
};
