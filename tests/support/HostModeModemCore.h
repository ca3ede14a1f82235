#pragma once
// The host-mode half of the test modem.  It takes the bytes the program
// sends while the modem is in CRC extended host mode, checks every frame
// strictly (header, stuffing, CRC, code bits, first-frame and sequence
// bits), answers the way the modem does (general poll, status, link status,
// commands, channel polls serving queued link-status texts, received data
// and echoes) and can misbehave on purpose (silence, bad CRC, repeat
// request, illegal stuffing pair, answers split at any point, bytes after an
// answer).  The terminal-mode emulator embeds it; tests also drive it
// directly against the engine.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>
#include <cstdint>
#include <functional>

class HostModeModemCore {
 public:
  struct Frame {
    std::uint8_t channel = 0;
    bool command = false;
    bool first = false;  // bit 6: first frame after a (re)start
    bool seq = false;    // bit 7: sequence bit
    QByteArray data;
    QByteArray raw;         // header to CRC as received, stuffing included
    bool executed = false;  // false: a repetition answered from memory, or refused
    QByteArray answer;      // the answer it got (channel to CRC, before any fault); empty: none
  };
  using Output = std::function<void(const QByteArray&)>;

  explicit HostModeModemCore(Output out = {}) : out_(std::move(out)) {}
  void SetOutput(Output out) { out_ = std::move(out); }

  // An answer as the modem puts it on the wire (codes 0, 1..5 with a text,
  // 6..8 with data of 1..1024 bytes), stuffed, with its CRC.
  static QByteArray EncodeAnswer(std::uint8_t channel, std::uint8_t code, const QByteArray& payload) {
    return Stuff(PlainAnswer(channel, code, payload));
  }
  // The same before stuffing: channel to CRC.
  static QByteArray PlainAnswer(std::uint8_t channel, std::uint8_t code, const QByteArray& payload);
  static QByteArray Stuff(const QByteArray& plain);
  // The modem's repeat request.
  static QByteArray RepeatRequest() { return QByteArray("\xAA\xAA\xAA\x55", 4); }

  // ---- mode ----
  // "JHOST4" was received in terminal mode: the next frame must carry the
  // first-frame bit.
  void EnterHostMode();
  bool InHostMode() const { return hostMode_; }
  // "JHOST0" was executed: the modem is in terminal mode again.
  std::function<void()> OnLeaveHostMode;
  // Every frame the modem executed, after its answer went out (the far end
  // of the radio link watches the data channel through it).
  std::function<void(const Frame&)> OnExecuted;

  // Bytes from the program.
  void Feed(const QByteArray& bytes);

  // ---- what the modem serves ----
  void SetDataChannel(std::uint8_t chn) { dataChannel_ = chn; }
  std::uint8_t DataChannel() const { return dataChannel_; }
  // The four status bytes; they are announced on the general poll until
  // read with "G3".
  void SetStatus(const QByteArray& bytes);
  // The reply to "L" (numbers separated by blanks).
  void SetLinkStatus(const QByteArray& text) { linkStatus_ = text; }
  // A command's answer (default: the short answer, code 0).
  void SetCommandAnswer(const QByteArray& command, std::uint8_t code, const QByteArray& text);
  // Pending items, announced on the general poll and served one per "G".
  void QueueAnswer(std::uint8_t channel, std::uint8_t code, const QByteArray& payload);
  void QueueLinkStatusText(std::uint8_t channel, const QByteArray& text) { QueueAnswer(channel, 3, text); }
  void QueueReceivedData(std::uint8_t channel, const QByteArray& data) { QueueAnswer(channel, 7, data); }
  void QueueMonitor(std::uint8_t code, const QByteArray& text) { QueueAnswer(0, code, text); }
  // Data frames are echoed (code 8) on their channel at once.  A far end
  // (RemoteStation) switches this off and echoes what it transmits.
  void SetEcho(bool on) { echo_ = on; }
  int PendingCount(std::uint8_t channel) const;

