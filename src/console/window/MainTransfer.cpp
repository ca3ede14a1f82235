// The main window's answers to the file transfer and the transfer speed.
// Sending and receiving themselves live in peer/FileTransfer.*.
#include "console/window/MainTransfer.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <limits>

#include "console/window/Main.h"
#include "console/core/StatusModel.h"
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

void TMainTransferWindow::ShowSmartMsg(const QString& message) { m_.ShowSmartMsg(message); }

void TMainTransferWindow::ShowErrorBoxLater(const QString& message) {
  QTimer::singleShot(0, &m_, [message] { ShowErrorBox(message); });
}

// ---- which transfer the display follows ----

namespace {
qint32 ToPosition(qint64 v) { return static_cast<qint32>(std::clamp<qint64>(v, 0, std::numeric_limits<qint32>::max())); }
}  // namespace

TTransferDirection TTransferDisplay::Of(TShown which) const {
  switch (which) {
    case TShown::Sending: return dirs_.Sending();
    case TShown::Receiving: return dirs_.Receiving();
    case TShown::None: break;
  }
  return {};
}

TTransferDisplay::TShown TTransferDisplay::Wanted() const {
  if (dirs_.Receiving().running) return TShown::Receiving;
  if (dirs_.Sending().running) return TShown::Sending;
  return TShown::None;
}

TTransferDisplay::TShown TTransferDisplay::Ending(qint64 done) const {
  const TTransferDirection tx = dirs_.Sending();
  const TTransferDirection rx = dirs_.Receiving();
  if (tx.running != rx.running) return tx.running ? TShown::Sending : TShown::Receiving;
  if (!tx.running) return shown_;
  // Both run: the one that has just reached its size ends; a cut ends the
  // receive first.
  const bool txComplete = tx.done == done && tx.done == tx.total;
  const bool rxComplete = rx.done == done && rx.done == rx.total;
  return txComplete && !rxComplete ? TShown::Sending : TShown::Receiving;
}

peer::TTransferCounts TTransferDisplay::Counts() const {
  if (shown_ == TShown::None) return {};
  const TTransferDirection d = Of(shown_);
  return {true, d.done, d.total};
}

void TTransferDisplay::ProgressStart(qint32 max, THmGlow glow) {
  const TShown which = glow == THmGlow::Red ? TShown::Sending : TShown::Receiving;
  (which == TShown::Sending ? sendingSince_ : receivingSince_) = clock_.Now();
  // A send that starts while a file comes in waits for it to end: the
  // display stays with the receive, as the data mode does.
  if (Wanted() != which) return;
  shown_ = which;
  model_.ResetTransfer();
  controls_.ShowProgress(max, 0, glow);
}

void TTransferDisplay::ProgressPosition(qint32) {
  // The position of the transfer shown, whichever direction reported.
  if (shown_ != TShown::None) controls_.ShowProgressPosition(ToPosition(Of(shown_).done));
}

// The speed panel and chart start afresh with a zero marker, scaled to the
// top rate of the modem's current level.
void TTransferDisplay::SpeedStart(bool sending, qint64) {
  if (shown_ == (sending ? TShown::Sending : TShown::Receiving)) {
    controls_.ResetSpeedPanel();
    if (speed_ != nullptr) speed_->Start();
    controls_.ShowSpeedPanel(true);
  }
  controls_.DropTrailingEmptyLines();
}

// The speed reads the counts itself at every tick of its timer.
void TTransferDisplay::SpeedBytes(qint64) {}

void TTransferDisplay::SpeedStop() {
  if (speed_ != nullptr) speed_->Stop();
}

void TTransferDisplay::SpeedFinal(qint64 done) {
  // The last figures of the transfer shown; another one ending leaves them.
  if (speed_ != nullptr && shown_ != TShown::None && Ending(done) == shown_) speed_->ForceCalc();
}

