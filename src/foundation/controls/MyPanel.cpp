/*
 * Paints a panel from two cached images. FbmpBody holds the fill, bevels and background; FbmpDraw
 * is a copy of it with the caption and the black edge lines drawn on top. Each setter returns
 * early on an unchanged value and otherwise calls Changed, which always drops the picture and,
 * unless passed false, also the body. Caption, font colour, alignment and edge-line changes pass
 * false, so they keep the body. paintEvent asks PaintImage, which rebuilds only what was dropped
 * or no longer matches the widget size, and the counters record each rebuild. With SetMove on,
 * left-button drags go to drag_, and mouse enter and leave are re-emitted as signals.
 */
#include "foundation/controls/MyPanel.h"

#include <QMouseEvent>
#include <QPainter>

#include "foundation/MyTools.h"
#include "platform/Platform.h"

namespace {
constexpr int kCorner = 10;  // corner ellipse of the rounded bevels and the flood point's inset
}

TMyPanel::TMyPanel(QWidget* parent) : QWidget(parent) {
  // The flag holds because PaintImage covers the whole widget, so Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel is painted here
}

void TMyPanel::Changed(bool body) {
  if (body) bodyValid_ = false;
  pictureValid_ = false;
  update();
}

void TMyPanel::SetGlowPaint(bool glow) {
  if (glow == FbolGlow) return;
  FbolGlow = glow;
  // Drops both caches but schedules no repaint; the change shows at the next paint.
  bodyValid_ = pictureValid_ = false;  // no repaint of its own
}

void TMyPanel::SetBackground(const QImage& picture) {
  if (picture.isNull()) {
    FBitmapBrush = QImage();
  } else if (picture.width() < 8 || picture.height() < 8) {
    platform::ShowMessage(objectName() + QStringLiteral(">>> Bitmap muss mindestens 8x8 Pixel sein!"));
  } else {
    FBitmapBrush = picture;
  }
  Changed();
}

void TMyPanel::SetColor2(TColor color) {
  if (color == FcolColor2) return;
  FcolColor2 = color;
  Changed();
}
void TMyPanel::SetColor3DLight(TColor color) {
  if (color == Fcol3DLight) return;
  Fcol3DLight = color;
  Changed();
}
void TMyPanel::SetColor3DDark(TColor color) {
  if (color == Fcol3DDark) return;
  Fcol3DDark = color;
  Changed();
}
void TMyPanel::SetColorFill(TColor color) {
  if (color == FcolFill) return;
  FcolFill = color;
  Changed();
}
void TMyPanel::SetRoundRect(bool round) {
  if (round == FbolRoundRect) return;
  FbolRoundRect = round;
  Changed();
}
void TMyPanel::SetMove(bool move) {
  if (move == FbolMove) return;
  FbolMove = move;
  Changed();
}
void TMyPanel::SetStretchDraw(bool stretch) {
  if (stretch == FbolStretch) return;
  FbolStretch = stretch;
  Changed();
}
void TMyPanel::SetPaintBorder(const TMyBorder& border) {
  if (border == FPaintBorder) return;
  FPaintBorder = border;
  Changed(false);
}
void TMyPanel::SetColor(TColor color) {
  if (color == FcolColor) return;
  FcolColor = color;
  Changed();
}
void TMyPanel::SetFontColor(TColor color) {
  if (color == FcolFont) return;
  FcolFont = color;
  Changed(false);
}
void TMyPanel::SetCaption(const QString& caption) {
  if (caption == FstrCaption) return;
  FstrCaption = caption;
  Changed(false);
}
void TMyPanel::SetBevelOuter(TBevelCut bevel) {
  if (bevel == FBevelOuter) return;
  FBevelOuter = bevel;
  Changed();
}
void TMyPanel::SetBevelInner(TBevelCut bevel) {
  if (bevel == FBevelInner) return;
  FBevelInner = bevel;
  Changed();
}
void TMyPanel::SetBevelWidth(int width) {
  // A bevel is at least one pixel wide, and the border is never negative.
  if (width < 1) width = 1;
  if (width == FintBevelWidth) return;
  FintBevelWidth = width;
  Changed();
}
void TMyPanel::SetBorderWidth(int width) {
  if (width < 0) width = 0;
  if (width == FintBorderWidth) return;
  FintBorderWidth = width;
  Changed();
}
void TMyPanel::SetAlignment(TAlignment alignment) {
  if (alignment == FAlignment) return;
  FAlignment = alignment;
  Changed(false);
}

void TMyPanel::PaintBevel(QPainter& canvas, const TRect& r, TBevelCut kind) {
  // bvSpace draws nothing here, yet Inset and BuildBody still count its width.
  if (kind == bvNone || kind == bvSpace) return;
  if (FbolRoundRect) {
    const TColor c = kind == bvLowered ? Fcol3DDark : Fcol3DLight;
    // A rounded bevel is one rounded rectangle in the bevel colour, with a second one filled with
    // FcolColor inset by width - 1, which leaves a ring FintBevelWidth wide. A width of 2 insets
    // the second one by 1.
    RoundRectEx(canvas, r, kCorner, kCorner, c, c);
    const int d = FintBevelWidth - 1;
    RoundRectEx(canvas, {r.Left + d, r.Top + d, r.Right - d, r.Bottom - d}, kCorner, kCorner, c,
                FcolColor);
    return;
  }
  TRect ring = r;
  // Lowered and raised pass the two 3D colours to Frame3D in opposite order.
  if (kind == bvLowered) Frame3D(canvas, ring, Fcol3DDark, Fcol3DLight, FintBevelWidth);
  else Frame3D(canvas, ring, Fcol3DLight, Fcol3DDark, FintBevelWidth);
}

