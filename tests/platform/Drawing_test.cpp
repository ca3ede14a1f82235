#include "platform/Drawing.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <set>

namespace {

constexpr TColor kBack = 0x123456;

QImage Canvas(int w, int h, TColor back = kBack) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(ToQColor(back));
  return img;
}

// The image as rows of one letter per pixel, for readable expectations.
std::string Picture(const QImage& img, const std::map<TColor, char>& legend) {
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

TEST(Drawing, FrameRectAndLinesLeaveOutRightBottomAndEndPoint) {
  QImage img = Canvas(6, 5);
  {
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

TEST(Drawing, FloodFillStaysInTheConnectedAreaOfTheStartColour) {
  QImage img = Canvas(8, 6);
  {
    QPainter p(&img);
    FrameRectEx(p, {0, 0, 5, 5}, clBlack);
  }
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
  EXPECT_EQ(PixelColor(img, 2, 2), clRed);
}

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
  EXPECT_EQ(colours, (std::set<TColor>{clWhite, clBlue}));  // no blended edge pixels
  EXPECT_GE(minX, 10);
  EXPECT_LE(minX, 12);
  EXPECT_GE(minY, 5);
  EXPECT_LT(maxY, 5 + TextHeightEx(f));
  EXPECT_LT(maxX, 10 + TextWidthEx(f, QStringLiteral("Wagen")) + 1);
}

TEST(Drawing, ReplaceColourAndTransparentDrawing) {
  QImage glyph(3, 2, QImage::Format_RGB32);
  glyph.fill(ToQColor(clWhite));
  glyph.setPixel(1, 0, ToQColor(clLime).rgb());
  glyph.setPixel(2, 1, ToQColor(clRed).rgb());
  const QImage green = ReplaceColorEx(glyph, clLime, clBlue);
  EXPECT_EQ(PixelColor(green, 1, 0), clBlue);
  EXPECT_EQ(PixelColor(green, 2, 1), clRed);
  EXPECT_EQ(PixelColor(green, 0, 0), clWhite);
  QImage img = Canvas(5, 4);
  {
    QPainter p(&img);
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
    StretchDrawEx(p, {1, 1, 5, 3}, pic);
  }
  EXPECT_EQ(Picture(img, {{kBack, '.'}, {clBlue, 'b'}, {clRed, 'r'}}),
            "......\n"
            ".rrbb.\n"
            ".rrbb.\n");
}

}  // namespace
