#pragma once
// The main window's controls as a test reaches them: by object name among
// the window's children, never through a field of the window.  Every
// control carries its own name as its object name.
//
// A control that is missing, named twice or of another class than asked
// fails the test with its name and ends the test body (an exception the
// test runner reports), so a test never goes on with a null control.

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QString>
#include <QTabWidget>
#include <QWidget>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "foundation/controls/MyButton.h"
#include "foundation/controls/MyHint.h"
#include "foundation/controls/MyInputMemo.h"
#include "foundation/controls/MyPanel.h"
#include "foundation/controls/MyProgressBar.h"
#include "foundation/controls/SpeedDisplay.h"
#include "platform/RichView.h"
#include "platform/SmartMsgBox.h"

// What a failed look-up throws (after it has failed the test).
class MainControlMissing : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The main window's own objects named `objectName`: its children and
// theirs, its popup menus with their actions, but not what the windows it
// owns hold (the settings and ALE setup windows have names of their own,
// some the same as the main window's).
QList<QObject*> MainWindowObjectsNamed(const char* objectName);

// The one object of the main window named `objectName`.  Fails the test
// and throws MainControlMissing when the window is gone, no object has the
// name, or more than one has it.
QObject* MainControlObject(const char* objectName);

// Fails the test and throws: the control `objectName` is a `actual`, not
// a `wanted`.
[[noreturn]] void MainControlWrongClass(const char* objectName, const char* wanted, const QObject* actual);

// The main window's control `objectName` as a T (the class the window
// declares it with or one of its bases).
template <class T>
T* MainControl(const char* objectName) {
  QObject* found = MainControlObject(objectName);
  if (auto* control = dynamic_cast<T*>(found)) return control;
  MainControlWrongClass(objectName, typeid(T).name(), found);
}

// The commonest classes by their own names, so that a test line reads as
// the control it works: MainButton("mbtnConKvx")->Click().
inline TMyButton* MainButton(const char* objectName) { return MainControl<TMyButton>(objectName); }
inline TMyPanel* MainPanel(const char* objectName) { return MainControl<TMyPanel>(objectName); }
inline QLabel* MainLabel(const char* objectName) { return MainControl<QLabel>(objectName); }
inline TRichView* MainRichView(const char* objectName) { return MainControl<TRichView>(objectName); }
