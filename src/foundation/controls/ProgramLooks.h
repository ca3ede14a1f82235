#pragma once
// The looks the program's windows share: the face of the own buttons (lit
// green while a switch is down), the two-tone bars and the glyphs of the
// title-bar buttons of the borderless windows.

#include <QImage>

#include "platform/Colors.h"

class TMyButton;
class TMyPanel;

// Face colour of the program's buttons.
constexpr TColor kProgramButtonFace = 0xE2E2E2;

// Face, black border and the lime face while down; switches also set
// Checker so that a click toggles Down.
void StyleProgramButton(TMyButton* button);

// A bar: two tones, no bevel.
void StyleBar(TMyPanel* panel, TColor upper, TColor lower);

// Glyphs of the window buttons: green on white; the button draws the green
// in its text colour and leaves the white out.
enum class TitleGlyphKind { Minimise, FullScreen, Close };
QImage TitleGlyph(TitleGlyphKind kind);
