// The main window's views of the host-mode engine.  The protocol itself
// lives in hostmode/.
#include "console/window/MainHostmode.h"

#include <QApplication>
#include <QLabel>

#include "console/window/Main.h"
#include "console/views/CmdAns.h"
#include "foundation/MyRvTools.h"
#include "foundation/controls/WindowTools.h"

// ---- views ----

void THmMainViews::ShowMonitorText(const QString& text) {
  // A fresh index each call, so no paragraph position from one monitor line carries into the next.
  int para = -1;
  RvAddText(m_.rvMon, text, rvsNormal, para);
}

void THmMainViews::Beep() { QApplication::beep(); }

void THmMainViews::ShowErrorBox(const QString& text) { ::ShowErrorBox(text); }

void THmMainViews::ShowNewInfo(const QByteArray& text) {
  // The answer window may not exist; then the text is dropped.
  if (TfrmCmdAns* answers = m_.SmallWindows().answers) answers->ShowNewInfo(text);
}

void THmMainViews::AddKvxText(const QByteArray& text, TRvTextStyleNo style) {
  int para = -1;
  RvAddText(m_.rvKvx, text, style, para);
}

void THmMainViews::SetStatusLabels(const QString& status, const QString& sta) {
  // These labels sit on the debug panel and are hidden unless the debug controls are switched on.
  m_.lblStatus->setText(status);
  m_.lblStatus->setToolTip(status);
  m_.lblSta->setText(sta);
  m_.lblSta->setToolTip(sta);
}

// Only asks for a redraw; the redraw fills the status row from the core's current status record.
void THmMainViews::StatusChanged() { m_.RequestStatusRedraw(); }

void THmMainViews::DebugSwitchesChanged() { m_.ShowDebugSwitches(); }

void THmMainViews::SetLinkStatusLabel(const QString& text) {
  m_.lblLinkStatus->setText(text);
  m_.lblLinkStatus->setToolTip(text);  // whole, where the label cuts it
}
