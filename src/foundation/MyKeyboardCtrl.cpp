/*
 * Turns a virtual key code into a queued Qt key press and release. SetKeyTarget stores the
 * receiver in a guarded pointer, so once that widget is destroyed the next SendKey falls back to
 * the focus widget.
 */
#include "foundation/MyKeyboardCtrl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {
QPointer<QWidget>& keyTarget() {
  static QPointer<QWidget> target;
  return target;
}

void mapVirtualKey(int vk, int& key, QString& text) {
  text.clear();
  switch (vk) {
    case VK_BACK: key = Qt::Key_Backspace; text = QStringLiteral("\b"); return;
    case VK_TAB: key = Qt::Key_Tab; text = QStringLiteral("\t"); return;
    case VK_RETURN: key = Qt::Key_Return; text = QStringLiteral("\r"); return;
    case VK_ESCAPE: key = Qt::Key_Escape; text = QString(QChar(0x1B)); return;
    case VK_SPACE: key = Qt::Key_Space; text = QStringLiteral(" "); return;
    case VK_LEFT: key = Qt::Key_Left; return;
    case VK_UP: key = Qt::Key_Up; return;
    case VK_RIGHT: key = Qt::Key_Right; return;
    case VK_DOWN: key = Qt::Key_Down; return;
    default: break;
  }
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) {
    key = vk;  // Qt's key codes for digits and letters are their ASCII codes
    // Letters carry the lower-case character: 'A' (65) gives key 65 with text "a".
    text = QString(QChar(vk >= 'A' ? vk + 32 : vk));
    return;
  }
  // F1 through F24 map onto Qt's consecutive function-key codes; VK_F1 + 23 is F24.
  if (vk >= VK_F1 && vk <= VK_F1 + 23) {
    key = Qt::Key_F1 + (vk - VK_F1);
    return;
  }
  key = Qt::Key_unknown;
}
}  // namespace

void SetKeyTarget(QWidget* target) { keyTarget() = target; }

void SendKey(int virtualKey) {
  QWidget* target = keyTarget() ? keyTarget().data() : QApplication::focusWidget();
  if (target == nullptr) return;
  int key = Qt::Key_unknown;
  QString text;
  mapVirtualKey(virtualKey, key, text);
  // Both events are queued, the press ahead of the release. A code that maps to nothing still
  // sends Key_unknown with no text.
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}
