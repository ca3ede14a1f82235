#pragma once
// The status row under the main window's command bar: the modem lamps, the
// B switch and the GPS lamps on its upper line, the byte counters, the
// transmit buffer bar, the transfer bar and its percentage on the lower
// one.  The row makes these controls, lays them out and fills them from
// the status model's records; the window places the row and calls it.
// Each control carries its name as its object name (tests find it so).
//
// A new field of the row is its figure in app::TStatusView (worked out by
// the status model) and its control here: a member below, made, laid out
// and filled in StatusRow.cpp.  Only a control that other parts of the
// window work themselves is handed out, by name.

#include <QList>
#include <QString>

#include "console/core/StatusModel.h"
#include "foundation/controls/MyPanel.h"

class QLabel;
class QPushButton;
class TMyButton;
class TMyProgressBar;
class TSpeedDisplay;

class TStatusRow final : public TMyPanel {
  Q_OBJECT

 public:
  // Controls elsewhere in the window that the status record also fills
  // (the debug labels, CHOV's face, the own call, the speed chart's retry
  // mark); any left null is skipped.
  struct TElsewhere {
    QLabel* lblConStatus = nullptr;
    TMyButton* mbtnChov = nullptr;
    QLabel* lblPerformRx = nullptr;
    QLabel* lblCmdCount = nullptr;
    QLabel* lblDataChnCount = nullptr;
    QLabel* lblMyCall = nullptr;
    TSpeedDisplay* spdTransfer = nullptr;
  };

  // The row with its controls, as "mpnlKvxStatus"; the lamps carry their
  // hints, the transmit buffer bar spans the modem's buffer.
  explicit TStatusRow(QWidget* parent);

  void SetElsewhere(const TElsewhere& controls) { elsewhere_ = controls; }

  // The status record on the row and on the controls elsewhere.
  void Show(const app::TStatusView& v);
  void ShowGps(const app::TGpsLook& look);
  // The modem choice's level hint on the PL lamp; the direction and speed
  // level lamps show.
  void ShowModemLevels(const QString& levelHint);

  // The percentage as wide as the widest text of a transfer of `total`
  // bytes, from the transfer's start until the next transfer starts (its
  // end leaves the label and the bar as they stand); before the first
  // transfer, as wide as its text.
  void HoldPercentWidthFor(bool sending, qint64 total);

  // ---- controls the window works itself ----
  // B: the core's switch, wired by the window.
  QPushButton* BinButton() const { return mbtnBin; }
  // FP: the running or stopped look sets its glow too.
  TMyPanel* FastPollLamp() const { return mpnlKvxFP; }
  // The transfer bar and its percentage: the transfer display sets the
  // bar's range and glow, and clears the percentage.
  TMyProgressBar* TransferBar() const { return mpbMain; }
  QLabel* PercentLabel() const { return lblPercent; }
  // The repeat request and watchdog lamps, shown only while debugging.
  QList<QWidget*> RequestLamps() const;
  // The row's controls that only debugging shows.
  QList<QWidget*> DebugControls() const;

 private:
  void ReleasePercentWidth();

  TMyPanel* mpnlTraffic = nullptr;
  TMyPanel* mpnlSend = nullptr;
  TMyPanel* mpnlPL = nullptr;
  TMyPanel* mpnlSL = nullptr;
  TMyPanel* mpnlKvxFP = nullptr;
  TMyPanel* mpnlKvxReq = nullptr;
  TMyPanel* mpnlPcReq = nullptr;
  TMyPanel* mpnlPcWd = nullptr;
  QPushButton* mbtnBin = nullptr;
  TMyPanel* mpnlGps = nullptr;
  TMyPanel* mpnlGpsSpeed = nullptr;
  TMyPanel* mpnlGpsDir = nullptr;
  QLabel* lblByteTxCount = nullptr;
  TMyProgressBar* mpbKvxTxBuf = nullptr;
  QLabel* lblByteRxCount = nullptr;
  TMyProgressBar* mpbMain = nullptr;
  QLabel* lblPercent = nullptr;
  TElsewhere elsewhere_;
};
