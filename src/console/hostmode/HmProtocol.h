#pragma once
// The byte layer of CRC extended host mode: building and sending frames,
// parsing the modem's answers (header search, unstuffing, the modem's repeat
// request, completion per answer code, CRC check and stripping) and the
// per-channel new-data bookkeeping.  Everything runs on the main thread.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "console/common/Types.h"
#include "console/hostmode/HmHost.h"
#include "console/hostmode/HmLog.h"

// One CRC-16/X.25 table step, for answers and files.
void AddByteToCrc(std::uint8_t byte, std::uint16_t& crc);

// CRC-16/X.25 of a file's contents.  The file is opened read-only;
// `errorCode` receives the open's error number (0 on success), and on an
// open error `crc` stays 0xFFFF.  A read error raises EInOutError.
void GetFileCrc(const QString& fileName, std::uint16_t& crc, int& errorCode);

// Per-channel state of host mode.
struct THostmodeChnData {
  bool bolNewData = false;
  std::uint8_t bytPakFree = 0;
  std::uint8_t bytGpollRetry = 0;
};

// The frame and answer state of CRC extended host mode.
struct TCrcExtHostmode {
  std::uint8_t bytLoChn = 0;
  bool bolLoCmd = false;
  bool bolLoCmdFromData = false;
  QByteArray astrLoData;
  std::uint8_t bytAnsChn = 255;
  std::uint8_t bytAnsCodeRaw = 255;
  std::uint8_t bytAnsCode = 255;
  bool bolScanStop = false;
  bool bolDoScanSetFinish = false;
  bool bolPollFast = false;
  std::array<THostmodeChnData, 5> chnMain{};
  THostmodeChnData chnFax, chnAdw, chnTrx, chnSta;
};

class THmProtocol {
 public:
  // Longest answer the parser collects (unstuffed, channel to CRC).  The
  // longest defined answer is 1031 bytes; anything that grows past this
  // without completing is noise and is dropped.
  static constexpr qsizetype kMaxAnswer = 4096;

  explicit THmProtocol(const THmRoles& roles);

  // ---- frames to the modem ----
  // Builds, keeps and sends one frame.  False when it was refused (data
  // longer than 256 bytes: error box, nothing sent, nothing reset).
  bool SendHmFrame(std::uint8_t chn, bool bolCmd, const QByteArray& astrData);
  // The last frame again, unchanged (the repeat state of the poll loop).
  void RepeatLastFrame();

  // ---- answers from the modem ----
  // Consumes one received chunk.  True when an answer completed in this
  // chunk with a good CRC (it is then in astrAns, stripped, and bolAnsOk is
  // set until the next frame goes out).  Bytes after a completed answer and
  // before the next frame are dropped.
  bool ReadCrcHmAnswer(const QByteArray& chunk) { return ReadCrcHmAnswer(chunk.constData(), chunk.size()); }
  bool ReadCrcHmAnswer(const char* data, qsizetype len);
  bool CheckHmAnswerCrc(const QByteArray& answer) const;
  void StripHmAnswer(QByteArray& answer) const;
  void ResetHmRx();
  void ResetHmAnswer();
  void RestartHmWatchdog();
  // The current frame was answered, but further copies of it went out and
  // their answers have not all come yet: the next frame waits until they
  // have, or until a copy's answer time has passed since the last of them
  // (bytes that answer no copy do not lengthen it).
  bool Settling() const { return settling_; }
  // The watchdog's tick while settling; the last one gives the missing
  // answers up.
  void SettleTick();
  // Answers to copies of an earlier frame may still arrive on `chn`.  A
  // frame on that channel could get an answer that cannot be told from
  // them, so the poll loop sends a frame on another channel first.
  bool AnswersDueOn(std::uint8_t chn) const;
  // The frame just sent is the general poll that separates those answers
  // from the next frame on their channel `lateChn`: until the next frame,
  // a good answer on that channel is one of them, and its own answer says
  // nothing about the cycle's channels (the dispatcher re-arms no polls).
  void MarkSeparatingPoll(std::uint8_t lateChn) { separatingFor_ = lateChn; }
  bool SeparatingPoll() const { return separatingFor_ >= 0; }
  // The time of the last answer with a good CRC (the link is alive).
  qint64 LastGoodAnswerMs() const { return msLastGood_; }
  // The clock counts from now: a good answer is taken as just received.
  void ResetGoodAnswerClock() { msLastGood_ = roles_.device.NowMs(); }

