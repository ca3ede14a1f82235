#pragma once
// The colour states of the status lamps: a lamp (an own panel) or a
// progress bar shows one of them as a two-tone fill, the upper (or first)
// half lighter than the lower, with a font colour that reads on it.

#include "platform/Colors.h"

enum TGlowState { gsWhiteOn, gsWhiteOff, gsGreen, gsRed, gsYellow, gsLightBlue, gsLightGreen };

struct TGlowColors {
  TColor Upper;
  TColor Lower;
  TColor Font;
};

// A colour written as #RRGGBB, in the platform form.
constexpr TColor RgbHex(unsigned rrggbb) {
  return RGBColor(static_cast<int>((rrggbb >> 16) & 0xFF), static_cast<int>((rrggbb >> 8) & 0xFF),
                  static_cast<int>(rrggbb & 0xFF));
}

// The colours of a state; a value outside the enumeration reads as
// gsWhiteOff.
constexpr TGlowColors GlowColorsOf(int state) {
  switch (state) {
    case gsWhiteOn: return {RgbHex(0xFFFFFF), RgbHex(0xE1E1E1), clBlack};
    case gsGreen: return {RgbHex(0x65FF65), RgbHex(0x00FF00), clBlack};
    case gsRed: return {RgbHex(0xFF4646), RgbHex(0xFF0000), clWhite};
    case gsYellow: return {RgbHex(0xFFFF0A), RgbHex(0xFFFF00), clBlack};  // yellow lightened by 10
    case gsLightBlue: return {RgbHex(0xDFEEFF), RgbHex(0xBBDDFF), clBlack};
    case gsLightGreen: return {RgbHex(0xEAFFDF), RgbHex(0xCAFFBB), clBlack};
    case gsWhiteOff:
    default: return {RgbHex(0xFFFFFF), RgbHex(0xE1E1E1), RgbHex(0x808080)};
  }
}
