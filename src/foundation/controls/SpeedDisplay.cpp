/*
 * Draws a chart that scrolls to the left. Each InsertMarker shifts the saved picture three pixels
 * left and draws a new slice at the right edge: the speed-level bar, segments for two speeds and a
 * percentage, scale ticks and the retry mark. It then saves the result for the next call.
 * PaintImage lays a strip of current levels over the rightmost columns. InitialDisplay clears both
 * pictures and all remembered levels; it runs in the constructor, on a chart colour or retry-row
 * change, and on first show.
 */
#include "foundation/controls/SpeedDisplay.h"

#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/Drawing.h"

namespace {
constexpr int kShift = 3;         // pixels the chart moves per call
constexpr int kSlice = 13;        // the new slice starts this far from the right edge
constexpr int kStrip = 10;        // columns of the current-level marks
constexpr int kRetryReserve = 10; // rows kept for the retry mark
constexpr int kRetryHeight = 8;
constexpr TColor kPercentLine = 0x808080;
}  // namespace

TSpeedDisplay::TSpeedDisplay(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel is painted here
  resize(200, 30);
  InitialDisplay();
}

void TSpeedDisplay::SetChartColor(TColor& field, TColor color) {
  if (field == color) return;
  field = color;
  InitialDisplay();
}

void TSpeedDisplay::SetColor(TColor color) { SetChartColor(FcolBack, color); }
void TSpeedDisplay::SetColorScale(TColor color) { SetChartColor(FcolScale, color); }
void TSpeedDisplay::SetColorMarker1(TColor color) { SetChartColor(FcolMarker1, color); }
void TSpeedDisplay::SetColorMarker2(TColor color) { SetChartColor(FcolMarker2, color); }
void TSpeedDisplay::SetColorMarker3(TColor color) { SetChartColor(FcolMarker3, color); }

void TSpeedDisplay::SetMaxSpeed(int speed) {
  if (speed < 1) speed = 1;
  if (speed == FintMaxSpeed) return;
  // Slices already drawn keep their scale; the new one applies from the next InsertMarker.
  FintMaxSpeed = speed;
  update();
}

void TSpeedDisplay::SetShowBaudCaption(bool show) {
  if (show == FbolBaudCaption) return;
  FbolBaudCaption = show;
  update();
}

void TSpeedDisplay::SetMarkRetry(bool mark) {
  if (mark == FbolMarkRetry) return;
  FbolMarkRetry = mark;
  // Only the strip shows the change now; the chart's slices take it at the next InsertMarker.
  update();
}

void TSpeedDisplay::SetShowMarkRetry(bool show) {
  if (show == FbolShowMarkRetry) return;
  FbolShowMarkRetry = show;
  InitialDisplay();  // the chart height changes
}

void TSpeedDisplay::Loaded() {
  bolLoaded_ = true;
  InitialDisplay();
}

void TSpeedDisplay::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The pictures are rebuilt once, at the size the widget has when first shown, which can differ
  // from the 200 x 30 set in the constructor.
  if (!bolLoaded_) Loaded();
}

void TSpeedDisplay::InitialDisplay() {
  const int w = std::max(width(), 1);
  const int h = std::max(height(), 1);
  FBitmapOut = QImage(w, h, QImage::Format_RGB32);
  FBitmapSav = QImage(w, h, QImage::Format_RGB32);
  intScaleCount = 0;
  intLastPosSpeedA = intLastPosSpeedD = intLastPosSpeedL = intLastPosPercent = 0;
  intLastSpeedA = intLastSpeedD = intLastPercent = 0;
  intPaintA = intPaintD = intPaintSL = intPaintPercent = 0;
  // Chart height above the retry rows: at height 30 with the retry mark, 20.
  intMDH = FbolShowMarkRetry ? height() - kRetryReserve : height();
  FBitmapSav.fill(ToQColor(FcolBack));
  FBitmapOut = FBitmapSav.copy();
  update();
}

// A level in pixels above the baseline: rounded half to even, lowered to
// the chart height; far negative values are held where they cannot
// overflow (they lie below the picture anyway).
int TSpeedDisplay::Level(long double perUnit, int value) const {
  // Example: chart height 20, MaxSpeed 1000, value 437: 0.02 * 437 = 8.74, level 9; value 2000
  // gives 40, lowered to 20.
  const long double exact = perUnit * value;
  const long double floor = -4.0L * (std::abs(intMDH) + height() + 1);
  const int level = static_cast<int>(std::nearbyint(std::clamp(exact, floor, static_cast<long double>(INT_MAX / 2))));
  return std::min(level, intMDH);
}

