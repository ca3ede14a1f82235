/*
 * Plays the far station and the ARQ link behind the modem core. OnFrame records each data-channel
 * frame the console sends, hands commands to OnCommand and puts data in tx_, while the remote-side
 * script calls fill remoteTx_. Pump moves items between the two queues according to whose turn it
 * is. UpdateModemStatus mirrors link state, turn and queue length into the core. Reports pass
 * through Later, so with a scheduler they arrive reportDelayMs later.
 */
#include "support/RemoteStation.h"

namespace {
// The answer code with which Pump returns each transmitted data frame to the console.
constexpr std::uint8_t kEchoCode = 8;

// Arrive never echoes a line with one of these prefixes, even when echoChat is set.
bool IsProtocolLine(const QByteArray& line) {
  return line.startsWith("---[") || line.startsWith("ans:") || line.startsWith("cmd:") || line.startsWith("##");
}

// Escapes only quote and backslash; other bytes, control characters included, pass through
// unchanged.
QByteArray JsonText(const QByteArray& text) {
  QByteArray out;
  for (char c : text) {
    if (c == '"' || c == '\\') out.append('\\');
    out.append(c);
  }
  return out;
}
}  // namespace

RemoteStation::RemoteStation(HostModeModemCore& core) : core_(core) {
  // The echo of a data frame now comes when the frame is transmitted.
  core_.SetEcho(false);
  // The destructor clears this callback so the core no longer calls into a destroyed station.
  core_.OnExecuted = [this](const HostModeModemCore::Frame& f) { OnFrame(f); };
}

RemoteStation::~RemoteStation() {
  core_.OnExecuted = {};
  core_.SetEcho(true);
}

// Counts only data items, leaving out Chov and Disc markers; this count is the third number of the
// link status.
int RemoteStation::Buffered() const {
  int n = 0;
  for (const TxItem& i : tx_)
    if (i.kind == TxItem::Data) ++n;
  return n;
}

QStringList RemoteStation::SendTexts() const {
  QStringList out;
  // Example: command "D" then data "hi" give C:D and D:hi. Bytes are read as Latin-1.
  for (const Sent& s : sends_) out << (s.command ? QStringLiteral("C:") : QStringLiteral("D:")) + QString::fromLatin1(s.data);
  return out;
}

QList<QByteArray> RemoteStation::Commands() const {
  QList<QByteArray> out;
  for (const Sent& s : sends_)
    if (s.command) out << s.data;
  return out;
}

QList<QByteArray> RemoteStation::DataFrames() const {
  QList<QByteArray> out;
  for (const Sent& s : sends_)
    if (!s.command) out << s.data;
  return out;
}

void RemoteStation::ClearRecords() {
  // Only the records are cleared; link state and the queues tx_ and remoteTx_ stay as they are.
  sends_.clear();
  transmitted_.clear();
  lines_.clear();
  reports_.clear();
  delivered_.clear();
}

// ---------------------------------------------------------------- console side

void RemoteStation::OnFrame(const HostModeModemCore::Frame& f) {
  // Frames on other channels are not even recorded.
  if (f.channel != core_.DataChannel()) return;
  // Channel polls and link-status queries are the host-mode exchange with
  // the modem, not something sent over the link.
  if (f.command && (f.data == "G" || f.data == "L")) return;
  sends_ << Sent{f.command, f.data};
  if (f.command) {
    OnCommand(f.data);
  } else if (link_ == Link::Connected) {
    tx_ << TxItem{TxItem::Data, f.data};
    Pump();
  }
  // Without a connection the data has nowhere to go: it stays only in the
  // record.
}