  // ---- per-channel bookkeeping ----
  std::uint8_t GetNewDataChn() const;
  void ClearChnNewData(std::uint8_t chn, bool atOnce);
  // The record of a channel the general poll can report, or none.
  const THostmodeChnData* ChnData(std::uint8_t chn) const;
  // The general poll reported new data on `chn`; it is polled again for
  // `retries` cycles (SetGpollRetry).  Free packets of a channel as the
  // link status gave them (SetPakFree).  Channels without a record are
  // ignored.
  void MarkNewData(std::uint8_t chn);
  void SetGpollRetry(std::uint8_t chn, std::uint8_t retries);
  void SetPakFree(std::uint8_t chn, std::uint8_t packets);

  // ---- state ----
  // The last frame and the answer, as the dispatcher and the log read them.
  const TCrcExtHostmode& HmData() const { return hm_; }
  // The completed answer, unstuffed from the channel byte on; after a good
  // CRC its payload (the text of codes 1..5, the data of codes 6..8; code 0
  // keeps channel, code and CRC).  Empty while an answer is coming in.
  const QByteArray& Answer() const { return astrAns; }
  // An answer with a good CRC was taken since the last frame went out.
  bool AnsOk() const { return bolAnsOk; }
  // Repeat requests from the modem, and ours after a bad CRC.
  int ModemRepeatRequests() const { return intReqKvx; }
  int OwnRepeatRequests() const { return intReqPc; }
  // The next frame is the first after a (re)start: it carries the
  // first-frame bit.
  void MarkFirstFrame() { bolProtocolGo = true; }
  // No frame has gone out yet: nothing to repeat.
  void ForgetLastFrame() { astrLastTx.clear(); }
  // Fast polling as the general poll's list decided it.
  void SetPollFast(bool fast) { hm_.bolPollFast = fast; }
  // The next frame is a command taken from the data queue (the log says
  // so once, with that frame).
  void MarkCmdFromData() { hm_.bolLoCmdFromData = true; }
  void ClearCmdFromData() { hm_.bolLoCmdFromData = false; }
  // The answer of the command going out goes to the answer window.
  void SetWinCmdAns(bool on) { bolWinCmdAns = on; }
  // One tick of the answer watchdog for the frame out: true when no byte
  // came for `silentTicks` or no answer for `answerTicks`.
  bool CountWatchdogTick(int silentTicks, int answerTicks);
  // The watchdog counts start again (the frame is to be repeated).
  void ClearWatchdogCounts() {
    intWdKvxRx = 0;
    intWdAnsTicks = 0;
  }
  // Error injection of the debug panel ("ERR -> KVX", "ERR <- KVX"): each
  // spoils one frame or answer and is released by the engine.
  bool ErrToKvx() const { return bolErrToKvx; }
  void SetErrToKvx(bool down) { bolErrToKvx = down; }
  bool ErrFromKvx() const { return bolErrFromKvx; }
  void SetErrFromKvx(bool down) { bolErrFromKvx = down; }

  // The poll loop's hooks: go to the repeat state; its current and next
  // state for diagnostic lines.
  void SetPollHooks(std::function<void()> onRepeatRequest, std::function<QString()> onDiagPollStates) {
    OnRepeatRequest = std::move(onRepeatRequest);
    OnDiagPollStates = std::move(onDiagPollStates);
  }

  THmLogger& Log() { return log_; }

 private:
  friend class THmProbe;
  THostmodeChnData* ChnRecord(std::uint8_t chn);

  TCrcExtHostmode hm_;
  QByteArray astrLastTx;        // the last frame exactly as sent
  bool bolProtocolGo = false;   // the next frame is the first after a (re)start
  bool bolPaketState = false;   // sequence bit of the next frame
  bool bolHeaderSearch = true;
  std::uint8_t bytLastRead = 0;
  // The completed answer, unstuffed from the channel byte on; after a good
  // CRC its payload (the text of codes 1..5, the data of codes 6..8; code 0
  // keeps channel, code and CRC).  Empty while an answer is coming in.
  QByteArray astrAns;
  QByteArray astrRawAns;        // the first bytes after the header as received (repeat request)
  bool bolAnsCodeValid = false;
  bool bolAnsComplete = false;
  bool bolAnsOk = false;
  int intWdKvxRx = 0;           // watchdog ticks without a received byte
  int intWdAnsTicks = 0;        // watchdog ticks since the frame went out
  int intReqKvx = 0;            // repeat requests from the modem
  int intReqPc = 0;             // repeat requests of ours after a bad CRC
  bool bolWinCmdAns = false;    // the current command's answer goes to the answer window
  // Error injection of the debug panel ("ERR -> KVX", "ERR <- KVX").
  bool bolErrToKvx = false;
  bool bolErrFromKvx = false;

