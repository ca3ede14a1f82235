#pragma once
// The command and data queues: everything the program says to the modem in
// host mode waits here until the poll loop turns it into a frame.
//   command item: text, flags (2 hex digits: bit 0 echo, bit 1 answer
//                 window), channel (2 hex digits), command text;
//   data item:    the channel and the bytes of one frame.  Data items are
//                 kept as bytes, not as hex text: a file queued for sending
//                 takes little more memory than the file itself.  They are
//                 counted like the commands and shown as text on demand
//                 (DataItemText: channel and data in hex).  The items of one
//                 AddKvxDataItems call (a file) carry a mark of their own, so
//                 that what is left of them can be taken out again
//                 (DropBatch) without touching a line queued before, between
//                 or after them.
// Channel 14 stands for the data channel addressed with a command frame.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>

#include "console/hostmode/HmHost.h"

class THmProtocol;

// The mark of the items of one AddKvxDataItems call; 0 marks none.
using THmBatch = std::uint32_t;

// One data item: the channel, the mark of its batch and the bytes of one
// frame (at most 256).  The mark sits in the room the channel leaves before
// the bytes: an item is no larger for it.
struct THmDataItem {
  std::uint8_t chn = 0;
  THmBatch batch = 0;
  QByteArray data;
  THmDataItem() = default;
  THmDataItem(std::uint8_t channel, QByteArray bytes, THmBatch mark = 0)
      : chn(channel), batch(mark), data(std::move(bytes)) {}
  bool operator==(const THmDataItem&) const = default;
};
static_assert(sizeof(THmDataItem) <= sizeof(QByteArray) + 8, "a data item carries its mark without growing");

class THmQueues {
 public:
  static constexpr std::uint8_t kChnDataCmd = 14;

  THmQueues(const THmRoles& roles, THmProtocol& proto) : roles_(roles), proto_(proto) {}

  void AddKvxCmd(std::uint8_t bytPort, const QByteArray& astrCmd, bool bolWinOut, bool bolWinAns);
  // Data longer than one frame (256 bytes) becomes several items.
  void AddKvxData(std::uint8_t bytPort, const QByteArray& astrData);
  void AddKvxStr(const QByteArray& astrData);
  // Several data items at once, in order, each split like AddKvxData; all
  // or none: when memory runs out (std::bad_alloc, passed on) the queue is
  // left as it was.  The bytes are shared with `items`, not copied.  The
  // items carry a mark of their own, returned (never 0).
  THmBatch AddKvxDataItems(std::uint8_t bytPort, const QList<QByteArray>& items);
  // Takes the items of `batch` that still wait out of the data queue; every
  // other item keeps its place.  The number of bytes taken out (0 when
  // none of the batch is left).
  qsizetype DropBatch(THmBatch batch);

  // Sends the head of a queue.  True when a frame went to the modem; false
  // when the queue was empty or the item produced no frame (a channel-14
  // data item moved to the command queue, a refused or malformed item).
  bool SendNextHmCmd();
  bool SendNextHmData();
  // The channel the head of a queue goes out on; -1 when it is empty or
  // its item produces no frame.
  int NextCmdChannel() const;
  int NextDataChannel() const;

  // Empties the data queue; the number of bytes that were waiting.
  qsizetype DropAllData();
  // Empties the data queue quietly (no status refresh) and gives its room
  // back, which after a large file is sizeable.
  void ClearData() { strlTxData_ = QList<THmDataItem>(); }
  // Empties both queues quietly: nothing that waited goes out.
  void ClearAll() {
    strlTxCmd_.clear();
    ClearData();
  }

  // A data item as text: channel (2 upper-case hex digits) and the data,
  // 2 upper-case hex digits per byte.
  static QString DataItemText(const THmDataItem& item);
  QStringList DataItemsText() const;

  // Program debug output into the terminal view (debug text style).
  void OutPrgDbgInfo(const QString& strDbg, bool bolTimeStamp);
  // The one-shot scan timer about a second after start: "%W1" for the data
  // channel.
  void ScanAcceptRelease();

  // What waits: the number of items in each queue.
  qsizetype CmdCount() const { return strlTxCmd_.size(); }
  qsizetype DataCount() const { return strlTxData_.size(); }

  // Host-mode start: the initialisation commands are about to be queued
  // (BeginInit), all are queued (CountInitCommands: "Initialization
  // completed." is said once the last has gone out), or the start failed
  // before they went out (CancelInit).
  void BeginInit() { bolIniHost_ = true; }
  void CountInitCommands() { intCntIniCmd_ = static_cast<int>(strlTxCmd_.size()); }
  void CancelInit() { bolIniHost_ = false; }
  // Empties the command queue quietly (before "JHOST4").
  void ClearCommands() { strlTxCmd_.clear(); }

 private:
  friend class THmProbe;
  static constexpr qsizetype kFrameData = 256;     // bytes of one frame at most
  static constexpr qsizetype kKeepCapacity = 4096;  // items of room kept when empty
  static constexpr qsizetype kRoomAfterItems = 64;  // items of room kept behind a file
  void RemoveFirstData();
  // Gives the room of a large list back once it holds little.
  void ShrinkData();

  THmRoles roles_;
  THmProtocol& proto_;
  THmBatch lastBatch_ = 0;  // the mark last given
  QStringList strlTxCmd_;
  QList<THmDataItem> strlTxData_;
  bool bolIniHost_ = false;  // host-mode initialisation commands still going out
  int intCntIniCmd_ = 0;
};