  // ---- faults ----
  void SetSilent(bool silent) { silent_ = silent; }
  void SilenceNextAnswers(int n) { silenceNext_ += n; }
  void CorruptNextAnswerCrc(int n = 1) { corruptNext_ += n; }
  // Every answer from now on, repetitions from memory included, has a bad CRC.
  void CorruptAllAnswers(bool on) { corruptAll_ = on; }
  // The next frames are lost on their way: the modem never sees them.
  void LoseNextFrames(int n = 1) { loseNext_ += n; }
  // The next frames are not executed but answered with the repeat request.
  void RequestRepeatForNextFrames(int n = 1) { repeatNext_ += n; }
  // The next answers carry 0xAA 0x12 right after the header.
  void InjectIllegalStuffing(int n = 1) { stuffingNext_ += n; }
  // Every answer from now on, repetitions from memory included, carries it.
  void BreakAllStuffing(bool on) { stuffingAll_ = on; }
  // The line is clean again: no answer is spoilt or refused any more (a
  // burst of noise is over).  Held output stays held.
  void ClearSpoiling() {
    corruptAll_ = stuffingAll_ = false;
    corruptNext_ = repeatNext_ = stuffingNext_ = loseNext_ = 0;
  }
  // Chunk sizes of every answer, used in turn; empty: whole answers.
  void SetSplitPattern(QList<int> sizes) { split_ = std::move(sizes); }
  // Bytes sent right after the next answer, in the same chunk stream.
  void AppendToNextAnswer(const QByteArray& bytes) { trailing_ = bytes; }
  // A modem that is busy for a while: what it sends from now on is kept,
  // in order, until released (each answer then goes out as it would have).
  void HoldOutput() { holding_ = true; }
  void ReleaseOutput();
  // Only the oldest piece kept goes out; holding ends with the last.
  void ReleaseOneOutput();
  bool OutputHeld() const { return holding_; }
  // Something was sent while held.
  bool HasHeldOutput() const { return !held_.isEmpty(); }
  // A one-shot fault is armed and has not struck yet.
  bool FaultsPending() const {
    return holding_ || silenceNext_ > 0 || corruptNext_ > 0 || repeatNext_ > 0 || stuffingNext_ > 0 || loseNext_ > 0 ||
           !trailing_.isEmpty();
  }

  // One-shot faults, each spoiling one exchange.  Late: the answers wait
  // (HoldOutput) until the owner releases them, some time after the
  // watchdog repeated the frame.
  // Lost: the answer is lost; FrameLost: the frame is.
  enum class Fault { Late, Garbled, BadCrc, Lost, RepeatRequest, Trailing, FrameLost };
  static constexpr int kFaultKinds = 7;
  static const char* FaultName(Fault f);
  void ArmFault(Fault f);

  // ---- what happened ----
  const QList<Frame>& Frames() const { return frames_; }
  QList<Frame> Executed() const;
  // Executed frames as "channel:text" with a leading "D" for data frames.
  QStringList ExecutedTexts() const;
  const QStringList& Errors() const { return errors_; }
  int RepeatRequestsSent() const { return repeatRequestsSent_; }
  int AnswersSent() const { return answersSent_; }

 private:
  enum class Rx { Hunt, HuntSecond, Body };
  void ResetRx();
  void FrameComplete(const QByteArray& raw, const QByteArray& plain);
  QByteArray Execute(const Frame& f);
  QByteArray GeneralPollList() const;
  // `plain`: channel to CRC; `fresh`: a new answer (faults apply), not a
  // repetition from memory.
  void SendAnswer(const QByteArray& plain, bool fresh);
  void SendRepeatRequest();
  void Emit(const QByteArray& bytes);
  void Error(const QString& text) { errors_ << text; }

  Output out_;
  bool hostMode_ = false;
  bool expectFirst_ = false;
  bool lastSeqValid_ = false;
  bool lastSeq_ = false;
  Frame lastFrame_;
  QByteArray lastAnswer_;  // plain, as first built, before any injected fault

  Rx rx_ = Rx::Hunt;
  bool afterAa_ = false;
  QByteArray rxRaw_, rxPlain_;

  std::uint8_t dataChannel_ = 4;
  QByteArray status_;
  bool statusPending_ = false;
  QByteArray linkStatus_ = "0 0 0 0 0 0";
  struct Item {
    std::uint8_t code;
    QByteArray payload;
  };
  QMap<std::uint8_t, QList<Item>> pending_;
  QMap<QByteArray, Item> commandAnswers_;
  bool echo_ = true;

  bool silent_ = false;
  int silenceNext_ = 0, corruptNext_ = 0, repeatNext_ = 0, stuffingNext_ = 0, loseNext_ = 0;
  bool corruptAll_ = false;
  bool stuffingAll_ = false;
  QList<int> split_;
  qsizetype splitIndex_ = 0;
  QByteArray trailing_;
  bool holding_ = false;
  QList<QByteArray> held_;

  QList<Frame> frames_;
  QStringList errors_;
  int repeatRequestsSent_ = 0;
  int answersSent_ = 0;
};
