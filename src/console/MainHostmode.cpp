// The main window's answers to the host-mode engine's roles.  The protocol
// itself lives in hostmode/.
#include "console/MainHostmode.h"

#include <QApplication>
#include <QLabel>

#include "console/Main.h"
#include "console/hostmode/KvxIdent.h"
#include "console/views/CmdAns.h"
#include "foundation/MyRvTools.h"
#include "foundation/MyTools.h"
#include "platform/Cp1252.h"

// ---- logs ----

bool THmMainLog::HmLogOn() const { return m_.lobOutHm; }

bool THmMainLog::AdvLogOn() const { return m_.Settings.bolAdvLogOn; }

bool THmMainLog::PrgAnsOn() const { return m_.Settings.bolPrgAnsOn; }

void THmMainLog::AddLogLine(logfmt::TLogKind kind, const QString& text, bool noList) {
  m_.AddLogLine(kind, text, noList);
}

void THmMainLog::Beep() { QApplication::beep(); }

void THmMainLog::ShowErrorBox(const QString& text) { ::ShowErrorBox(text); }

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

// ---- device state ----

std::uint8_t THmMainDevice::DataChannel() const { return m_.DeviceData.bytDatChn; }

bool THmMainDevice::IsHalvikFamily() const { return IsHalvikModel(m_.DeviceData.bytKvxTyp); }

QString THmMainDevice::ModemTypeText() const { return platform::FromCp1252(m_.DeviceData.astrModemTyp); }

bool THmMainDevice::HideKvxAns() const { return m_.session.bolHideKvxAns; }

TDataMode THmMainDevice::DataMode() const { return m_.session.dmMain; }

// Radio control is off in this build: no radio-control records are queued.
int THmMainDevice::TrxRecordsQueued() const { return 0; }

void THmMainDevice::StartWatchdog() { m_.timWatchdog.start(); }

void THmMainDevice::StopWatchdog() { m_.timWatchdog.stop(); }

// ---- receivers ----

void THmMainReceiver::OnTerminalText(const QByteArray& text) { m_.session.DoTerminalRx(text); }

void THmMainReceiver::OnLinkStatusText(const QByteArray& text) {
  if (m_.ale) m_.ale->CollectAleStatus(text);
}

void THmMainReceiver::OnMonitorText(const QString& text) {
  int para = -1;
  RvAddText(m_.rvMon, text, rvsNormal, para);
}
