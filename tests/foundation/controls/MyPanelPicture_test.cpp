// The panel keeps its finished picture between repaints and draws its
// bevels by row spans.  The picture must stay exactly what painting from
// scratch one pixel at a time gives; the reference below is that painting,
// written out pixel by pixel (rounded bevels by the centre-inside rule,
// square bevels and border lines as stepped lines, the flood fill as a
// plain four-way fill).
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/MyTools.h"
#include "foundation/controls/MyPanel.h"
#include "platform/Drawing.h"
#include "support/ReferenceDrawing.h"

namespace {

namespace reference {

using ::reference::Line;

// The panel's rounded bevels have corners of 10 pixels.
void RoundRect(QImage& img, const TRect& r, TColor pen, TColor brush) {
  ::reference::RoundRect(img, r, 10, 10, pen, brush);
}

void Frame3D(QImage& img, TRect r, TColor top, TColor bottom, int width) {
  --r.Bottom;
  --r.Right;
  for (; width > 0; --width) {
    Line(img, r.Left, r.Bottom, r.Left, r.Top, top);
    Line(img, r.Left, r.Top, r.Right, r.Top, top);
    Line(img, r.Right, r.Top, r.Right, r.Bottom, bottom);
    Line(img, r.Right, r.Bottom, r.Left - 1, r.Bottom, bottom);
    ++r.Left, ++r.Top, --r.Right, --r.Bottom;
  }
}

// Four-way fill of the start colour's area, one pixel at a time; the
// pattern is tiled from the image origin.
void Flood(QImage& img, int x0, int y0, TColor color, const QImage& patternIn) {
  if (!img.valid(x0, y0)) return;
  const QRgb target = img.pixel(x0, y0) & 0xFFFFFFu;
  const QImage pattern = patternIn.isNull() ? QImage() : patternIn.convertToFormat(QImage::Format_RGB32);
  std::vector<char> seen(static_cast<size_t>(img.width() * img.height()), 0);
  std::vector<QPoint> todo{{x0, y0}};
  while (!todo.empty()) {
    const QPoint p = todo.back();
    todo.pop_back();
    if (!img.valid(p)) continue;
    char& s = seen[static_cast<size_t>(p.y() * img.width() + p.x())];
    if (s || (img.pixel(p) & 0xFFFFFFu) != target) continue;
    s = 1;
    const QRgb c = pattern.isNull() ? ToQColor(color).rgb()
                                    : pattern.pixel(p.x() % pattern.width(), p.y() % pattern.height());
    img.setPixel(p, c | 0xFF000000u);
    todo.insert(todo.end(), {{p.x() + 1, p.y()}, {p.x() - 1, p.y()}, {p.x(), p.y() + 1}, {p.x(), p.y() - 1}});
  }
}

void Bevel(QImage& img, const TMyPanel& p, const TRect& r, TBevelCut kind) {
  if (kind == bvNone || kind == bvSpace) return;
  if (p.RoundRect()) {
    const TColor c = kind == bvLowered ? p.Color3DDark() : p.Color3DLight();
    RoundRect(img, r, c, c);
    const int d = p.BevelWidth() - 1;
    RoundRect(img, {r.Left + d, r.Top + d, r.Right - d, r.Bottom - d}, c, p.Color());
    return;
  }
  if (kind == bvLowered) Frame3D(img, r, p.Color3DDark(), p.Color3DLight(), p.BevelWidth());
  else Frame3D(img, r, p.Color3DLight(), p.Color3DDark(), p.BevelWidth());
}

// The whole panel painted from scratch.
QImage Picture(const TMyPanel& p) {
  const int w = p.width();
  const int h = p.height();
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(ToQColor(p.Color()));
  int i = 0;
  if (p.BevelOuter() != bvNone) {
    Bevel(img, p, {0, 0, w, h}, p.BevelOuter());
    i += p.BevelWidth();
  }
  if (p.BevelInner() != bvNone) {
    const int a = i + p.BorderWidth();
    Bevel(img, p, {a, a, w - a, h - a}, p.BevelInner());
    i += p.BevelWidth();
  }
  i += p.BorderWidth();
  const QImage& back = p.Background();
  if (back.isNull() && p.GlowPaint()) {
    QPainter canvas(&img);
    FillRectHalvesV(canvas, {i, i, w - i, h - i}, p.Color(), p.Color2());
  } else if (!back.isNull() && p.StretchDraw()) {
    QPainter canvas(&img);
    StretchDrawEx(canvas, {i, i, w - i, h - i}, back);
  } else {
    Flood(img, i + 10, i + 10, p.ColorFill(), back);
  }
  {
    QPainter canvas(&img);
    PrepareCanvas(canvas);
    const TCanvasFont font{p.font(), p.FontColor()};
    const int tw = TextWidthEx(font.Font, p.Caption());
    const int y = h / 2 - TextHeightEx(font.Font) / 2;
    int x = w / 2 - tw / 2;
    if (p.Alignment() == taLeftJustify) x = i;
    else if (p.Alignment() == taRightJustify) x = w - tw - i;
    TextOutEx(canvas, x, y, p.Caption(), font);
  }
  const TMyBorder b = p.PaintBorder();
  if (b.Has(bpTop)) Line(img, 0, 0, w, 0, clBlack);
  if (b.Has(bpBottom)) Line(img, 0, h - 1, w, h - 1, clBlack);
  if (b.Has(bpLeft)) Line(img, 0, 0, 0, h, clBlack);
  if (b.Has(bpRight)) Line(img, w - 1, 0, w - 1, h, clBlack);
  return img;
}

}  // namespace reference

std::string FirstDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return "sizes differ";
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (PixelColor(a, x, y) != PixelColor(b, x, y))
        return "at " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(PixelColor(a, x, y)) +
               " instead of " + std::to_string(PixelColor(b, x, y));
  return {};
}

