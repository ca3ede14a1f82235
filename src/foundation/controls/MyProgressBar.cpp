/*
 * Paints a progress bar into an off-screen image and keeps that image between repaints. The
 * setters call Changed, which drops the kept picture and schedules a repaint. SetPosition instead
 * repaints only when the result of Shown differs. paintEvent asks PaintImage for the picture.
 * PaintImage reuses the kept one while the size and the TShown value match; otherwise BuildImage
 * draws a new one, which is then copied to the screen in one step.
 */
#include "foundation/controls/MyProgressBar.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "foundation/MyTools.h"
#include "platform/Drawing.h"
#include "platform/Platform.h"

TMyProgressBar::TMyProgressBar(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel is painted here
}

void TMyProgressBar::SetMin(int value) {
  if (value == FintMin) return;
  FintMin = value > FintMax ? FintMax : value;
  Changed();
}

void TMyProgressBar::SetMax(int value) { Store(FintMax, value); }

void TMyProgressBar::SetPosition(int value) {
  if (value == FintPos) return;
  FintPos = value > FintMax ? FintMax : value;
  // A transfer moves the position with every block; the picture changes
  // only when the bar grows by a pixel or the percentage by one.
  if (pictureValid_ && picture_.size() == size() && Shown(width(), height()) == pictureShown_) return;
  // Reached when no picture is kept, the size differs, or the bar length, drawn flag or percentage
  // would change; paintEvent then rebuilds.
  update();
}

void TMyProgressBar::SetBorder(int value) { Store(FintBorder, value); }
void TMyProgressBar::SetColor3DLight(TColor color) { Store(Fcol3DLight, color); }
void TMyProgressBar::SetColor3DDark(TColor color) { Store(Fcol3DDark, color); }
void TMyProgressBar::SetColorFillBack(TColor color) { Store(FcolFillBack, color); }
void TMyProgressBar::SetColorFillBack2(TColor color) { Store(FcolFillBack2, color); }
void TMyProgressBar::SetColorFillBar(TColor color) { Store(FcolFillBar, color); }
void TMyProgressBar::SetColorFillBar2(TColor color) { Store(FcolFillBar2, color); }
void TMyProgressBar::SetOrientation(TMyProgressBarDirection orientation) {
  Store(FOrientation, orientation);
}
void TMyProgressBar::SetFontColor(TColor color) { Store(FcolFont, color); }

void TMyProgressBar::SetBitmap(QImage& target, const QImage& picture) {
  if (picture.isNull()) {
    target = QImage();
  } else if (picture.width() < 8 || picture.height() < 8) {
    platform::ShowMessage(objectName() + QStringLiteral(">>> Bitmap muss mindestens 8x8 Pixel sein!"));
  } else {
    target = picture;
  }
  // Changed runs even when the picture is refused, so the kept picture is rebuilt showing the same
  // thing.
  Changed();
}

void TMyProgressBar::SetBitmapBack(const QImage& picture) { SetBitmap(FbmpBrushBack, picture); }
void TMyProgressBar::SetBitmapBar(const QImage& picture) { SetBitmap(FbmpBrushBar, picture); }

TMyProgressBar::TShown TMyProgressBar::Shown(int w, int h) const {
  const int b = FintBorder;
  const bool horizontal =
      FOrientation == mpbHorizontalLeftRight || FOrientation == mpbHorizontalRightLeft;
  // The bar's length, division first.  The range is Max - Min (users keep
  // Min at 0); an empty range shows no bar rather than failing.
  const int range = FintMax - FintMin;
  const long double length = horizontal ? w - 2 * b : h - 2 * b;
  // Example: width 200, border 1, range 100, position 37 gives length 198 and exact 198 / 100 * 37
  // = 73.26, so 73 pixels; a position of 0 or below gives exact 0 or less.
  const long double exact = range != 0 ? length / range * FintPos : 0.0L;
  // Rounded half to even; kept within reach of the control's size so that
  // an odd range cannot overflow the pixel arithmetic.
  const long double reach = 4.0L * (w + h);
  TShown shown;
  // nearbyint uses the current rounding mode, by default halves to even, so 72.5 becomes 72; at
  // 200 x 20 the reach is 880 pixels.
  shown.length = static_cast<int>(std::nearbyint(std::clamp(exact, -reach, reach)));
  shown.drawn = exact > 0;
  // llround rounds halves away from zero, unlike the length; with an empty range the percentage
  // stays 0.
  if (range != 0) shown.percent = std::llround(100.0L / range * FintPos);
  return shown;
}