void RemoteStation::OnCommand(const QByteArray& cmd) {
  // mid() cuts off the three- or four-byte prefix, leaving the call and any message in braces.
  if (cmd.startsWith("c %") || cmd.startsWith("C %")) {
    PlaceCall(cmd.mid(3), false);
  } else if (cmd.startsWith("%ac ")) {
    PlaceCall(cmd.mid(4), true);
  } else if (cmd.startsWith("%AD")) {
    // Only an existing ALE link is cleared, and the report names the stored ALE call. The call is
    // copied into the lambda because aleCall_ may change before a delayed report runs.
    if (aleLinked_) {
      aleLinked_ = false;
      const QByteArray call = aleCall_;
      Later([this, call] { AleStatus("*** ALE: CLEARED WITH:", call); });
    }
  } else if (cmd == "%AK") {
    // The ALE controller is stopped at once; the console clears its side
    // itself.
    aleLinked_ = false;
  } else if (cmd == "%O") {
    // If the remote holds the turn, the console breaks in. If the console holds it with nothing
    // queued, it hands over at once. Otherwise a Chov marker waits behind the queued data, so
    // those go out first.
    if (link_ != Link::Connected) return;
    if (!localTurn_) {
      SetTurn(true);  // break-in: the console's modem asks for the turn
    } else if (tx_.isEmpty()) {
      SetTurn(false);
    } else {
      tx_ << TxItem{TxItem::Chov, {}};
    }
    Pump();
  } else if (cmd == "D") {
    if (stuckLink) return;
    // This cancels a call still being placed; the pending PlaceCall action then finds link_ no
    // longer Calling and does nothing.
    if (link_ == Link::Calling) {
      link_ = Link::Idle;
      Later([this] { Report(" DISCONNECTED fm " + peerCall_); });
    } else if (link_ == Link::Connected) {
      // The Disc marker waits behind pending data and takes effect when Pump reaches it on the
      // console's turn.
      tx_ << TxItem{TxItem::Disc, {}};
      Pump();
    }
  } else if (cmd == "%C") {
    if (stuckLink) return;
    // This discards queued data and any Chov or Disc marker too.
    tx_.clear();
    UpdateModemStatus();
  } else if (cmd == "#DD") {
    if (link_ != Link::Idle) EndConnection(" DISCONNECTED fm " + peerCall_);
  }
}

void RemoteStation::PlaceCall(const QByteArray& args, bool aleOnly) {
  QByteArray call = args.trimmed();
  QByteArray message;
  // Example: "DL2XYZ {hello}" gives call DL2XYZ and message hello. Without a closing brace, the
  // rest of the text is kept as the message.
  const qsizetype brace = call.indexOf(" {");
  if (brace >= 0) {
    message = call.mid(brace + 2);
    if (message.endsWith('}')) message.chop(1);
    call = call.left(brace).trimmed();
  }
  // An empty call places nothing and leaves the previous message in place.
  if (call.isEmpty()) return;
  callMessage_ = message;
  if (aleOnly) {
    if (aleLinked_) return;
    aleCall_ = call;
    Later([this, call] {
      AleStatus("*** ALE: CALLING ON CHANNEL:", call);
      if (outcome == Outcome::Connect) {
        aleLinked_ = true;
        AleStatus("*** ALE: LINKED WITH:", call);
      } else {
        AleStatus("*** ALE: CALL FAILED", call);
      }
    });
    return;
  }
  if (link_ != Link::Idle) return;  // one connection at a time
  link_ = Link::Calling;
  peer_ = peerCall_ = call;
  // outcome is read when the action runs, so a test can change it before a delayed call resolves.
  Later([this, call] {
    if (link_ != Link::Calling) return;  // stopped meanwhile
    // With aleFirst, an ALE link is made first unless one already exists. A failed ALE stage ends
    // the call with no link-status report.
    if (aleFirst && !aleLinked_) {
      aleCall_ = call;
      AleStatus("*** ALE: CALLING ON CHANNEL:", call);
      if (outcome != Outcome::Connect) {
        link_ = Link::Idle;
        AleStatus("*** ALE: CALL FAILED", call);
        return;
      }
      aleLinked_ = true;
      AleStatus("*** ALE: LINKED WITH:", call);
    }
    switch (outcome) {
      case Outcome::Connect:
        Connect(call, true);
        break;
      case Outcome::Busy:
        link_ = Link::Idle;
        Report(" BUSY fm " + call);
        break;
      case Outcome::LinkFailure:
        link_ = Link::Idle;
        Report(" LINK FAILURE with " + call);
        break;
      case Outcome::NoAnswer:
        // link_ stays Calling, so only "D" or "#DD" ends the call.
        break;  // calling until the console stops it
    }
  });
}

// ---------------------------------------------------------------- remote side

void RemoteStation::RemoteCalls(const QByteArray& call, const QByteArray& via) {
  // The relay path goes only into peer_, while peerCall_ keeps the bare call for later reports.
  // The remote starts with the turn.
  if (link_ != Link::Idle) return;
  peerCall_ = call;
  Connect(via.isEmpty() ? call : call + " via " + via, false);
}

