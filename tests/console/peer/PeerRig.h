#pragma once
// A recording stand-in for everything around the connection state and the
// peer protocol, on a virtual clock: what goes to the modem (commands and
// data items in queue order), log lines, view text, notices, sounds, the
// call controls, and macro files as line lists.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <new>
#include <utility>

#include "console/peer/PeerProtocol.h"
#include "support/QtPrinters.h"

struct PeerRig : peer::IPeerModem,
                 peer::IPeerDevice,
                 peer::IPeerLog,
                 peer::IPeerViews,
                 peer::IPeerTerminal,
                 peer::IPeerNotices,
                 peer::IPeerCallControls,
                 peer::IPeerMacros,
                 peer::IPeerFileTransfer,
                 peer::IPeerClock,
                 peer::IPeerSwitches,
                 peer::IPeerSounds {
  struct Item {
    bool cmd;
    int port;
    QByteArray bytes;
    bool echo = false;
    bool answerWindow = false;
    THmBatch batch = 0;  // the mark of an AddKvxDataItems call
  };
  struct Log {
    int kind;
    QString text;
    bool winOut;
  };
  struct Text {
    bool duplex;
    QByteArray text;
    int style;
  };

  PeerRig() : PeerRig(nullptr) {}
  // With a real file transfer in place of the recording hooks.
  explicit PeerRig(peer::IPeerFileTransfer* transfer)
      : transferPort(transfer != nullptr ? transfer : this), now(QDateTime(QDate(2026, 5, 1), QTime(10, 0, 0))), session(Ports()) {}

  peer::TPeerPorts Ports() { return {*this, *this, *this, *this, *this, *this, *this, *this, *transferPort, *this, *this, *this}; }

  peer::IPeerFileTransfer* transferPort;

  // ---- state the rig answers with ----
  QDateTime now;
  std::uint8_t dataChannel = 4;
  bool iss = false;
  bool qrgBusy = false;
  bool linkOpen = true;
  bool hostModeRunning = true;
  bool hostModeStopping = false;
  bool aleSupport = true;
  bool advLog = true;
  bool duplexOn = true;
  bool recKvxAns = false;
  bool hideKvxAns = false;
  bool confirmAnswer = true;
  QString hisCallText;  // what the his-call edit shows
  bool aleSwitch = false;
  bool aleOnly = false;
  bool binSwitch = false;  // B
  bool errBinRx = false;   // ERR BIN-RX, released when taken
  QMap<QString, QStringList> macroFiles;  // file name -> its lines
  // When set, commands and data go here (a real queue) instead of being
  // recorded.
  peer::IPeerModem* modemTarget = nullptr;

  // ---- records ----
  QList<Item> queue;  // every queued item, in order; ClearTxData drops data items
  QList<Item> sent;   // every queued item, never dropped
  QList<Log> logs;
  QList<Text> texts;
  QStringList notices;  // "conmsg <message>|<call>", "wave N", "userinfo ...", "hideuserinfo", "confirm", "info ..."
  QList<peer::TCallControls> controlShows;
  QString hisCallCaption;
  QStringList progress;
  QList<QByteArray> kvxAnswers;
  int hfIdleSta = 0;
  int statusUpdates = 0;
  int clearTxData = 0;
  int transferResults = 0;
  int transferResets = 0;
  int receiveEnds = 0;
  QList<QByteArray> rxBinHeaders;
  bool winOut = false;

  peer::TPeerSession session;
  peer::TConState& con = session.con;
  peer::TPeerProtocol& proto = session.proto;

  // ---- helpers ----
  // One second of the main timer.
  void Tick(int seconds = 1) {
    for (int i = 0; i < seconds; ++i) {
      now = now.addSecs(1);
      con.timMainTimerTick();
    }
  }
  void Rx(const QByteArray& data) { session.Receiver().OnChannelData(data); }
  // Items as "C4:c %AB1CD" (command, flags left out) or "D4:..." / "D14:%O".
  QStringList Items(const QList<Item>& list) const {
    QStringList out;
    for (const Item& i : list) out << QStringLiteral("%1%2:%3").arg(i.cmd ? 'C' : 'D').arg(i.port).arg(QString::fromLatin1(i.bytes));
    return out;
  }
  QStringList Queue() const { return Items(queue); }
  QStringList Sent() const { return Items(sent); }
  QStringList LogTexts(int kind = -1) const {
    QStringList out;
    for (const Log& l : logs)
      if (kind < 0 || l.kind == kind) out << l.text;
    return out;
  }
  QByteArray Duplex() const {
    QByteArray out;
    for (const Text& t : texts)
      if (t.duplex) out += t.text;
    return out;
  }
  QByteArray Kvx(int style) const {
    QByteArray out;
    for (const Text& t : texts)
      if (!t.duplex && t.style == style) out += t.text;
    return out;
  }
  void Forget() {
    queue.clear();
    sent.clear();
    logs.clear();
    texts.clear();
    notices.clear();
  }
  // A connection of `kind` from AB1CD established on fresh records, with
  // what the way there recorded forgotten.
  void ConnectFromAB1CD(TConType kind = ctInMirbak) {
    con.ResetConData();
    con.SetConnectionKind(kind);
    con.SetPeer("AB1CD", "AB1CD");
    con.ConnectionEstablished();
    Forget();
  }

  // ---- IPeerModem ----
  void AddKvxCmd(std::uint8_t port, const QByteArray& cmd, bool echo, bool answerWindow) override {
    if (modemTarget != nullptr) return modemTarget->AddKvxCmd(port, cmd, echo, answerWindow);
    queue << Item{true, port, cmd, echo, answerWindow};
    sent << queue.last();
  }
  // Set: every AddKvxData runs out of memory (nothing is queued).
  bool failData = false;
  void AddKvxData(std::uint8_t port, const QByteArray& data) override {
    if (failData) throw std::bad_alloc();
    if (modemTarget != nullptr) return modemTarget->AddKvxData(port, data);
    if (data.isEmpty()) return;
    queue << Item{false, port, data};
    sent << queue.last();
  }
  // Set: the next AddKvxDataItems runs out of memory (nothing is queued).
  bool failDataItems = false;
  THmBatch AddKvxDataItems(std::uint8_t port, const QList<QByteArray>& items) override {
    if (failDataItems) {
      failDataItems = false;
      throw std::bad_alloc();
    }
    if (modemTarget != nullptr) return modemTarget->AddKvxDataItems(port, items);
    const THmBatch batch = ++lastBatch;
    for (const QByteArray& item : items) {
      if (item.isEmpty()) continue;
      AddKvxData(port, item);
      queue.last().batch = sent.last().batch = batch;
    }
    return batch;
  }
  THmBatch lastBatch = 0;
  // The data items of `batch` still queued leave the queue.
  qint64 DropDataItems(THmBatch batch) override {
    ++dropDataItems;
    if (modemTarget != nullptr) return modemTarget->DropDataItems(batch);
    qint64 bytes = 0;
    queue.removeIf([&](const Item& i) {
      if (i.cmd || i.batch != batch) return false;
      bytes += i.bytes.size();
      return true;
    });
    return bytes;
  }
  int dropDataItems = 0;
  void ClearTxData() override {
    ++clearTxData;
    if (modemTarget != nullptr) return modemTarget->ClearTxData();
    QList<Item> kept;
    for (const Item& i : queue)
      if (i.cmd) kept << i;
    queue = kept;
  }
  // ---- IPeerDevice ----
  std::uint8_t DataChannel() const override { return dataChannel; }
  bool ModemIsSending() const override { return iss; }
  bool QrgBusy() const override { return qrgBusy; }
  bool LinkOpen() const override { return linkOpen; }
  bool HostModeRunning() const override { return hostModeRunning; }
  bool HostModeStopping() const override { return hostModeStopping; }
  bool AleSupport() const override { return aleSupport; }
  bool AleSwitchOn() const override { return aleSwitch; }
  void SetHfIdleSta(int polls) override { hfIdleSta = polls; }
  // ---- IPeerLog ----
  void AddLogLine(logfmt::TLogKind kind, const QString& text) override { logs << Log{kind, text, winOut}; }
  bool AdvLogOn() const override { return advLog; }
  void SetLogWinOut(bool on) override { winOut = on; }
  // ---- IPeerViews ----
  void AddKvxText(const QByteArray& text, TRvTextStyleNo style) override { texts << Text{false, text, style}; }
  void AddDuplexText(const QByteArray& text, TRvTextStyleNo style) override { texts << Text{true, text, style}; }
  // ---- IPeerTerminal ----
  bool RecKvxAns() const override { return recKvxAns; }
  void AddKvxAnswer(const QByteArray& line) override { kvxAnswers << line; }
  bool HideKvxAns() const override { return hideKvxAns; }
  // ---- IPeerNotices ----
  void ShowSmartConMsg(const QString& message, const QString& call, const QString& qrg) override {
    notices << QStringLiteral("conmsg %1|%2|%3").arg(message, call, qrg);
  }
  void ShowUserInfo(const QString& text, THmGlow) override { notices << QStringLiteral("userinfo ") + text; }
  void HideUserInfo() override { notices << QStringLiteral("hideuserinfo"); }
  bool MsgConfirm(const QString& text) override {
    notices << QStringLiteral("confirm ") + text;
    return confirmAnswer;
  }
  void MsgInfo(const QString& text) override { notices << QStringLiteral("info ") + text; }
  // ---- IPeerCallControls ----
  void ShowCallControls(const peer::TCallControls& c) override { controlShows << c; }
  void SetHisCallCaption(const QString& text) override { hisCallCaption = text; }
  void ResetProgress(bool position) override { progress << (position ? "pos0+white" : "white"); }
  void StatusChanged() override { ++statusUpdates; }
  void SetHisCallText(const QString& text) override { hisCallText = text; }
  // ---- IPeerSwitches ----
  bool DuplexOn() const override { return duplexOn; }
  bool AleOnlyDown() const override { return aleOnly; }
  bool BinSwitchDown() const override { return binSwitch; }
  bool TakeErrBinRx() override { return std::exchange(errBinRx, false); }
  // ---- IPeerSounds ----
  void PlayWave(int event) override { notices << QStringLiteral("wave %1").arg(event); }
  // ---- IPeerMacros ----
  bool MacroFileExists(const QString& fileName) const override { return macroFiles.contains(fileName); }
  void SendMacroFile(const QString& fileName) override {
    for (const QString& line : macroFiles.value(fileName)) AddKvxData(dataChannel, line.toLatin1() + '\r');
  }
  // ---- IPeerFileTransfer ----
  void OnRxBinHeader(const QByteArray& line) override { rxBinHeaders << line; }
  void OnRxBinEnd(const QByteArray&) override {}
  void OnRxBinByte(char, QByteArray&) override {}
  void FlushRxBin() override {}
  bool HideRxCr() override { return false; }
  void OnTxBinByte(char, QByteArray&) override {}
  void OnTxLine(const QByteArray&) override {}
  bool HideTxCr() override { return false; }
  void StopSpeedTimer() override {}
  void LogTransferResult() override { ++transferResults; }
  void ResetTransfer() override { ++transferResets; }
  void EndReceive() override { ++receiveEnds; }
  // ---- IPeerClock ----
  QDateTime Now() const override { return now; }
};
