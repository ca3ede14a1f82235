/*
 * Tests the drawing helpers by painting on small in-memory images and reading the pixels back.
 * Most tests compare a Picture string, with one letter per pixel, so a wrong pixel shows up at its
 * place in the failure message. The larger tests draw the same shape with the reference routines
 * and report the first differing pixel. Each test ends its QPainter at a closing brace before
 * reading pixels. Some tests call PrepareCanvas on the painter before drawing, and others draw
 * with a bare painter.
 */
#include "platform/Drawing.h"
#include "support/ReferenceDrawing.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace {

// Background colour. Any pixel still reading this value was never painted.
constexpr TColor kBack = 0x123456;

// Format_RGB32 has no alpha channel, so each pixel reads back as a single opaque colour that can
// be compared exactly.
QImage Canvas(int w, int h, TColor back = kBack) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(ToQColor(back));
  return img;
}

// The image as rows of one letter per pixel, for readable expectations.
std::string Picture(const QImage& img, const std::map<TColor, char>& legend) {
  // A colour missing from the legend becomes '?', so a blended or stray pixel makes the comparison
  // fail at a visible spot.
  std::string out;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      const auto it = legend.find(PixelColor(img, x, y));
      out += it == legend.end() ? '?' : it->second;
    }
    out += '\n';
  }
  return out;
}

// The rect {1,1,5,4} paints columns 1 to 4 and rows 1 to 3: Right and Bottom are exclusive, like
// the end point of a line.
TEST(Drawing, FrameRectAndLinesLeaveOutRightBottomAndEndPoint) {
  QImage img = Canvas(6, 5);
  {
    // The painter is destroyed at the closing brace, which ends painting before the image is read.
    QPainter p(&img);
    FrameRectEx(p, {1, 1, 5, 4}, clRed);
  }
  EXPECT_EQ(Picture(img, {{kBack, '.'}, {clRed, 'R'}}),
            "......\n"
            ".RRRR.\n"
            ".R..R.\n"
            ".RRRR.\n"
            "......\n");
  QImage line = Canvas(6, 3);
  {
    QPainter p(&line);
    LineEx(p, 0, 0, 5, 0, clRed);  // (5,0) left out
    LineEx(p, 5, 2, 1, 2, clRed);  // drawn right to left, (1,2) left out
    LineEx(p, 3, 1, 3, 1, clRed);  // an empty line draws nothing
  }
  EXPECT_EQ(Picture(line, {{kBack, '.'}, {clRed, 'R'}}),
            "RRRRR.\n"
            "......\n"
            "..RRRR\n");
}

// The rings of the 3-D frame: the top-right and bottom-left corners of
// every ring belong to the bottom colour.
TEST(Drawing, Frame3DRingsAndTheRectangleLeftInside) {
  // The pen width, the expected picture, and the rectangle that Frame3D must leave in its
  // by-reference argument.
  struct Case {
    int width;
    const char* picture;
    TRect inside;
  };
  const Case cases[] = {
      {1,
       "TTTTTB\n"
       "T....B\n"
       "T....B\n"
       "T....B\n"
       "BBBBBB\n",
       {1, 1, 5, 4}},
      {2,
       "TTTTTB\n"
       "TTTTBB\n"
       "TT..BB\n"
       "TBBBBB\n"
       "BBBBBB\n",
       {2, 2, 4, 3}},
  };
  for (const Case& c : cases) {
    QImage img = Canvas(6, 5);
    // Frame3D shrinks r by the width on every side. For width 2, {0,0,6,5} becomes {2,2,4,3}.
    TRect r{0, 0, 6, 5};
    {
      QPainter p(&img);
      Frame3D(p, r, clWhite, clBlack, c.width);
    }
    EXPECT_EQ(Picture(img, {{kBack, '.'}, {clWhite, 'T'}, {clBlack, 'B'}}), c.picture) << c.width;
    EXPECT_EQ(r.Left, c.inside.Left) << c.width;
    EXPECT_EQ(r.Top, c.inside.Top) << c.width;
    EXPECT_EQ(r.Right, c.inside.Right) << c.width;
    EXPECT_EQ(r.Bottom, c.inside.Bottom) << c.width;
  }
}

