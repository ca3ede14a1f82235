/*
 * Replaces the application's tooltips with one shared hint window while a TMyHint is active. The
 * style in use is kept file-wide; its application-wide event filter turns each ToolTip event into
 * a measured, placed and drawn TMyHintWindow. The same filter hides that window on leave, press,
 * key or wheel. The window draws each hint once into a bitmap, paints only that bitmap, and hides
 * itself after the hide pause.
 */
#include "foundation/controls/MyHint.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>

#include "foundation/MyTools.h"

namespace {

// The style in use; every active TMyHint keeps its filter installed, but only this one's filter
// acts.
TMyHint* gCurrent = nullptr;
// The shared hint window, created on demand by HintWindow; the QPointer becomes null if the window
// is deleted elsewhere.
QPointer<TMyHintWindow> gWindow;
// The widget whose hint is up, so a Leave from any other widget leaves the hint alone.
QPointer<QWidget> gHintedWidget;
// Milliseconds a hint stays up, shared by all styles.
int gHintHidePause = 2500;

QSize PrimaryScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen, a 1024 × 768 screen is assumed for measuring and placing.
  return screen != nullptr ? screen->geometry().size() : QSize(1024, 768);
}

void DropHintWindow() {
  // Deleting a null pointer does nothing; the next HintWindow call builds a new window.
  delete gWindow.data();
  gWindow = nullptr;
  gHintedWidget = nullptr;
}

}  // namespace

// ---- TMyHint ----

TMyHint::TMyHint(QWidget* owner) : QObject(owner) {
  if (owner != nullptr) Font = owner->font();
}

TMyHint::~TMyHint() {
  // The style must not outlive its component: tooltips go back to the
  // platform.
  if (FActive) SetActive(false);
}

void TMyHint::SetActive(bool active) {
  if (active == FActive) return;
  FActive = active;
  if (active) {
    // Activating takes over from any style already active; that style's filter then ignores every
    // event.
    gCurrent = this;
    qApp->installEventFilter(this);
  } else {
    qApp->removeEventFilter(this);
    // Only the current style drops the window, so deactivating a superseded style leaves the newer
    // hint alone; afterwards no style is current, even if an older one is still active.
    if (gCurrent == this) {
      gCurrent = nullptr;
      DropHintWindow();
    }
  }
}

TMyHint* TMyHint::Current() { return gCurrent; }
int TMyHint::HintHidePause() { return gHintHidePause; }
void TMyHint::SetHintHidePause(int ms) { gHintHidePause = ms; }

TMyHintWindow* TMyHint::HintWindow() {
  if (gWindow.isNull()) gWindow = new TMyHintWindow();
  return gWindow.data();
}

bool TMyHint::eventFilter(QObject* watched, QEvent* event) {
  if (gCurrent != this) return false;
  try {
    switch (event->type()) {
      case QEvent::ToolTip: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr) return false;
        const QString hint = widget->toolTip();
        if (hint.isEmpty()) {
          if (!gWindow.isNull()) gWindow->ReleaseHandle();
          return false;
        }
        const QPoint pos = static_cast<QHelpEvent*>(event)->globalPos();
        TMyHintWindow* window = HintWindow();
        // Only the size is kept; the hint starts at the pointer, kCursorHeight below it: pointer
        // (100, 200) and a 120 × 22 hint give (100, 220) to (220, 242).
        TRect r = window->CalcHintRect(PrimaryScreenSize().width(), hint);
        r = {pos.x(), pos.y() + TMyHintWindow::kCursorHeight, pos.x() + r.Width(),
             pos.y() + TMyHintWindow::kCursorHeight + r.Height()};
        gHintedWidget = widget;
        window->ActivateHint(r, hint);
        // Consuming the event keeps Qt's own tooltip from showing as well.
        return true;
      }
      case QEvent::Leave:
        // Only leaving the hinted widget hides the hint.
        if (watched == gHintedWidget.data() && !gWindow.isNull()) gWindow->ReleaseHandle();
        return false;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::Wheel:
        // A press, key or wheel anywhere hides a visible hint, and the event still goes on.
        if (!gWindow.isNull() && gWindow->isVisible()) gWindow->ReleaseHandle();
        return false;
      default:
        return false;
    }
  } catch (const std::exception&) {
    return false;  // a hint is never worth breaking the event it rides on
  }
}

// ---- TMyHintWindow ----

