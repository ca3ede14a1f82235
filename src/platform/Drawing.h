#pragma once
// Drawing with the original platform's pixel rules: a rectangle is given by
// its left, top, right and bottom edges, and the right and bottom edges are
// not part of it.  Antialiasing is off for everything drawn here.

#include <QPainter>

#include "platform/Colors.h"

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
};

// Fills the pixels Left..Right-1 x Top..Bottom-1; an empty or inverted
// rectangle fills nothing.
void FillRectEx(QPainter& canvas, const TRect& rect, TColor color);
