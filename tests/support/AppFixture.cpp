/*
 * Sets up the test fixtures. AppDirFixture points the program folder and XDG_CONFIG_HOME at a
 * temporary folder and swaps the error box and the program's message dialogs for recorders, then
 * puts all of it back in TearDown. FormsFixture builds the program's windows on top of that, on
 * real or virtual time, and frees them before the base TearDown runs. Core and SwitchHostModeLog
 * reach the main window's core.
 */
#include "support/AppFixture.h"

#include <QFile>

#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "console/window/ProgramEntry.h"
#include "platform/Platform.h"
#include "support/CoreProbe.h"

app::TConsoleCore& Core() {
  if (frmMain == nullptr) {
    ADD_FAILURE() << "no main window stands";
    // A reference has to be returned, so with no main window the run stops here instead of going
    // on.
    std::abort();
  }
  return frmMain->Core();
}

void SwitchHostModeLog(bool on) {
  ChangeSettings(Core(), [on](TSettings& s) { s.bolKvxHmLogOn = on; });
  // Hiding and showing the window again is how the changed log setting gets taken up; the EXPECT
  // checks that it was.
  frmMain->hide();
  frmMain->show();
  EXPECT_EQ(Core().HmLogOn(), on);
}

void AppDirFixture::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  // The settings read and write the autostart entry: never the user's own.
  savedXdgConfigHome_ = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path() + QStringLiteral("/xdg-config")));
  platform::SetApplicationDirOverride(dir_.path());
  platform::SetErrorBoxHandler([this](const QString& text) {
    errorBoxes_ << text;
    return 1;
  });
  SetMyMsgHandler([this](TMyMsgType type, const QString& text, bool yesNo) {
    msgDialogs_.append({type, text, yesNo});
    // Yes/No questions get msgAnswer_, which is mrNo unless a test changes it; every other message
    // gets mrOk.
    return yesNo ? msgAnswer_ : mrOk;
  });
}

void AppDirFixture::TearDown() {
  // The handlers capture this, so they are cleared before the fixture goes away.
  platform::SetErrorBoxHandler({});
  SetMyMsgHandler({});
  platform::SetApplicationDirOverride({});
  if (savedXdgConfigHome_.isNull())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", savedXdgConfigHome_);
}

QStringList AppDirFixture::ErrorDialogs() const {
  QStringList texts;
  for (const ShownMsg& m : msgDialogs_)
    if (m.type == mmError && !m.yesNo) texts << m.text;
  return texts;
}

QString AppDirFixture::AppDir() const { return dir_.path() + '/'; }

QString AppDirFixture::ReadFile(const QString& relative) const {
  QFile f(AppDir() + relative);
  // A missing or unreadable file reads as an empty string, the same as an empty file.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(f.readAll());
}

void FormsFixture::CreateForms(const QStringList& args) { ::CreateForms(args); }

void FormsFixture::CreateForms(const QStringList& args, TTimerSource timers, TSessionClock clock,
                               TLinkFactory linkFactory) {
  ::CreateForms(args, std::move(timers), std::move(clock), std::move(linkFactory));
}

void FormsFixture::CreateFormsOnVirtualTime(const QStringList& args, TLinkFactory linkFactory) {
  // A session wait moves the virtual timers on. The session's UTC is virtualUtcStart_ plus the
  // virtual milliseconds, so at 1500 ms it reads the start time plus 1.5 s.
  CreateForms(args, virtualTime_.Source(),
              TSessionClock{[this](int ms) { virtualTime_.Advance(ms); },
                            [this] { return virtualUtcStart_.addMSecs(virtualTime_.Now()); }, virtualTime_.Source()},
              std::move(linkFactory));
}

void FormsFixture::TearDown() {
  // The windows are freed while the handlers and the folder override still stand.
  DestroyForms();
  AppDirFixture::TearDown();
}