QImage Pattern(int w, int h) {
  QImage pic(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pic.setPixel(x, y, qRgb(x * 29 % 256, y * 31 % 256, (x + y) % 3 * 100));
  return pic;
}

// Properties drawn from a seeded sequence: every bevel kind and width,
// square and round, glow, fill, tiled and stretched pictures, captions,
// alignments, border sides, the sizes the windows use and odd small ones.
struct Look {
  QSize size;
  TBevelCut outer, inner;
  int bevelWidth, borderWidth;
  bool round, glow, stretch;
  int picture;  // 0 none, 1 tiled/stretched 8 x 8, 2 a 13 x 9
  TMyBorder sides;
  QString caption;
  TAlignment alignment;
  TColor color, color2, fill, light, dark, font;
};

Look RandomLook(std::mt19937& rng) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const QSize sizes[] = {{80, 17}, {34, 17}, {28, 17}, {120, 17}, {40, 30}, {200, 60}, {640, 80},
                         {12, 9},  {5, 5},   {1, 1},   {23, 40},  {17, 80}, {300, 25}};
  const TBevelCut kinds[] = {bvNone, bvLowered, bvRaised, bvSpace};
  const TAlignment aligns[] = {taLeftJustify, taRightJustify, taCenter};
  const QString captions[] = {QString(), QStringLiteral("STANDBY"), QStringLiteral("0"),
                              QStringLiteral("No GPS available...")};
  const TColor colours[] = {0xFFFFFF, 0xE1E1E1, 0x65FF65, 0x00FF00, 0x4646FF, 0x808080, 0x000000, 0xF0F0F0};
  Look l;
  l.size = sizes[pick(13)];
  l.outer = kinds[pick(4)];
  l.inner = kinds[pick(4)];
  l.bevelWidth = 1 + pick(4);
  l.borderWidth = pick(4);
  l.round = pick(3) != 0;
  l.glow = pick(2) != 0;
  l.stretch = pick(2) != 0;
  l.picture = pick(4) == 0 ? 1 + pick(2) : 0;
  const TMyBorder borders[] = {{}, {bpTop}, {bpBottom, bpRight}, {bpLeft}, {bpTop, bpBottom, bpLeft, bpRight},
                               {bpTop, bpLeft}};
  l.sides = borders[pick(6)];
  l.caption = captions[pick(4)];
  l.alignment = aligns[pick(3)];
  l.color = colours[pick(8)];
  l.color2 = colours[pick(8)];
  l.fill = colours[pick(8)];
  l.light = colours[pick(8)];
  l.dark = colours[pick(8)];
  l.font = colours[pick(8)];
  return l;
}

