#include "console/hostmode/HmProtocol.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "console/hostmode/HmFrame.h"
#include "console/hostmode/HmHost.h"
#include "foundation/MyCrc.h"
#include "foundation/MyTools.h"

void AddByteToCrc(std::uint8_t byte, std::uint16_t& crc) { Crc16Update(byte, crc); }

void GetFileCrc(const QString& fileName, std::uint16_t& crc, int& errorCode) {
  crc = 0xFFFF;
  const QByteArray path = fileName.toLocal8Bit();
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    errorCode = errno != 0 ? errno : EIO;
    return;
  }
  errorCode = 0;
  unsigned char block[256];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      throw EInOutError(std::string("File read error: ") + std::strerror(err));
    }
    if (got == 0) break;
    for (ssize_t i = 0; i < got; ++i) AddByteToCrc(block[i], crc);
  }
  crc = static_cast<std::uint16_t>(~crc);
  if (::close(fd) != 0) throw EInOutError(std::string("File close error: ") + std::strerror(errno));
}

THmProtocol::THmProtocol(const THmRoles& roles) : log_(roles, *this), roles_(roles) {
  rxBuf_.reserve(kMaxAnswer + 2);
  astrRawAns.reserve(2);
}

bool THmProtocol::SendHmFrame(std::uint8_t chn, bool bolCmd, const QByteArray& astrData) {
  hm_.bytLoChn = chn;
  hm_.bolLoCmd = bolCmd;
  hm_.astrLoData = astrData;
  if (log_.HmOn()) {
    log_.AddHmLogMainInfoOut(hmlog::Dat(AnsiToHex(astrData)));
    log_.AddHmLogSubInfoOut(hmlog::Dat(AnsiToPrintable(astrData)));
  }
  // The redirect mark belongs to this frame only, logged or not.
  hm_.bolLoCmdFromData = false;
  if (astrData.size() > kHmMaxData) {
    roles_.views.ShowErrorBox(QStringLiteral("Hostmode data packade error, data segment too long!"));
    return false;
  }
  // Answers the previous frame may still get: only known when it was
  // answered (their bytes are those of its answer).  Normally none: the
  // poll loop lets a repeated frame settle first.
  if (bolAnsOk && answersDue_ > 0) {
    lateDue_ = answersDue_;
    lateAnswer_ = okAnswer_;
  } else {
    lateDue_ = 0;
    lateAnswer_.clear();
  }
  answersDue_ = 1;
  copiesLikely_ = 1;
  separatingFor_ = -1;
  settling_ = false;
  settleTicks_ = 0;
  okAnswer_.clear();
  okWire_.clear();
  afterBuf_.clear();
  ResetHmAnswer();
  ResetHmRx();
  const bool first = bolProtocolGo;
  if (bolProtocolGo) {
    bolProtocolGo = false;
    bolPaketState = false;
  }
  const bool seq = bolPaketState;
  bolPaketState = !bolPaketState;
  // Every frame carries at least one byte; an empty data string goes out as
  // a single zero byte rather than as a length that wraps.
  astrLastTx = BuildHmFrame(chn, bolCmd, astrData.isEmpty() ? QByteArray(1, '\0') : astrData, first, seq);
  if (bolErrToKvx) {
    // The modem sees a CRC error; the kept frame stays correct for the repeat.
    QByteArray spoiled = astrLastTx;
    spoiled[spoiled.size() - 1] = '\x01';
    roles_.link.SendComLan(spoiled);
  } else {
    roles_.link.SendComLan(astrLastTx);
  }
  RestartHmWatchdog();
  return true;
}

void THmProtocol::RepeatLastFrame() {
  log_.AddAdvLogAdvice(QStringLiteral("Repeat last packet..."));
  if (!astrLastTx.isEmpty()) {
    roles_.link.SendComLan(astrLastTx);
    if (answersDue_ < kMaxAnswersDue) {
      ++answersDue_;
      ++copiesLikely_;
    }
  }
  RestartHmWatchdog();
}

void THmProtocol::ResetHmRx() {
  bolHeaderSearch = true;
  bytLastRead = 0;
  rxBuf_.clear();
  astrAns.clear();
  astrRawAns.resize(0);
  expectedLen_ = -1;
}

