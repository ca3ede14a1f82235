#include "console/views/StatusRow.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <algorithm>
#include <initializer_list>

#include "foundation/controls/GlowPaint.h"
#include "foundation/controls/MyButton.h"
#include "foundation/controls/MyProgressBar.h"
#include "foundation/controls/SpeedDisplay.h"
#include "platform/Colors.h"

using app::TGpsLook, app::TLampLook, app::TStatusView;

namespace {
// Bytes the modem's transmit buffer bar spans.
constexpr int kTxBufferSize = 8192;

void Lamp(TMyPanel* panel, const TLampLook& look) { ShowLamp(panel, look.caption, look.glow); }

void Text(QLabel* label, const QString& text) {
  if (label != nullptr) label->setText(text);
}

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
}  // namespace

TStatusRow::TStatusRow(QWidget* parent) : TMyPanel(parent) {
  // A strip under the command bar: the lamps and counters on two rows.  Its
  // height never changes: the transfer's chart has its place beside the
  // event list, so the views below stay where they are.
  setObjectName(QStringLiteral("mpnlKvxStatus"));
  SetBevelOuter(bvNone);
  auto* strip = new QHBoxLayout(this);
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

  // The lamps of the upper row, left to right: caption at start, width
  // and hint.
  const struct {
    TMyPanel** lamp;
    const char* name;
    const char* caption;
    int width;
    const char* hint;
  } lampRow[] = {{&mpnlTraffic, "mpnlTraffic", "STANDBY", 80, "Status"},
                 {&mpnlSend, "mpnlSend", "DIR", 34, "Transmit direction"},
                 {&mpnlPL, "mpnlPL", "PL", 28, "MIRBAK level"},
                 {&mpnlSL, "mpnlSL", "SL", 28, "Speed level"},
                 {&mpnlKvxFP, "mpnlKvxFP", "FP", 28, "Fast Polling"},
                 {&mpnlKvxReq, "mpnlKvxReq", "0", 34, "KVX Request"},
                 {&mpnlPcReq, "mpnlPcReq", "0", 34, "PC Request"},
                 {&mpnlPcWd, "mpnlPcWd", "0", 34, "PC Watchdog"},
                 {&mpnlGps, "mpnlGps", "No GPS available...", 120, "GPS - Position"},
                 {&mpnlGpsSpeed, "mpnlGpsSpeed", "Speed", 50, "GPS - Speed"},
                 {&mpnlGpsDir, "mpnlGpsDir", "Dir", 40, "GPS - Direction"}};
  for (const auto& [lamp, name, caption, width, hint] : lampRow) {
    *lamp = NewLamp(this, QString::fromLatin1(caption), width, gsWhiteOff);
    (*lamp)->setObjectName(QLatin1String(name));
    (*lamp)->setToolTip(QString::fromLatin1(hint));
  }
  mbtnBin = new QPushButton(QStringLiteral("B"), this);
  mbtnBin->setObjectName(QStringLiteral("mbtnBin"));
  mbtnBin->setCheckable(true);
  mbtnBin->setToolTip(QStringLiteral("Binär Transfer Daten anzeigen..."));
  mbtnBin->setFixedSize(24, 17);
  for (QWidget* w : std::initializer_list<QWidget*>{mpnlTraffic, mpnlSend, mpnlPL, mpnlSL, mpnlKvxFP, mpnlKvxReq,
                                                    mpnlPcReq, mpnlPcWd, mbtnBin, mpnlGps, mpnlGpsSpeed,
                                                    mpnlGpsDir})
    lamps->addWidget(w);
  lamps->addStretch(1);

  lblByteTxCount = new QLabel(QStringLiteral("0"), this);
  lblByteTxCount->setObjectName(QStringLiteral("lblByteTxCount"));
  lblByteTxCount->setStyleSheet(QStringLiteral("color:#800000;"));
  mpbKvxTxBuf = Bar(this, 80);
  mpbKvxTxBuf->setObjectName(QStringLiteral("mpbKvxTxBuf"));
  mpbKvxTxBuf->setToolTip(QStringLiteral("KVX TX Buffer"));
  mpbKvxTxBuf->SetMin(0);
  mpbKvxTxBuf->SetMax(kTxBufferSize);
  mpbKvxTxBuf->SetShowPercent(true);
  lblByteRxCount = new QLabel(QStringLiteral("0"), this);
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
  mpbMain = Bar(this, 160);
  mpbMain->setObjectName(QStringLiteral("mpbMain"));
  mpbMain->SetShowPercent(false);
  mpbMain->setMinimumWidth(40);
  mpbMain->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  lblPercent = new QLabel(this);
  lblPercent->setObjectName(QStringLiteral("lblPercent"));
  lblPercent->setFixedHeight(lblPercent->sizeHint().height());
  ReleasePercentWidth();
  for (QWidget* w : std::initializer_list<QWidget*>{lblByteTxCount, mpbKvxTxBuf, lblByteRxCount})
    counts->addWidget(w);
  counts->addWidget(mpbMain, 100);
  counts->addWidget(lblPercent);
  counts->addStretch(1);
}