void Apply(TMyPanel& p, const Look& l) {
  p.resize(l.size);
  p.SetBevelOuter(l.outer);
  p.SetBevelInner(l.inner);
  p.SetBevelWidth(l.bevelWidth);
  p.SetBorderWidth(l.borderWidth);
  p.SetRoundRect(l.round);
  p.SetGlowPaint(l.glow);
  p.SetStretchDraw(l.stretch);
  p.SetBackground(l.picture == 0 ? QImage() : l.picture == 1 ? Pattern(8, 8) : Pattern(13, 9));
  p.SetPaintBorder(l.sides);
  p.SetCaption(l.caption);
  p.SetAlignment(l.alignment);
  p.SetColor(l.color);
  p.SetColor2(l.color2);
  p.SetColorFill(l.fill);
  p.SetColor3DLight(l.light);
  p.SetColor3DDark(l.dark);
  p.SetFontColor(l.font);
}

// 400 looks, each on a fresh panel, painted as from scratch.
TEST(PanelPicture, EqualsThePixelByPixelPaintingForEveryLook) {
  std::mt19937 rng(1706);
  for (int n = 0; n < 400; ++n) {
    const Look l = RandomLook(rng);
    TMyPanel p;
    Apply(p, l);
    const QImage painted = p.PaintImage();
    ASSERT_EQ(FirstDifference(painted, reference::Picture(p)), "")
        << "look " << n << ": " << l.size.width() << "x" << l.size.height() << " outer " << l.outer << " inner "
        << l.inner << " bevel " << l.bevelWidth << " border " << l.borderWidth << " round " << l.round << " glow "
        << l.glow << " picture " << l.picture << " stretch " << l.stretch;
  }
}

// One panel taken through a long run of changes, one or a few properties
// at a time, as the windows change their lamps: after every change the
// kept picture must be what painting from scratch gives, so no property
// that shows may be left out of the picture's validity.
TEST(PanelPicture, AKeptPictureFollowsEveryChange) {
  std::mt19937 rng(2026);
  TMyPanel p;
  Apply(p, RandomLook(rng));
  for (int n = 0; n < 600; ++n) {
    const Look next = RandomLook(rng);
    switch (rng() % 20) {
      case 0: p.resize(next.size); break;
      case 1: p.SetBevelOuter(next.outer); break;
      case 2: p.SetBevelInner(next.inner); break;
      case 3: p.SetBevelWidth(next.bevelWidth); break;
      case 4: p.SetBorderWidth(next.borderWidth); break;
      case 5: p.SetRoundRect(next.round); break;
      case 6: p.SetGlowPaint(next.glow); break;
      case 7: p.SetStretchDraw(next.stretch); break;
      case 8: p.SetBackground(next.picture == 0 ? QImage() : Pattern(8 + next.picture, 8)); break;
      case 9: p.SetPaintBorder(next.sides); break;
      case 10: p.SetCaption(next.caption); break;
      case 11: p.SetAlignment(next.alignment); break;
      case 12: p.SetColor(next.color); break;
      case 13: p.SetColor2(next.color2); break;
      case 14: p.SetColorFill(next.fill); break;
      case 15: p.SetColor3DLight(next.light); break;
      case 16: p.SetColor3DDark(next.dark); break;
      case 17: p.SetFontColor(next.font); break;
      case 18: {
        QFont f = p.font();
        f.setPixelSize(9 + static_cast<int>(rng() % 8));
        p.setFont(f);
        break;
      }
      default: Apply(p, next); break;
    }
    ASSERT_EQ(FirstDifference(p.PaintImage(), reference::Picture(p)), "") << "change " << n;
  }
}

