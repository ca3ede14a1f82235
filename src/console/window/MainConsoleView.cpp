// The main window's answers to the console core.
#include "console/window/MainConsoleView.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

#include "console/window/Main.h"
#include "console/views/EventList.h"
#include "foundation/MyRvTools.h"
#include "foundation/MyTools.h"
#include "foundation/controls/MyMsgDialog.h"
#include "platform/RichView.h"

// Each target formats the same time and text its own way: the log view gets a view line, the event
// list gets an item that also carries the kind; with both flags false nothing is written.
void TMainConsoleView::ShowLogLine(logfmt::TLogKind kind, const QDateTime& now, const QString& text,
                                   bool toLogView, bool toList) {
  if (toLogView) {
    int para = -1;
    RvAddText(m_.rvLog, logfmt::LogViewLine(now, text), rvsNormal, para);
  }
  if (toList) AddEventListItem(m_.lbxEvents, logfmt::EventItem(kind, now, text));
}

void TMainConsoleView::MsgError(const QString& text) { MyMsgError(text); }

void TMainConsoleView::ShowSmartMsg(const QString& message) { m_.ShowSmartMsg(message); }

// The look is applied to the status label and its background panel together.
void TMainConsoleView::ShowTrxLook(const app::TTrxLook& look) { ApplyTrxLook(m_.lblTrxStatus, m_.mpnlTrxInfoBack, look); }

void TMainConsoleView::ShowRunState(const app::TRunLook& look) { m_.ShowRunState(look); }

void TMainConsoleView::SetDuplexMode() { m_.SetDuplexMode(); }

void TMainConsoleView::EnableRunControls(bool on) {
  m_.mbtnConKvx->setEnabled(on);
  m_.mbtnSetup->setEnabled(on);
}

// Only a Yes answer returns true; any other result of the dialog keeps the program in RUN mode.
bool TMainConsoleView::ConfirmStopWhileConnected() {
  return MyMsgShow(QStringLiteral("You are already connected now!\n\rReally sure to switch RUN mode off?"),
                   mmWarning) == mrYes;
}

bool TMainConsoleView::ConfirmCloseWhileConnected() {
  return MyMsgShow(QStringLiteral("You are already connected now.\n\rAre sure to exit the program?"), mmWarning) ==
         mrYes;
}

void TMainConsoleView::MainTick(bool pollLoopRunning, const QDateTime& localNow) {
  m_.MainTick(pollLoopRunning, localNow);
}

void TMainConsoleView::ShowSettings(const TSettings& settings, const app::TModemChoice& modem) {
  m_.ShowSettings(settings, modem);
}

void TMainConsoleView::ShowWindow() { m_.show(); }

app::TMainPlacement TMainConsoleView::MainPlacement() const { return m_.MainPlacement(); }

void TMainConsoleView::CloseWindow() { m_.close(); }

void TMainConsoleView::CloseWindowLater() {
  // A zero-delay single shot closes the window once control is back in the event loop, so the
  // caller finishes first; with the window as context, the close is dropped if the window is gone
  // by then.
  QTimer::singleShot(0, &m_, [w = &m_] { w->close(); });
}

// The core reports its toggled state here after a click on the hidden button has reached it.
void TMainConsoleView::ShowRemoteDown(bool down) { m_.mbtnRemote->SetDown(down); }

void TMainConsoleView::ShowScanDown(bool down) { m_.mbtnScan->SetDown(down); }

void TMainConsoleView::ShowSwitchDown(app::TOperatorSwitch sw, bool down) { m_.ShowSwitchDown(sw, down); }

void TMainConsoleView::SetCallEnabled(bool on) { m_.mbtnCall->setEnabled(on); }
