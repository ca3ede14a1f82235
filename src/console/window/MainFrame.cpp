// The main window's own frame: it has no window-manager border, so the
// title bar, the edges, the size grip and the window buttons move, size,
// minimise, fill the screen and close it.
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "console/window/Main.h"
#include "console/window/WindowPlacement.h"
#include "console/views/Info.h"
#include "foundation/controls/MyLabel.h"
#include "foundation/controls/MyMsgDialog.h"
#include "foundation/controls/ProgramLooks.h"
#include "foundation/controls/WindowDrag.h"

namespace {

constexpr int kEdge = 3;  // thickness of the sizing edges in pixels

// The "back to the window" glyph in the title glyphs' form (marks in pure
// green on white): two overlapping window outlines, the front one whole.
QImage WindowScreenGlyph() {
  // The lower left pixel is the background's (the button reads its colour
  // there), so the outlines keep off the bottom row.
  QImage img(10, 10, QImage::Format_RGB32);
  img.fill(Qt::white);
  const QRgb g = qRgb(0, 255, 0);
  for (int x = 3; x <= 9; ++x) img.setPixel(x, 0, g);  // back window: top bar
  for (int y = 0; y <= 5; ++y) img.setPixel(9, y, g);  // its right edge
  for (int y = 0; y <= 2; ++y) img.setPixel(3, y, g);  // its left edge above the front one
  for (int x = 0; x <= 6; ++x) {                       // front window
    img.setPixel(x, 3, g);
    img.setPixel(x, 4, g);
    img.setPixel(x, 8, g);
  }
  for (int y = 3; y <= 8; ++y) {
    img.setPixel(0, y, g);
    img.setPixel(6, y, g);
  }
  return img;
}

// The program icon of the title bar: the red "Q" of the product line on a
// white face with a grey rim.
QImage ProgramIconImage() {
  QImage img(22, 22, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(0.5, 0.5, 21, 21), 4, 4);
  QFont f(QStringLiteral("Arial"));
  f.setBold(true);
  f.setItalic(true);
  f.setPixelSize(16);
  p.setFont(f);
  p.setPen(QColor(0xFF, 0, 0));
  p.drawText(QRect(0, 0, 22, 22), Qt::AlignCenter, QStringLiteral("Q"));
  return img;
}


QLabel* FrameEdge(QWidget* parent, const char* name, Qt::CursorShape cursor) {
  auto* l = new QLabel(parent);
  l->setObjectName(QLatin1String(name));
  l->setCursor(cursor);
  l->setAttribute(Qt::WA_TranslucentBackground);
  return l;
}

}  // namespace

// Mouse handling of the frame's parts: presses on the edges and the grip
// start sizing, on the title start moving (any button: the title panel and
// label move the window themselves for the left one, the other buttons are
// taken here), double clicks on the title fill the screen, clicks on the
// icon show the splash; the window's own resize places the edges.
class TMainFrameFilter final : public QObject {
 public:
  explicit TMainFrameFilter(TfrmMain& m) : QObject(&m), m_(m) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Resize:
        if (watched == &m_) Place();
        break;
      case QEvent::MouseButtonPress: {
        const Qt::Edges edges = EdgesOf(watched);
        if (edges) {
          StartResize(edges);
          return true;
        }
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (watched == m_.imgMainIcon && mouse->button() == Qt::LeftButton) {
          m_.imgMainIconClick();
          return true;
        }
        if (QWidget* title = TitleMover(watched); title != nullptr && mouse->button() != Qt::LeftButton) {
          otherButton_ = mouse->button();
          drag_.Begin(title, mouse->globalPosition().toPoint());
          return true;
        }
        break;
      }
      case QEvent::MouseMove:
        if (drag_.Active() && (static_cast<QMouseEvent*>(event)->buttons() & otherButton_)) {
          drag_.Follow(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
          return true;
        }
        break;
      case QEvent::MouseButtonRelease:
        if (drag_.Active() && static_cast<QMouseEvent*>(event)->button() == otherButton_) {
          drag_.End();
          return true;
        }
        break;
      case QEvent::MouseButtonDblClick:
        // A double click is the left button's, as a single click is.
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) break;
        if (watched == m_.mpnlTitle || watched == m_.htmLblPrgName) {
          m_.mbtnFullScreenClick();
          return true;
        }
        if (watched == m_.imgMainIcon) {
          m_.mbtnCloseClick();
          return true;
        }
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

  void Place() {
    const int w = m_.width();
    const int h = m_.height();
    m_.imgFrameTop->setGeometry(0, 0, w, kEdge);
    m_.imgFrameBottom->setGeometry(0, h - kEdge, w, kEdge);
    m_.imgFrameLeft->setGeometry(0, 0, kEdge, h);
    m_.imgFrameRight->setGeometry(w - kEdge, 0, kEdge, h);
    for (QWidget* e : {m_.imgFrameTop, m_.imgFrameBottom, m_.imgFrameLeft, m_.imgFrameRight, m_.imgFrameBottomR})
      e->raise();
  }

