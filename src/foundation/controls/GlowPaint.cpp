/*
 * Paints lamp colour states onto the program's own panels and progress bars, and builds and
 * updates status-strip lamps. SetGlowColor looks up the state's three colours once and hands them
 * to whichever of the two control types it recognises; ShowLamp and NewLamp set a caption and then
 * go through it.
 */
#include "foundation/controls/GlowPaint.h"

#include "foundation/controls/MyPanel.h"
#include "foundation/controls/MyProgressBar.h"

void SetGlowColor(QWidget* control, int state) {
  const TGlowColors g = GlowColorsOf(state);
  if (auto* panel = qobject_cast<TMyPanel*>(control)) {
    panel->SetColor(g.Upper);
    panel->SetColor2(g.Lower);
    panel->SetFontColor(g.Font);
  } else if (auto* bar = qobject_cast<TMyProgressBar*>(control)) {
    bar->SetColorFillBar(g.Upper);
    bar->SetColorFillBar2(g.Lower);
    bar->SetFontColor(g.Font);
  }
}

void ShowLamp(TMyPanel* panel, const QString& caption, int state) {
  // A null panel is ignored, so an absent lamp costs nothing.
  if (panel == nullptr) return;
  panel->SetCaption(caption);
  SetGlowColor(panel, state);
}

TMyPanel* NewLamp(QWidget* parent, const QString& caption, int width, int state) {
  auto* p = new TMyPanel(parent);
  p->SetGlowPaint(true);
  p->SetCaption(caption);
  p->setFixedSize(width, 17);
  QFont f = p->font();
  f.setPixelSize(11);
  p->setFont(f);
  SetGlowColor(p, state);
  return p;
}
