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
  if (panel == nullptr) return;
  panel->SetCaption(caption);
  SetGlowColor(panel, state);
}
