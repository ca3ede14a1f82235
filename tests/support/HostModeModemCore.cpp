/*
 * Stands in for a host-mode modem. Feed unstuffs the engine's frames byte by byte. FrameComplete
 * checks each frame's CRC, first-frame bit and sequence bit, and either runs it or treats it as a
 * repetition. Execute builds the answer from the queued items, the set command answers, the link
 * status and the status bytes. SendAnswer stuffs that answer and may spoil it as armed. Emit
 * passes the result to the output hook, held back or split into chunks. Every frame received is
 * recorded in frames_. The Arm and inject calls arm one-shot or lasting faults.
 */
#include "support/HostModeModemCore.h"

#include "foundation/MyCrc.h"

#include <utility>

namespace {
// Each 0xAA in a frame body is followed by 0x00 so it can never read as a header: the bytes 01 AA
// 02 go out as 01 AA 00 02.
void stuffInto(QByteArray& wire, std::uint8_t b) {
  wire.append(static_cast<char>(b));
  if (b == 0xAA) wire.append('\0');
}

QString hexOf(const QByteArray& b) { return QString::fromLatin1(b.toHex(' ').toUpper()); }
}  // namespace

// A frame is the channel and the code. Codes 6..8 follow with a length byte and the payload. Other
// nonzero codes follow with the payload and a zero byte. Code 0 carries nothing more. The CRC ends
// the frame, low byte first.
QByteArray HostModeModemCore::PlainAnswer(std::uint8_t channel, std::uint8_t code, const QByteArray& payload) {
  QByteArray plain;
  plain.append(static_cast<char>(channel));
  if (code >= 6 && code <= 8) {
    const int n = static_cast<int>(payload.size()) - 1;  // 0..1023
    // Bits 8..9 of the length go into bits 4..5 of the code byte. For example, a 300-byte payload
    // with code 7 gives n = 299 = 0x12B, so the code byte is 0x17 and the length byte is 0x2B.
    plain.append(static_cast<char>(code | (((n >> 8) & 0x03) << 4)));
    plain.append(static_cast<char>(n & 0xFF));
    plain.append(payload);
  } else {
    plain.append(static_cast<char>(code));
    if (code != 0) {
      plain.append(payload);
      plain.append('\0');
    }
  }
  const std::uint16_t crc = Crc16X25(plain);
  plain.append(static_cast<char>(crc & 0xFF));
  plain.append(static_cast<char>(crc >> 8));
  return plain;
}

QByteArray HostModeModemCore::Stuff(const QByteArray& plain) {
  // The two header bytes are not stuffed; only the body is.
  QByteArray wire("\xAA\xAA", 2);
  for (char c : plain) stuffInto(wire, static_cast<std::uint8_t>(c));
  return wire;
}

void HostModeModemCore::EnterHostMode() {
  hostMode_ = true;
  // After a (re)start the next frame must carry the first-frame bit, and there is no earlier
  // sequence bit to compare with.
  expectFirst_ = true;
  lastSeqValid_ = false;
  ResetRx();
}

void HostModeModemCore::SetStatus(const QByteArray& bytes) {
  status_ = bytes;
  // While a status is pending, the general poll list ends in 0xFF until a G3 on channel 254
  // collects it.
  statusPending_ = true;
}

void HostModeModemCore::SetCommandAnswer(const QByteArray& command, std::uint8_t code, const QByteArray& text) {
  commandAnswers_[command] = Item{code, text};
}

void HostModeModemCore::QueueAnswer(std::uint8_t channel, std::uint8_t code, const QByteArray& payload) {
  pending_[channel].append(Item{code, payload});
}

int HostModeModemCore::PendingCount(std::uint8_t channel) const {
  return static_cast<int>(pending_.value(channel).size());
}

QList<HostModeModemCore::Frame> HostModeModemCore::Executed() const {
  QList<Frame> out;
  for (const Frame& f : frames_)
    if (f.executed) out << f;
  return out;
}

QStringList HostModeModemCore::ExecutedTexts() const {
  QStringList out;
  for (const Frame& f : frames_)
    if (f.executed)
      out << QStringLiteral("%1%2:%3")
                 .arg(f.command ? QString() : QStringLiteral("D"))
                 .arg(f.channel)
                 .arg(QString::fromLatin1(f.data));
  return out;
}