  std::function<void()> OnRepeatRequest;
  std::function<QString()> OnDiagPollStates;

  THmLogger log_;

  void AppendAns(std::uint8_t b);
  void StuffingError(const char* data, qsizetype len, qsizetype pos, std::uint8_t b);
  // True when it asked again for a copy of the previous frame.
  bool ModemRepeatRequest();
  bool CompleteAnswer();
  bool CrcOk(const char* answer, qsizetype n) const;
  void DropAfterAnswer(const char* data, qsizetype len);
  bool IsLateAnswer() const;
  enum class TLateKind { lkNone, lkAgain, lkSpoilt };
  // What the complete answer in rxBuf_ is while answers to copies of the
  // previous frame may still come: one of them (lkAgain), a spoilt answer
  // that may be one (lkSpoilt), or this frame's (lkNone).
  TLateKind LateKind() const;
  // One copy of the current frame has had its good answer.
  void AccountAnswer();
  // Something that may have answered a copy (a spoilt answer, a repeat
  // request): it only shortens the settle.
  void AccountLikely();
  // A spoilt answer or a repeat request: while answers to the previous
  // frame may still come it may be one of theirs; true then (it says
  // nothing about the current frame).  Else it may answer a copy of this
  // frame.  No count of answers due is lowered: the bytes may be noise.
  bool SpoiltSeen(const QString& lateNote);
  void EndSettle();
  void SettleTimeUp();
  void NoteGoodAnswer();

  // Which answers may still come.  The modem answers every copy of a frame
  // it receives (a repetition with the very same bytes), and its answers
  // arrive in order, but an answer does not tell which copy it is for.  A
  // frame that went out more than once may therefore still be answered
  // after its answer was taken: the poll loop lets such a frame settle
  // before the next one goes out, and drops what comes meanwhile.
  static constexpr int kMaxAnswersDue = 16;
  // Watchdog ticks a settle waits after the answer it follows: the time a
  // copy is given before it is repeated.
  static constexpr int kSettleTicks = HmWatchdogTicks(kHmCopyAnswerMs);
  // Copies of the current frame whose good answer has not come: never too
  // few, or a late answer would be taken for the next frame.  Only a good
  // answer lowers it; a spoilt one or a repeat request may be line noise.
  int answersDue_ = 0;
  // The same, less the copies a spoilt answer or a repeat request seems to
  // have answered: how long the frame settles, nothing more.  Counting one
  // too many there costs a settle; in answersDue_, a poll.
  int copiesLikely_ = 0;
  // The channel of the late answers while the separating poll waits; -1.
  int separatingFor_ = -1;
  bool settling_ = false;   // answered, waiting for the answers of further copies
  int settleTicks_ = 0;     // watchdog ticks since the settle began or a copy was accounted
  QByteArray okAnswer_;     // its accepted answer (channel to CRC) while more may come
  QByteArray okWire_;       // the same as the modem sends it (header, stuffing)
  QByteArray afterBuf_;     // bytes after the accepted answer not yet matched
  // Answers of the previous frame that did not come while it settled.  The
  // modem answers in order, so they come, if at all, before anything that
  // answers this frame.  One with their bytes is dropped and counted; a
  // spoilt answer or a repeat request meanwhile is dropped and not counted
  // (it may be noise); one with other bytes and a good CRC answers this
  // frame, and nothing of the previous frame can follow it.  An answer is
  // never taken on a guess: the poll loop sends no frame on the channel they
  // may still come on (AnswersDueOn), so this frame's answer always differs
  // from theirs.
  int lateDue_ = 0;
  QByteArray lateAnswer_;   // what they look like (channel to CRC)
  qint64 msLastGood_ = 0;

  THmRoles roles_;
  std::vector<char> rxBuf_;  // the answer being received, unstuffed
  // Unstuffed length at which the answer is complete: -1 not known yet,
  // -2 never (codes 9 to 15).
  qsizetype expectedLen_ = -1;
};
