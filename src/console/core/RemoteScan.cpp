#include "console/core/RemoteScan.h"

#include <QByteArray>
#include <QFile>
#include <utility>

namespace app {

bool IcomNmea(int trxTyp) { return trxTyp >= 4 && trxTyp <= 8; }

int CommandFileLines(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray data = f.readAll();
  if (data.isEmpty()) return 0;
  int lines = 0;
  for (qsizetype i = 0; i < data.size(); ++i) {
    if (data[i] == '\r') {
      ++lines;
      if (i + 1 < data.size() && data[i + 1] == '\n') ++i;
    } else if (data[i] == '\n') {
      ++lines;
    }
  }
  const char last = data.back();
  if (last != '\n' && last != '\r') ++lines;
  return lines;
}

TRemoteScan::TRemoteScan(IRemoteScanView& view, IRemoteScanHost& host, TSessionClock clock)
    : view_(view), host_(host), clock_(std::move(clock)) {}

void TRemoteScan::ClickRemote() {
  bolRemoteDown = !bolRemoteDown;
  view_.ShowRemoteDown(bolRemoteDown);
  RemoteClicked();
}

void TRemoteScan::ClickScan() {
  bolScanDown = !bolScanDown;
  view_.ShowScanDown(bolScanDown);
  ScanClicked();
}

void TRemoteScan::RemoteClicked() {
  if (bolRemoteDown) {
    host_.Info(QStringLiteral("Turned remote on..."));
    bolRemote = true;
    if (IcomNmea(host_.RadioType())) {
      clock_.wait(kRemoteOnWaitMs);
      // The operator turned remote off meanwhile: that sequence has run.
      if (!bolRemoteDown) return;
    }
    const int lines = CommandFileLines(host_.ProgramDir() + QStringLiteral("trxremgo.dat"));
    if (lines > 0) host_.Info(QStringLiteral("Initialize %1 radio commands...").arg(lines));
  } else {
    // The scanner needs the remote: it stops first.
    if (bolScanDown) ClickScan();
    host_.Info(QStringLiteral("Turned remote off..."));
    if (IcomNmea(host_.RadioType())) {
      clock_.wait(kRemoteOffWaitMs);
      // The operator turned remote on again meanwhile: the radio stays in
      // remote.
      if (bolRemoteDown) return;
    }
    const int lines = CommandFileLines(host_.ProgramDir() + QStringLiteral("trxremend.dat"));
    if (lines > 0) host_.Info(QStringLiteral("Deinitialize %1 radio commands...").arg(lines));
    bolRemote = false;
  }
}

void TRemoteScan::ScanClicked() {
  if (bolScanDown) {
    host_.SetScanTimer(true);
    if (!bolRemoteDown) ClickRemote();
    // Turning remote on waits for the radio; the scanner may have been
    // turned off meanwhile (CONNECT STATION is enabled again then).
    if (!bolScanDown) return;
    host_.Info(QStringLiteral("Turned scanner on..."));
    intScanTimer = 0;
    view_.SetCallEnabled(false);
    ScanTick();
  } else {
    host_.SetScanTimer(false);
    host_.Info(QStringLiteral("Turned scanner off..."));
    view_.SetCallEnabled(true);
  }
}

void TRemoteScan::ReleaseScan() {
  if (bolScanDown) ClickScan();
}

void TRemoteScan::ScanTick() {
  // A tick queued before the scanner stopped does nothing.
  if (!bolScanDown) return;
  ++intScanTimer;
  // Nothing fills a scan list in this build: the scanner stops at once.
  host_.Advice(QStringLiteral("No scan frequency defined!"));
  ClickScan();
}

}  // namespace app
