/*
 * Turns the host-mode engine's and the connection's figures into the look of the main window's
 * lamps, counters and captions. StatusInputOf gathers a TStatusInput; ComputeStatus can first
 * update the receive speed, then fills a TStatusView through ShowKvxStatusPanels and the small
 * helpers. RunLook and TrxLook give the window's look for RUN versus STOP and for radio control.
 * TStatusModel keeps the last transfer percentage between calls and the system's decimal point.
 */
#include "console/core/StatusModel.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

#include "console/hostmode/HmEngine.h"
#include "console/hostmode/MyQov.h"
#include "console/peer/ConState.h"
#include "console/peer/SpeedCalc.h"

namespace app {

namespace {
const QString kPL = QStringLiteral("PL");
const QString kSL = QStringLiteral("SL");
const QString kDir = QStringLiteral("DIR");

// Saturates to the int range, so 3000000000 becomes 2147483647 instead of wrapping.
int ToInt(qint64 v) {
  return static_cast<int>(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString TrueFalse(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// The lamp shows its count and glows red once anything was counted: 0 is white-off, 3 is red.
TLampLook CounterLamp(int count) { return {QString::number(count), count > 0 ? gsRed : gsWhiteOff}; }
}  // namespace

QString ConTypeName(int kind) {
  switch (kind) {
    case ctNil: return QStringLiteral("ctNil");
    case ctOutMirbak: return QStringLiteral("ctOutMirbak");
    case ctOutAleMirbak: return QStringLiteral("ctOuAleMirbak");
    case ctOutAleOnly: return QStringLiteral("ctOutAleOnly");
    case ctInMirbak: return QStringLiteral("ctInMirbak");
    case ctInAleMirbak: return QStringLiteral("ctInAleMirbak");
    case ctInAleOnly: return QStringLiteral("ctInAleOnly");
    default: return QStringLiteral("ct???");
  }
}

void ShowKvxStatusPanels(const TStatusInput& in, TStatusView& view) {
  const TKvxStatusInfo& st = in.kvxStatus;
  // With the link closed the last status the modem sent no longer holds.
  const TKvxS1Mode mode = in.linkOpen ? st.Mode : smStandby;
  // Cleared first; only an error or request status of a running link sets it again.
  view.retryMarkOn = false;
  // Channel busy and standby put out every lamp (busy keeps its traffic lamp red) and return
  // before the status switch.
  if (mode == smChnBusy) {
    view.traffic = {ModeName(smChnBusy), gsRed};
    view.pl = {kPL, gsWhiteOff};
    view.sl = {kSL, gsWhiteOff};
    view.send = {kDir, gsWhiteOff};
    return;
  }
  if (mode == smStandby) {
    view.traffic = {ModeName(smStandby), gsWhiteOff};
    view.pl = {kPL, gsWhiteOff};
    view.sl = {kSL, gsWhiteOff};
    view.send = {kDir, gsWhiteOff};
    return;
  }
  // A link is running.
  switch (st.Status) {
    // Error and request glow red with the retry mark; idle, over, phase and synch glow yellow;
    // traffic glows green; ignore keeps the glow and is replaced below.
    case stError:
    case stRequest:
      view.traffic.glow = gsRed;
      view.retryMarkOn = true;
      break;
    case stIdle:
    case stOver:
    case stPhase:
    case stSynch:
      view.traffic.glow = gsYellow;
      break;
    case stTraffic:
      view.traffic.glow = gsGreen;
      break;
    case stIgnore:
      break;
  }
  // The ignore status replaces both caption and glow with a dashed white-on lamp.
  if (st.Status == stIgnore)
    view.traffic = {QStringLiteral("---"), gsWhiteOn};
  else
    view.traffic.caption = StatusName(static_cast<std::uint8_t>(st.Status));
  view.pl = {QString::number(st.bytS2), gsGreen};
  // bytS3 is shown one higher: 0 shows as 1.
  view.sl = {QString::number(int(st.bytS3) + 1), gsGreen};
  // Only ISS glows red; any other direction shows IRS in green.
  view.send = st.Dir == sdISS ? TLampLook{QStringLiteral("ISS"), gsRed} : TLampLook{QStringLiteral("IRS"), gsGreen};
}

// The decimal point is read once, from the system locale.
TStatusModel::TStatusModel() : decimalPoint(QLocale::system().decimalPoint()) {}

QString TStatusModel::PercentText(double percent) const {
  // NaN or infinite percentages show as 0.00.
  if (!std::isfinite(percent)) percent = 0.0;
  // Hundredths, halves away from zero (llround's rule).
  const double hundredths = std::clamp(percent * 100.0, -9.0e15, 9.0e15);
  const qint64 h = std::llround(hundredths);
  const qint64 a = h < 0 ? -h : h;
  return (h < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + decimalPoint +
         QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

TTransferLook TStatusModel::TransferLook(bool sending, qint64 done, qint64 total) {
  // Recomputed only when both counts are positive, so 250 of 1000 gives 25 and shows "25.00";
  // otherwise the previous percentage stays.
  if (done > 0 && total > 0) extBinDone = 100.0 / static_cast<double>(total) * static_cast<double>(done);
  return TTransferLook{ToInt(done), (sending ? QStringLiteral("TX: ") : QStringLiteral("RX: ")) +
                                        QString::number(done) + QLatin1Char('/') + QString::number(total) +
                                        QStringLiteral(" (") + PercentText(extBinDone) + QStringLiteral("%)")};
}

TStatusView TStatusModel::ComputeStatus(const TStatusInput& in, TSpeedCalcData& scdRx, const QDateTime& now) {
  // Updates the speed data in place first, so the shown bps and seconds are current.
  peer::CalcSpeed(scdRx, now);
  return ComputeStatus(in, scdRx);
}

TStatusView TStatusModel::ComputeStatus(const TStatusInput& in, const TSpeedCalcData& scdRx) {
  TStatusView v;
  ShowKvxStatusPanels(in, v);

  v.conStatus = ConTypeName(in.ctDir) + QStringLiteral(" bolAleCalling=") + TrueFalse(in.aleCalling) +
                QStringLiteral(" bolAleLinked=") + TrueFalse(in.aleLinked);

  // Sending counts only while the link is open, so a closed link never gives the ISS face color.
  const bool iss = in.linkOpen && in.kvxStatus.Dir == sdISS;
  if (in.proStep != psIdle)
    v.chovFace = iss ? RgbHex(0xFF8080) : RgbHex(0xA6FF80);
  else
    v.chovFace = RgbHex(0xEAEAEA);

  v.kvxReq = CounterLamp(in.intReqKvx);
  v.pcReq = CounterLamp(in.intReqPc);
  v.pcWd = CounterLamp(in.intWd);

  v.byteTxCount = QStringLiteral("TX: %1/%2").arg(in.txIst).arg(in.txMax);
  // Bytes still to send: max 500 and ist 120 give 380.
  v.txBufPosition = ToInt(in.txMax - in.txIst);
  v.byteRxCount = QStringLiteral("RX: %1").arg(in.rxIst);

  v.performRx = QStringLiteral("%1 bps (%2 s)").arg(scdRx.intSpeed).arg(scdRx.intSecElaps);

  v.cmdCount = QString::number(in.cmdQueued);
  v.dataChnCount = QStringLiteral("%1 (TRX:%2)").arg(in.dataQueued).arg(in.trxQueued);

  v.fastPoll = in.pollFast ? gsGreen : gsWhiteOn;

  // Set only in binary TX or RX mode; other modes keep the default transfer look.
  if (in.dataMode == dmBinTx)
    v.transfer = TransferLook(true, in.binTxIst, in.binTxMax);
  else if (in.dataMode == dmBinRx)
    v.transfer = TransferLook(false, in.binRxIst, in.binRxMax);

  // The own call shows only while running.
  v.myCall = in.running ? in.myCall : QString();
  return v;
}

// Fields not taken from engine or connection here, such as trxQueued, running, myCall and the
// binary transfer counts, keep TStatusInput's defaults.
TStatusInput StatusInputOf(const THmEngine& engine, const peer::TConState& con, bool linkOpen) {
  TStatusInput in;
  in.linkOpen = linkOpen;
  in.kvxStatus = engine.KvxStatus();
  const THmFigures figures = engine.Figures();
  in.intReqKvx = figures.modemRepeatRequests;
  in.intReqPc = figures.ownRepeatRequests;
  in.intWd = figures.failedExchanges;
  in.pollFast = figures.pollFast;
  in.proStep = con.ProStep();
  in.ctDir = con.ConData().ctDir;
  in.aleCalling = con.ConData().bolAleCalling;
  in.aleLinked = con.ConData().bolAleLinked;
  in.txIst = con.ConData().intTxIst;
  in.txMax = con.ConData().intTxMax;
  in.rxIst = con.ConData().intRxIst;
  in.dataMode = con.DataMode();
  in.cmdQueued = figures.cmdQueued;
  in.dataQueued = figures.dataQueued;
  return in;
}

// The GPS panel always takes its default look.
TGpsLook GpsStatusLook() { return TGpsLook{}; }

TRunLook RunLook(const TRunLookInput& in) {
  TRunLook look;
  // Running: device info shows, RUN turns into STOP and SETUP hides; stopped resets the lamps and
  // texts.
  if (in.running) {
    look.kvxInfoVisible = true;
    look.kvxInfo = {QString(), gsLightBlue};
    look.kvxTypText = in.modelName;
    look.kvxTypHint = QStringLiteral("PORT: %1 / %2 baud\nBIOS: %3\nFIRM: %4")
                          .arg(in.portName, QString::number(in.baud), in.biosVersion, in.firmVersion);
    look.myCallText = in.myCall;
    look.runMainTimerOnce = true;
    look.performRxVisible = in.debugOn;
    look.runCaption = QStringLiteral("STOP");
    look.runDown = true;
    look.setupVisible = false;
    look.mirbakConVisible = true;
    look.mirbakConGlow = in.connected ? gsRed : gsWhiteOn;
    look.duplexDown = true;
    look.duplexVisible = false;
  } else {
    look.kvxInfoBack = TLampLook{QStringLiteral("DEVICE NOT CONNECTED"), gsWhiteOff};
    look.kvxInfoVisible = false;
    look.kvxInfo = {QStringLiteral("%1 not connected").arg(in.modemTypeText), gsWhiteOff};
    look.fastPoll = gsWhiteOff;
    look.trxInfoBack = TLampLook{QStringLiteral("RADIO CONTROL NOT USED"), gsWhiteOff};
    look.trxInfoVisible = false;
    look.trxInfoGlow = gsWhiteOff;
    look.frequencyText = QStringLiteral("not set");
    look.runCaption = QStringLiteral("RUN");
    look.runDown = false;
    look.setupVisible = true;
    look.duplexVisible = false;
    look.aleOnlyVisible = false;
    look.mirbakConVisible = false;
    look.clearCmdLineData = true;
    look.performRxVisible = false;
  }
  // REMOTE and SCAN need a radio-control port, which this build never opens.
  look.remoteVisible = false;
  look.scanVisible = false;
  return look;
}

TTrxLook TrxLook(int radioTypeIndex, const QString& radioName) {
  TTrxLook look;
  // Index 0 keeps the default look; any positive index names the radio in the lamp.
  if (radioTypeIndex > 0) {
    look.statusText = QStringLiteral("TRX control via modem TRX port...");
    look.trxInfoBack = TLampLook{QStringLiteral("RADIO CONTROL - %1").arg(radioName), gsWhiteOn};
  }
  return look;
}

}  // namespace app
