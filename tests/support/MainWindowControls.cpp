/*
 * Looks up the main window's controls by object name for tests. A look-up that finds no window, no
 * object or more than one object, or an object of the wrong class, adds a test failure and then
 * throws MainControlMissing, so the test body stops there.
 */
#include "support/MainWindowControls.h"

#include <gtest/gtest.h>

#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "support/WindowControls.h"

namespace {

// The failure goes to the test runner before the throw, so the message is recorded even if the
// exception is caught.
[[noreturn]] void Fail(const std::string& message) {
  ADD_FAILURE() << message;
  throw MainControlMissing(message);
}

}  // namespace

QList<QObject*> MainWindowObjectsNamed(const char* objectName) {
  QList<QObject*> found;
  if (frmMain != nullptr) found = WindowObjectsNamed(frmMain, objectName);
  return found;
}

QObject* MainControlObject(const char* objectName) {
  const std::string name(objectName);
  if (frmMain == nullptr) Fail("main window control \"" + name + "\": there is no main window");
  const QList<QObject*> found = MainWindowObjectsNamed(objectName);
  if (found.isEmpty()) Fail("main window control \"" + name + "\": no object of the window has this name");
  if (found.size() > 1)
    Fail("main window control \"" + name + "\": " + std::to_string(found.size()) + " objects have this name");
  return found.first();
}

void MainControlWrongClass(const char* objectName, const char* wanted, const QObject* actual) {
  Fail("main window control \"" + std::string(objectName) + "\" is a " + ReadableClassName(typeid(*actual).name()) +
       ", not a " + ReadableClassName(wanted));
}
