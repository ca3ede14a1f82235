// The main window's answers to the file transfer and the transfer speed.
// Sending and receiving themselves live in peer/FileTransfer.*.
#include "console/MainTransfer.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "console/Main.h"
#include "console/hostmode/MyQov.h"
#include "foundation/MyTools.h"
#include "foundation/controls/GlowPaint.h"
#include "foundation/controls/MyProgressBar.h"
#include "foundation/controls/SpeedDisplay.h"
#include "platform/Platform.h"
#include "platform/RichView.h"

// ---- window ----

bool TMainTransferWindow::BinSwitchDown() const { return m_.mbtnBin->isChecked(); }

bool TMainTransferWindow::TakeErrBinRx() {
  if (!m_.mbtnErrBinRx->isChecked()) return false;
  m_.mbtnErrBinRx->setChecked(false);
  return true;
}

bool TMainTransferWindow::EditorLineTyped() const { return m_.mimMain->textCursor().positionInBlock() != 0; }

void TMainTransferWindow::PressEnterInEditor() {
  m_.mimMain->setFocus();
  m_.mimMain->moveCursor(QTextCursor::End);
  m_.mimMain->TypeChar(u'\r');
}

void TMainTransferWindow::SetSendFileEnabled(bool enabled) { m_.mbtnSendFile->setEnabled(enabled); }

void TMainTransferWindow::WaitMs(int ms) { ::WaitMs(ms); }

void TMainTransferWindow::ProcessMessages() { platform::ProcessPendingEvents(); }

void TMainTransferWindow::ShowSmartMsg(const QString& message) { m_.ShowSmartMsg(message); }

void TMainTransferWindow::ShowErrorBoxLater(const QString& message) {
  QTimer::singleShot(0, &m_, [message] { ShowErrorBox(message); });
}

// ---- progress bar and speed panel ----

namespace {
// Empty lines at the end of the chat view are removed: the line the next
// text goes into stays, the empty ones above it go.
void DropTrailingEmptyLines(TRichView* view) {
  TRvDocument& doc = view->Doc();
  auto emptyLine = [&doc](int item) { return doc.IsParaStart(item) && doc.GetItemText(item).isEmpty(); };
  int last = doc.ItemCount() - 1;
  int first = last;
  while (first > 0 && emptyLine(first) && emptyLine(first - 1)) --first;
  if (first == last) return;
  view->BeginUpdate();
  doc.DeleteItems(first + 1, last - first);
  doc.Format();
  view->EndUpdate();
}
}  // namespace

void TMainTransferProgress::ProgressStart(qint32 max, THmGlow glow) {
  m_.mpbMain->SetMin(0);
  m_.mpbMain->SetMax(max);
  m_.mpbMain->SetPosition(0);
  SetGlowColor(m_.mpbMain, glow == THmGlow::Red ? gsRed : gsGreen);
}

void TMainTransferProgress::ProgressPosition(qint32 position) { m_.mpbMain->SetPosition(position); }

// The speed panel and chart start afresh with a zero marker, scaled to
// the top rate of the modem's current level.
void TMainTransferProgress::SpeedStart(bool, qint64) {
  for (QLabel* l : {m_.lblTimeElap, m_.lblTimeRemain, m_.lblTimeTrans}) l->setText(QStringLiteral("00:00:00"));
  for (QLabel* l : {m_.lblSpeedA, m_.lblSpeedAMax, m_.lblSpeedD, m_.lblPercent}) l->clear();
  TSpeedDisplay* chart = m_.spdTransfer;
  chart->SetMaxSpeed(qMax(1, LevelMaxRate(m_.hm.disp.KvxStatus)));
  chart->SetColorMarkerSL(ShiftColor(true, chart->Color(), 80));
  chart->SetShowMarkRetry(true);
  chart->SetMarkRetry(false);
  chart->setVisible(true);
  chart->InitialDisplay();
  m_.speed->Start();
  chart->InsertMarker(0, 0, 0);
  m_.pnlSpeed->setVisible(true);
  DropTrailingEmptyLines(m_.rvKvx);
}

// The speed reads the counts itself at every tick of its timer.
void TMainTransferProgress::SpeedBytes(qint64) {}

void TMainTransferProgress::SpeedStop() { m_.speed->Stop(); }

void TMainTransferProgress::SpeedFinal(qint64) { m_.speed->ForceCalc(); }

void TMainTransferProgress::SpeedEnd() {
  m_.lblTimeRemain->setText(QStringLiteral("00:00:00"));
  m_.pnlSpeed->setVisible(false);
  m_.spdTransfer->setVisible(false);
  DropTrailingEmptyLines(m_.rvKvx);
}

// ---- what the speed is measured from ----

peer::TTransferCounts TMainSpeedSource::TransferCounts() const {
  const peer::TFileTransfer& ft = m_.ft;
  if (ft.TxRunning()) return {true, ft.BinTxIst(), ft.BinTxMax()};
  if (ft.RxRunning()) return {true, ft.BinRxIst(), ft.BinRxMax()};
  return {};
}

int TMainSpeedSource::StatusRate() const { return ::StatusRate(m_.hm.disp.KvxStatus); }