// With 10 by 10 corners on a 30 by 20 rect, the straight edges run over x 6 to 23 and y 6 to 13.
TEST(Drawing, RoundRectOutlineInsideAndCorners) {
  QImage img = Canvas(30, 20);
  {
    QPainter p(&img);
    RoundRectEx(p, {0, 0, 30, 20}, 10, 10, clRed, clWhite);
  }
  // Straight edges on the outermost pixels, right and bottom exclusive.
  for (int x = 6; x < 24; ++x) {
    EXPECT_EQ(PixelColor(img, x, 0), clRed) << x;
    EXPECT_EQ(PixelColor(img, x, 19), clRed) << x;
  }
  for (int y = 6; y < 14; ++y) {
    EXPECT_EQ(PixelColor(img, 0, y), clRed) << y;
    EXPECT_EQ(PixelColor(img, 29, y), clRed) << y;
  }
  // The corners are cut off and the picture is symmetric.
  for (auto [x, y] : {std::pair{0, 0}, {29, 0}, {0, 19}, {29, 19}, {1, 0}, {0, 1}})
    EXPECT_EQ(PixelColor(img, x, y), kBack) << x << "," << y;
  // ASSERT stops at the first asymmetric pixel instead of reporting hundreds of failures.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      ASSERT_EQ(PixelColor(img, x, y), PixelColor(img, 29 - x, y)) << x << "," << y;
      ASSERT_EQ(PixelColor(img, x, y), PixelColor(img, x, 19 - y)) << x << "," << y;
    }
  EXPECT_EQ(PixelColor(img, 15, 10), clWhite);
  EXPECT_EQ(PixelColor(img, 3, 3), clWhite);  // inside the corner's arc
  // A clear brush leaves the inside untouched.
  QImage open = Canvas(30, 20);
  {
    QPainter p(&open);
    RoundRectEx(p, {0, 0, 30, 20}, 10, 10, clRed, clNone);
  }
  EXPECT_EQ(PixelColor(open, 15, 10), kBack);
  EXPECT_EQ(PixelColor(open, 15, 0), clRed);
}

// The fill spreads only to the four side neighbours of a pixel of the start colour.
TEST(Drawing, FloodFillStaysInTheConnectedAreaOfTheStartColour) {
  QImage img = Canvas(8, 6);
  {
    QPainter p(&img);
    FrameRectEx(p, {0, 0, 5, 5}, clBlack);
  }
  // The pixel (5,5) touches the box's corner (4,4) only across the diagonal.
  img.setPixel(5, 5, ToQColor(clBlack).rgb());  // meets the box's corner diagonally
  FloodFillEx(img, 2, 2, TBrushEx{clRed, {}});
  EXPECT_EQ(Picture(img, {{kBack, '.'}, {clBlack, 'B'}, {clRed, 'r'}}),
            "BBBBB...\n"
            "BrrrB...\n"
            "BrrrB...\n"
            "BrrrB...\n"
            "BBBBB...\n"
            ".....B..\n");
  // The fill never steps across a corner: the diagonal pair of black
  // pixels walls off the strip below the box.
  FloodFillEx(img, 7, 0, TBrushEx{clLime, {}});
  EXPECT_EQ(PixelColor(img, 6, 5), clLime);
  EXPECT_EQ(PixelColor(img, 5, 4), clLime);
  EXPECT_EQ(PixelColor(img, 0, 5), kBack);
  EXPECT_EQ(PixelColor(img, 4, 5), kBack);
  // The red inside no longer has the start colour, so the second fill leaves it alone.
  EXPECT_EQ(PixelColor(img, 2, 2), clRed);
}

