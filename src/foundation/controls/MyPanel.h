#pragma once
// The program's own panel: rounded or 3-D bevels, a two-tone glow fill, a
// plain fill or a background picture, single border lines per side, a
// caption, and optionally dragging its window.  It paints off-screen and
// shows the finished picture in one step, so lamps that change colour often
// do not flicker.  The picture is kept between repaints and built again
// only when a property that shows in it or the size changes: a label that
// counts on top of a panel repaints the panel behind it many times a
// second.

#include <QImage>
#include <QString>
#include <QWidget>
#include <initializer_list>

#include "foundation/controls/WindowDrag.h"
#include "platform/Colors.h"
#include "platform/Drawing.h"

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// Sides that get a black one-pixel border line.
enum TDMyBorder { bpTop = 0, bpBottom = 1, bpLeft = 2, bpRight = 3 };
class TMyBorder {
 public:
  TMyBorder() = default;
  TMyBorder(std::initializer_list<TDMyBorder> sides) {
    for (TDMyBorder s : sides) bits_ |= 1u << s;
  }
  bool Has(TDMyBorder side) const { return (bits_ >> side) & 1u; }
  unsigned Bits() const { return bits_; }
  bool operator==(const TMyBorder& other) const = default;

 private:
  unsigned bits_ = 0;
};

class TMyPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TMyPanel(QWidget* parent = nullptr);

  // The panel's own properties.
  const QImage& Background() const { return FBitmapBrush; }
  // A null image clears the background; a picture narrower or lower than
  // 8 pixels is refused with a message and the old one stays.
  void SetBackground(const QImage& picture);
  TColor Color2() const { return FcolColor2; }
  void SetColor2(TColor color);
  TColor Color3DLight() const { return Fcol3DLight; }
  void SetColor3DLight(TColor color);
  TColor Color3DDark() const { return Fcol3DDark; }
  void SetColor3DDark(TColor color);
  TColor ColorFill() const { return FcolFill; }
  void SetColorFill(TColor color);
  bool RoundRect() const { return FbolRoundRect; }
  void SetRoundRect(bool round);
  bool Move() const { return FbolMove; }
  void SetMove(bool move);
  bool StretchDraw() const { return FbolStretch; }
  void SetStretchDraw(bool stretch);
  TMyBorder PaintBorder() const { return FPaintBorder; }
  void SetPaintBorder(const TMyBorder& border);
  // A plain switch: changing it does not repaint by itself (the next
  // repaint shows it).
  bool GlowPaint() const { return FbolGlow; }
  void SetGlowPaint(bool glow);

  // The panel properties its painting uses.
  TColor Color() const { return FcolColor; }
  void SetColor(TColor color);
  TColor FontColor() const { return FcolFont; }
  void SetFontColor(TColor color);
  QString Caption() const { return FstrCaption; }
  void SetCaption(const QString& caption);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut bevel);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut bevel);
  int BevelWidth() const { return FintBevelWidth; }
  void SetBevelWidth(int width);
  int BorderWidth() const { return FintBorderWidth; }
  void SetBorderWidth(int width);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment alignment);

  // The picture exactly as painted (also what a test inspects).
  QImage PaintImage();
  // How often the whole picture, and how often its bevels and fill (all
  // but the caption and the border lines), were built: repaints without a
  // change build nothing.
  int PictureBuilds() const { return picturesBuilt_; }
  int BodyBuilds() const { return bodiesBuilt_; }

 Q_SIGNALS:
  void OnMouseEnter();
  void OnMouseLeave();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // One bevel on `r`, as the outer and the inner bevel are drawn alike.
  void PaintBevel(QPainter& canvas, const TRect& r, TBevelCut kind);
  // Inset of the interior from the edge: bevels and border width.
  int Inset() const;
  // The bevels and the interior fill, into FbmpBody.
  void BuildBody(int w, int h);
  // A property changed: the kept picture is dropped (with its bevels and
  // fill unless only the caption or the border lines are concerned) and
  // the panel repaints.
  void Changed(bool body = true);

  QImage FbmpBody;  // bevels and fill, kept while valid
  bool bodyValid_ = false;
  int bodiesBuilt_ = 0;
  QImage FbmpDraw;  // the finished picture, kept while valid
  bool pictureValid_ = false;
  int picturesBuilt_ = 0;
  QImage FBitmapBrush;
  TColor FcolColor2 = clBlack;
  TColor Fcol3DLight = 0xFFFFFF;
  TColor Fcol3DDark = 0x808080;
  TColor FcolFill = 0xF0F0F0;
  bool FbolRoundRect = true;
  bool FbolMove = false;
  bool FbolStretch = false;
  bool FbolGlow = false;
  TMyBorder FPaintBorder;
  TColor FcolColor = clBtnFace;
  TColor FcolFont = clWindowText;
  QString FstrCaption;
  TBevelCut FBevelOuter = bvRaised;
  TBevelCut FBevelInner = bvNone;
  int FintBevelWidth = 1;
  int FintBorderWidth = 0;
  TAlignment FAlignment = taCenter;
  TWindowDrag drag_;
};
