#pragma once
// A combo box drawn flat: the field in the control's colour with the item
// text, then a thin frame, a coloured drop button and a small arrow over
// it.  While it has the keyboard focus the field takes `FocusColor`.
// Everything of QComboBox stays available (items, currentIndex,
// currentText, signals); an editable box keeps its line edit inside the
// frame and left of the button.

#include <QComboBox>
#include <functional>

#include "platform/Colors.h"

class QPainter;

class TMyFlatCombobox : public QComboBox {
  Q_OBJECT
 public:
  // Called before each flat drawing; clearing `defaultDraw` leaves the
  // control as the style draws it.
  using TMyPaintEvent = std::function<void(QObject* sender, bool& defaultDraw)>;

  // Width of the desktop's scroll-bar thumb, which sizes the drop button.
  static constexpr int kThumbWidth = 17;

  explicit TMyFlatCombobox(QWidget* parent = nullptr);

  // The control's colour (the field's background).  Setting it repaints.
  TColor Color() const { return FColor; }
  void SetColor(TColor color);

  // The colours of the flat drawing; a change shows at the next redraw.
  TColor ButtonColor = clBtnFace;
  TColor BorderColor = clBlack;  // clNone: frame in Color, no separator
  TColor ArrowColor = clBlack;
  TColor FocusColor = clNone;    // clNone: the colour stays while focused
  TMyPaintEvent OnPaint;

  // Takes the colour the window gave the control as its normal colour,
  // restored whenever the focus leaves.  Called once the window has set up
  // its controls.
  void Loaded();
  TColor NormalColor() const { return FNormalColor; }

  bool ForceDrawFocused() const { return FForceDrawFocused; }
  bool MouseInControl() const { return FMouseInControl; }
  bool MouseDownOnControl() const { return FMouseDown; }

  void hidePopup() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void RedrawControl();
  void PaintFlat(QPainter& canvas);
  void PlaceLineEdit();

  TColor FColor = clWindow;
  TColor FNormalColor = clWindow;
  bool FForceDrawFocused = false;
  bool FMouseInControl = false;
  bool FMouseDown = false;
  bool bolStylePaint = false;  // OnPaint asked for the style's drawing
};