void RemoteStation::RemoteSends(const QByteArray& bytes) {
  QueueRemote(bytes);
  Pump();
}

void RemoteStation::QueueRemote(const QByteArray& bytes, bool first) {
  // An answer frame's length field counts 1..1024 data bytes.
  const qsizetype max = qBound(1, rxItemMax, 1024);
  QList<QByteArray> items;
  for (qsizetype pos = 0; pos < bytes.size(); pos += max) items << bytes.mid(pos, max);
  if (first) remoteTx_ = items + remoteTx_;
  else remoteTx_ += items;
}

void RemoteStation::RemoteSendsOks(int count, int gapMs) {
  if (count <= 0) return;
  // With a gap, one OK goes out now and the next is scheduled. Each step stops once the connection
  // is gone. Otherwise all OKs are queued and one Pump delivers them.
  if (gapMs > 0 && schedule) {
    RemoteSends("ans:100\r");
    schedule(gapMs, [this, count, gapMs] {
      if (link_ == Link::Connected) RemoteSendsOks(count - 1, gapMs);
    });
    return;
  }
  for (int i = 0; i < count; ++i) QueueRemote("ans:100\r");
  Pump();
}

void RemoteStation::RemoteChangesOver() {
  if (link_ != Link::Connected) return;
  SetTurn(true);
  Pump();
}

void RemoteStation::RemoteBreaksIn() {
  if (link_ != Link::Connected) return;
  SetTurn(false);
  Pump();
}

void RemoteStation::RemoteDisconnects() {
  // Both of these are ignored when idle, but while Calling they end the call with a report.
  if (link_ != Link::Idle) EndConnection(" DISCONNECTED fm " + peerCall_);
}

void RemoteStation::LinkFails() {
  if (link_ != Link::Idle) EndConnection(" LINK FAILURE with " + peerCall_);
}

void RemoteStation::RemoteAleLinks(const QByteArray& call) {
  aleCall_ = call;
  aleLinked_ = true;
  AleStatus("*** ALE: LINKED WITH:", call);
}

void RemoteStation::RemoteAleClears() {
  if (!aleLinked_) return;
  aleLinked_ = false;
  AleStatus("*** ALE: CLEARED WITH:", aleCall_);
}

void RemoteStation::RemoteSendsAmd(const QByteArray& message) {
  // The AMD names the ALE call if one was set, otherwise the peer's call.
  const QByteArray call = aleCall_.isEmpty() ? peerCall_ : aleCall_;
  Report("{\"TYPE\":\"MESSAGE\",\"STATUS\":\"AMD\",\"CALL\":\"" + JsonText(call) + "\",\"CH\":" +
         QByteArray::number(aleChannel) + ",\"MSG\":\"" + JsonText(message) + "\"}");
}

void RemoteStation::LinkStatusText(const QByteArray& text) { Report(text); }

// ---------------------------------------------------------------- the link

void RemoteStation::Later(std::function<void()> action) {
  if (schedule && reportDelayMs > 0) schedule(reportDelayMs, std::move(action));
  else action();
}

void RemoteStation::Connect(const QByteArray& peer, bool localTurn) {
  link_ = Link::Connected;
  peer_ = peer;
  localTurn_ = localTurn;
  // Clearing rxLine_ stops a half line from an earlier connection from prefixing the first line of
  // this one.
  rxLine_.clear();
  UpdateModemStatus();
  Report(" CONNECTED to " + peer);
  if (OnConnected) OnConnected();
  // The greeting goes first, before anything typed while the link was down.
  if (!greeting.isEmpty()) QueueRemote(greeting, true);
  Pump();
}

void RemoteStation::EndConnection(const QByteArray& report) {
  // OnDisconnected fires only after a real connection, not when a call is stopped.
  const bool wasConnected = link_ == Link::Connected;
  link_ = Link::Idle;
  localTurn_ = false;
  tx_.clear();
  remoteTx_.clear();
  rxLine_.clear();
  UpdateModemStatus();
  Report(report);
  if (wasConnected && OnDisconnected) OnDisconnected();
}

void RemoteStation::AleStatus(const QByteArray& status, const QByteArray& call) {
  Report("{\"TYPE\":\"STATUS\",\"STATUS\":\"" + JsonText(status) + "\",\"CALL\":\"" + JsonText(call) +
         "\",\"CH\":" + QByteArray::number(aleChannel) + ",\"FREQUENCY\":" + QByteArray::number(aleFrequency) + "}");
}