void TSpeedDisplay::InsertMarker(int intSpeedA, int intSpeedD, int intPercent) {
  const int w = width();
  const int h = height();
  const int m = intMDH;
  // The setter keeps MaxSpeed at 1 or more; an instance that was never
  // given one draws on the scale of 1 instead of dividing by zero.
  const int s = std::max(FintMaxSpeed, 1);

  intLastSpeedA = intSpeedA;
  intLastSpeedD = intSpeedD;
  intLastPercent = intPercent;
  const long double perSpeed = static_cast<long double>(m) / s;
  intPaintA = Level(perSpeed, intSpeedA);
  intPaintD = Level(perSpeed, intSpeedD);
  // Percentages use 100 as full scale: at chart height 20, 50 per cent is level 10.
  intPaintPercent = Level(static_cast<long double>(m) / 100, intPercent);
  intPaintSL = Level(perSpeed, FintSpeedLevel);

  {
    QPainter canvas(&FBitmapOut);
    PrepareCanvas(canvas);
    // Filling first leaves the three columns the shift exposes in the background colour.
    FillRectEx(canvas, {0, 0, w, h}, FcolBack);
    canvas.drawImage(-kShift, 0, FBitmapSav);

    // The slice starts 13 = 10 + 3 pixels from the right, where the line ends the last call drew
    // at the strip's edge land after the 3-pixel shift, so each segment continues the previous
    // one.
    const int x = w - kSlice;
    FillRectEx(canvas, {x, m - intPaintSL, w, m}, FcolMarkerSL);

    LineEx(canvas, x, m - intLastPosSpeedA, w - kStrip, m - intPaintA, FcolMarker1);
    LineEx(canvas, x, m - intLastPosSpeedD, w - kStrip, m - intPaintD, FcolMarker2);
    LineEx(canvas, x, m - intLastPosPercent, w - kStrip, m - intPaintPercent, kPercentLine);

    // After InitialDisplay the count is 0: the first call draws a long tick and sets 12, the
    // seventh finds 6 and draws a short one, the thirteenth is back at 0, so long ticks come every
    // 12 calls.
    if (intScaleCount > 0) --intScaleCount;
    if (intScaleCount == 0 || intScaleCount == 6) {
      const int length = intScaleCount == 0 ? 8 : 4;
      LineEx(canvas, x, 0, x, length, FcolScale);
      LineEx(canvas, x, m, x, m - length - 1, FcolScale);
      if (intScaleCount == 0) intScaleCount = 12;
    }

    if (FbolShowMarkRetry)
      FillRectEx(canvas, {x, h - kRetryHeight, w, h}, FbolMarkRetry ? clRed : clLime);
  }
  FBitmapSav = FBitmapOut.copy();
  update();
  intLastPosSpeedA = intPaintA;
  intLastPosSpeedD = intPaintD;
  intLastPosSpeedL = intPaintSL;
  intLastPosPercent = intPaintPercent;
}

QImage TSpeedDisplay::PaintImage() const {
  const int w = width();
  const int h = height();
  if (w <= 0 || h <= 0) return {};
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(ToQColor(FcolBack));
  QPainter canvas(&img);
  PrepareCanvas(canvas);
  canvas.drawImage(0, 0, FBitmapOut);
  const int m = intMDH;
  // The strip covers the newest segment ends and draws three flat marks at the current levels
  // instead.
  FillRectEx(canvas, {w - kStrip, 0, w, h}, FcolBack);
  LineEx(canvas, w, m - intPaintA, w - kStrip, m - intPaintA, FcolMarker1);
  LineEx(canvas, w, m - intPaintD, w - kStrip, m - intPaintD, FcolMarker2);
  LineEx(canvas, w, m - intPaintPercent, w - kStrip, m - intPaintPercent, FcolMarker3);
  if (FbolShowMarkRetry)
    FillRectEx(canvas, {w - kStrip, h - kRetryHeight, w, h}, FbolMarkRetry ? clRed : clLime);
  return img;
}

void TSpeedDisplay::paintEvent(QPaintEvent*) {
  const QImage picture = PaintImage();
  if (picture.isNull()) return;
  QPainter canvas(this);
  canvas.drawImage(0, 0, picture);
}
