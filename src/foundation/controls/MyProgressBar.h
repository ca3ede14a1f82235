#pragma once
// The program's own progress bar: four directions, a two-tone glow fill of
// background and bar, optional tiled pictures, sunken frame around the
// control and a raised one around the bar, and the percentage centred on a
// horizontal bar when it fits.  It paints off-screen and shows the finished
// picture in one step.
//
// The glowing background is split across the direction the bar grows
// (upper and lower half of a horizontal bar, left and right half of an
// upright one), as the bar itself is: a split along it would read as a bar
// standing at one half when nothing has moved yet.
//
// The picture is kept until a property, the size or what the position
// shows (the bar's pixel length, the percentage) changes; a position that
// moves within one pixel and one per cent does not repaint.
//
// Users keep Min at 0: a transfer sets Max to its size and moves Position.

#include <QImage>
#include <QWidget>

#include "platform/Colors.h"

enum TMyProgressBarDirection {
  mpbHorizontalLeftRight,
  mpbHorizontalRightLeft,
  mpbVerticalBottomTop,
  mpbVerticalTopBottom,
};

class TMyProgressBar : public QWidget {
  Q_OBJECT
 public:
  explicit TMyProgressBar(QWidget* parent = nullptr);

  int Min() const { return FintMin; }
  // Lowered to Max when above it.
  void SetMin(int value);
  int Max() const { return FintMax; }
  void SetMax(int value);
  int Position() const { return FintPos; }
  // Clamped to Max; there is no lower bound (a negative value shows no bar).
  void SetPosition(int value);
  // Inset of the bar from the control's edge, pixels.
  int Border() const { return FintBorder; }
  void SetBorder(int value);

  // Pictures tiled over the background and the bar.  A null image clears
  // the picture; one narrower or lower than 8 pixels is refused with a
  // message and the old one stays.
  const QImage& BitmapBack() const { return FbmpBrushBack; }
  void SetBitmapBack(const QImage& picture);
  const QImage& BitmapBar() const { return FbmpBrushBar; }
  void SetBitmapBar(const QImage& picture);

  TColor Color3DLight() const { return Fcol3DLight; }
  void SetColor3DLight(TColor color);
  TColor Color3DDark() const { return Fcol3DDark; }
  void SetColor3DDark(TColor color);
  // Background; its upper half when glowing (left half upright).
  TColor ColorFillBack() const { return FcolFillBack; }
  void SetColorFillBack(TColor color);
  TColor ColorFillBack2() const { return FcolFillBack2; }
  void SetColorFillBack2(TColor color);
  // Bar; its first half (upper or left) when glowing.
  TColor ColorFillBar() const { return FcolFillBar; }
  void SetColorFillBar(TColor color);
  TColor ColorFillBar2() const { return FcolFillBar2; }
  void SetColorFillBar2(TColor color);
  // Plain switches: changing them does not repaint by themselves (the next
  // repaint shows them).
  bool GlowPaint() const { return FbolGlow; }
  void SetGlowPaint(bool glow) {
    FbolGlow = glow;
    pictureValid_ = false;
  }
  bool ShowPercent() const { return FbolShowPercent; }
  void SetShowPercent(bool show) {
    FbolShowPercent = show;
    pictureValid_ = false;
  }
  TMyProgressBarDirection Orientation() const { return FOrientation; }
  void SetOrientation(TMyProgressBarDirection orientation);
  // Colour of the percentage text (the font's colour).
  TColor FontColor() const { return FcolFont; }
  void SetFontColor(TColor color);

  // The picture exactly as painted.
  QImage PaintImage() const;
  // How often the picture was built: repaints that show the same thing
  // build nothing.
  int PictureBuilds() const { return picturesBuilt_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void SetBitmap(QImage& target, const QImage& picture);
  template <typename T>
  void Store(T& field, T value) {
    if (field == value) return;
    field = value;
    Changed();
  }
  void Changed() {
    pictureValid_ = false;
    update();
  }
  // What the position shows at a size: the bar's length in pixels, whether
  // it is drawn at all, and the percentage.
  struct TShown {
    int length = 0;
    bool drawn = false;
    long long percent = 0;
    bool operator==(const TShown&) const = default;
  };
  TShown Shown(int w, int h) const;
  QImage BuildImage(int w, int h, const TShown& shown) const;

  mutable QImage picture_;
  mutable TShown pictureShown_;
  mutable bool pictureValid_ = false;
  mutable int picturesBuilt_ = 0;

  int FintMin = 0;
  int FintMax = 100;
  int FintPos = 0;
  int FintBorder = 1;
  QImage FbmpBrushBack;
  QImage FbmpBrushBar;
  TColor Fcol3DLight = 0xFFFFFF;
  TColor Fcol3DDark = 0x808080;
  TColor FcolFillBack = clBtnFace;
  TColor FcolFillBack2 = 0;
  TColor FcolFillBar = clBtnFace;
  TColor FcolFillBar2 = 0;
  bool FbolGlow = false;
  bool FbolShowPercent = true;
  TMyProgressBarDirection FOrientation = mpbHorizontalLeftRight;
  TColor FcolFont = clWindowText;
};
