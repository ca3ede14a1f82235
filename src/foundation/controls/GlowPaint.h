#pragma once
// Paints an own panel or an own progress bar in one of the lamp colour
// states; any other control is left as it is.

#include <QString>

#include "foundation/GlowColors.h"

class QWidget;
class TMyPanel;

// A panel takes the upper colour as its colour, the lower as its second
// colour and the state's font colour; a progress bar takes them as its two
// bar fill colours and its font colour.  A state outside the enumeration
// paints as gsWhiteOff.
void SetGlowColor(QWidget* control, int state);
// A lamp: its caption and its colour state in one step.
void ShowLamp(TMyPanel* panel, const QString& caption, int state);
// A new lamp of a status strip: glow-painted, `width` × 17 pixels, its
// caption in an 11-pixel font, in colour state `state`.
TMyPanel* NewLamp(QWidget* parent, const QString& caption, int width, int state);