void TStatusRow::Show(const TStatusView& v) {
  const TElsewhere& e = elsewhere_;
  Lamp(mpnlTraffic, v.traffic);
  Lamp(mpnlPL, v.pl);
  Lamp(mpnlSL, v.sl);
  Lamp(mpnlSend, v.send);
  if (v.retryMarkOn && e.spdTransfer != nullptr && !e.spdTransfer->MarkRetry()) e.spdTransfer->SetMarkRetry(true);
  Text(e.lblConStatus, v.conStatus);
  if (e.mbtnChov != nullptr) e.mbtnChov->SetColor(v.chovFace);
  Lamp(mpnlKvxReq, v.kvxReq);
  Lamp(mpnlPcReq, v.pcReq);
  Lamp(mpnlPcWd, v.pcWd);
  Text(lblByteTxCount, v.byteTxCount);
  mpbKvxTxBuf->SetPosition(v.txBufPosition);
  Text(lblByteRxCount, v.byteRxCount);
  Text(e.lblPerformRx, v.performRx);
  Text(e.lblCmdCount, v.cmdCount);
  Text(e.lblDataChnCount, v.dataChnCount);
  SetGlowColor(mpnlKvxFP, v.fastPoll);
  // The counters and the own call are transparent labels: a new text is
  // drawn with what lies behind it by the label itself, and an unchanged
  // one needs no drawing at all.
  if (v.transfer) {
    mpbMain->SetPosition(v.transfer->position);
    Text(lblPercent, v.transfer->percent);
  }
  Text(e.lblMyCall, v.myCall);
}

void TStatusRow::ShowGps(const TGpsLook& look) {
  Lamp(mpnlGps, look.position);
  Lamp(mpnlGpsSpeed, look.speed);
  Lamp(mpnlGpsDir, look.dir);
}

void TStatusRow::ShowModemLevels(const QString& levelHint) {
  mpnlPL->setToolTip(levelHint);
  mpnlSend->setVisible(true);
  mpnlSL->setVisible(true);
}

// The counts of a transfer never pass its total (the file transfer ends a
// direction at its last byte), so the widest text is that of the complete
// transfer, composed as the status model composes it.
void TStatusRow::HoldPercentWidthFor(bool sending, qint64 total) {
  app::TStatusModel model;
  const QString complete = model.TransferLook(sending, total, total).percent;
  const QFontMetrics fm = lblPercent->fontMetrics();
  const int frame = 2 * lblPercent->frameWidth() + 2 * lblPercent->margin();
  lblPercent->setFixedWidth(fm.horizontalAdvance(WithWidestDigits(complete, fm)) + frame + 2);
}

// Before the first transfer: the label keeps no room beyond its text.
void TStatusRow::ReleasePercentWidth() {
  lblPercent->setMinimumWidth(0);
  lblPercent->setMaximumWidth(QWIDGETSIZE_MAX);
  lblPercent->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QList<QWidget*> TStatusRow::RequestLamps() const { return {mpnlKvxReq, mpnlPcReq, mpnlPcWd}; }

QList<QWidget*> TStatusRow::DebugControls() const { return {mbtnBin, mpnlKvxReq, mpnlPcReq, mpnlPcWd}; }
