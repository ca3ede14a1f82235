/*
 * Finds a window's objects by name through a depth-first walk of its children, and reports failed
 * look-ups. When a look-up finds no window, no match, several matches or the wrong class, Fail
 * records a test failure naming the window and the control, then throws WindowControlMissing.
 */
#include "support/WindowControls.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <QMenu>
#include <cstdlib>
#include <memory>
#include <string>

#include "config/window/Setup.h"
#include "console/window/Forms.h"

namespace {

std::string WindowName(const QWidget* window) {
  const QString name = window != nullptr ? window->objectName() : QString();
  // A null window or one with an empty object name is reported simply as "window".
  return name.isEmpty() ? std::string("window") : name.toStdString();
}

[[noreturn]] void Fail(const QWidget* window, const char* objectName, const std::string& message) {
  const std::string text = WindowName(window) + " control \"" + objectName + "\": " + message;
  // The failure is recorded before the throw, so the test counts as failed even when something
  // catches the exception.
  ADD_FAILURE() << text;
  throw WindowControlMissing(text);
}

void CollectNamed(const QObject* parent, const QString& name, QList<QObject*>& found) {
  for (QObject* child : parent->children()) {
    if (child->objectName() == name) found << child;
    // Another window stands on its own; a popup menu belongs to its owner.
    auto* widget = qobject_cast<QWidget*>(child);
    // A child window that matches is still collected; only its own descendants are skipped. Menus
    // are walked like ordinary children.
    if (widget != nullptr && widget->isWindow() && qobject_cast<QMenu*>(widget) == nullptr) continue;
    CollectNamed(child, name, found);
  }
}

}  // namespace

std::string ReadableClassName(const char* mangled) {
  int status = 0;
  // The demangled text is allocated with malloc and released through std::free. On a nonzero
  // status, the mangled name is returned unchanged.
  std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && plain ? std::string(plain.get()) : std::string(mangled);
}

QList<QObject*> WindowObjectsNamed(const QWidget* window, const char* objectName) {
  QList<QObject*> found;
  if (window != nullptr) CollectNamed(window, QString::fromLatin1(objectName), found);
  return found;
}

QObject* WindowControlObject(const QWidget* window, const char* objectName) {
  if (window == nullptr) Fail(window, objectName, "there is no such window");
  const QList<QObject*> found = WindowObjectsNamed(window, objectName);
  if (found.isEmpty()) Fail(window, objectName, "no object of the window has this name");
  // Several matches produce a count in the message, for example "3 objects have this name".
  if (found.size() > 1) Fail(window, objectName, std::to_string(found.size()) + " objects have this name");
  return found.first();
}

void WindowControlWrongClass(const QWidget* window, const char* objectName, const char* wanted,
                             const QObject* actual) {
  // typeid on the dereferenced object yields its most derived class rather than QObject.
  Fail(window, objectName, "is a " + ReadableClassName(typeid(*actual).name()) + ", not a " + ReadableClassName(wanted));
}

const QWidget* SetupWindow() { return frmSetup; }