void RemoteStation::Report(const QByteArray& text) {
  // The modem's own texts begin with the channel in brackets; JSON status
  // objects stand alone.
  const QByteArray full = text.startsWith('{') ? text : "(" + QByteArray::number(core_.DataChannel()) + ")" + text;
  reports_ << full;
  core_.QueueLinkStatusText(core_.DataChannel(), full);
}

void RemoteStation::SetTurn(bool local) {
  if (localTurn_ == local) return;
  localTurn_ = local;
  UpdateModemStatus();
}

void RemoteStation::Pump() {
  // Callbacks such as OnLine or OnConnected may call RemoteSends or Pump. Their items are picked
  // up because the running loop repeats while anything moved.
  if (pumping_) return;  // a callback inside the loop: the loop goes on
  pumping_ = true;
  const std::uint8_t chn = core_.DataChannel();
  bool moved = true;
  // Each pass makes one move. The loop ends when nothing moved or when a Disc item dropped the
  // link.
  while (moved && link_ == Link::Connected) {
    moved = false;
    // On the console's turn, one item goes out per pass. With nothing left to send but remote
    // items waiting, the turn passes to the remote.
    if (localTurn_) {
      if (!tx_.isEmpty()) {
        const TxItem item = tx_.takeFirst();
        moved = true;
        if (item.kind == TxItem::Data) {
          core_.QueueAnswer(chn, kEchoCode, item.data);
          Arrive(item.data);
        } else if (item.kind == TxItem::Chov) {
          SetTurn(false);
        } else {
          EndConnection(" DISCONNECTED fm " + peerCall_);
        }
      } else if (!remoteTx_.isEmpty()) {
        SetTurn(false);
        moved = true;
      }
    } else if (!remoteTx_.isEmpty()) {
      // On the remote's turn, all its waiting items are delivered in one pass.
      while (!remoteTx_.isEmpty()) {
        delivered_ << remoteTx_.takeFirst();
        core_.QueueReceivedData(chn, delivered_.last());
      }
      moved = true;
    } else if (!tx_.isEmpty()) {
      bool disc = false;
      for (const TxItem& i : tx_) disc = disc || i.kind == TxItem::Disc;
      // The turn goes to the console unless remoteKeepsTurn is set, and a queued Disc overrides
      // remoteKeepsTurn.
      if (!remoteKeepsTurn || disc) {
        SetTurn(true);
        moved = true;
      }
    }
  }
  pumping_ = false;
  // This final update reports the buffered count left after the loop.
  UpdateModemStatus();
}

// Bytes are split into lines at CR, and a tail without CR waits in rxLine_ for the next frame.
// Echoed lines are only queued; Pump's loop delivers them once the turn passes.
void RemoteStation::Arrive(const QByteArray& bytes) {
  transmitted_ += bytes;
  for (char c : bytes) {
    if (c == '\n') continue;
    if (c != '\r') {
      rxLine_.append(c);
      continue;
    }
    const QByteArray line = rxLine_;
    rxLine_.clear();
    lines_ << line;
    if (echoChat && !line.isEmpty() && !IsProtocolLine(line)) QueueRemote(line + '\r');
    if (OnLine) OnLine(line);
  }
}

void RemoteStation::UpdateModemStatus() {
  // First status byte: bit 7 valid, bits 4..6 mode (2 MIRBAK ARQ, 0
  // standby), bit 3 ISS, bits 0..2 status (2 traffic, 3 idle); then level,
  // speed level and frequency offset.
  QByteArray status;
  // 0xAA means valid, mode 2, ISS and status 2; 0xA2 is the same without ISS. 0x83 means valid,
  // standby and idle.
  if (link_ == Link::Connected) status = QByteArray(1, static_cast<char>(localTurn_ ? 0xAA : 0xA2)) + QByteArray("\x03\x02\x00", 3);
  else status = QByteArray("\x83\x00\x00\x00", 4);
  // SetStatus is called only on a change. lastStatus_ starts as standby, so an idle station sends
  // nothing at first.
  if (status != lastStatus_) {
    lastStatus_ = status;
    core_.SetStatus(status);
  }
  // Example: two data items waiting give "0 0 2 0 0 0". This is sent on every update.
  const QByteArray linkStatus = "0 0 " + QByteArray::number(Buffered()) + " 0 0 0";
  core_.SetLinkStatus(linkStatus);
}