// Adds the same widths that BuildBody steps through. Example: an outer bevel, no inner one, bevel
// width 1 and border 2 give 3.
int TMyPanel::Inset() const {
  int i = 0;
  if (FBevelOuter != bvNone) i += FintBevelWidth;
  if (FBevelInner != bvNone) i += FintBevelWidth;
  return i + FintBorderWidth;
}

void TMyPanel::BuildBody(int w, int h) {
  // Reallocates only when the size changes and otherwise paints over the old pixels.
  if (FbmpBody.size() != QSize(w, h)) FbmpBody = QImage(w, h, QImage::Format_RGB32);
  int i = 0;
  bool flood = false;
  {
    QPainter canvas(&FbmpBody);
    PrepareCanvas(canvas);
    FillRectEx(canvas, {0, 0, w, h}, FcolColor);
    if (FBevelOuter != bvNone) {
      PaintBevel(canvas, {0, 0, w, h}, FBevelOuter);
      i += FintBevelWidth;
    }
    if (FBevelInner != bvNone) {
      // The inner bevel lies inside the border width, not directly against the outer bevel.
      const int a = i + FintBorderWidth;
      PaintBevel(canvas, {a, a, w - a, h - a}, FBevelInner);
      i += FintBevelWidth;
    }
    i += FintBorderWidth;
    // Exactly one fill is chosen: a two-colour glow when there is no background, the stretched
    // background when stretching is on, and a flood fill otherwise.
    if (FBitmapBrush.isNull() && FbolGlow) {
      FillRectHalvesV(canvas, {i, i, w - i, h - i}, FcolColor, FcolColor2);
    } else if (!FBitmapBrush.isNull() && FbolStretch) {
      StretchDrawEx(canvas, {i, i, w - i, h - i}, FBitmapBrush);
    } else {
      flood = true;
    }
  }
  // Runs after the painter's scope has closed, so the painter no longer holds the image. It starts
  // kCorner pixels inside the inset, clear of a rounded corner.
  if (flood) {
    TBrushEx brush;
    brush.Color = FcolFill;
    brush.Pattern = FBitmapBrush;  // tiled when there is a background
    FloodFillEx(FbmpBody, i + kCorner, i + kCorner, brush);
  }
  bodyValid_ = true;
  ++bodiesBuilt_;
}

QImage TMyPanel::PaintImage() {
  const int w = width();
  const int h = height();
  // An empty widget gives a null image, and paintEvent then draws nothing.
  if (w <= 0 || h <= 0) return {};
  const QSize size(w, h);
  // A resize or a dropped body forces a new body, and a new body always forces a new picture.
  if (!bodyValid_ || FbmpBody.size() != size) {
    BuildBody(w, h);
    pictureValid_ = false;
  }
  if (pictureValid_ && FbmpDraw.size() == size) return FbmpDraw;
  // The caption and the border lines over a copy of the kept bevels and
  // fill.
  FbmpDraw = FbmpBody.copy();
  {
    const int i = Inset();
    QPainter canvas(&FbmpDraw);
    PrepareCanvas(canvas);
    const TCanvasFont canvasFont{font(), FcolFont};
    const int textW = TextWidthEx(canvasFont.Font, FstrCaption);
    const int y = h / 2 - TextHeightEx(canvasFont.Font) / 2;
    // Centred by default; left and right alignment keep the inset. Example: w = 200 and textW = 60
    // give x = 70, and right alignment with inset 3 gives 137.
    int x = w / 2 - textW / 2;
    if (FAlignment == taLeftJustify) x = i;
    else if (FAlignment == taRightJustify) x = w - textW - i;
    TextOutEx(canvas, x, y, FstrCaption, canvasFont);
    // The edge lines lie on the outermost pixels, whatever the bevels and inset.
    if (FPaintBorder.Has(bpTop)) LineEx(canvas, 0, 0, w, 0, clBlack);
    if (FPaintBorder.Has(bpBottom)) LineEx(canvas, 0, h - 1, w, h - 1, clBlack);
    if (FPaintBorder.Has(bpLeft)) LineEx(canvas, 0, 0, 0, h, clBlack);
    if (FPaintBorder.Has(bpRight)) LineEx(canvas, w - 1, 0, w - 1, h, clBlack);
  }
  pictureValid_ = true;
  ++picturesBuilt_;
  return FbmpDraw;
}

void TMyPanel::paintEvent(QPaintEvent*) {
  const QImage picture = PaintImage();
  if (picture.isNull()) return;
  QPainter canvas(this);
  canvas.drawImage(0, 0, picture);
}

void TMyPanel::mousePressEvent(QMouseEvent* event) {
  if (FbolMove && event->button() == Qt::LeftButton)
    drag_.Begin(this, event->globalPosition().toPoint());
  // Every press is accepted, so none reaches the parent, even when dragging is off.
  event->accept();
}

void TMyPanel::mouseMoveEvent(QMouseEvent* event) {
  if (drag_.Active() && (event->buttons() & Qt::LeftButton))
    drag_.Follow(this, event->globalPosition().toPoint());
  event->accept();
}

void TMyPanel::mouseReleaseEvent(QMouseEvent* event) {
  // Any left release ends the drag, whether or not one was active.
  if (event->button() == Qt::LeftButton) drag_.End();
  event->accept();
}

void TMyPanel::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  Q_EMIT OnMouseEnter();
}

void TMyPanel::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  Q_EMIT OnMouseLeave();
}

void TMyPanel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A new font changes only the caption, so only the picture is rebuilt.
  if (event->type() == QEvent::FontChange) Changed(false);
}
