/*
 * Holds the shared looks. The Style functions set properties on an existing button or panel.
 * TitleGlyph draws a 10 x 10 glyph in green on white. The New functions create a widget under
 * parent, style it and fix its size.
 */
#include "foundation/controls/ProgramLooks.h"

#include "foundation/controls/MyButton.h"
#include "foundation/controls/MyPanel.h"

void StyleProgramButton(TMyButton* button) {
  button->SetColor(kProgramButtonFace);
  button->SetColorBorder(clBlack);
  button->SetPaintDown(true);
  button->SetColorDown(clLime);
  button->SetFontColorDownDisabled(kProgramButtonCaptionDownDisabled);
}

void StyleBar(TMyPanel* panel, TColor upper, TColor lower) {
  panel->SetBevelOuter(bvNone);
  panel->SetGlowPaint(true);
  panel->SetColor(upper);
  panel->SetColor2(lower);
}

QImage TitleGlyph(TitleGlyphKind kind) {
  QImage img(10, 10, QImage::Format_RGB32);
  img.fill(Qt::white);
  const QRgb g = qRgb(0, 255, 0);
  // Minimise fills rows 7 and 8, full screen a frame with a doubled top, close two diagonals two
  // pixels thick: i = 1 sets (1,1), (1,0), (8,1) and (8,0).
  for (int i = 1; i < 9; ++i) {
    switch (kind) {
      case TitleGlyphKind::Minimise:
        img.setPixel(i, 7, g);
        img.setPixel(i, 8, g);
        break;
      case TitleGlyphKind::FullScreen:
        img.setPixel(i, 1, g);
        img.setPixel(i, 2, g);
        img.setPixel(i, 8, g);
        img.setPixel(1, i, g);
        img.setPixel(8, i, g);
        break;
      case TitleGlyphKind::Close:
        img.setPixel(i, i, g);
        img.setPixel(9 - i, i, g);
        img.setPixel(i, i - 1, g);
        img.setPixel(9 - i, i - 1, g);
        break;
    }
  }
  return img;
}

TMyPanel* NewHeaderBar(QWidget* parent) {
  // The panel belongs to parent, and Qt deletes it with parent.
  auto* bar = new TMyPanel(parent);
  StyleBar(bar, 0xFFFFFF, RGBColor(0xE1, 0xE1, 0xE1));
  bar->SetPaintBorder({bpTop, bpBottom, bpLeft, bpRight});
  bar->SetMove(true);
  bar->setFixedHeight(24);
  return bar;
}

TMyButton* NewCloseCross(QWidget* parent, int modalResult, QSize size) {
  auto* cross = new TMyButton(parent);
  StyleProgramButton(cross);
  cross->SetCaptionBitmap(TitleGlyph(TitleGlyphKind::Close));
  cross->SetModalResult(modalResult);
  cross->setFixedSize(size);
  return cross;
}
