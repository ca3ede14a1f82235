// The main window's views of the host-mode engine.  The protocol itself
// lives in hostmode/.
#include "console/MainHostmode.h"

#include <QApplication>
#include <QLabel>

#include "console/Main.h"
#include "console/hostmode/KvxIdent.h"
#include "console/views/CmdAns.h"
#include "foundation/MyRvTools.h"
#include "foundation/MyTools.h"
#include "platform/Cp1252.h"

// ---- views ----

void THmMainViews::ShowNewInfo(const QByteArray& text) {
  if (TfrmCmdAns* answers = m_.SmallWindows().answers) answers->ShowNewInfo(text);
}

void THmMainViews::AddKvxText(const QByteArray& text, TRvTextStyleNo style) {
  int para = -1;
  RvAddText(m_.rvKvx, text, style, para);
}

// lblStatus sits on the debug panel, which will show `status`.
void THmMainViews::SetStatusLabels(const QString&, const QString& sta) {
  if (m_.lblSta != nullptr) m_.lblSta->setText(sta);
}

void THmMainViews::UpdateStatus() { m_.UpdateStatus(); }