// Pixel (x,y) must take pattern (x%2, y%2) whatever the start point is. Pattern column 1 of row 0
// equals the start colour, so (1,0), (3,0), (1,2) and (3,2) keep kBack, yet the fill must still
// end and cover the rest.
TEST(Drawing, FloodFillTilesThePatternFromTheOriginAndEndsWhenItRepaintsTheStartColour) {
  QImage pattern(2, 2, QImage::Format_RGB32);
  pattern.setPixel(0, 0, ToQColor(clRed).rgb());
  pattern.setPixel(1, 0, ToQColor(kBack).rgb());  // the start colour itself
  pattern.setPixel(0, 1, ToQColor(clBlue).rgb());
  pattern.setPixel(1, 1, ToQColor(clLime).rgb());
  QImage img = Canvas(5, 4);
  FloodFillEx(img, 3, 3, TBrushEx{clWhite, pattern});
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(PixelColor(img, x, y), PixelColor(pattern, x % 2, y % 2)) << x << "," << y;
}

TEST(Drawing, FloodFillOutsideTheImageDoesNothing) {
  QImage img = Canvas(4, 4);
  // Start points one past each edge, and one far outside. After each call the corner pixel (0,0)
  // must still be background.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 4}, {14, 14}}) {
    FloodFillEx(img, x, y, TBrushEx{clRed, {}});
    EXPECT_EQ(PixelColor(img, 0, 0), kBack);
  }
}

TEST(Drawing, TextIsDrawnWithoutAntialiasingFromItsTopLeftCorner) {
  QImage img = Canvas(80, 30, clWhite);
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(13);
  {
    QPainter p(&img);
    PrepareCanvas(p);
    TextOutEx(p, 10, 5, QStringLiteral("Wagen"), TCanvasFont{f, clBlue});
  }
  std::set<TColor> colours;
  // Sentinels outside the 80 by 30 canvas, so that the first blue pixel found sets every bound.
  int minX = 99, minY = 99, maxX = -1, maxY = -1;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const TColor c = PixelColor(img, x, y);
      colours.insert(c);
      if (c == clBlue) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
    }
  // Only the two colours appear, so antialiasing added no mixed edge pixels.
  EXPECT_EQ(colours, (std::set<TColor>{clWhite, clBlue}));  // no blended edge pixels
  // The first ink column may sit up to two pixels right of x = 10.
  EXPECT_GE(minX, 10);
  EXPECT_LE(minX, 12);
  EXPECT_GE(minY, 5);
  // The ink must stay within the height from TextHeightEx, and within the advance width from
  // TextWidthEx plus one column.
  EXPECT_LT(maxY, 5 + TextHeightEx(f));
  EXPECT_LT(maxX, 10 + TextWidthEx(f, QStringLiteral("Wagen")) + 1);
}

TEST(Drawing, ReplaceColourAndTransparentDrawing) {
  QImage glyph(3, 2, QImage::Format_RGB32);
  glyph.fill(ToQColor(clWhite));
  glyph.setPixel(1, 0, ToQColor(clLime).rgb());
  glyph.setPixel(2, 1, ToQColor(clRed).rgb());
  // Only the exact lime pixel changes, and the result is a separate image. The red and white
  // pixels keep their colours.
  const QImage green = ReplaceColorEx(glyph, clLime, clBlue);
  EXPECT_EQ(PixelColor(green, 1, 0), clBlue);
  EXPECT_EQ(PixelColor(green, 2, 1), clRed);
  EXPECT_EQ(PixelColor(green, 0, 0), clWhite);
  QImage img = Canvas(5, 4);
  {
    QPainter p(&img);
    // White counts as transparent, so only the blue pixel and the red pixel land, offset by (1,1).
    DrawTransparentEx(p, 1, 1, green, clWhite);
  }
  EXPECT_EQ(Picture(img, {{kBack, '.'}, {clBlue, 'b'}, {clRed, 'r'}, {clWhite, 'w'}}),
            ".....\n"
            "..b..\n"
            "...r.\n"
            ".....\n");
}

