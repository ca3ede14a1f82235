#pragma once
// A scrolling strip chart of the link's transfer speeds.  Every
// InsertMarker (once a second while a transfer runs) shifts the picture 3
// pixels to the left and draws the new values at its right edge: line
// segments for speed A, speed D and the percentage, a speed-level bar,
// scale ticks (long every 12 calls, short halfway between) and, when
// reserved, a retry mark at the bottom.  The chart keeps no list of past
// values: its history exists only as pixels.  The rightmost 10 columns
// show the current levels as short marks.
//
// The picture takes the control's size only at InitialDisplay; a control
// resized later keeps the old picture size until the next reset.
// ShowBaudCaption is kept as a switch; the chart shows no speed text.

#include <QImage>
#include <QWidget>

#include "platform/Colors.h"

class TSpeedDisplay : public QWidget {
  Q_OBJECT
 public:
  explicit TSpeedDisplay(QWidget* parent = nullptr);

  // The chart's background; a change clears the chart.
  TColor Color() const { return FcolBack; }
  void SetColor(TColor color);
  TColor ColorScale() const { return FcolScale; }
  void SetColorScale(TColor color);
  // Speed A line and its current-level mark.
  TColor ColorMarker1() const { return FcolMarker1; }
  void SetColorMarker1(TColor color);
  // Speed D line and its current-level mark.
  TColor ColorMarker2() const { return FcolMarker2; }
  void SetColorMarker2(TColor color);
  // Current-level mark of the percentage (its line is always grey).
  TColor ColorMarker3() const { return FcolMarker3; }
  void SetColorMarker3(TColor color);
  // Plain fields, taken at the next InsertMarker.
  TColor ColorMarkerSL() const { return FcolMarkerSL; }
  void SetColorMarkerSL(TColor color) { FcolMarkerSL = color; }
  int SpeedLevel() const { return FintSpeedLevel; }
  void SetSpeedLevel(int level) { FintSpeedLevel = level; }
  // Full scale of the speeds and the speed level; at least 1.
  int MaxSpeed() const { return FintMaxSpeed; }
  void SetMaxSpeed(int speed);
  bool ShowBaudCaption() const { return FbolBaudCaption; }
  void SetShowBaudCaption(bool show);
  // The retry mark shows red instead of green.
  bool MarkRetry() const { return FbolMarkRetry; }
  void SetMarkRetry(bool mark);
  // Reserves the bottom 10 pixels for the retry mark; a change clears the
  // chart.
  bool ShowMarkRetry() const { return FbolShowMarkRetry; }
  void SetShowMarkRetry(bool show);

  // After the window has placed and sized the chart (also run by the first
  // show): an empty chart of the control's size.
  void Loaded();
  // Clears the chart and takes the control's current size.
  void InitialDisplay();
  void InsertMarker(int intSpeedA, int intSpeedD, int intPercent);

  // Chart height: the control's height, less 10 with the retry mark.
  int ChartHeight() const { return intMDH; }
  // The picture as the control shows it.
  QImage PaintImage() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void SetChartColor(TColor& field, TColor color);
  int Level(long double perUnit, int value) const;

  TColor FcolBack = 0;
  TColor FcolScale = 0;
  TColor FcolMarker1 = 0x00FFFF;
  TColor FcolMarker2 = 0x00FF00;
  TColor FcolMarker3 = 0xFFFFFF;
  TColor FcolMarkerSL = 0;
  QImage FBitmapOut;
  QImage FBitmapSav;
  int FintSpeedLevel = 0;
  int FintMaxSpeed = 0;
  int intMDH = 0;
  int intScaleCount = 0;
  int intLastPosSpeedA = 0;
  int intLastPosSpeedD = 0;
  int intLastPosSpeedL = 0;
  int intLastPosPercent = 0;
  int intLastSpeedA = 0;
  int intLastSpeedD = 0;
  int intLastPercent = 0;
  int intPaintA = 0;
  int intPaintD = 0;
  int intPaintSL = 0;
  int intPaintPercent = 0;
  bool FbolBaudCaption = false;
  bool FbolMarkRetry = false;
  bool FbolShowMarkRetry = false;
  bool bolLoaded_ = false;
};
