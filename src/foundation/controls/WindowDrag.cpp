/*
 * Begin either hands the drag to the window manager or records the grab offset that Follow then
 * keeps between the pointer and the window's corner.
 */
#include "foundation/controls/WindowDrag.h"

#include <QWidget>
#include <QWindow>

void TWindowDrag::Begin(QWidget* control, const QPoint& globalPos) {
  active_ = false;
  QWidget* form = control != nullptr ? control->window() : nullptr;
  // A control that is itself the window has nothing separate to drag.
  if (form == nullptr || form == control) return;
  QWindow* handle = form->windowHandle();
  if (handle != nullptr && handle->startSystemMove()) return;  // the window manager drags
  grabOffset_ = globalPos - form->pos();
  active_ = true;
}

void TWindowDrag::Follow(QWidget* control, const QPoint& globalPos) {
  if (!active_ || control == nullptr) return;
  control->window()->move(globalPos - grabOffset_);
}
