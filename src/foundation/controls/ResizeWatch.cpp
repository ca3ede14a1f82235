/*
 * Watches a widget for resizes with an event-filter object that is the widget's child, so it is
 * deleted together with the widget.
 */
#include "foundation/controls/ResizeWatch.h"

#include <QEvent>

namespace {

class TResizeWatch : public QObject {
 public:
  TResizeWatch(QWidget* widget, std::function<void()> handler)
      : QObject(widget), FHandler(std::move(handler)) {
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::Resize) FHandler();
    // Returning false lets the widget handle the resize as usual.
    return false;
  }

 private:
  std::function<void()> FHandler;
};

}  // namespace

void OnResized(QWidget* widget, std::function<void()> handler) {
  if (widget != nullptr) new TResizeWatch(widget, std::move(handler));
}
