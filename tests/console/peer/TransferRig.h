#pragma once
// One station with the real file transfer: the recording peer rig around
// it, a temporary program folder with its receive folder, and a recording
// window side (editor, notices, progress bar, speed display).

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "PeerRig.h"
#include "console/peer/FileTransfer.h"

// The transfer's clock is this side's too: its waits and rounds of events
// are written down with the window's answers, in one order.
struct TransferWindowFake : peer::ITransferWindow, peer::ITransferProgress {
  bool editorTyped = false;
  bool sendFileEnabled = true;
  QStringList events;  // "enter", "sendfile on|off", "wait N", "smart ...", "errorbox ..."
  QStringList speed;   // "start tx|rx N", "stop", "final N", "end"
  QStringList progressStarts;  // "N red|green"
  QList<qint32> positions;
  QList<qint64> speedBytes;
  std::function<void(int)> onWait;
  int messageRounds = 0;  // rounds of waiting events run (the clock's pump)
  std::function<void()> onMessages;

  bool EditorLineTyped() const override { return editorTyped; }
  void PressEnterInEditor() override {
    events << QStringLiteral("enter");
    editorTyped = false;
  }
  void SetSendFileEnabled(bool enabled) override {
    sendFileEnabled = enabled;
    events << (enabled ? QStringLiteral("sendfile on") : QStringLiteral("sendfile off"));
  }
  void WaitMs(int ms) {
    events << QStringLiteral("wait %1").arg(ms);
    if (onWait) onWait(ms);
  }
  void ProcessMessages() {
    ++messageRounds;
    if (onMessages) onMessages();
  }
  peer::TTransferClock Clock() {
    return {[this](int ms) { WaitMs(ms); }, [this] { ProcessMessages(); }};
  }
  void ShowSmartMsg(const QString& message) override { events << QStringLiteral("smart ") + message; }
  void ShowErrorBoxLater(const QString& message) override { events << QStringLiteral("errorbox ") + message; }

  void ProgressStart(qint32 max, THmGlow glow) override {
    progressStarts << QStringLiteral("%1 %2").arg(max).arg(glow == THmGlow::Red ? "red" : "green");
  }
  void ProgressPosition(qint32 position) override { positions << position; }
  void SpeedStart(bool sending, qint64 total) override {
    speed << QStringLiteral("start %1 %2").arg(sending ? "tx" : "rx").arg(total);
  }
  void SpeedBytes(qint64 done) override { speedBytes << done; }
  void SpeedStop() override { speed << QStringLiteral("stop"); }
  void SpeedFinal(qint64 done) override { speed << QStringLiteral("final %1").arg(done); }
  void SpeedEnd() override { speed << QStringLiteral("end"); }
};

// A file in the program folder's "send" folder; empty when it cannot be
// written.
inline QString MakeSendFile(const QString& programFolder, const QString& name, const QByteArray& content) {
  QDir(programFolder).mkpath(QStringLiteral("send"));
  const QString path = QDir(programFolder).filePath(QStringLiteral("send/") + name);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return QString();
  f.write(content);
  f.close();
  return path;
}

// The data items a rig has queued for the data channel, as one byte stream.
inline QByteArray DataStreamOf(const PeerRig& rig) {
  QByteArray out;
  for (const PeerRig::Item& i : rig.queue)
    if (!i.cmd && i.port == rig.dataChannel) out += i.bytes;
  return out;
}

struct TransferRig : TransferWindowFake {
  QTemporaryDir dir;
  peer::TFileTransfer ft;
  PeerRig rig;
  peer::TConState& con = rig.con;

  TransferRig() : ft(*this, *this, Clock(), dir.path()), rig(&ft) {
    ft.Attach(rig.session);
    QDir(dir.path()).mkdir(QStringLiteral("receive"));
    onWait = [this](int ms) { rig.now = rig.now.addMSecs(ms); };
    rig.con.SetOwnCall("MYCALL");
    rig.con.ChangeStatePro(psIdle);
  }

  // An incoming MIRBAK connection from AB1CD, records cleared.
  void Connect(TConType kind = ctInMirbak) {
    rig.ConnectFromAB1CD(kind);
    events.clear();
    speed.clear();
    progressStarts.clear();
    positions.clear();
    speedBytes.clear();
  }

  QString ReceivePath(const QString& name) const { return QDir(dir.path()).filePath(QStringLiteral("receive/") + name); }

  // A file in the program folder's "send" folder.
  QString MakeFile(const QString& name, const QByteArray& content) { return MakeSendFile(dir.path(), name, content); }

  // The data items queued for the data channel, as one byte stream.
  QByteArray DataStream() const { return DataStreamOf(rig); }
  QList<QByteArray> DataItems() const {
    QList<QByteArray> out;
    for (const PeerRig::Item& i : rig.queue)
      if (!i.cmd && i.port == rig.dataChannel) out << i.bytes;
    return out;
  }

  void Rx(const QByteArray& data, int chunk = 0) {
    if (chunk <= 0) {
      rig.Rx(data);
      return;
    }
    for (qsizetype pos = 0; pos < data.size(); pos += chunk) rig.Rx(data.mid(pos, chunk));
  }
  void Echo(const QByteArray& data) { rig.session.Receiver().OnDataEcho(data); }
};