void HostModeModemCore::ResetRx() {
  rx_ = Rx::Hunt;
  afterAa_ = false;
  rxRaw_.clear();
  rxPlain_.clear();
}

void HostModeModemCore::Feed(const QByteArray& bytes) {
  if (!hostMode_) {
    Error(QStringLiteral("bytes in terminal mode given to the host-mode core: %1").arg(hexOf(bytes)));
    return;
  }
  for (char ch : bytes) {
    // A JHOST0 frame can end host mode part-way through a buffer; every byte after it is reported.
    if (!hostMode_) {
      Error(QStringLiteral("byte after leaving host mode: %1").arg(hexOf(QByteArray(1, ch))));
      continue;
    }
    const auto b = static_cast<std::uint8_t>(ch);
    switch (rx_) {
      case Rx::Hunt:
        if (b == 0xAA) {
          rx_ = Rx::HuntSecond;
        } else {
          Error(QStringLiteral("byte outside a frame: %1").arg(hexOf(QByteArray(1, ch))));
        }
        continue;
      case Rx::HuntSecond:
        if (b == 0xAA) {
          rx_ = Rx::Body;
          rxRaw_ = QByteArray("\xAA\xAA", 2);
          rxPlain_.clear();
          afterAa_ = false;
        } else {
          Error(QStringLiteral("single 0xAA outside a frame"));
          rx_ = Rx::Hunt;
        }
        continue;
      case Rx::Body:
        break;
    }
    rxRaw_.append(ch);
    if (afterAa_) {
      afterAa_ = false;
      if (b == 0x00) {
        rxPlain_.append('\xAA');
      } else if (b == 0xAA) {
        Error(QStringLiteral("header inside a frame after %1").arg(hexOf(rxRaw_)));
        rxRaw_ = QByteArray("\xAA\xAA", 2);
        rxPlain_.clear();
        continue;
      } else {
        Error(QStringLiteral("illegal stuffing pair AA %1").arg(hexOf(QByteArray(1, ch))));
        // Any other byte after 0xAA throws the frame away and asks the engine to repeat it.
        ResetRx();
        SendRepeatRequest();
        ++repeatRequestsSent_;
        continue;
      }
    } else if (b == 0xAA) {
      afterAa_ = true;
      continue;
    } else {
      rxPlain_.append(ch);
    }
    // channel, code, length, data (length + 1), CRC (2)
    if (rxPlain_.size() >= 3 && rxPlain_.size() == 3 + static_cast<std::uint8_t>(rxPlain_[2]) + 1 + 2) {
      // Copies are taken because ResetRx clears the buffers that FrameComplete needs.
      const QByteArray raw = rxRaw_, plain = rxPlain_;
      ResetRx();
      FrameComplete(raw, plain);
    }
  }
}

