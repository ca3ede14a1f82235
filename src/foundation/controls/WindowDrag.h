#pragma once
// Dragging a window by one of its controls (a title panel or label).  The
// window manager moves the window when it can; where it cannot (no window
// manager, an offscreen platform) the control moves the window itself
// while the left button is held.

#include <QPoint>

class QWidget;

class TWindowDrag {
 public:
  // A left press at `globalPos` on `control`: starts moving its window.
  void Begin(QWidget* control, const QPoint& globalPos);
  // The mouse moved with the button held.
  void Follow(QWidget* control, const QPoint& globalPos);
  void End() { active_ = false; }
  bool Active() const { return active_; }

 private:
  bool active_ = false;
  QPoint grabOffset_;  // press position relative to the window's corner
};