void THmProtocol::ResetHmAnswer() {
  hm_.bytAnsChn = 255;
  hm_.bytAnsCode = 255;
  hm_.bytAnsCodeRaw = 255;
  bolAnsOk = false;
  bolAnsComplete = false;
  bolAnsCodeValid = false;
}

void THmProtocol::MarkNewData(std::uint8_t chn) {
  if (THostmodeChnData* d = ChnRecord(chn)) d->bolNewData = true;
}

void THmProtocol::SetGpollRetry(std::uint8_t chn, std::uint8_t retries) {
  if (THostmodeChnData* d = ChnRecord(chn)) d->bytGpollRetry = retries;
}

void THmProtocol::SetPakFree(std::uint8_t chn, std::uint8_t packets) {
  if (THostmodeChnData* d = ChnRecord(chn)) d->bytPakFree = packets;
}

bool THmProtocol::CountWatchdogTick(int silentTicks, int answerTicks) {
  if (intWdKvxRx < silentTicks) ++intWdKvxRx;
  ++intWdAnsTicks;
  return intWdKvxRx >= silentTicks || intWdAnsTicks >= answerTicks;
}

void THmProtocol::RestartHmWatchdog() {
  intWdKvxRx = 0;
  intWdAnsTicks = 0;
  roles_.device.StopWatchdog();
  roles_.device.StartWatchdog();
}

inline void THmProtocol::AppendAns(std::uint8_t b) {
  rxBuf_.push_back(static_cast<char>(b));
  const auto n = static_cast<qsizetype>(rxBuf_.size());
  if (n == 2) {
    hm_.bytAnsChn = static_cast<std::uint8_t>(rxBuf_[0]);
    hm_.bytAnsCodeRaw = b;
    hm_.bytAnsCode = b & 0x0F;
    bolAnsCodeValid = true;
    const std::uint8_t code = hm_.bytAnsCode;
    if (code == 0)
      expectedLen_ = 4;
    else if (code >= 9)
      expectedLen_ = -2;
  } else if (n > 2 && expectedLen_ == -1) {
    const std::uint8_t code = hm_.bytAnsCode;
    if (code <= 5) {
      // Text answers end with a zero byte, then the two CRC bytes.
      if (b == 0) expectedLen_ = n + 2;
    } else if (n == 3) {
      expectedLen_ = 5 + ((hm_.bytAnsCodeRaw >> 4) & 0x03) * 256 + b + 1;
    }
  }
}

bool THmProtocol::ReadCrcHmAnswer(const char* data, qsizetype len) {
  intWdKvxRx = 0;
  if (bolAnsComplete) {
    DropAfterAnswer(data, len);
    return false;
  }
  for (qsizetype i = 0; i < len; ++i) {
    std::uint8_t b = static_cast<std::uint8_t>(data[i]);
    if (bytLastRead == 0xAA && b != 0xAA && b != 0x00 && b != 0x55) {
      StuffingError(data, len, i, b);
      b = 0;
    }
    if (!bolHeaderSearch) {
      if (b == 0x00 && bytLastRead == 0xAA)
        AppendAns(0xAA);
      else if (b != 0xAA)
        AppendAns(b);
      if (astrRawAns.size() < 2) {
        astrRawAns.append(static_cast<char>(b));
        if (astrRawAns.size() == 2 && static_cast<std::uint8_t>(astrRawAns[0]) == 0xAA &&
            static_cast<std::uint8_t>(astrRawAns[1]) == 0x55) {
          // One for the current frame ends the chunk: the frame goes out
          // again.  One for a copy of the previous frame does not: this
          // frame's answer may follow in the same chunk.
          if (!ModemRepeatRequest()) return false;
          bytLastRead = 0;
          continue;
        }
      }
      const auto n = static_cast<qsizetype>(rxBuf_.size());
      const TLateKind late = n == expectedLen_ ? LateKind() : TLateKind::lkNone;
      if (late != TLateKind::lkNone) {
        // An answer to a copy of the previous frame (its bytes once more,
        // or any good answer on its channel while the separating poll
        // waits), or a spoilt answer that may be one.  Either way this
        // frame's answer is still to come.  Only a good one is known to be
        // an answer spent: a spoilt one may be noise, and the count stays.
        if (late == TLateKind::lkAgain) {
          if (lateDue_ > 0) --lateDue_;
          NoteGoodAnswer();
          log_.AddAdvLogAdvice(QStringLiteral("Hostmode answer to the previous frame received again, dropped."));
        } else {
          log_.AddAdvLogAdvice(QStringLiteral("Hostmode answer with a bad CRC to the previous frame received, dropped."));
        }
        ResetHmAnswer();
        ResetHmRx();
        b = 0;
      } else if (n == expectedLen_) {
        const bool ok = CompleteAnswer();
        if (i + 1 < len) DropAfterAnswer(data + i + 1, len - i - 1);
        return ok;
      } else if (n > kMaxAnswer) {
        log_.AddAdvLogError(QStringLiteral("Hostmode answer too long, dropped (%1 bytes)!").arg(n));
        ResetHmAnswer();
        ResetHmRx();
        b = 0;
      }
    } else if (b == 0xAA && bytLastRead == 0xAA) {
      bolHeaderSearch = false;
      b = 0;
    }
    bytLastRead = b;
  }
  return false;
}