TEST(Drawing, StretchDrawUsesNearestPixels) {
  QImage pic(2, 1, QImage::Format_RGB32);
  pic.setPixel(0, 0, ToQColor(clRed).rgb());
  pic.setPixel(1, 0, ToQColor(clBlue).rgb());
  QImage img = Canvas(6, 3);
  {
    QPainter p(&img);
    PrepareCanvas(p);
    // A 2 by 1 picture stretched into the 4 by 2 rect {1,1,5,3}. Each source pixel becomes a 2 by
    // 2 block, with no blended colour between them.
    StretchDrawEx(p, {1, 1, 5, 3}, pic);
  }
  EXPECT_EQ(Picture(img, {{kBack, '.'}, {clBlue, 'b'}, {clRed, 'r'}}),
            "......\n"
            ".rrbb.\n"
            ".rrbb.\n");
}



// The first differing pixel, or "" when the images are equal.
std::string FirstDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return "sizes differ";
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (PixelColor(a, x, y) != PixelColor(b, x, y))
        return "at " + std::to_string(x) + "," + std::to_string(y);
  return {};
}

TEST(Drawing, RoundRectMatchesThePixelDefinitionForEverySizeAndCorner) {
  struct Colours {
    TColor pen, brush;
  };
  // clNone as the brush draws the outline only. A brush equal to the pen must not show a seam.
  const Colours colours[] = {{clRed, clWhite}, {clRed, clRed}, {clRed, clNone}};
  // Includes a one-pixel rect, a rect with Right below Left ({5,5,4,9}), and a rect partly off the
  // canvas ({-4,-3,20,12}).
  const TRect rects[] = {{0, 0, 1, 1},   {0, 0, 2, 2},    {0, 0, 3, 3},     {1, 1, 6, 4},   {0, 0, 17, 17},
                         {0, 0, 80, 17}, {2, 2, 78, 15},  {0, 0, 34, 17},   {3, 1, 30, 40}, {0, 0, 11, 10},
                         {0, 0, 10, 11}, {5, 5, 4, 9},    {-4, -3, 20, 12}, {10, 10, 60, 45}};
  // Corner sizes run from 0 up to 21, which is larger than the smaller side of several rects.
  const int corners[] = {0, 1, 3, 9, 10, 21};
  int compared = 0;
  for (const TRect& r : rects)
    for (int corner : corners)
      for (const Colours& c : colours) {
        QImage expected = Canvas(64, 48);
        reference::RoundRect(expected, r, corner, corner, c.pen, c.brush);
        QImage drawn = Canvas(64, 48);
        {
          QPainter p(&drawn);
          PrepareCanvas(p);
          RoundRectEx(p, r, corner, corner, c.pen, c.brush);
        }
        // The message names the rect, the corner size and the brush of the first mismatching case.
        ASSERT_EQ(FirstDifference(drawn, expected), "")
            << "rect " << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << " corner " << corner
            << " brush " << c.brush;
        ++compared;
      }
  // Uneven corners too.
  for (auto [cw, ch] : {std::pair{10, 4}, {4, 10}, {30, 2}}) {
    QImage expected = Canvas(40, 30);
    reference::RoundRect(expected, {1, 2, 37, 27}, cw, ch, clBlue, clLime);
    QImage drawn = Canvas(40, 30);
    {
      QPainter p(&drawn);
      RoundRectEx(p, {1, 2, 37, 27}, cw, ch, clBlue, clLime);
    }
    EXPECT_EQ(FirstDifference(drawn, expected), "") << cw << "x" << ch;
  }
  // Guards against the case lists being empty, which would make the test pass vacuously.
  EXPECT_GT(compared, 0);
}

