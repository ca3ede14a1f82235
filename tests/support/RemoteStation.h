#pragma once
// The far end of the radio link, behind the host-mode modem core: a scripted
// remote station and the ARQ link between the two modems.
//
// It watches every frame the console sends on the data channel and keeps a
// record of them (data frames and commands such as "c %CALL", "%O", "D",
// "%C", "#DD", "%ac CALL", "%AD CALL", "%AK").  It answers the way a modem
// with a station at the other end does:
//   - calls: "c %CALL" is answered with the link-status text
//     "(4) CONNECTED to CALL" (or " BUSY ", " LINK FAILURE ", or nothing,
//     as `outcome` says), optionally after an ALE link (JSON status objects
//     "*** ALE: CALLING ON CHANNEL:" and "*** ALE: LINKED WITH:");
//     "%ac CALL" makes an ALE-only link; "%AD CALL" clears it;
//   - the link: the station holding the turn (ISS) transmits; the modem's
//     status bytes report MIRBAK ARQ with ISS or IRS and the reply to "L"
//     the data frames still waiting in the modem (third number).  The turn
//     passes to whoever has something to send unless the remote keeps it;
//     "%O" hands it over (or breaks in when the console's modem is IRS);
//   - data the console's modem transmits comes back as its echo (code 8)
//     and arrives at the remote station, which assembles it into lines;
//   - "D" disconnects once the data before it are out, "%C" drops what was
//     not yet sent, "#DD" disconnects at once: " DISCONNECTED fm CALL";
//   - what the remote station sends arrives on the data channel as received
//     data (code 7), announced by the general poll.
//
// The modem's reports go to the console through the core's pending items,
// so they arrive in the order the console's polls fetch them.  Nothing here
// uses the console's own code: the station sees only frames.
//
// Reactions happen at once unless a scheduler is set; the stand-alone
// emulator schedules them on a timer so that a call takes a moment.

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "support/HostModeModemCore.h"

class RemoteStation {
 public:
  // What becomes of a call the console places.
  enum class Outcome { Connect, Busy, LinkFailure, NoAnswer };
  enum class Link { Idle, Calling, Connected };

  // One frame the console sent on the data channel.
  struct Sent {
    bool command = false;
    QByteArray data;
  };

  explicit RemoteStation(HostModeModemCore& core);
  ~RemoteStation();
  RemoteStation(const RemoteStation&) = delete;
  RemoteStation& operator=(const RemoteStation&) = delete;

  // ---- how the station behaves ----
  Outcome outcome = Outcome::Connect;
  // A "c %" call goes over an ALE link first (the modem's ALE is on).
  bool aleFirst = false;
  int aleChannel = 5;
  int aleFrequency = 7100000;
  // Sent by the remote as soon as a MIRBAK connection is up (the handshake
  // line of another console, for example); empty: nothing.
  QByteArray greeting;
  // Every chat line the console sends comes back from the remote (protocol
  // lines "---[", "ans:", "cmd:", "##" excepted).
  bool echoChat = false;
  // The remote keeps the turn when the console has data to send; only "%O"
  // or RemoteBreaksIn() give the console the turn then.
  bool remoteKeepsTurn = false;
  // A link that does not let go: "D" and "%C" change nothing, only "#DD"
  // (or the remote) ends it.
  bool stuckLink = false;
  // Received data items are at most this long (the modem allows 1024, more
  // than that cannot be framed: longer values are taken as 1024).  Every
  // text from the far end is cut into items of this size: its chat, its
  // echo of a line, its greeting.
  int rxItemMax = 256;
  // Delay of the link's reports (connect, busy, failure, disconnect, ALE);
  // used only with a scheduler.
  int reportDelayMs = 0;
  // Runs `action` after `ms` milliseconds; unset: at once.
  std::function<void(int ms, std::function<void()> action)> schedule;