void THmProtocol::StuffingError(const char* data, qsizetype len, qsizetype pos, std::uint8_t b) {
  roles_.views.Beep();
  if (log_.AdvOn()) {
    log_.AddAdvLogAdvice(QStringLiteral("CRC-Hostmode stuffing error!"));
    log_.AddAdvLogError(bolHeaderSearch ? QStringLiteral("HEADER SEARCH: ON") : QStringLiteral("HEADER SEARCH: OFF"));
    log_.AddAdvLogError(QStringLiteral("pos=%1 last=%2 r=%3").arg(pos + 1).arg(bytLastRead).arg(b));
    log_.AddAdvLogError(QString::fromLatin1(AnsiToHex(QByteArray(data, len))));
    log_.AddAdvLogError(OnDiagPollStates ? OnDiagPollStates() : QString());
    log_.AddAdvLogError(QString::fromLatin1(AnsiToHex(astrLastTx)));
  }
  // Inside an answer: that answer is spoilt, or the bytes were noise that
  // looked like a header.  Only the pace takes it as a copy's answer.
  if (!bolHeaderSearch) SpoiltSeen(QStringLiteral("Hostmode answer with broken stuffing to the previous frame received, dropped."));
  ResetHmAnswer();
  ResetHmRx();
}

bool THmProtocol::IsLateAnswer() const {
  return lateDue_ > 0 && static_cast<qsizetype>(rxBuf_.size()) == lateAnswer_.size() &&
         std::memcmp(rxBuf_.data(), lateAnswer_.constData(), rxBuf_.size()) == 0;
}

THmProtocol::TLateKind THmProtocol::LateKind() const {
  if (lateDue_ <= 0 && separatingFor_ < 0) return TLateKind::lkNone;
  const auto n = static_cast<qsizetype>(rxBuf_.size());
  if (!CrcOk(rxBuf_.data(), n)) return lateDue_ > 0 ? TLateKind::lkSpoilt : TLateKind::lkNone;
  // The separating poll is answered on its own channel: a good answer on
  // the channel of the late answers is one of them, however many of them
  // were counted.
  if (separatingFor_ >= 0 && n > 0 && static_cast<std::uint8_t>(rxBuf_[0]) == separatingFor_) return TLateKind::lkAgain;
  return IsLateAnswer() ? TLateKind::lkAgain : TLateKind::lkNone;
}

void THmProtocol::AccountAnswer() {
  if (answersDue_ > 0) --answersDue_;
  if (copiesLikely_ > 0) --copiesLikely_;
}

void THmProtocol::AccountLikely() {
  if (copiesLikely_ > 0) --copiesLikely_;
}

bool THmProtocol::SpoiltSeen(const QString& lateNote) {
  if (lateDue_ <= 0) {
    AccountLikely();
    return false;
  }
  log_.AddAdvLogAdvice(lateNote);
  return true;
}

bool THmProtocol::ModemRepeatRequest() {
  ++intReqKvx;
  ResetHmAnswer();
  ResetHmRx();
  const bool late = SpoiltSeen(QStringLiteral("KVX REQ PACKET for the previous frame received, dropped."));
  if (!late) {
    log_.AddAdvLogAdvice(QStringLiteral("KVX REQ PACKET received!"));
    if (OnRepeatRequest) OnRepeatRequest();
  }
  if (bolErrToKvx) {
    bolErrToKvx = false;
    roles_.views.DebugSwitchesChanged();
  }
  return late;
}

