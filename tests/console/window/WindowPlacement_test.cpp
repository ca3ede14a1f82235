// Where the main window comes back and where full screen puts it.
#include <QList>
#include <QRect>
#include <gtest/gtest.h>
#include <limits>

#include "console/window/WindowPlacement.h"

namespace {

using placement::TSavedBounds;
using placement::TScreenArea;

// A 1920 x 1080 screen with a 40 px panel along its bottom.
TScreenArea Screen(int left, int top) {
  // The first rect spans the full 1080 px and the second stops at 1040. Cases therefore show which
  // one a rule uses: the bottom-edge case ends at 440 + 600 = 1040, while the oversized case is
  // cut to 1920 x 1080.
  return {QRect(left, top, 1920, 1080), QRect(left, top, 1920, 1040)};
}

TEST(WindowPlacement, RestoredBounds) {
  // With these values, position plus size lies far outside int range. The expected rects show that
  // the window still lands on the screen instead of wrapping around.
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  const QList<TScreenArea> one{Screen(0, 0)};
  const QList<TScreenArea> twoSideBySide{Screen(0, 0), Screen(1920, 0)};
  // The primary screen on the right of the second one.
  const QList<TScreenArea> primaryRight{Screen(1920, 0), Screen(0, 0)};
  // Used only on first start: the centre comes from this size, while the window keeps its saved
  // 100 x 100. So x = (1920 - 800) / 2 = 560 and y = (1080 - 600) / 2 = 240.
  const QSize current(800, 600);
  struct Case {
    const char* name;
    TSavedBounds saved;
    QList<TScreenArea> screens;
    QRect expected;
  };
  // Edge worked cases: a saved x of -760 leaves 40 px of an 800 px window on the screen and is
  // kept, while -761 leaves 39 px and is moved to 0. A right or bottom overshoot moves the window
  // to 1920 - 800 = 1120 or 1040 - 600 = 440. With no screen, 224 and 168 are 1024 - 800 and 768 -
  // 600.
  const Case cases[] = {
      {"one screen, as saved", {100, 80, 800, 600}, one, QRect(100, 80, 800, 600)},
      {"first start: centred, current size kept for the centre", {{}, {}, 100, 100}, one,
       QRect(560, 240, 100, 100)},
      {"first start on a primary screen right of another", {{}, {}, 100, 100}, primaryRight,
       QRect(2480, 240, 100, 100)},
      {"two screens: on the second as saved", {2500, 100, 800, 600}, twoSideBySide,
       QRect(2500, 100, 800, 600)},
      {"two screens: across the seam stays", {1500, 100, 800, 600}, twoSideBySide,
       QRect(1500, 100, 800, 600)},
      {"second screen gone: back onto the primary", {2500, 100, 800, 600}, one, QRect(1120, 100, 800, 600)},
      {"off the left edge", {-5000, 100, 800, 600}, one, QRect(0, 100, 800, 600)},
      {"off the right edge", {5000, 100, 800, 600}, one, QRect(1120, 100, 800, 600)},
      {"off the top edge", {100, -900, 800, 600}, one, QRect(100, 0, 800, 600)},
      {"off the bottom edge (below the work area)", {100, 1045, 800, 600}, one, QRect(100, 440, 800, 600)},
      {"title bar just reachable at the left", {-760, 100, 800, 600}, one, QRect(-760, 100, 800, 600)},
      {"title bar just out of reach at the left", {-761, 100, 800, 600}, one, QRect(0, 100, 800, 600)},
      {"too big for the screen, reachable: cut to the screen, stays", {300, 300, 5000, 3000}, one,
       QRect(300, 300, 1920, 1080)},
      {"too big for the screen and off it: at its corner", {5000, 300, 5000, 3000}, one,
       QRect(0, 0, 1920, 1080)},
      {"too big for one of two screens", {3000, 2000, 3000, 900}, twoSideBySide, QRect(0, 140, 3000, 900)},
      {"no size", {10, 10, 0, -5}, one, QRect(10, 10, 1, 1)},
      {"64-bit: largest position", {kMax, kMax, kMax, kMax}, one, QRect(0, 0, 1920, 1080)},
      {"64-bit: smallest position", {kMin, kMin, 800, 600}, one, QRect(0, 0, 800, 600)},
      {"64-bit: largest position, small window", {kMax, kMax - 10, 800, 600}, one, QRect(1120, 440, 800, 600)},
      {"no screen known: a 1024 x 768 one", {5000, 5000, 800, 600}, {}, QRect(224, 168, 800, 600)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(placement::RestoredBounds(c.saved, current, c.screens), c.expected) << c.name;
  }
}

// Turning full screen on stores the window in saved and fills the given work area. Turning it off
// restores saved, even if full screen was used on another screen in between. With no work area,
// only the flag changes.
TEST(WindowPlacement, FullScreenAndBack) {
  const QRect window(100, 80, 800, 600);
  const QRect work(0, 0, 1920, 1040);
  // Fields are in the order full, bounds, saved; saved is empty because nothing has been stored
  // yet.
  const placement::TFullScreenState normal{false, window, QRect()};
  const placement::TFullScreenState full = placement::ToggleFullScreen(normal, work);
  EXPECT_TRUE(full.full);
  EXPECT_EQ(full.bounds, work);
  EXPECT_EQ(full.saved, window);
  // Twice: back where it was.
  const placement::TFullScreenState back = placement::ToggleFullScreen(full, work);
  EXPECT_FALSE(back.full);
  EXPECT_EQ(back.bounds, window);
  // The window was moved to another screen meanwhile: full screen fills
  // that one's work area and still comes back to the same place.
  const QRect otherWork(1920, 0, 1920, 1040);
  const placement::TFullScreenState full2 = placement::ToggleFullScreen(back, otherWork);
  EXPECT_EQ(full2.bounds, otherWork);
  EXPECT_EQ(placement::ToggleFullScreen(full2, otherWork).bounds, window);
  // No screen known: the switch turns, the bounds stay.
  const placement::TFullScreenState blind = placement::ToggleFullScreen(normal, std::nullopt);
  EXPECT_TRUE(blind.full);
  EXPECT_EQ(blind.bounds, window);
  EXPECT_EQ(placement::ToggleFullScreen(blind, std::nullopt).bounds, window);
}

}  // namespace
