// The main window's answers to the file transfer and the transfer speed.
// Sending and receiving themselves live in peer/FileTransfer.*.
#include "console/window/MainTransfer.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "console/window/Main.h"
#include "foundation/MyTools.h"
#include "foundation/controls/GlowPaint.h"
#include "foundation/controls/MyProgressBar.h"
#include "foundation/controls/SpeedDisplay.h"
#include "foundation/controls/WindowTools.h"
#include "platform/Platform.h"
#include "platform/RichView.h"

// ---- window ----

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

// The bar takes a transfer's range when the transfer starts or the display
// turns to it: its total is known from here on, and the percentage beside
// the bar is given the width of that transfer's longest text.  The red glow
// is a send's, as the transfer display chooses it.
void TMainTransferDisplayView::ShowProgress(qint32 max, qint32 position, THmGlow glow) {
  m_.statusRow->HoldPercentWidthFor(glow == THmGlow::Red, max);
  TMyProgressBar* bar = m_.statusRow->TransferBar();
  bar->SetMin(0);
  bar->SetMax(max);
  bar->SetPosition(position);
  SetGlowColor(bar, glow == THmGlow::Red ? gsRed : gsGreen);
}

// The bar moves with the other figures of the status refresh, which sets
// it to the same count (the transfer the data mode follows, as the display
// does): while a file moves, at most a few times a second, and at once at
// the transfer's end.
void TMainTransferDisplayView::ShowProgressPosition(qint32) { m_.RequestStatusRedraw(); }

void TMainTransferDisplayView::ShowPercent(const QString& text) { m_.statusRow->PercentLabel()->setText(text); }

void TMainTransferDisplayView::ResetSpeedPanel(int chartTop) {
  for (QLabel* l : {m_.lblTimeElap, m_.lblTimeRemain, m_.lblTimeTrans}) l->setText(QStringLiteral("00:00:00"));
  for (QLabel* l : {m_.lblSpeedA, m_.lblSpeedAMax, m_.lblSpeedD, m_.statusRow->PercentLabel()}) l->clear();
  TSpeedDisplay* chart = m_.spdTransfer;
  chart->SetMaxSpeed(chartTop);
  chart->SetColorMarkerSL(ShiftColor(true, chart->Color(), 80));
  chart->SetShowMarkRetry(true);
  chart->SetMarkRetry(false);
  chart->InitialDisplay();
  chart->InsertMarker(0, 0, 0);
}

void TMainTransferDisplayView::ShowSpeedPanel(bool shown) {
  // The panel hides when no transfer is left to show.  The percentage
  // keeps the room it held for the transfer, and so the bar its place:
  // the last text stays, and a narrower label would move the bar's right
  // end as the transfer ends.
  if (!shown) m_.lblTimeRemain->setText(QStringLiteral("00:00:00"));
  // The panel that holds them shows and hides with them.
  m_.MyPanel5->setVisible(shown);
  m_.pnlSpeed->setVisible(shown);
  m_.spdTransfer->setVisible(shown);
}

void TMainTransferDisplayView::DropTrailingEmptyLines() { ::DropTrailingEmptyLines(m_.rvKvx); }

void TMainTransferDisplayView::FlushStatus() { m_.statusRefresh.Flush(); }

// ---- the speed panel ----

void TMainTransferDisplayView::ShowElapsed(const QString& hms) { m_.lblTimeElap->setText(hms); }

void TMainTransferDisplayView::ShowRemaining(const QString& remainHms, const QString& totalHms) {
  m_.lblTimeRemain->setText(remainHms);
  m_.lblTimeTrans->setText(totalHms);
}

void TMainTransferDisplayView::ChartMarker(int speedLevel, int speedA, int speedD, int percent) {
  TSpeedDisplay* chart = m_.spdTransfer;
  chart->SetSpeedLevel(speedLevel);
  chart->InsertMarker(speedA, speedD, percent);
  chart->SetMarkRetry(false);
}

void TMainTransferDisplayView::ShowSpeeds(const QString& speedA, const QString& speedAMax, const QString& speedD) {
  m_.lblSpeedA->setText(speedA);
  m_.lblSpeedAMax->setText(speedAMax);
  m_.lblSpeedD->setText(speedD);
}

void TMainTransferDisplayView::StatusChanged() { m_.RequestStatusRedraw(); }
