#include "platform/Drawing.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

QRgb RgbOf(TColor c) { return ToQColor(c).rgb(); }

void Pixel(QPainter& canvas, int x, int y, const QColor& color) { canvas.fillRect(x, y, 1, 1, color); }

// Rows of a rounded rectangle: for row y, the first and one-past-last
// column inside it.  A pixel belongs to the shape when its centre lies in
// the rectangle and, in a corner square, inside the corner ellipse.
struct RowSpan {
  int from = 0;
  int to = 0;
};

RowSpan RoundRowSpan(const TRect& r, double rx, double ry, int y) {
  const double cy = y + 0.5;
  double inset = 0;
  const double topCentre = r.Top + ry;
  const double bottomCentre = r.Bottom - ry;
  double dy = 0;
  if (cy < topCentre) dy = topCentre - cy;
  else if (cy > bottomCentre) dy = cy - bottomCentre;
  if (dy > 0 && ry > 0) {
    const double t = 1.0 - (dy * dy) / (ry * ry);
    if (t < 0) return {0, 0};
    inset = rx - rx * std::sqrt(t);
  }
  // Columns whose centre x + 0.5 lies in [Left + inset, Right - inset].
  const int from = static_cast<int>(std::ceil(r.Left + inset - 0.5));
  const int to = static_cast<int>(std::floor(r.Right - inset - 0.5)) + 1;
  return {std::max(from, r.Left), std::min(to, r.Right)};
}

}  // namespace

void PrepareCanvas(QPainter& canvas) {
  canvas.setRenderHint(QPainter::Antialiasing, false);
  canvas.setRenderHint(QPainter::TextAntialiasing, false);
  canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

void FillRectEx(QPainter& canvas, const TRect& rect, TColor color) {
  if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
  canvas.fillRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), ToQColor(color));
}

void FrameRectEx(QPainter& canvas, const TRect& rect, TColor color) {
  if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
  FillRectEx(canvas, {rect.Left, rect.Top, rect.Right, rect.Top + 1}, color);
  FillRectEx(canvas, {rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom}, color);
  FillRectEx(canvas, {rect.Left, rect.Top, rect.Left + 1, rect.Bottom}, color);
  FillRectEx(canvas, {rect.Right - 1, rect.Top, rect.Right, rect.Bottom}, color);
}