QImage TMyProgressBar::PaintImage() const {
  const int w = width();
  const int h = height();
  if (w <= 0 || h <= 0) return {};
  const TShown shown = Shown(w, h);
  if (pictureValid_ && picture_.size() == QSize(w, h) && shown == pictureShown_) return picture_;
  picture_ = BuildImage(w, h, shown);
  pictureShown_ = shown;
  pictureValid_ = true;
  ++picturesBuilt_;
  return picture_;
}

// Draws in a fixed order, each step over the last: background, background picture, sunken frame of
// the control, bar fill, bar picture, raised frame of the bar, then the percentage.
QImage TMyProgressBar::BuildImage(int w, int h, const TShown& shown) const {
  const int b = FintBorder;
  const bool horizontal =
      FOrientation == mpbHorizontalLeftRight || FOrientation == mpbHorizontalRightLeft;
  const int n = shown.length;
  QImage img(w, h, QImage::Format_RGB32);
  QPainter canvas(&img);
  PrepareCanvas(canvas);
  // The glow splits across the growth direction (see the header).
  if (!FbolGlow) FillRectEx(canvas, {0, 0, w, h}, FcolFillBack);
  else if (horizontal) FillRectHalvesV(canvas, {0, 0, w, h}, FcolFillBack, FcolFillBack2);
  else FillRectHalvesH(canvas, {0, 0, w, h}, FcolFillBack, FcolFillBack2);
  if (!FbmpBrushBack.isNull()) {
    // The painter is ended before FloodFillEx works on the image and begun again after;
    // PrepareCanvas is repeated because a newly begun painter starts from default settings.
    canvas.end();
    FloodFillEx(img, 11, 11, TBrushEx{FcolFillBack, FbmpBrushBack});
    canvas.begin(&img);
    PrepareCanvas(canvas);
  }

  TRect bar;
  switch (FOrientation) {
    case mpbHorizontalLeftRight: bar = {b, b, b + n, h - b}; break;
    case mpbHorizontalRightLeft: bar = {w - b - n, b, w - b, h - b}; break;
    case mpbVerticalBottomTop: bar = {b, h - b - n, w - b, h - b}; break;
    case mpbVerticalTopBottom: bar = {b, b, w - b, b + n}; break;
  }
  TRect frame{0, 0, w, h};
  Frame3D(canvas, frame, Fcol3DDark, Fcol3DLight, 1);
  if (shown.drawn) {
    if (!FbolGlow) FillRectEx(canvas, bar, FcolFillBar);
    else if (horizontal) FillRectHalvesV(canvas, bar, FcolFillBar, FcolFillBar2);
    else FillRectHalvesH(canvas, bar, FcolFillBar, FcolFillBar2);
    // With a length of 3 or more, the seed one pixel inside the bar's corner lies within the bar.
    if (!FbmpBrushBar.isNull() && n >= 3) {
      canvas.end();
      FloodFillEx(img, bar.Left + 1, bar.Top + 1, TBrushEx{FcolFillBar, FbmpBrushBar});
      canvas.begin(&img);
      PrepareCanvas(canvas);
    }
    TRect barFrame = bar;
    Frame3D(canvas, barFrame, Fcol3DLight, Fcol3DDark, 1);
  }
  const int range = FintMax - FintMin;
  if (FbolShowPercent && horizontal && range != 0) {
    const QString text = QString::number(shown.percent) + '%';
    const TCanvasFont canvasFont{font(), FcolFont};
    const int th = TextHeightEx(canvasFont.Font);
    const int tw = TextWidthEx(canvasFont.Font, text);
    // Example at height 20, border 1, text 14 high and 30 wide: v = (10 - 7) / 2 = 1, so the text
    // is drawn when the bar is longer than 31 (and 15 < 18), at y = 3.
    const int v = (h / 2 - th / 2) / 2;
    if (tw + v < n && v + th < h - 2 * b) {
      const int y = h / 2 - th / 2;
      // Centres the text on the bar: length 73 left to right gives x = 36 - 15 + 1 = 22.
      const int x = FOrientation == mpbHorizontalLeftRight ? n / 2 - tw / 2 + b
                                                           : w - b - (n / 2 + tw / 2);
      TextOutEx(canvas, x, y, text, canvasFont);
    }
  }
  return img;
}

void TMyProgressBar::paintEvent(QPaintEvent*) {
  const QImage picture = PaintImage();
  if (picture.isNull()) return;
  QPainter canvas(this);
  canvas.drawImage(0, 0, picture);
}

void TMyProgressBar::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The font sets the size of the percentage text, so a font change drops the kept picture.
  if (event->type() == QEvent::FontChange) Changed();
}
