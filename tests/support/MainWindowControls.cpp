#include "support/MainWindowControls.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "console/window/Forms.h"
#include "console/window/Main.h"

namespace {

[[noreturn]] void Fail(const std::string& message) {
  ADD_FAILURE() << message;
  throw MainControlMissing(message);
}

std::string Demangled(const char* name) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  return status == 0 && plain ? std::string(plain.get()) : std::string(name);
}

void CollectNamed(const QObject* parent, const QString& name, QList<QObject*>& found) {
  for (QObject* child : parent->children()) {
    if (child->objectName() == name) found << child;
    // Another window stands on its own; a popup menu belongs to its owner.
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget != nullptr && widget->isWindow() && qobject_cast<QMenu*>(widget) == nullptr) continue;
    CollectNamed(child, name, found);
  }
}

}  // namespace

QList<QObject*> MainWindowObjectsNamed(const char* objectName) {
  QList<QObject*> found;
  if (frmMain != nullptr) CollectNamed(frmMain, QString::fromLatin1(objectName), found);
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
  Fail("main window control \"" + std::string(objectName) + "\" is a " + Demangled(typeid(*actual).name()) +
       ", not a " + Demangled(wanted));
}