  // ---- the remote station's script ----
  // The remote calls us, directly or through a relay: " CONNECTED to CALL"
  // or " CONNECTED to CALL via RELAY"; the remote holds the turn first.
  void RemoteCalls(const QByteArray& call, const QByteArray& via = {});
  // Text from the remote; held until a connection is up and the remote has
  // the turn, then delivered as received data.
  void RemoteSends(const QByteArray& bytes);
  // `count` OK answers "ans:100", one line per received item (the walk of
  // a server that confirms each step); with a scheduler and `gapMs`, one
  // every `gapMs` milliseconds, so that the console acts on each in turn.
  void RemoteSendsOks(int count = 10, int gapMs = 0);
  // The remote hands the turn to the console / takes it from the console.
  void RemoteChangesOver();
  void RemoteBreaksIn();
  // The remote ends the connection: " DISCONNECTED fm CALL" (the call
  // without the relay path).
  void RemoteDisconnects();
  // The link breaks: " LINK FAILURE with CALL".
  void LinkFails();
  // ALE: the remote links with us, clears the link, sends an AMD message.
  void RemoteAleLinks(const QByteArray& call);
  void RemoteAleClears();
  void RemoteSendsAmd(const QByteArray& message);
  // Any link-status text, as the modem reports it.
  void LinkStatusText(const QByteArray& text);

  // ---- state ----
  Link LinkState() const { return link_; }
  bool Connected() const { return link_ == Link::Connected; }
  bool AleLinked() const { return aleLinked_; }
  // The console's modem is the sending station.
  bool LocalIsSending() const { return localTurn_; }
  // The peer as the link-status texts name it (call and relay path).
  QByteArray Peer() const { return peer_; }
  // The message of the last call ("c %CALL {message}").
  QByteArray CallMessage() const { return callMessage_; }
  // Data frames waiting in the console's modem.
  int Buffered() const;

  // ---- records ----
  // Everything the console sent on the data channel, in order (its polls
  // "G" and "L" left out).
  const QList<Sent>& Sends() const { return sends_; }
  // The same as "C:text" (commands) and "D:text" (data).
  QStringList SendTexts() const;
  // Commands only, and data frames only.
  QList<QByteArray> Commands() const;
  QList<QByteArray> DataFrames() const;
  // Bytes that went over the air to the remote, and the lines they make
  // (ended by CR, LF dropped).
  QByteArray Transmitted() const { return transmitted_; }
  const QList<QByteArray>& Lines() const { return lines_; }
  // Link-status texts reported to the console.
  const QList<QByteArray>& Reports() const { return reports_; }
  // The received data items handed to the console's modem, in order.
  const QList<QByteArray>& Delivered() const { return delivered_; }
  void ClearRecords();
  // Called with every complete line that reaches the remote.
  std::function<void(const QByteArray& line)> OnLine;
  // Called when a connection comes up and when it ends.
  std::function<void()> OnConnected;
  std::function<void()> OnDisconnected;

 private:
  struct TxItem {
    enum Kind { Data, Chov, Disc } kind = Data;
    QByteArray data;
  };
  void OnFrame(const HostModeModemCore::Frame& f);
  void OnCommand(const QByteArray& cmd);
  void PlaceCall(const QByteArray& args, bool aleOnly);
  void Later(std::function<void()> action);
  void Connect(const QByteArray& peer, bool localTurn);
  void EndConnection(const QByteArray& report);
  void AleStatus(const QByteArray& status, const QByteArray& call);
  void Report(const QByteArray& text);
  void SetTurn(bool local);
  void Pump();
  void Arrive(const QByteArray& bytes);
  // The far end's text as items for the console's modem, at the back of
  // what waits or (`first`) before it.
  void QueueRemote(const QByteArray& bytes, bool first = false);
  void UpdateModemStatus();

  HostModeModemCore& core_;
  Link link_ = Link::Idle;
  bool aleLinked_ = false;
  bool localTurn_ = false;
  bool pumping_ = false;
  QByteArray peer_;      // as the connect report names it
  QByteArray peerCall_;  // the call alone, for the other reports
  QByteArray aleCall_;
  QByteArray callMessage_;
  QList<TxItem> tx_;          // in the console's modem, not yet sent
  QList<QByteArray> remoteTx_;  // the remote's items, not yet delivered
  QByteArray rxLine_;           // the remote's line being assembled
  QList<Sent> sends_;
  QByteArray transmitted_;
  QList<QByteArray> lines_;
  QList<QByteArray> reports_;
  QList<QByteArray> delivered_;
  QByteArray lastStatus_ = QByteArray("\x83\x00\x00\x00", 4);  // standby: nothing to announce
};
