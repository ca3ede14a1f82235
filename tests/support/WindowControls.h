#pragma once
// The controls of a window other than the main window (the settings
// window, the ALE setup window, the script editor) as a test reaches them:
// by object name among the window's children, never through a field of
// the window.  Every control carries its own member name as its object
// name.
//
// A control that is missing, named twice or of another class than asked
// fails the test with the window's and the control's names and ends the
// test body (an exception the test runner reports), so a test never goes
// on with a null control.

#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QSpinBox>
#include <QWidget>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "foundation/controls/MyButton.h"
#include "foundation/controls/MyFlatCombobox.h"

// What a failed look-up throws (after it has failed the test).
class WindowControlMissing : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A class's name as the compiler reports it, readable (for failure texts).
std::string ReadableClassName(const char* mangled);

// The objects of `window` named `objectName`: its children and theirs, but
// not what the windows it owns hold (they have names of their own).
QList<QObject*> WindowObjectsNamed(const QWidget* window, const char* objectName);

// The one object of `window` named `objectName`.  Fails the test and throws
// WindowControlMissing when there is no window, no object has the name, or
// more than one has it.
QObject* WindowControlObject(const QWidget* window, const char* objectName);

// Fails the test and throws: the control `objectName` of `window` is a
// `actual`, not a `wanted`.
[[noreturn]] void WindowControlWrongClass(const QWidget* window, const char* objectName, const char* wanted,
                                          const QObject* actual);

// The control `objectName` of `window` as a T (the class the window
// declares it with or one of its bases).
template <class T>
T* WindowControl(const QWidget* window, const char* objectName) {
  QObject* found = WindowControlObject(window, objectName);
  if (auto* control = dynamic_cast<T*>(found)) return control;
  WindowControlWrongClass(window, objectName, typeid(T).name(), found);
}

// The commonest class by its own name: WindowButton(frmSetup, "mbtnOk").
inline TMyButton* WindowButton(const QWidget* window, const char* objectName) {
  return WindowControl<TMyButton>(window, objectName);
}

// The settings window of the program (none before the forms are created).
const QWidget* SetupWindow();

// Its control `objectName`, and its commonest classes by their own names:
// SetupSpin("asedtFontSize")->value().
template <class T>
T* SetupControl(const char* objectName) {
  return WindowControl<T>(SetupWindow(), objectName);
}
inline TMyButton* SetupButton(const char* objectName) { return SetupControl<TMyButton>(objectName); }
inline QSpinBox* SetupSpin(const char* objectName) { return SetupControl<QSpinBox>(objectName); }
inline QLineEdit* SetupEdit(const char* objectName) { return SetupControl<QLineEdit>(objectName); }
inline TMyFlatCombobox* SetupCombo(const char* objectName) { return SetupControl<TMyFlatCombobox>(objectName); }