bool THmProtocol::CompleteAnswer() {
  bolAnsComplete = true;
  roles_.device.StopWatchdog();
  const std::uint8_t code = hm_.bytAnsCode;
  const char* a = rxBuf_.data();
  const auto n = static_cast<qsizetype>(rxBuf_.size());
  const bool ok = !bolErrFromKvx && CrcOk(a, n);
  if (ok && code >= 1 && code <= 5 && n >= 5)
    astrAns = QByteArray(a + 2, n - 5);  // the text, without its zero byte and the CRC
  else if (ok && code >= 6 && code <= 8 && n >= 5)
    astrAns = QByteArray(a + 3, n - 5);  // the data, without length and CRC
  else
    astrAns = QByteArray(a, n);
  if (ok) {
    AccountAnswer();
    bolAnsOk = true;
    NoteGoodAnswer();
    // Answers arrive in order: nothing older can follow this one.
    lateDue_ = 0;
    if (answersDue_ > 0) {
      // More copies of the frame went out: their answers may follow.  The
      // next frame knows them as late answers; while they are likely to
      // come, the frame settles until they have or a copy's answer time has
      // passed.
      okAnswer_ = QByteArray(a, n);
      okWire_ = HmWire(okAnswer_);
      if (copiesLikely_ > 0) {
        settling_ = true;
        settleTicks_ = 0;
        RestartHmWatchdog();
      }
    }
  } else {
    // Spoilt on the line, or noise that happened to look like an answer.
    AccountLikely();
  }
  if (code >= 1 && code <= 5 && bolWinCmdAns) {
    // A spoilt answer is shown as it came; the good answer of the repeat
    // takes its place.
    roles_.views.ShowNewInfo(astrAns);
    if (ok) bolWinCmdAns = false;
  }
  if (!ok) {
    log_.AddAdvLogAdvice(QStringLiteral("CRC RX error! PC REQ packet generated!"));
    ResetHmAnswer();
    ResetHmRx();
    ++intReqPc;
    if (OnRepeatRequest) OnRepeatRequest();
    if (bolErrFromKvx) {
      bolErrFromKvx = false;
      roles_.views.DebugSwitchesChanged();
    }
  }
  return ok;
}

void THmProtocol::DropAfterAnswer(const char* data, qsizetype len) {
  // While answers to further copies of the frame are due (it settles, or
  // its settle time passed and the next frame has not gone out yet), the
  // answer to a further copy (identical to the one taken) and the modem's
  // repeat request for a copy it got spoilt each account for one copy;
  // anything else is dropped with a note.  A copy accounted for here is not
  // carried over as a late answer the next frame has to wait out.
  QByteArray dropped;
  if (answersDue_ == 0 || okWire_.isEmpty()) {
    dropped = QByteArray(data, len);
  } else {
    // Stray bytes do not lengthen the settle: only an answer to a further
    // copy starts its time anew (the copies after it answer after it).
    static const QByteArray kRepeatRequest("\xAA\xAA\xAA\x55", 4);
    afterBuf_.append(data, len);
    while (!afterBuf_.isEmpty() && answersDue_ > 0) {
      if (afterBuf_.startsWith(okWire_) || afterBuf_.startsWith(kRepeatRequest)) {
        // Only a further copy's answer is known to be one: a repeat request
        // may be noise, so it shortens the settle but leaves the count.
        const bool answer = afterBuf_.startsWith(okWire_);
        afterBuf_.remove(0, answer ? okWire_.size() : kRepeatRequest.size());
        if (answer) {
          AccountAnswer();
          NoteGoodAnswer();
        } else {
          AccountLikely();
        }
        log_.AddAdvLogAdvice(answer ? QStringLiteral("Hostmode answer to a repeated frame received again, dropped.")
                                   : QStringLiteral("KVX REQ PACKET for a repeated frame received, dropped."));
        if (!settling_) continue;
        if (copiesLikely_ == 0) {
          EndSettle();
        } else {
          settleTicks_ = 0;
          RestartHmWatchdog();
        }
      } else if (okWire_.startsWith(afterBuf_) || kRepeatRequest.startsWith(afterBuf_)) {
        break;  // the rest is still to come
      } else {
        dropped.append(afterBuf_[0]);
        afterBuf_.remove(0, 1);
      }
    }
    if (answersDue_ == 0) {
      dropped.append(afterBuf_);
      afterBuf_.clear();
    }
  }
  if (!dropped.isEmpty() && log_.AdvOn())
    log_.AddAdvLogAdvice(QStringLiteral("Hostmode bytes after complete answer dropped: %1")
                            .arg(QString::fromLatin1(AnsiToHex(dropped))));
}