void HostModeModemCore::FrameComplete(const QByteArray& raw, const QByteArray& plain) {
  // A lost frame leaves no record and gets no answer.
  if (loseNext_ > 0) {
    --loseNext_;
    return;
  }
  const qsizetype n = plain.size();
  // The CRC is read low byte first, the same order PlainAnswer writes it.
  const std::uint16_t got = static_cast<std::uint16_t>(static_cast<std::uint8_t>(plain[n - 2]) |
                                                       (static_cast<std::uint8_t>(plain[n - 1]) << 8));
  if (Crc16X25(plain.left(n - 2)) != got) {
    Error(QStringLiteral("CRC error in frame %1").arg(hexOf(raw)));
    SendRepeatRequest();
    return;
  }
  Frame f;
  f.channel = static_cast<std::uint8_t>(plain[0]);
  const auto code = static_cast<std::uint8_t>(plain[1]);
  // In the code byte, bit 0 marks a command, bit 6 the first frame and bit 7 the sequence bit.
  f.command = (code & 0x01) != 0;
  f.first = (code & 0x40) != 0;
  f.seq = (code & 0x80) != 0;
  f.data = plain.mid(3, n - 5);
  f.raw = raw;
  if ((code & 0x3E) != 0) Error(QStringLiteral("code byte %1 has bits 1..5 set").arg(code, 2, 16, QLatin1Char('0')));
  if (expectFirst_ && !f.first) Error(QStringLiteral("first frame after JHOST4 without the first-frame bit"));
  // The program repeats a frame unchanged, the first one after a start
  // included: that is a repetition, not another start.
  const bool repeatedFirst = f.first && !expectFirst_ && lastSeqValid_ && raw == lastFrame_.raw;
  if (f.first && !repeatedFirst) {
    if (f.seq) Error(QStringLiteral("first frame with the sequence bit set"));
    lastSeqValid_ = false;
  }

  // The frame is recorded but not executed, and the sequence state stays as it was, so the repeat
  // the engine sends is executed normally.
  if (repeatNext_ > 0) {
    --repeatNext_;
    frames_ << f;
    SendRepeatRequest();
    return;
  }
  // The same sequence bit as the last executed frame means the engine missed the answer. The
  // stored answer is sent again with fresh set to false, so no one-shot corruption or stuffing
  // fault is used up.
  if (lastSeqValid_ && f.seq == lastSeq_) {
    // A repetition: the answer went missing; answer it again, do not
    // execute it twice.
    if (f.channel != lastFrame_.channel || f.command != lastFrame_.command || f.data != lastFrame_.data)
      Error(QStringLiteral("sequence bit not toggled for a new frame %1").arg(hexOf(raw)));
    f.answer = lastAnswer_;
    frames_ << f;
    if (!lastAnswer_.isEmpty()) SendAnswer(lastAnswer_, false);
    return;
  }
  // The sequence state is updated before Execute, so the next frame is judged against this one.
  expectFirst_ = false;
  lastSeqValid_ = true;
  lastSeq_ = f.seq;
  f.executed = true;
  f.answer = Execute(f);
  frames_ << f;
  lastFrame_ = f;
  const QByteArray answer = f.answer;
  lastAnswer_ = answer;
  if (!answer.isEmpty()) SendAnswer(answer, true);
  // The empty answer has already been skipped, so nothing follows JHOST0 and the parser returns to
  // terminal mode.
  if (f.command && f.channel == 0 && f.data == "JHOST0") {
    hostMode_ = false;
    ResetRx();
    if (OnLeaveHostMode) OnLeaveHostMode();
  }
  if (OnExecuted) OnExecuted(f);
}

QByteArray HostModeModemCore::GeneralPollList() const {
  QByteArray list;
  for (auto it = pending_.cbegin(); it != pending_.cend(); ++it)
    if (!it.value().isEmpty() && it.key() != 254 && it.key() != 255) list.append(static_cast<char>(it.key() + 1));
  if (statusPending_) list.append('\xFF');
  return list;
}

QByteArray HostModeModemCore::Execute(const Frame& f) {
  if (!f.command) {
    // When echo is on, a data frame's bytes come back later as a code 8 item on the same channel.
    // The frame itself is answered with code 0.
    if (echo_) pending_[f.channel].append(Item{8, f.data});
    return PlainAnswer(f.channel, 0, {});
  }
  const QByteArray cmd = f.data;
  // JHOST0 gets no answer.
  if (f.channel == 0 && cmd == "JHOST0") return {};
  if (f.channel == 255 && cmd == "G") return PlainAnswer(255, 1, GeneralPollList());
  if (f.channel == 254 && cmd == "G3") {
    if (status_.isEmpty()) return PlainAnswer(254, 0, {});
    statusPending_ = false;
    return PlainAnswer(254, 7, status_);
  }
  if (cmd == "G") {
    QList<Item>& items = pending_[f.channel];
    // With no item queued, G answers code 0; otherwise the oldest item goes out.
    if (items.isEmpty()) return PlainAnswer(f.channel, 0, {});
    const Item item = items.takeFirst();
    return PlainAnswer(f.channel, item.code, item.payload);
  }
  if (cmd == "L" && f.channel >= 1 && f.channel <= 4) return PlainAnswer(f.channel, 1, linkStatus_);
  const auto it = commandAnswers_.constFind(cmd);
  if (it != commandAnswers_.cend()) return PlainAnswer(f.channel, it->code, it->payload);
  // An unknown command answers code 0.
  return PlainAnswer(f.channel, 0, {});
}