void TTransferDisplay::SpeedEnd() {
  const TShown next = Wanted();
  if (next == TShown::None) {
    shown_ = TShown::None;
    controls_.ShowSpeedPanel(false);
    controls_.DropTrailingEmptyLines();
    return;
  }
  if (next == shown_) {
    // The other direction ended: the one shown goes on as it was.
    if (speed_ != nullptr) speed_->Continue();
    return;
  }
  // The transfer shown ended and the other one goes on: the display turns
  // to it, with its own range, colour, count, percentage and time.
  shown_ = next;
  const bool sending = next == TShown::Sending;
  const TTransferDirection d = Of(next);
  controls_.ShowProgress(ToPosition(d.total), ToPosition(d.done), sending ? THmGlow::Red : THmGlow::Green);
  model_.ResetTransfer();
  controls_.ShowPercent(model_.TransferLook(sending, d.done, d.total).percent);
  if (speed_ != nullptr) speed_->Resume(sending ? sendingSince_ : receivingSince_, d.done);
  controls_.ShowSpeedPanel(true);
}

// ---- the window's controls ----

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

TMainTransferProgress::TMainTransferProgress(TfrmMain& main)
    : m_(main), display_(*this, *this, main.statusModel, main.displayClock) {}

TTransferDirection TMainTransferProgress::Sending() const {
  const peer::TFileTransfer& ft = m_.Core().ft;
  return {ft.TxRunning(), ft.BinTxIst(), ft.BinTxMax()};
}

TTransferDirection TMainTransferProgress::Receiving() const {
  const peer::TFileTransfer& ft = m_.Core().ft;
  return {ft.RxRunning(), ft.BinRxIst(), ft.BinRxMax()};
}

void TMainTransferProgress::SpeedFinal(qint64 done) {
  display_.SpeedFinal(done);
  m_.statusRefresh.Flush();
}

void TMainTransferProgress::ShowProgress(qint32 max, qint32 position, THmGlow glow) {
  m_.mpbMain->SetMin(0);
  m_.mpbMain->SetMax(max);
  m_.mpbMain->SetPosition(position);
  SetGlowColor(m_.mpbMain, glow == THmGlow::Red ? gsRed : gsGreen);
}

// The bar moves with the other figures of the status refresh, which sets
// it to the same count (the transfer the data mode follows, as the display
// does): while a file moves, at most a few times a second, and at once at
// the transfer's end.
void TMainTransferProgress::ShowProgressPosition(qint32) { m_.UpdateStatus(); }

void TMainTransferProgress::ShowPercent(const QString& text) { m_.lblPercent->setText(text); }

void TMainTransferProgress::ResetSpeedPanel() {
  for (QLabel* l : {m_.lblTimeElap, m_.lblTimeRemain, m_.lblTimeTrans}) l->setText(QStringLiteral("00:00:00"));
  for (QLabel* l : {m_.lblSpeedA, m_.lblSpeedAMax, m_.lblSpeedD, m_.lblPercent}) l->clear();
  TSpeedDisplay* chart = m_.spdTransfer;
  chart->SetMaxSpeed(qMax(1, LevelMaxRate(m_.Core().hm.disp.KvxStatus)));
  chart->SetColorMarkerSL(ShiftColor(true, chart->Color(), 80));
  chart->SetShowMarkRetry(true);
  chart->SetMarkRetry(false);
  chart->InitialDisplay();
  chart->InsertMarker(0, 0, 0);
}

void TMainTransferProgress::ShowSpeedPanel(bool shown) {
  if (!shown) m_.lblTimeRemain->setText(QStringLiteral("00:00:00"));
  // The panel that holds them shows and hides with them.
  m_.MyPanel5->setVisible(shown);
  m_.pnlSpeed->setVisible(shown);
  m_.spdTransfer->setVisible(shown);
}

void TMainTransferProgress::DropTrailingEmptyLines() { ::DropTrailingEmptyLines(m_.rvKvx); }

// ---- what the speed is measured from ----

// The transfer the display follows.
peer::TTransferCounts TMainSpeedSource::TransferCounts() const { return m_.transferProgress.Display().Counts(); }

int TMainSpeedSource::StatusRate() const { return ::StatusRate(m_.Core().hm.disp.KvxStatus); }