void LineEx(QPainter& canvas, int x1, int y1, int x2, int y2, TColor color) {
  const QColor c = ToQColor(color);
  // Level and upright lines are one span: a single fill from the start
  // point up to (not including) the end point.
  if (y1 == y2) {
    if (x1 < x2) canvas.fillRect(x1, y1, x2 - x1, 1, c);
    else if (x1 > x2) canvas.fillRect(x2 + 1, y1, x1 - x2, 1, c);
    return;
  }
  if (x1 == x2) {
    if (y1 < y2) canvas.fillRect(x1, y1, 1, y2 - y1, c);
    else canvas.fillRect(x1, y2 + 1, 1, y1 - y2, c);
    return;
  }
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  int x = x1;
  int y = y1;
  while (x != x2 || y != y2) {
    Pixel(canvas, x, y, c);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void Frame3D(QPainter& canvas, TRect& rect, TColor topColor, TColor bottomColor, int width) {
  --rect.Bottom;
  --rect.Right;
  while (width > 0) {
    --width;
    // Up the left side and along the top (end points left out), then down
    // the right side and back along the bottom to the left corner.
    LineEx(canvas, rect.Left, rect.Bottom, rect.Left, rect.Top, topColor);
    LineEx(canvas, rect.Left, rect.Top, rect.Right, rect.Top, topColor);
    LineEx(canvas, rect.Right, rect.Top, rect.Right, rect.Bottom, bottomColor);
    LineEx(canvas, rect.Right, rect.Bottom, rect.Left - 1, rect.Bottom, bottomColor);
    ++rect.Left;
    ++rect.Top;
    --rect.Right;
    --rect.Bottom;
  }
  ++rect.Bottom;
  ++rect.Right;
}

void RoundRectEx(QPainter& canvas, const TRect& rect, int cornerW, int cornerH, TColor pen,
                 TColor brush) {
  if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
  const double rx = std::min(cornerW, rect.Width()) / 2.0;
  const double ry = std::min(cornerH, rect.Height()) / 2.0;
  // One span per row, with an empty row above and below the shape.
  const int rowsInside = rect.Height();
  std::vector<RowSpan> rows(static_cast<size_t>(rowsInside) + 2);
  for (int y = rect.Top; y < rect.Bottom; ++y)
    rows[static_cast<size_t>(y - rect.Top) + 1] = RoundRowSpan(rect, rx, ry, y);
  const QColor penColor = ToQColor(pen);
  const QColor brushColor = ToQColor(brush);
  auto fill = [&](int from, int to, int y, const QColor& c) {
    if (to > from && c.isValid()) canvas.fillRect(from, y, to - from, 1, c);
  };
  for (int y = rect.Top; y < rect.Bottom; ++y) {
    const size_t k = static_cast<size_t>(y - rect.Top) + 1;
    const RowSpan& s = rows[k];
    if (s.to <= s.from) continue;
    // The outline is every pixel of the shape with a side neighbour outside
    // it; the rest of the row (inside its own ends and inside the rows
    // above and below) takes the brush.
    const RowSpan& up = rows[k - 1];
    const RowSpan& down = rows[k + 1];
    const int innerFrom = std::max({s.from + 1, up.from, down.from});
    const int innerTo = std::min({s.to - 1, up.to, down.to});
    if (innerTo <= innerFrom) {
      fill(s.from, s.to, y, penColor);
      continue;
    }
    fill(s.from, innerFrom, y, penColor);
    fill(innerFrom, innerTo, y, brushColor);
    fill(innerTo, s.to, y, penColor);
  }
}

void FloodFillEx(QImage& image, int x, int y, const TBrushEx& brush) {
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
    image = image.convertToFormat(QImage::Format_RGB32);
  const int w = image.width();
  const int h = image.height();
  // Both formats hold one 32-bit value a pixel: rows are read and written
  // in place.
  uchar* const bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  auto row = [&](int py) { return reinterpret_cast<QRgb*>(bits + py * stride); };
  const QRgb target = row(y)[x] & 0x00FFFFFFu;
  const bool tiled = !brush.Pattern.isNull();
  const QImage pattern = tiled ? brush.Pattern.convertToFormat(QImage::Format_RGB32) : QImage();
  const QRgb solid = RgbOf(brush.Color);
  auto fillColour = [&](int px, int py) {
    if (!tiled) return solid;
    return reinterpret_cast<const QRgb*>(pattern.constScanLine(py % pattern.height()))[px % pattern.width()];
  };
  // The fill may paint the target colour again (a pattern that contains
  // it), so visited pixels are tracked apart from their colour.
  std::vector<char> seen(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  auto matches = [&](int px, int py) {
    return !seen[static_cast<size_t>(py) * w + px] && (row(py)[px] & 0x00FFFFFFu) == target;
  };
  std::vector<QPoint> stack{{x, y}};
  while (!stack.empty()) {
    const QPoint p = stack.back();
    stack.pop_back();
    int lx = p.x();
    const int py = p.y();
    if (!matches(lx, py)) continue;
    while (lx > 0 && matches(lx - 1, py)) --lx;
    int rx = lx;
    QRgb* const line = row(py);
    while (rx < w && matches(rx, py)) {
      seen[static_cast<size_t>(py) * w + rx] = 1;
      line[rx] = fillColour(rx, py) | 0xFF000000u;
      ++rx;
    }
    for (int ny : {py - 1, py + 1}) {
      if (ny < 0 || ny >= h) continue;
      bool run = false;
      for (int nx = lx; nx < rx; ++nx) {
        const bool m = matches(nx, ny);
        if (m && !run) stack.push_back({nx, ny});
        run = m;
      }
    }
  }
}

void StretchDrawEx(QPainter& canvas, const TRect& rect, const QImage& picture) {
  if (picture.isNull() || rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
  canvas.save();
  canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
  canvas.drawImage(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), picture);
  canvas.restore();
}

QFont CanvasFontOf(const QFont& font) {
  QFont f = font;
  f.setStyleStrategy(QFont::NoAntialias);
  // Without antialiasing every glyph lands on whole pixels.  Unhinted (or
  // only vertically hinted) advances are fractional, so rounding each
  // glyph's place tears words apart and swallows blanks ("DISCONNE CT",
  // "ShowALE").  Full hinting gives the whole-pixel advances the font
  // itself defines for this size, and the text reads evenly.
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

void TextOutEx(QPainter& canvas, int x, int y, const QString& text, const TCanvasFont& font) {
  if (text.isEmpty()) return;
  const QFont f = CanvasFontOf(font.Font);
  canvas.save();
  canvas.setFont(f);
  canvas.setPen(ToQColor(font.Color));
  canvas.setRenderHint(QPainter::TextAntialiasing, false);
  canvas.drawText(QPoint(x, y + QFontMetrics(f).ascent()), text);
  canvas.restore();
}

int TextWidthEx(const QFont& font, const QString& text) {
  return QFontMetrics(CanvasFontOf(font)).horizontalAdvance(text);
}

int TextHeightEx(const QFont& font) { return QFontMetrics(CanvasFontOf(font)).height(); }

TColor PixelColor(const QImage& image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return clNone;
  return FromQColor(QColor(image.pixel(x, y)));
}

QImage ReplaceColorEx(const QImage& picture, TColor oldColor, TColor newColor) {
  QImage out = picture.convertToFormat(QImage::Format_RGB32);
  const QRgb from = RgbOf(oldColor) & 0x00FFFFFFu;
  const QRgb to = RgbOf(newColor) | 0xFF000000u;
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & 0x00FFFFFFu) == from) line[x] = to;
  }
  return out;
}

void DrawTransparentEx(QPainter& canvas, int x, int y, const QImage& picture, TColor transparent) {
  if (picture.isNull()) return;
  QImage masked = picture.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = RgbOf(transparent) & 0x00FFFFFFu;
  for (int row = 0; row < masked.height(); ++row) {
    auto* line = reinterpret_cast<QRgb*>(masked.scanLine(row));
    for (int col = 0; col < masked.width(); ++col)
      line[col] = (line[col] & 0x00FFFFFFu) == key ? 0u : (line[col] | 0xFF000000u);
  }
  canvas.drawImage(QPoint(x, y), masked);
}

void FillRectHalvesH(QPainter& canvas, const TRect& rect, TColor color1, TColor color2) {
  const int mid = rect.Right / 2;
  FillRectEx(canvas, {rect.Left, rect.Top, mid, rect.Bottom}, color1);
  FillRectEx(canvas, {mid, rect.Top, rect.Right, rect.Bottom}, color2);
}

void FillRectHalvesV(QPainter& canvas, const TRect& rect, TColor color1, TColor color2) {
  const int mid = rect.Bottom / 2;
  FillRectEx(canvas, {rect.Left, rect.Top, rect.Right, mid}, color1);
  FillRectEx(canvas, {rect.Left, mid, rect.Right, rect.Bottom}, color2);
}
