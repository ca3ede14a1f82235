#pragma once
// The looks the program's windows share: the face of the own buttons (lit
// green while a switch is down), the two-tone bars and the glyphs of the
// title-bar buttons of the borderless windows.

#include <QImage>
#include <QSize>

#include "platform/Colors.h"

class QWidget;
class TMyButton;
class TMyPanel;

// Face colour of the program's buttons.
constexpr TColor kProgramButtonFace = 0xE2E2E2;

// Caption of a program button that is disabled while lit down: dark grey,
// since the greyed caption of a disabled button is lime a shade darker on
// that face and cannot be read.
constexpr TColor kProgramButtonCaptionDownDisabled = 0x404040;

// Face, black border and the lime face while down (with a readable caption
// also while disabled); switches also set Checker so that a click toggles
// Down.
void StyleProgramButton(TMyButton* button);

// A bar: two tones, no bevel.
void StyleBar(TMyPanel* panel, TColor upper, TColor lower);

// Glyphs of the window buttons: green on white; the button draws the green
// in its text colour and leaves the white out.
enum class TitleGlyphKind { Minimise, FullScreen, Close };
QImage TitleGlyph(TitleGlyphKind kind);

// The header bar of a borderless dialog: the two-tone bar with a frame line
// all round, 24 pixels high; dragging it moves the window.
TMyPanel* NewHeaderBar(QWidget* parent);

// The close cross of a dialog's header or title bar: a program button with
// the close glyph that ends the dialog with `modalResult`.
TMyButton* NewCloseCross(QWidget* parent, int modalResult, QSize size);