void THmProtocol::EndSettle() {
  settling_ = false;
  roles_.device.StopWatchdog();
}

void THmProtocol::SettleTick() {
  if (settling_ && ++settleTicks_ >= kSettleTicks) SettleTimeUp();
}

void THmProtocol::SettleTimeUp() {
  if (!settling_) return;
  log_.AddAdvLogAdvice(QStringLiteral("Hostmode answer to a repeated frame did not come, going on."));
  if (!afterBuf_.isEmpty() && log_.AdvOn())
    log_.AddAdvLogAdvice(QStringLiteral("Hostmode bytes after complete answer dropped: %1")
                            .arg(QString::fromLatin1(AnsiToHex(afterBuf_))));
  afterBuf_.clear();
  EndSettle();
}

bool THmProtocol::AnswersDueOn(std::uint8_t chn) const {
  // What the next frame turns into late answers (see SendHmFrame).
  const QByteArray& due = bolAnsOk && answersDue_ > 0 ? okAnswer_ : lateDue_ > 0 ? lateAnswer_ : QByteArray();
  return !due.isEmpty() && static_cast<std::uint8_t>(due[0]) == chn;
}

void THmProtocol::NoteGoodAnswer() {
  msLastGood_ = roles_.device.NowMs();
}

bool THmProtocol::CheckHmAnswerCrc(const QByteArray& answer) const {
  if (bolErrFromKvx) return false;
  return CrcOk(answer.constData(), answer.size());
}

bool THmProtocol::CrcOk(const char* answer, qsizetype n) const {
  if (n < 2) return false;
  const auto* p = reinterpret_cast<const std::uint8_t*>(answer);
  const auto received = static_cast<std::uint16_t>(p[n - 1] * 256 + p[n - 2]);
  const std::uint16_t crc = Crc16Update(answer, n - 2, 0xFFFF);
  return static_cast<std::uint16_t>(~crc) == received;
}

void THmProtocol::StripHmAnswer(QByteArray& answer) const {
  const std::uint8_t code = hm_.bytAnsCode;
  const qsizetype n = answer.size();
  if (n < 3) return;
  if (code >= 1 && code <= 5) {
    answer.chop(3);
    answer.remove(0, 2);
  } else if (code >= 6 && code <= 8) {
    answer.chop(2);
    answer.remove(0, 3);
  }
}

THostmodeChnData* THmProtocol::ChnRecord(std::uint8_t chn) {
  return const_cast<THostmodeChnData*>(std::as_const(*this).ChnData(chn));
}

const THostmodeChnData* THmProtocol::ChnData(std::uint8_t chn) const {
  if (chn <= 4) return &hm_.chnMain[chn];
  switch (chn) {
    case 251: return &hm_.chnAdw;
    case 252: return &hm_.chnFax;
    case 253: return &hm_.chnTrx;
    case 254: return &hm_.chnSta;
    default: return nullptr;
  }
}

std::uint8_t THmProtocol::GetNewDataChn() const {
  static constexpr std::uint8_t kOrder[] = {253, 252, 254, 0, 1, 2, 3, 4, 251};
  for (std::uint8_t chn : kOrder) {
    if (ChnData(chn)->bolNewData) return chn;
  }
  return 255;
}

void THmProtocol::ClearChnNewData(std::uint8_t chn, bool atOnce) {
  THostmodeChnData* d = ChnRecord(chn);
  if (d == nullptr) return;
  if (atOnce) {
    d->bytGpollRetry = 0;
    d->bolNewData = false;
    return;
  }
  if (d->bytGpollRetry > 0) --d->bytGpollRetry;
  if (d->bytGpollRetry == 0) d->bolNewData = false;
}