void HostModeModemCore::SendRepeatRequest() {
  ++repeatRequestsSent_;
  // In silent mode a repeat request is still counted but never sent.
  if (silent_) return;
  Emit(RepeatRequest());
}

void HostModeModemCore::SendAnswer(const QByteArray& plain, bool fresh) {
  if (silent_) return;
  // Silencing uses up repeated answers as well as fresh ones.
  if (silenceNext_ > 0) {
    --silenceNext_;
    return;
  }
  QByteArray spoiled = plain;
  if (corruptAll_ || (fresh && corruptNext_ > 0)) {
    if (!corruptAll_) --corruptNext_;
    // Flipping the lowest bit of the last byte, the high CRC byte, makes the receiver's CRC check
    // fail.
    spoiled[spoiled.size() - 1] = static_cast<char>(spoiled[spoiled.size() - 1] ^ 0x01);
  }
  QByteArray out = Stuff(spoiled);
  if (stuffingAll_ || (fresh && stuffingNext_ > 0)) {
    if (!stuffingAll_) --stuffingNext_;
    // The two bytes go right after the header, where 0xAA followed by a byte other than 0x00 or
    // 0xAA is an illegal stuffing pair.
    out.insert(2, QByteArray("\xAA\x12", 2));
  }
  if (!trailing_.isEmpty()) {
    out.append(trailing_);
    // Trailing bytes go out with one answer only.
    trailing_.clear();
  }
  ++answersSent_;
  Emit(out);
}

const char* HostModeModemCore::FaultName(Fault f) {
  switch (f) {
    case Fault::Late: return "late";
    case Fault::Garbled: return "garbled";
    case Fault::BadCrc: return "bad CRC";
    case Fault::Lost: return "lost";
    case Fault::RepeatRequest: return "repeat request";
    case Fault::Trailing: return "trailing bytes";
    case Fault::FrameLost: return "frame lost";
  }
  return "?";
}

void HostModeModemCore::ArmFault(Fault f) {
  switch (f) {
    case Fault::Late: HoldOutput(); break;
    case Fault::Garbled: InjectIllegalStuffing(1); break;
    case Fault::BadCrc: CorruptNextAnswerCrc(1); break;
    case Fault::Lost: SilenceNextAnswers(1); break;
    case Fault::RepeatRequest: RequestRepeatForNextFrames(1); break;
    // Line noise after the answer, a broken header among it.
    case Fault::Trailing: AppendToNextAnswer(QByteArray("\r\n\xAA\x01\x02\xAA\xAA\x7F", 9)); break;
    case Fault::FrameLost: LoseNextFrames(1); break;
  }
}

void HostModeModemCore::ReleaseOutput() {
  holding_ = false;
  // held_ is emptied before anything is emitted, and holding_ is already false, so Emit sends the
  // kept output instead of holding it again.
  const QList<QByteArray> kept = std::exchange(held_, {});
  for (const QByteArray& b : kept) Emit(b);
}

void HostModeModemCore::ReleaseOneOutput() {
  if (held_.isEmpty()) {
    holding_ = false;
    return;
  }
  const QByteArray b = held_.takeFirst();
  holding_ = false;
  Emit(b);
  // Holding stays on while output is still held, so later output queues behind it.
  holding_ = !held_.isEmpty();
}

void HostModeModemCore::Emit(const QByteArray& bytes) {
  if (holding_) {
    held_ << bytes;
    return;
  }
  // Without an output hook, the bytes are dropped.
  if (!out_) return;
  if (split_.isEmpty()) {
    out_(bytes);
    return;
  }
  qsizetype pos = 0;
  while (pos < bytes.size()) {
    // Chunk sizes cycle through split_. splitIndex_ carries across calls, and sizes below 1 count
    // as 1. With split {3, 1}, six bytes go out as 3, 1 and 2.
    const int size = qMax(1, split_[splitIndex_ % split_.size()]);
    ++splitIndex_;
    out_(bytes.mid(pos, size));
    pos += size;
  }
}
