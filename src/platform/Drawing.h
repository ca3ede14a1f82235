#pragma once
// Drawing with the original platform's pixel rules: a rectangle is given by
// its left, top, right and bottom edges, and the right and bottom edges are
// not part of it.  Lines leave out their end point.  Antialiasing is off for
// everything drawn here, shapes and text alike, so every pixel is either
// the colour asked for or untouched.

#include <QFont>
#include <QImage>
#include <QPainter>

#include "platform/Colors.h"

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
};

// A font as the original platform kept it: typeface, size and style plus
// the colour the text is drawn in.
struct TCanvasFont {
  QFont Font;
  TColor Color = clWindowText;
};

// A brush: a solid colour, or a picture tiled from the canvas origin (the
// pattern wins when it is set).
struct TBrushEx {
  TColor Color = clWhite;
  QImage Pattern;
};

// Turns antialiasing off on a painter, for shapes and for text.
void PrepareCanvas(QPainter& canvas);

// Fills the pixels Left..Right-1 x Top..Bottom-1; an empty or inverted
// rectangle fills nothing.
void FillRectEx(QPainter& canvas, const TRect& rect, TColor color);

// A one-pixel frame on the outermost pixels of the rectangle.
void FrameRectEx(QPainter& canvas, const TRect& rect, TColor color);

// A one-pixel line from (x1, y1) towards (x2, y2); the end point itself is
// not drawn.
void LineEx(QPainter& canvas, int x1, int y1, int x2, int y2, TColor color);

// The 3-D frame: `width` rings of one-pixel lines, top and left in
// `topColor`, bottom and right in `bottomColor`, each ring one pixel inside
// the one before.  On return `rect` is the area inside the rings.
void Frame3D(QPainter& canvas, TRect& rect, TColor topColor, TColor bottomColor, int width);

// A rectangle with corners rounded by an ellipse of cornerW x cornerH: a
// one-pixel outline in `pen`, the inside in `brush` (clNone leaves the
// inside untouched).
void RoundRectEx(QPainter& canvas, const TRect& rect, int cornerW, int cornerH, TColor pen,
                 TColor brush);

// Fills the area of connected pixels (sideways and up/down, not across
// corners) that have the colour found at (x, y) with the brush.  A point
// outside the image fills nothing.
void FloodFillEx(QImage& image, int x, int y, const TBrushEx& brush);

// Draws the picture scaled into the rectangle (nearest pixel, no smoothing).
void StretchDrawEx(QPainter& canvas, const TRect& rect, const QImage& picture);

// Text with a transparent background, its top-left corner at (x, y).
void TextOutEx(QPainter& canvas, int x, int y, const QString& text, const TCanvasFont& font);
int TextWidthEx(const QFont& font, const QString& text);
int TextHeightEx(const QFont& font);
// The font as it is drawn here (no antialiasing, full hinting so that
// glyphs advance by whole pixels); metrics use it too.
QFont CanvasFontOf(const QFont& font);

// Pixel access in the platform's colour form.
TColor PixelColor(const QImage& image, int x, int y);

// A copy of the picture with every pixel of `oldColor` replaced by
// `newColor`.
QImage ReplaceColorEx(const QImage& picture, TColor oldColor, TColor newColor);

// Draws the picture at (x, y), leaving out every pixel of `transparent`.
void DrawTransparentEx(QPainter& canvas, int x, int y, const QImage& picture, TColor transparent);

// The rectangle in two colours: left and right of Right / 2 (H), or above
// and below Bottom / 2 (V).
void FillRectHalvesH(QPainter& canvas, const TRect& rect, TColor color1, TColor color2);
void FillRectHalvesV(QPainter& canvas, const TRect& rect, TColor color1, TColor color2);
