// The main window's status group: the modem lamps, the byte counters, the
// transmit buffer and transfer bars, the GPS lamps, the ALE lamps and the
// speed panel with its chart: the status record the core hands over
// (TConsoleCore::CurrentStatus, computed by core/StatusModel.*) put onto the
// controls by views/StatusPanels.*.
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "console/window/Main.h"
#include "foundation/controls/GlowPaint.h"
#include "foundation/controls/MyProgressBar.h"
#include "foundation/controls/SpeedDisplay.h"
#include "platform/Colors.h"

namespace {

TMyProgressBar* Bar(QWidget* parent, int width) {
  auto* b = new TMyProgressBar(parent);
  b->SetGlowPaint(true);
  b->SetColorFillBack(0xFFFFFF);
  b->SetColorFillBack2(RGBColor(0xE1, 0xE1, 0xE1));
  b->setFixedSize(width, 17);
  SetGlowColor(b, gsWhiteOn);
  return b;
}

// A label exactly as wide as the widest of `texts` and as high as a line
// of its font.
void FixWidthFor(QLabel* label, const QStringList& texts) {
  const QFontMetrics fm = label->fontMetrics();
  const int frame = 2 * label->frameWidth() + 2 * label->margin();
  int widest = 0;
  for (const QString& text : texts) widest = std::max(widest, fm.horizontalAdvance(text));
  label->setFixedSize(widest + frame + 2, label->sizeHint().height());
}

// `text` with every digit turned into the font's widest digit.  A count
// below the total has no more digits than the total and the percentage no
// more than "100.00", but in a font whose digits differ in width "49999"
// can be wider than "50000": the widest digits in every place cover them
// all.
QString WithWidestDigits(const QString& text, const QFontMetrics& fm) {
  QChar widest = QLatin1Char('0');
  for (char d = '1'; d <= '9'; ++d)
    if (fm.horizontalAdvance(QLatin1Char(d)) > fm.horizontalAdvance(widest)) widest = QLatin1Char(d);
  QString out = text;
  for (QChar& c : out)
    if (c.isDigit()) c = widest;
  return out;
}

// Runs `action` on a double click of the watched widget.
class TDoubleClickWatch : public QObject {
 public:
  TDoubleClickWatch(QWidget* watched, std::function<void()> action) : QObject(watched), action_(std::move(action)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonDblClick) action_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> action_;
};

}  // namespace