TEST(Drawing, LinesAndFramesMatchThePixelDefinition) {
  struct Seg {
    int x1, y1, x2, y2;
  };
  // Each segment is drawn in both directions where listed. The set also covers zero and one pixel
  // lengths, diagonals, and segments running off the 20 by 12 canvas.
  const Seg lines[] = {{0, 0, 10, 0}, {10, 0, 0, 0}, {3, 2, 3, 9}, {3, 9, 3, 2},  {5, 5, 5, 5},
                       {0, 0, 7, 3},  {7, 3, 0, 0},  {2, 8, 9, 1}, {-3, 4, 30, 4}, {4, -2, 4, 25},
                       {1, 1, 1, 2},  {1, 1, 2, 1},  {6, 6, 5, 6}};
  for (const Seg& s : lines) {
    QImage expected = Canvas(20, 12);
    reference::Line(expected, s.x1, s.y1, s.x2, s.y2, clRed);
    QImage drawn = Canvas(20, 12);
    {
      QPainter p(&drawn);
      LineEx(p, s.x1, s.y1, s.x2, s.y2, clRed);
    }
    EXPECT_EQ(FirstDifference(drawn, expected), "") << s.x1 << "," << s.y1 << " to " << s.x2 << "," << s.y2;
  }
  // The 3-D frame is four lines a ring, as the button and the square bevels
  // draw it.
  for (int width : {1, 2, 3, 9}) {
    const TRect r{1, 2, 18, 11};
    QImage expected = Canvas(20, 12);
    {
      // The first ring uses the last inclusive pixels. For r {1,2,18,11} the ring is {1,2,17,10}.
      TRect ring{r.Left, r.Top, r.Right - 1, r.Bottom - 1};
      for (int k = 0; k < width; ++k) {
        // Left and top are drawn up to but not including their end points, so the top-right pixel
        // and the bottom-left pixel are left for the gray lines. The bottom line runs to Left-1,
        // so it covers the ring's own bottom-left pixel.
        reference::Line(expected, ring.Left, ring.Bottom, ring.Left, ring.Top, clWhite);
        reference::Line(expected, ring.Left, ring.Top, ring.Right, ring.Top, clWhite);
        reference::Line(expected, ring.Right, ring.Top, ring.Right, ring.Bottom, clGray);
        reference::Line(expected, ring.Right, ring.Bottom, ring.Left - 1, ring.Bottom, clGray);
        // Each following ring steps one pixel inward on every side.
        ++ring.Left, ++ring.Top, --ring.Right, --ring.Bottom;
      }
    }
    QImage drawn = Canvas(20, 12);
    {
      QPainter p(&drawn);
      TRect inside = r;
      Frame3D(p, inside, clWhite, clGray, width);
    }
    EXPECT_EQ(FirstDifference(drawn, expected), "") << "width " << width;
  }
}

// FillRectHalvesH splits at Right div 2 rather than at the middle of Left to Right. For {2,0,10,4}
// the split falls at 5, not at 6. Red covers x 2 to 4 and blue covers x 5 to 9.
TEST(Colors, FillRectHalvesSplitAtRightAndBottomDivTwo) {
  QImage img(10, 4, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    FillRectHalvesH(p, {2, 0, 10, 4}, clRed, clBlue);
  }
  EXPECT_EQ(img.pixelColor(1, 0), QColor(Qt::white));  // Left is 2
  EXPECT_EQ(img.pixelColor(4, 3), QColor(Qt::red));    // up to Right div 2 = 5, exclusive
  EXPECT_EQ(img.pixelColor(5, 0), QColor(Qt::blue));
  EXPECT_EQ(img.pixelColor(9, 3), QColor(Qt::blue));
  QImage v(4, 10, QImage::Format_RGB32);
  v.fill(Qt::white);
  {
    QPainter p(&v);
    // Splits vertically at Bottom div 2, here 10/2 = 5. Rows 0 to 4 are green and rows 5 to 9 are
    // yellow.
    FillRectHalvesV(p, {0, 0, 4, 10}, clGreen, clYellow);
  }
  EXPECT_EQ(v.pixelColor(0, 4), ToQColor(clGreen));
  EXPECT_EQ(v.pixelColor(3, 5), ToQColor(clYellow));
}

}  // namespace
