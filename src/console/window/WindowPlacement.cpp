#include "console/window/WindowPlacement.h"

#include <QtGlobal>

namespace placement {

QRect RestoredBounds(const TSavedBounds& saved, const QSize& current, const QList<TScreenArea>& screens) {
  const QRect fallback(0, 0, 1024, 768);
  const QRect screen = screens.isEmpty() ? fallback : screens.first().geometry;
  const QRect primaryWork = screens.isEmpty() ? fallback : screens.first().available;
  // A size from the file is never larger than all screens together (a
  // hand-edited giant would only fail in the window system).
  QRect desktop;
  for (const TScreenArea& sc : screens) desktop |= sc.geometry;
  if (desktop.isEmpty()) desktop = screen;
  const qint64 w = qBound(1, saved.width, qMax(1, desktop.width()));
  const qint64 h = qBound(1, saved.height, qMax(1, desktop.height()));
  // The defaults centre the window as it is now, before its saved size, on
  // the primary screen (which need not start at the desktop's origin).
  qint64 left = saved.left.has_value() ? qint64(*saved.left)
                                       : qint64(screen.left()) + screen.width() / 2 - current.width() / 2;
  qint64 top = saved.top.has_value() ? qint64(*saved.top)
                                     : qint64(screen.top()) + screen.height() / 2 - current.height() / 2;

  // Some of the top edge must be reachable on some screen's work area.
  const qint64 strip = qMin<qint64>(20, h);
  bool reachable = false;
  for (const TScreenArea& sc : screens) {
    const QRect& a = sc.available;
    const qint64 seenW = qMin<qint64>(left + w, qint64(a.left()) + a.width()) - qMax<qint64>(left, a.left());
    const qint64 seenH = qMin<qint64>(top + strip, qint64(a.top()) + a.height()) - qMax<qint64>(top, a.top());
    if (seenW >= qMin<qint64>(40, w) && seenH >= qMin<qint64>(10, strip)) reachable = true;
  }
  if (!reachable) {
    const QRect& a = primaryWork;
    left = w >= a.width() ? a.left() : qBound<qint64>(a.left(), left, qint64(a.left()) + a.width() - w);
    top = h >= a.height() ? a.top() : qBound<qint64>(a.top(), top, qint64(a.top()) + a.height() - h);
  }
  return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(w), static_cast<int>(h));
}

TFullScreenState ToggleFullScreen(const TFullScreenState& now, const std::optional<QRect>& workArea) {
  TFullScreenState next = now;
  next.full = !now.full;
  if (next.full) {
    next.saved = now.bounds;
    if (workArea.has_value()) next.bounds = *workArea;
  } else {
    next.bounds = now.saved;
  }
  return next;
}

}  // namespace placement
