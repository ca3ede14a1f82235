#pragma once
// The program's own tooltip.  A TMyHint, once active, replaces the
// application's tooltips by TMyHintWindow: a borderless, bitmap-drawn hint
// with a two-tone background, an optional coloured strip on its left and a
// frame, placed so that it stays inside the screen quadrant of the mouse.

#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "platform/Colors.h"
#include "platform/Drawing.h"

class TMyHintWindow;

class TMyHint : public QObject {
  Q_OBJECT
 public:
  // `owner`: the window whose font the hint starts with.
  explicit TMyHint(QWidget* owner);
  ~TMyHint() override;

  bool Active() const { return FActive; }
  // True makes this component the application's hint style; False gives
  // the tooltips back to the platform.  Only a change acts.
  void SetActive(bool active);

  bool PaintBorder = false;     // 15-pixel strip in ColorBorder on the left
  QFont Font;                   // font of the hint text
  TColor FontColor = clWindowText;
  TColor Color = 0xFFFFFF;      // upper half of the background
  TColor Color2 = 0x000000;     // lower half
  TColor ColorFrame = 0x000000; // 1-pixel frames; clNone: none
  TColor ColorBorder = 0xF0CAA6;
  QImage Background;            // tiled over the whole background when set

  // The style in use: the TMyHint activated last, or none.
  static TMyHint* Current();
  // How long a hint stays up, in milliseconds (the application's hint
  // hide pause).
  static int HintHidePause();
  static void SetHintHidePause(int ms);
  // The hint window of the application (created on first use).
  static TMyHintWindow* HintWindow();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool FActive = false;
};

class TMyHintWindow : public QWidget {
  Q_OBJECT
 public:
  // How far below the mouse pointer the platform proposes a hint.
  static constexpr int kCursorHeight = 20;

  explicit TMyHintWindow(QWidget* parent = nullptr);

  // The hint's size for `hint` in the current style: the text measured
  // word-wrapped within the screen width, plus 8 (24 with the strip) by 6.
  // `maxWidth` is not used.
  TRect CalcHintRect(int maxWidth, const QString& hint) const;
  // Moves the proposed screen rectangle into the mouse's quadrant, draws
  // the picture and shows the window without activating it.
  void ActivateHint(const TRect& rect, const QString& hint);
  // Hides the hint.
  void ReleaseHandle();

  const QImage& Picture() const { return FBitmap; }
  const QString& HintText() const { return strHint; }

  // Where ActivateHint puts a proposed rectangle on a screen of the given
  // size (top-left of the result; width and height unchanged).
  static TRect PlaceHintRect(const TRect& proposed, int screenWidth, int screenHeight);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void DrawPicture(int w, int h, const QString& hint);

  QImage FBitmap;
  QString strHint;
  QTimer timHide;
};