void TfrmMain::BuildStatusGroup() {
  // A strip under the command bar: the lamps and counters on two rows.  Its
  // height never changes: the transfer's chart has its place beside the
  // event list (MyPanel5), so the views below stay where they are.
  mpnlKvxStatus = new TMyPanel(this);
  mpnlKvxStatus->setObjectName(QStringLiteral("mpnlKvxStatus"));
  mpnlKvxStatus->SetBevelOuter(bvNone);
  auto* strip = new QHBoxLayout(mpnlKvxStatus);
  strip->setContentsMargins(4, 2, 4, 2);
  strip->setSpacing(6);
  auto* rows = new QVBoxLayout;
  rows->setSpacing(3);
  auto* lamps = new QHBoxLayout;
  lamps->setSpacing(2);
  auto* counts = new QHBoxLayout;
  // Spacing and the transmit buffer's length are what let the counters,
  // the transfer bar and the percentage, each as wide as its longest
  // figures, share the row at the first-start width.
  counts->setSpacing(3);
  rows->addLayout(lamps);
  rows->addLayout(counts);
  rows->addStretch(1);
  strip->addLayout(rows, 1);

  // The lamps of the upper row, left to right: caption at start and width.
  const struct {
    TMyPanel** lamp;
    const char* name;
    const char* caption;
    int width;
  } lampRow[] = {{&mpnlTraffic, "mpnlTraffic", "STANDBY", 80},
                 {&mpnlSend, "mpnlSend", "DIR", 34},
                 {&mpnlPL, "mpnlPL", "PL", 28},
                 {&mpnlSL, "mpnlSL", "SL", 28},
                 {&mpnlKvxFP, "mpnlKvxFP", "FP", 28},
                 {&mpnlKvxReq, "mpnlKvxReq", "0", 34},
                 {&mpnlPcReq, "mpnlPcReq", "0", 34},
                 {&mpnlPcWd, "mpnlPcWd", "0", 34},
                 {&mpnlGps, "mpnlGps", "No GPS available...", 120},
                 {&mpnlGpsSpeed, "mpnlGpsSpeed", "Speed", 50},
                 {&mpnlGpsDir, "mpnlGpsDir", "Dir", 40}};
  for (const auto& [lamp, name, caption, width] : lampRow) {
    *lamp = NewLamp(mpnlKvxStatus, QString::fromLatin1(caption), width, gsWhiteOff);
    (*lamp)->setObjectName(QLatin1String(name));
  }
  mbtnBin = new QPushButton(QStringLiteral("B"), mpnlKvxStatus);
  mbtnBin->setObjectName(QStringLiteral("mbtnBin"));
  mbtnBin->setCheckable(true);
  mbtnBin->setToolTip(QStringLiteral("Binär Transfer Daten anzeigen..."));
  mbtnBin->setFixedSize(24, 17);
  for (QWidget* w : std::initializer_list<QWidget*>{mpnlTraffic, mpnlSend, mpnlPL, mpnlSL, mpnlKvxFP, mpnlKvxReq,
                                                    mpnlPcReq, mpnlPcWd, mbtnBin, mpnlGps, mpnlGpsSpeed,
                                                    mpnlGpsDir})
    lamps->addWidget(w);
  lamps->addStretch(1);

  lblByteTxCount = new QLabel(QStringLiteral("0"), mpnlKvxStatus);
  lblByteTxCount->setObjectName(QStringLiteral("lblByteTxCount"));
  lblByteTxCount->setStyleSheet(QStringLiteral("color:#800000;"));
  mpbKvxTxBuf = Bar(mpnlKvxStatus, 80);
  mpbKvxTxBuf->setObjectName(QStringLiteral("mpbKvxTxBuf"));
  lblByteRxCount = new QLabel(QStringLiteral("0"), mpnlKvxStatus);
  lblByteRxCount->setObjectName(QStringLiteral("lblByteRxCount"));
  lblByteRxCount->setStyleSheet(QStringLiteral("color:#008000;"));
  // The counters are as wide as their longest texts (the counts are
  // 32-bit): the controls after them keep their places while the figures
  // grow, and a new figure redraws the label alone rather than laying out
  // the window anew.
  FixWidthFor(lblByteTxCount, {QStringLiteral("TX: 2147483647/2147483647")});
  FixWidthFor(lblByteRxCount, {QStringLiteral("RX: 2147483647")});
  // The transfer bar takes what the row has left beside the percentage,
  // up to its full length.  From a transfer's start on the percentage is
  // as wide as the longest text of that transfer (HoldPercentWidthFor), so
  // the bar's right end stays where it is while the figures grow and none
  // is cut, and the bar keeps the room a small file's shorter figures leave
  // it.  The width stays when the transfer ends, with the last text, until
  // the next transfer takes its own: the bar does not jump at the end.
  // The label's height never changes, with or without text.
  mpbMain = Bar(mpnlKvxStatus, 160);
  mpbMain->setObjectName(QStringLiteral("mpbMain"));
  mpbMain->SetShowPercent(false);
  mpbMain->setMinimumWidth(40);
  mpbMain->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  lblPercent = new QLabel(mpnlKvxStatus);
  lblPercent->setObjectName(QStringLiteral("lblPercent"));
  lblPercent->setFixedHeight(lblPercent->sizeHint().height());
  ReleasePercentWidth();
  for (QWidget* w : std::initializer_list<QWidget*>{lblByteTxCount, mpbKvxTxBuf, lblByteRxCount})
    counts->addWidget(w);
  counts->addWidget(mpbMain, 100);
  counts->addWidget(lblPercent);
  counts->addStretch(1);

  auto* root = static_cast<QBoxLayout*>(layout());
  root->insertWidget(root->indexOf(mpnlCommandBar) + 1, mpnlKvxStatus);
  BuildSpeedPanel();
}

