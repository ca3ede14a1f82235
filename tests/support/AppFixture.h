#pragma once
// A temporary program folder for tests that create the program's windows,
// and the error box replaced so that nothing blocks a headless run.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "console/session/KvxSession.h"
#include "foundation/ViewTimer.h"
#include "support/VirtualTimers.h"

#include "foundation/controls/MyButton.h"
#include "foundation/controls/MyMsgDialog.h"

class AppDirFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  QString AppDir() const;                // with trailing '/'
  QString ReadFile(const QString& relative) const;

  QTemporaryDir dir_;
  QStringList errorBoxes_;  // texts of the error boxes shown
  QByteArray savedXdgConfigHome_;  // XDG_CONFIG_HOME points into dir_ meanwhile

  // The program's own message dialogs shown, and the answer every Yes/No
  // question gets (OK messages answer OK).
  struct ShownMsg {
    TMyMsgType type;
    QString text;
    bool yesNo;
  };
  QList<ShownMsg> msgDialogs_;
  int msgAnswer_ = mrNo;
  // Texts of the error dialogs (MyMsgError) among them.
  QStringList ErrorDialogs() const;
};

namespace app {
class TConsoleCore;
}
// The console core of the main window that stands; a test without a main
// window fails here.
app::TConsoleCore& Core();
// The host-mode log switched in the settings (KVX/HmLog) and taken up as
// the main window is shown again, as the program takes it.
void SwitchHostModeLog(bool on);

// Creates the program's windows in their fixed order (as the program entry
// does) and frees them at the end of the test.
class FormsFixture : public AppDirFixture {
 protected:
  void CreateForms(const QStringList& args = {});
  // The windows on the given time: the main window's timers from `timers`,
  // its modem session on `clock`.
  void CreateForms(const QStringList& args, TTimerSource timers, TSessionClock clock, TLinkFactory linkFactory = {});
  // The windows on virtual time: the main window's timers run on
  // `virtualTime_`, and its modem session waits on the same clock (a wait
  // moves the clock on, firing the timers due on the way).
  // Its modem session gets its link from `linkFactory` (empty: the real
  // links); the poll loop's pacer runs on the same clock.
  void CreateFormsOnVirtualTime(const QStringList& args = {}, TLinkFactory linkFactory = {});
  // Moves the virtual clock on: every timer due on the way fires.
  void Advance(qint64 ms) { virtualTime_.Advance(ms); }
  void TearDown() override;

  // The windows' virtual clock; TearDown frees the windows before it goes.
  VirtualTimers virtualTime_;
  // What the session reads as UTC at virtual time 0.
  QDateTime virtualUtcStart_{QDate(2026, 3, 1), QTime(12, 0), Qt::UTC};
};