TMyHintWindow::TMyHintWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_OpaquePaintEvent);
  timHide.setSingleShot(true);
  connect(&timHide, &QTimer::timeout, this, [this] { ReleaseHandle(); });
}

TRect TMyHintWindow::CalcHintRect(int /*maxWidth*/, const QString& hint) const {
  const TMyHint* style = TMyHint::Current();
  const QFont font = style != nullptr ? style->Font : QApplication::font();
  const QRect measured = QFontMetrics(font).boundingRect(
      QRect(0, 0, PrimaryScreenSize().width(), 0), Qt::TextWordWrap, hint);
  const bool strip = style != nullptr && style->PaintBorder;
  // Text starts at x = 4, or at 19 past the strip, so 8 or 24 extra also leaves room on the right;
  // the 6 covers the 2-pixel top inset.
  return {0, 0, measured.width() + (strip ? 24 : 8), measured.height() + 6};
}

TRect TMyHintWindow::PlaceHintRect(const TRect& proposed, int screenWidth, int screenHeight) {
  // On 1920 × 1080, a 120 × 22 hint proposed at (1500, 900) lands at (1380, 853): left of the
  // pointer and 47 pixels higher.
  const int cx = screenWidth / 2;
  const int cy = screenHeight / 2;
  const int w = proposed.Width();
  const int h = proposed.Height();
  int left = proposed.Left;
  int top = proposed.Top;
  // Right half: the hint ends at the pointer; lower half: it stands above.
  if (proposed.Left >= cx) left -= w;
  if (proposed.Top > cy) top -= h + 25;
  return {left, top, left + w, top + h};
}

void TMyHintWindow::DrawPicture(int w, int h, const QString& hint) {
  const TMyHint* style = TMyHint::Current();
  // At least 1 × 1, so an empty size still gives a valid image.
  FBitmap = QImage(qMax(1, w), qMax(1, h), QImage::Format_RGB32);
  QPainter canvas(&FBitmap);
  canvas.setRenderHint(QPainter::Antialiasing, false);
  canvas.setRenderHint(QPainter::TextAntialiasing, false);
  const bool strip = style != nullptr && style->PaintBorder;
  if (style != nullptr && !style->Background.isNull()) {
    // A texture brush tiles the image over the whole hint, in place of the two halves.
    canvas.fillRect(QRect(0, 0, w, h), QBrush(style->Background));
  } else {
    FillRectHalvesV(canvas, {0, 0, w, h}, style != nullptr ? style->Color : clWhite,
                    style != nullptr ? style->Color2 : clWhite);
  }
  canvas.setFont(style != nullptr ? style->Font : QApplication::font());
  canvas.setPen(ToQColor(style != nullptr ? style->FontColor : clWindowText));
  const int x = strip ? 19 : 4;
  canvas.drawText(QRect(x, 2, w - x, h - 2), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, hint);
  // The strip is painted after the text; text starts at 19, so the 15-pixel strip does not cover
  // it.
  if (strip) FillRectEx(canvas, {0, 0, 15, h}, style->ColorBorder);
  const TColor frame = style != nullptr ? style->ColorFrame : clBlack;
  // A ColorFrame of clNone draws neither frame.
  if (frame != clNone) {
    if (strip) FrameRectEx(canvas, {0, 0, 15, h}, frame);
    FrameRectEx(canvas, {0, 0, w, h}, frame);
  }
}

void TMyHintWindow::ActivateHint(const TRect& rect, const QString& hint) {
  const QSize screen = PrimaryScreenSize();
  const TRect placed = PlaceHintRect(rect, screen.width(), screen.height());
  strHint = hint;
  // The picture keeps the size it was given; only the position comes from PlaceHintRect.
  DrawPicture(rect.Width(), rect.Height(), hint);
  setGeometry(placed.Left, placed.Top, rect.Width(), rect.Height());
  show();
  raise();
  update();
  // Each new hint restarts the single-shot timer, so the pause counts from the latest hint.
  timHide.start(TMyHint::HintHidePause());
}

void TMyHintWindow::ReleaseHandle() {
  // Stopping the timer means no timeout fires for a hint that is already hidden.
  timHide.stop();
  hide();
}

void TMyHintWindow::paintEvent(QPaintEvent*) {
  QPainter canvas(this);
  // Paints only the cached bitmap; nothing is measured or drawn again on a repaint.
  canvas.drawImage(0, 0, FBitmap);
}
