#pragma once
// Where the main window stands: its saved position and size brought back
// onto the screens there are now, and the full-screen switch.  Pure
// arithmetic on rectangles; the window asks the screens and applies the
// result.

#include <QList>
#include <QRect>
#include <QSize>
#include <optional>

namespace placement {

// One screen: all of it, and its work area (without task bars and panels).
struct TScreenArea {
  QRect geometry;
  QRect available;
};

// Position and size as the settings keep them; a missing position is the
// first start (or a file without it).
struct TSavedBounds {
  std::optional<int> left;
  std::optional<int> top;
  int width = 100;
  int height = 100;
};

// The window's bounds from the saved ones.  `screens`: the primary screen
// first (none: a 1024 x 768 screen is assumed); `current`: the window's
// size before the saved one applies.
// - The size is at least 1 x 1 and never larger than all screens together.
// - A missing position centres the current size on the primary screen.
// - A window whose top strip can be reached on no screen's work area (left
//   on a screen that is gone, or put far off by hand) is moved onto the
//   primary screen's work area, as near to where it was as fits.
// Computed in 64 bits: the file may hold any 32-bit value.
QRect RestoredBounds(const TSavedBounds& saved, const QSize& current, const QList<TScreenArea>& screens);

// One press of the full-screen switch.
struct TFullScreenState {
  bool full = false;
  QRect bounds;  // where the window stands now
  QRect saved;   // the bounds before full screen
};
// Entering fills `workArea` (the work area of the window's screen; none:
// the bounds stay) and keeps the bounds it had; leaving brings those back.
TFullScreenState ToggleFullScreen(const TFullScreenState& now, const std::optional<QRect>& workArea);

}  // namespace placement
