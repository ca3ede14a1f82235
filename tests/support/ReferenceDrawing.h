#pragma once
// Pixel-by-pixel references of the drawing helpers, which draw by row
// spans: these set one pixel at a time by the definitions (a pixel of a
// rounded rectangle belongs to it when its centre lies inside; the outline
// is every pixel of the shape with a side neighbour outside it; a line steps
// from its start towards its end point and leaves the end point out), and
// the drawing must match them pixel for pixel.

#include <QImage>
#include <algorithm>
#include <cmath>

#include "platform/Drawing.h"

namespace reference {

struct Span {
  int from = 0;
  int to = 0;
};

inline Span RoundRow(const TRect& r, double rx, double ry, int y) {
  const double cy = y + 0.5;
  double dy = 0;
  if (cy < r.Top + ry) dy = r.Top + ry - cy;
  else if (cy > r.Bottom - ry) dy = cy - (r.Bottom - ry);
  double inset = 0;
  if (dy > 0 && ry > 0) {
    const double t = 1.0 - (dy * dy) / (ry * ry);
    if (t < 0) return {0, 0};
    inset = rx - rx * std::sqrt(t);
  }
  const int from = static_cast<int>(std::ceil(r.Left + inset - 0.5));
  const int to = static_cast<int>(std::floor(r.Right - inset - 0.5)) + 1;
  return {std::max(from, r.Left), std::min(to, r.Right)};
}

inline void RoundRect(QImage& img, const TRect& r, int cw, int ch, TColor pen, TColor brush) {
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  const double rx = std::min(cw, r.Width()) / 2.0;
  const double ry = std::min(ch, r.Height()) / 2.0;
  auto inside = [&](int x, int y) {
    if (y < r.Top || y >= r.Bottom) return false;
    const Span s = RoundRow(r, rx, ry, y);
    return x >= s.from && x < s.to;
  };
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) {
      if (!inside(x, y) || !img.valid(x, y)) continue;
      const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      const TColor c = edge ? pen : brush;
      if (c != clNone) img.setPixel(x, y, ToQColor(c).rgb());
    }
}

inline void Line(QImage& img, int x1, int y1, int x2, int y2, TColor color) {
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  while (x1 != x2 || y1 != y2) {
    if (img.valid(x1, y1)) img.setPixel(x1, y1, ToQColor(color).rgb());
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

}  // namespace reference
