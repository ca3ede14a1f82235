#include "console/window/ProgramEntry.h"

#include <QApplication>
#include <functional>
#include <utility>

#include "config/window/Setup.h"
#include "config/window/SharedAleScriptEdit.h"
#include "config/window/SharedSetupAle.h"
#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "console/views/Cmd.h"
#include "console/views/CmdAns.h"
#include "console/views/Info.h"
#include "platform/Platform.h"
#include "platform/ShutdownSignals.h"

TfrmCmd* frmCmd = nullptr;
TfrmCmdAns* frmCmdAns = nullptr;
TfrmInfo* frmInfo = nullptr;
TfrmSharedAleScriptEdit* frmSharedAleScriptEdit = nullptr;

void CreateForms(const QStringList& args, TTimerSource timers, TSessionClock clock, TLinkFactory linkFactory) {
  // The settings window's modem test ticks on the main window's time.
  const TTimerSource setupTimers = timers;
  new TfrmMain(args, std::move(timers), std::move(clock), std::move(linkFactory));   // its creation makes the folders, lists and ALE setup window
  frmMain->SetSettingsWindow(new TfrmSetup(frmMain, nullptr, setupTimers));
  // The first load of settings.ini: the core hands the record to the main
  // window, which hands it on to the settings window.
  frmMain->Core().LoadSettings();
  frmCmd = new TfrmCmd();
  // Typed commands go to the core.
  frmCmd->OnQueueCommand = [](std::uint8_t channel, const QByteArray& command) {
    if (frmMain != nullptr) frmMain->Core().QueueTypedCommand(channel, command);
  };
  frmSharedAleScriptEdit = new TfrmSharedAleScriptEdit();
  frmSharedAleScriptEdit->SetAnchor(frmMain);
  // The ALE setup window came with the main window; it opens this editor.
  if (frmSharedSetupAle != nullptr) frmSharedSetupAle->SetScriptEditor(frmSharedAleScriptEdit);
  // The application title.  Only the name: a display name of its own would
  // be appended by the desktop to every window's caption.
  QApplication::setApplicationName(GetPrgName());
  frmCmdAns = new TfrmCmdAns();
  frmInfo = new TfrmInfo();
  WireSmallWindows();
}

void WireSmallWindows() {
  // The anchor is whichever main window stands when a small window shows.
  const auto anchor = [] { return static_cast<QWidget*>(frmMain); };
  if (frmCmd != nullptr) frmCmd->Anchor = anchor;
  if (frmCmdAns != nullptr) frmCmdAns->Anchor = anchor;
  if (frmInfo != nullptr) frmInfo->Anchor = anchor;
  if (frmMain != nullptr) frmMain->SetSmallWindows({frmCmd, frmCmdAns, frmInfo});
}

void DestroyForms() {
  delete frmInfo;
  frmInfo = nullptr;
  delete frmCmdAns;
  frmCmdAns = nullptr;
  delete frmSharedAleScriptEdit;
  frmSharedAleScriptEdit = nullptr;
  delete frmCmd;
  frmCmd = nullptr;
  delete frmSetup;  // clears frmSetup
  delete frmMain;   // clears frmMain; writes the shutdown line
}

TProgramShutdown::TProgramShutdown(QObject* parent) : QObject(parent) {
  frmMain->Core().WireShutdown(
      // The settings window's modem tools hold the link while they run:
      // they end before the main window closes.
      [](std::function<void()> then) {
        if (frmSetup != nullptr)
          frmSetup->CloseForShutdown(std::move(then));
        else
          then();
      },
      [] { QCoreApplication::quit(); });
  connect(&signals_, &platform::ShutdownSignals::shutdownRequested, this, [] {
    if (frmMain != nullptr) frmMain->Core().RequestShutdown();
  });
}

bool TProgramShutdown::Install() { return signals_.Install(); }

int RunProgram(int argc, char** argv) {
  platform::PreferXcbOnWayland();
  QApplication app(argc, argv);
  // The main window may never be shown (start in tray); the program ends
  // when the main window has closed, not when the last window did.
  QApplication::setQuitOnLastWindowClosed(false);
  platform::InstallFontSubstitutes();

  CreateForms(QApplication::arguments().mid(1));
  // The core says when the program ends: the main window has closed for
  // good, or a shutdown's hard stop has come.
  TProgramShutdown shutdown;
  shutdown.Install();

  frmMain->Core().StartUp();
  frmInfo->SetAlphaBlendValue(0);
  frmInfo->show();
  frmInfo->repaint();

  const int rc = QApplication::exec();
  DestroyForms();
  return rc;
}