// Repaints with nothing changed show the kept picture; a change of a
// property or of the size builds it again, and a change that only touches
// the caption or the border lines leaves the bevels and the fill alone.
TEST(PanelPicture, RepaintsKeepThePictureUntilSomethingChanges) {
  QWidget window;
  window.resize(200, 60);
  auto* p = new TMyPanel(&window);
  p->setGeometry(10, 10, 80, 17);
  p->SetGlowPaint(true);
  p->SetCaption(QStringLiteral("STANDBY"));
  window.show();
  QApplication::processEvents();
  p->repaint();
  const int pictures = p->PictureBuilds();
  const int bodies = p->BodyBuilds();
  EXPECT_GE(pictures, 1);
  for (int n = 0; n < 5; ++n) p->repaint();
  window.repaint();
  (void)p->grab();
  EXPECT_EQ(p->PictureBuilds(), pictures);
  EXPECT_EQ(p->BodyBuilds(), bodies);

  // A setter given the value the panel has changes nothing.
  p->SetCaption(QStringLiteral("STANDBY"));
  p->SetColor(p->Color());
  p->SetBevelWidth(p->BevelWidth());
  p->repaint();
  EXPECT_EQ(p->PictureBuilds(), pictures);

  struct Change {
    const char* what;
    std::function<void()> apply;
    bool body;  // the bevels and the fill are built again
  };
  const Change changes[] = {
      {"caption", [&] { p->SetCaption(QStringLiteral("SENDING")); }, false},
      {"font colour", [&] { p->SetFontColor(clRed); }, false},
      {"alignment", [&] { p->SetAlignment(taLeftJustify); }, false},
      {"border lines", [&] { p->SetPaintBorder({bpTop}); }, false},
      {"font", [&] {
         QFont f = p->font();
         f.setPixelSize(f.pixelSize() > 0 ? f.pixelSize() + 1 : 13);
         p->setFont(f);
       }, false},
      {"colour", [&] { p->SetColor(0x65FF65); }, true},
      {"second colour", [&] { p->SetColor2(0x00FF00); }, true},
      {"glow", [&] { p->SetGlowPaint(false); }, true},
      {"fill", [&] { p->SetColorFill(0x123456); }, true},
      {"3-D light", [&] { p->SetColor3DLight(0x00FFFF); }, true},
      {"3-D dark", [&] { p->SetColor3DDark(0x004040); }, true},
      {"round", [&] { p->SetRoundRect(false); }, true},
      {"outer bevel", [&] { p->SetBevelOuter(bvLowered); }, true},
      {"inner bevel", [&] { p->SetBevelInner(bvRaised); }, true},
      {"bevel width", [&] { p->SetBevelWidth(2); }, true},
      {"border width", [&] { p->SetBorderWidth(1); }, true},
      {"background", [&] { p->SetBackground(Pattern(8, 8)); }, true},
      {"stretch", [&] { p->SetStretchDraw(true); }, true},
      {"width", [&] { p->resize(90, 17); }, true},
      {"height", [&] { p->resize(90, 20); }, true},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    const int before = p->PictureBuilds();
    const int bodiesBefore = p->BodyBuilds();
    c.apply();
    p->repaint();
    p->repaint();
    EXPECT_EQ(p->PictureBuilds(), before + 1);
    EXPECT_EQ(p->BodyBuilds(), bodiesBefore + (c.body ? 1 : 0));
    EXPECT_EQ(FirstDifference(p->PaintImage(), reference::Picture(*p)), "");
    EXPECT_EQ(p->PictureBuilds(), before + 1);
  }
}

// The status strip: a plain label that counts on a panel repaints the part
// of the panel behind it with every new text; the panel's picture stays.
TEST(PanelPicture, ACountingLabelOnAPanelDoesNotRebuildIt) {
  TMyPanel strip;
  strip.SetBevelOuter(bvNone);
  strip.resize(400, 60);
  auto* row = new QHBoxLayout(&strip);
  auto* counter = new QLabel(QStringLiteral("0"), &strip);
  row->addWidget(counter);
  strip.show();
  QApplication::processEvents();
  strip.repaint();
  const int pictures = strip.PictureBuilds();
  for (int n = 1; n <= 50; ++n) {
    counter->setText(QString::number(n * 137));
    counter->repaint();
  }
  EXPECT_EQ(strip.PictureBuilds(), pictures);
}

}  // namespace