void TfrmMain::BuildSpeedPanel() {
  // MyPanel5, at the right of the event list: the speed panel (times in
  // the first column, speeds in the second) and the speed chart.  Both show
  // while a file moves.
  auto* five = new QHBoxLayout(MyPanel5);
  five->setContentsMargins(0, 0, 0, 0);
  five->setSpacing(4);
  auto* sp = new QGridLayout(pnlSpeed);
  sp->setContentsMargins(5, 2, 5, 2);
  sp->setHorizontalSpacing(10);
  sp->setVerticalSpacing(1);
  const struct {
    QLabel** label;
    const char* name;
    const char* hint;
  } labels[] = {{&lblTimeElap, "lblTimeElap", "Elapsed time"},   {&lblTimeRemain, "lblTimeRemain", "Remaining time"},
                {&lblTimeTrans, "lblTimeTrans", "Transfer time"}, {&lblSpeedA, "lblSpeedA", "Speed"},
                {&lblSpeedAMax, "lblSpeedAMax", "Top speed"},     {&lblSpeedD, "lblSpeedD", "Mean speed"}};
  int at = 0;
  for (const auto& [label, name, hint] : labels) {
    *label = new QLabel(QStringLiteral("00:00:00"), pnlSpeed);
    (*label)->setObjectName(QLatin1String(name));
    (*label)->setToolTip(QString::fromLatin1(hint));
    sp->addWidget(*label, at % 3, at / 3);
    ++at;
  }
  // Wide enough for the longest speed ("2147483647 b/s"), so that the panel
  // keeps its size while the figures change.
  const int speedWidth = lblSpeedA->fontMetrics().horizontalAdvance(QStringLiteral("2147483647 b/s")) + 2;
  for (QLabel* l : {lblSpeedA, lblSpeedAMax, lblSpeedD}) l->setMinimumWidth(speedWidth);
  five->addWidget(pnlSpeed, 0, Qt::AlignTop);

  spdTransfer = new TSpeedDisplay(MyPanel5);
  spdTransfer->setObjectName(QStringLiteral("spdTransfer"));
  spdTransfer->setFixedSize(200, 70);
  spdTransfer->SetMaxSpeed(1);
  spdTransfer->SetColor(clBlack);
  spdTransfer->SetColorScale(clSilver);
  spdTransfer->SetColorMarker1(clLime);
  spdTransfer->SetColorMarker2(clYellow);
  spdTransfer->SetColorMarker3(clWhite);
  spdTransfer->setVisible(false);  // shows while a file moves
  five->addWidget(spdTransfer, 0, Qt::AlignTop);
  MyPanel5->setVisible(false);
}

// After the controls exist: the status group's hints and the double click
// on the receive performance.
void TfrmMain::CreateStatusViews() {
  SetUpStatusGroup(StatusWidgets(), mpnlGps, mpnlGpsSpeed, mpnlGpsDir);
  new TDoubleClickWatch(lblPerformRx, [this] {
    Core().ResetRxPerformance();
    RequestStatusRedraw();
  });
}

TStatusWidgets TfrmMain::StatusWidgets() const {
  return TStatusWidgets{.mpnlTraffic = mpnlTraffic,
                        .mpnlSend = mpnlSend,
                        .mpnlPL = mpnlPL,
                        .mpnlSL = mpnlSL,
                        .mpnlKvxFP = mpnlKvxFP,
                        .mpnlKvxReq = mpnlKvxReq,
                        .mpnlPcReq = mpnlPcReq,
                        .mpnlPcWd = mpnlPcWd,
                        .lblConStatus = lblConStatus,
                        .mbtnChov = mbtnChov,
                        .lblByteTxCount = lblByteTxCount,
                        .lblByteRxCount = lblByteRxCount,
                        .mpbKvxTxBuf = mpbKvxTxBuf,
                        .lblPerformRx = lblPerformRx,
                        .lblCmdCount = lblCmdCount,
                        .lblDataChnCount = lblDataChnCount,
                        .lblMyCall = lblMyCall,
                        .mpbMain = mpbMain,
                        .lblPercent = lblPercent,
                        .spdTransfer = spdTransfer};
}

// The counts of a transfer never pass its total (the file transfer ends a
// direction at its last byte), so the widest text is that of the complete
// transfer, composed as the status model composes it.
void TfrmMain::HoldPercentWidthFor(bool sending, qint64 total) {
  app::TStatusModel model;
  const QString complete = model.TransferLook(sending, total, total).percent;
  const QFontMetrics fm = lblPercent->fontMetrics();
  const int frame = 2 * lblPercent->frameWidth() + 2 * lblPercent->margin();
  lblPercent->setFixedWidth(fm.horizontalAdvance(WithWidestDigits(complete, fm)) + frame + 2);
}

// Before the first transfer: the label keeps no room beyond its text.
void TfrmMain::ReleasePercentWidth() {
  lblPercent->setMinimumWidth(0);
  lblPercent->setMaximumWidth(QWIDGETSIZE_MAX);
  lblPercent->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TfrmMain::RequestStatusRedraw() { statusRefresh.Request(); }

void TfrmMain::RefreshStatus() {
  if (mpnlTraffic == nullptr) return;  // the controls are still being built
  if (core_ == nullptr) return;
  ApplyStatusView(StatusWidgets(), Core().CurrentStatus());
}

void TfrmMain::UpdateGpsStatus() { ApplyGpsLook(mpnlGps, mpnlGpsSpeed, mpnlGpsDir, app::GpsStatusLook()); }