 private:
  Qt::Edges EdgesOf(QObject* o) const {
    if (o == m_.imgFrameTop) return Qt::TopEdge;
    if (o == m_.imgFrameLeft) return Qt::LeftEdge;
    if (o == m_.imgFrameRight) return Qt::RightEdge;
    if (o == m_.imgFrameBottom) return Qt::BottomEdge;
    if (o == m_.imgFrameBottomR) return Qt::BottomEdge | Qt::RightEdge;
    return {};
  }

  // The window system sizes the window (X11 and Wayland alike); where it
  // cannot, nothing happens rather than a half-working drag of our own.
  void StartResize(Qt::Edges edges) {
    if (QWindow* handle = m_.windowHandle()) handle->startSystemResize(edges);
  }

  // The title picture moves the window only while it is not full screen (it
  // follows its own Move switch); the title label always does.
  QWidget* TitleMover(QObject* o) const {
    if (o == m_.htmLblPrgName) return m_.htmLblPrgName;
    if (o == m_.mpnlTitle && m_.mpnlTitle->Move()) return m_.mpnlTitle;
    return nullptr;
  }

  TfrmMain& m_;
  TWindowDrag drag_;  // a move started by a button other than the left one
  Qt::MouseButton otherButton_ = Qt::NoButton;
};

void TfrmMain::BuildFrame() {
  mbtnFullScreen->setToolTip(QString());
  mbtnWindowScreen = new TMyButton(mpnlTitle);
  mbtnWindowScreen->setObjectName(QStringLiteral("mbtnWindowScreen"));
  StyleProgramButton(mbtnWindowScreen);
  mbtnWindowScreen->setFixedSize(mbtnFullScreen->size());
  mbtnWindowScreen->SetCaptionBitmap(WindowScreenGlyph());
  mbtnWindowScreen->setVisible(false);
  if (auto* bar = qobject_cast<QHBoxLayout*>(mpnlTitle->layout()))
    bar->insertWidget(bar->indexOf(mbtnFullScreen) + 1, mbtnWindowScreen);
  connect(mbtnFullScreen, &TMyButton::OnClick, this, [this] { mbtnFullScreenClick(); });
  connect(mbtnWindowScreen, &TMyButton::OnClick, this, [this] { mbtnFullScreenClick(); });

  imgFrameTop = FrameEdge(this, "imgFrameTop", Qt::SizeVerCursor);
  imgFrameBottom = FrameEdge(this, "imgFrameBottom", Qt::SizeVerCursor);
  imgFrameLeft = FrameEdge(this, "imgFrameLeft", Qt::SizeHorCursor);
  imgFrameRight = FrameEdge(this, "imgFrameRight", Qt::SizeHorCursor);
  imgFrameBottomR->setObjectName(QStringLiteral("imgFrameBottomR"));
  imgMainIcon->setObjectName(QStringLiteral("imgMainIcon"));
  imgMainIcon->setPixmap(QPixmap::fromImage(ProgramIconImage()));
  imgMainIcon->setToolTip(QString());
  imgMainIcon->setCursor(Qt::PointingHandCursor);
  setWindowIcon(QIcon(imgMainIcon->pixmap()));

  auto* filter = new TMainFrameFilter(*this);
  for (QObject* o : std::initializer_list<QObject*>{this, imgFrameTop, imgFrameBottom, imgFrameLeft, imgFrameRight,
                                                    imgFrameBottomR, mpnlTitle, htmLblPrgName, imgMainIcon})
    o->installEventFilter(filter);
  filter->Place();
}

void TfrmMain::mbtnCloseClick() {
  if (Core().CloseClicked()) close();
}

void TfrmMain::mbtnFullScreenClick() {
  // The work area of the window's screen: the taskbar or panels, wherever
  // they stand, stay uncovered.
  std::optional<QRect> workArea;
  QScreen* s = screen();
  if (s == nullptr) s = QGuiApplication::primaryScreen();
  if (s != nullptr) workArea = s->availableGeometry();
  const placement::TFullScreenState next =
      placement::ToggleFullScreen({bolFullScreen, geometry(), rectWindow}, workArea);
  bolFullScreen = next.full;
  rectWindow = next.saved;
  if (next.bounds != geometry()) setGeometry(next.bounds);
  // In full screen the title bar no longer moves the window; its label does.
  mpnlTitle->SetMove(!bolFullScreen);
  mbtnWindowScreen->setVisible(bolFullScreen);
  mbtnFullScreen->setVisible(!bolFullScreen);
  for (QWidget* e : {imgFrameTop, imgFrameLeft, imgFrameRight, imgFrameBottom, imgFrameBottomR})
    e->setVisible(!bolFullScreen);
}

void TfrmMain::imgMainIconClick() {
  TfrmInfo* splash = smallWindows.splash;
  if (splash == nullptr) return;
  // Shown again after the start display, the splash stays until clicked;
  // it aligns itself with this window whenever it is shown.
  if (splash->isVisible()) splash->hide();
  splash->SetAlphaBlendValue(255);
  splash->show();
  splash->raise();
}
