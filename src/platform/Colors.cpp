#include "platform/Colors.h"

TColor ColorToRGB(TColor c) {
  if ((c & 0xFF000000u) != 0xFF000000u) return c & 0x00FFFFFFu;
  switch (c & 0xFFu) {
    case 0x00: return RGBColor(0xC8, 0xC8, 0xC8);  // scroll bar
    case 0x05: return RGBColor(0xFF, 0xFF, 0xFF);  // window
    case 0x08: return RGBColor(0x00, 0x00, 0x00);  // window text
    case 0x0D: return RGBColor(0x33, 0x99, 0xFF);  // highlight
    case 0x0E: return RGBColor(0xFF, 0xFF, 0xFF);  // highlight text
    case 0x0F: return RGBColor(0xF0, 0xF0, 0xF0);  // button face
    case 0x10: return RGBColor(0xA0, 0xA0, 0xA0);  // button shadow
    case 0x11: return RGBColor(0x6D, 0x6D, 0x6D);  // grey text
    case 0x12: return RGBColor(0x00, 0x00, 0x00);  // button text
    case 0x14: return RGBColor(0xFF, 0xFF, 0xFF);  // button highlight
    case 0x15: return RGBColor(0x69, 0x69, 0x69);  // 3-D dark shadow
    case 0x16: return RGBColor(0xE3, 0xE3, 0xE3);  // 3-D light
    case 0x17: return RGBColor(0x00, 0x00, 0x00);  // info text
    case 0x18: return RGBColor(0xFF, 0xFF, 0xE1);  // info background
    default: return RGBColor(0xF0, 0xF0, 0xF0);
  }
}

QColor ToQColor(TColor c) {
  if (c == clNone || c == clDefault) return {};
  const TColor rgb = ColorToRGB(c);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor FromQColor(const QColor& c) {
  if (!c.isValid()) return clNone;
  return RGBColor(c.red(), c.green(), c.blue());
}
