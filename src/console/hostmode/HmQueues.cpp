#include "console/hostmode/HmQueues.h"

#include <QTime>
#include <limits>
#include <new>

#include "console/hostmode/HmHost.h"
#include "console/hostmode/HmProtocol.h"
#include "foundation/MyTools.h"
#include "platform/Cp1252.h"

namespace {
QString hex2(unsigned value) { return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper(); }

// Two hex digits at `pos`, or -1.
int readHex2(const QString& item, qsizetype pos) {
  if (item.size() < pos + 2) return -1;
  bool ok = false;
  const int v = item.mid(pos, 2).toInt(&ok, 16);
  return ok ? v : -1;
}
}  // namespace

void THmQueues::AddKvxCmd(std::uint8_t bytPort, const QByteArray& astrCmd, bool bolWinOut, bool bolWinAns) {
  const unsigned flags = (bolWinOut ? 1u : 0u) | (bolWinAns ? 2u : 0u);
  if (astrCmd.isEmpty()) return;
  strlTxCmd_ << hex2(flags) + hex2(bytPort) + QString::fromLatin1(astrCmd);
  roles_.views.StatusChanged();
}

void THmQueues::AddKvxData(std::uint8_t bytPort, const QByteArray& astrData) {
  if (astrData.isEmpty()) return;
  // Frames carry at most 256 bytes: longer data becomes several items, so
  // typed or pasted text is never lost.
  if (astrData.size() <= kFrameData) {
    strlTxData_.append(THmDataItem{bytPort, astrData});
  } else {
    for (qsizetype pos = 0; pos < astrData.size(); pos += kFrameData)
      strlTxData_.append(THmDataItem{bytPort, astrData.mid(pos, kFrameData)});
  }
  roles_.views.StatusChanged();
}

THmBatch THmQueues::AddKvxDataItems(std::uint8_t bytPort, const QList<QByteArray>& items) {
  qsizetype count = 0;
  for (const QByteArray& item : items) count += (item.size() + kFrameData - 1) / kFrameData;
  const qsizetype before = strlTxData_.size();
  // A mark no item in the queue carries; 0 stays the mark of none.
  const THmBatch batch = lastBatch_ == std::numeric_limits<THmBatch>::max() ? 1 : lastBatch_ + 1;
  try {
    // With the room reserved, appending an item of a frame or less only
    // shares its bytes and cannot fail.  Room is kept for what follows a
    // file (the changeover, the disconnect, a typed line), so that queuing
    // it does not copy the whole list when memory is short.
    strlTxData_.reserve(before + count + kRoomAfterItems);
    for (const QByteArray& item : items) {
      if (item.size() <= kFrameData) {
        if (!item.isEmpty()) strlTxData_.append(THmDataItem{bytPort, item, batch});
        continue;
      }
      for (qsizetype pos = 0; pos < item.size(); pos += kFrameData)
        strlTxData_.append(THmDataItem{bytPort, item.mid(pos, kFrameData), batch});
    }
  } catch (...) {
    strlTxData_.resize(before);
    throw;
  }
  lastBatch_ = batch;
  roles_.views.StatusChanged();
  return batch;
}

qsizetype THmQueues::DropBatch(THmBatch batch) {
  if (batch == 0) return 0;
  qsizetype bytes = 0;
  const qsizetype dropped = strlTxData_.removeIf([&](const THmDataItem& item) {
    if (item.batch != batch) return false;
    bytes += item.data.size();
    return true;
  });
  if (dropped == 0) return 0;
  ShrinkData();
  roles_.views.StatusChanged();
  return bytes;
}

void THmQueues::AddKvxStr(const QByteArray& astrData) { AddKvxData(roles_.device.DataChannel(), astrData + '\r'); }

bool THmQueues::SendNextHmCmd() {
  if (strlTxCmd_.isEmpty()) return false;
  const QString item = strlTxCmd_.first();
  const int flags = readHex2(item, 0);
  int chn = readHex2(item, 2);
  if (flags < 0 || chn < 0) {
    strlTxCmd_.removeFirst();
    proto_.Log().AddLogError(QStringLiteral("Invalid command queue item dropped: %1").arg(item));
    roles_.views.StatusChanged();
    return false;
  }
  const QByteArray cmd = item.mid(4).toLatin1();
  if (chn == kChnDataCmd) {
    chn = roles_.device.DataChannel();
    proto_.MarkCmdFromData();
  }
  const bool sent = proto_.SendHmFrame(static_cast<std::uint8_t>(chn), true, cmd);
  strlTxCmd_.removeFirst();
  if (bolIniHost_ && intCntIniCmd_ > 0) {
    --intCntIniCmd_;
    if (intCntIniCmd_ == 0) {
      bolIniHost_ = false;
      proto_.Log().AddLogInfo(QStringLiteral("Initialization completed."));
      roles_.views.StatusChanged();
    }
  }
  if ((flags & 1) != 0 && !roles_.device.HideKvxAns()) roles_.views.AddKvxText(cmd + '\r', rvsNormal);
  proto_.SetWinCmdAns((flags & 2) != 0);
  roles_.views.StatusChanged();
  return sent;
}

int THmQueues::NextCmdChannel() const {
  if (strlTxCmd_.isEmpty()) return -1;
  const QString& item = strlTxCmd_.first();
  const int chn = readHex2(item, 2);
  if (readHex2(item, 0) < 0 || chn < 0) return -1;
  return chn == kChnDataCmd ? roles_.device.DataChannel() : chn;
}

int THmQueues::NextDataChannel() const {
  if (strlTxData_.isEmpty()) return -1;
  const THmDataItem& item = strlTxData_.first();
  return item.data.isEmpty() || item.chn == kChnDataCmd ? -1 : item.chn;
}

bool THmQueues::SendNextHmData() {
  if (strlTxData_.isEmpty()) return false;
  const THmDataItem item = strlTxData_.first();
  const int chn = item.chn;
  const QByteArray data = item.data;
  if (data.isEmpty()) {
    RemoveFirstData();
    proto_.Log().AddLogError(QStringLiteral("Invalid data queue item dropped: %1").arg(DataItemText(item)));
    roles_.views.StatusChanged();
    return false;
  }
  bool sent = false;
  if (chn == kChnDataCmd) {
    // Moved whole or not at all: when the command queue cannot take it
    // (memory short), the item stays at the head of the data queue and
    // leaves no copy behind in the command queue.
    const qsizetype before = strlTxCmd_.size();
    try {
      AddKvxCmd(roles_.device.DataChannel(), data, true, false);
    } catch (...) {
      while (strlTxCmd_.size() > before) strlTxCmd_.removeLast();
      throw;
    }
  } else {
    sent = proto_.SendHmFrame(static_cast<std::uint8_t>(chn), false, data);
    if (sent && chn == roles_.device.DataChannel()) roles_.conn.AddTxMax(static_cast<int>(data.size()));
    roles_.views.StatusChanged();
  }
  RemoveFirstData();
  return sent;
}

void THmQueues::RemoveFirstData() {
  strlTxData_.removeFirst();
  // A large file leaves a large list behind; its room is given back once
  // everything has gone out.
  if (strlTxData_.isEmpty() && strlTxData_.capacity() > kKeepCapacity) ClearData();
}

void THmQueues::ShrinkData() {
  if (strlTxData_.capacity() <= kKeepCapacity) return;
  if (strlTxData_.isEmpty()) {
    ClearData();
    return;
  }
  // What is left of a large list is copied into one of its own size; when
  // memory is short for that, the room stays as it is.
  if (strlTxData_.size() > strlTxData_.capacity() / 4) return;
  try {
    strlTxData_.squeeze();
  } catch (const std::bad_alloc&) {
  }
}

qsizetype THmQueues::DropAllData() {
  qsizetype bytes = 0;
  for (const THmDataItem& item : strlTxData_) bytes += item.data.size();
  ClearData();
  roles_.views.StatusChanged();
  return bytes;
}

QString THmQueues::DataItemText(const THmDataItem& item) {
  return hex2(item.chn) + QString::fromLatin1(AnsiToHex(item.data));
}

QStringList THmQueues::DataItemsText() const {
  QStringList out;
  out.reserve(strlTxData_.size());
  for (const THmDataItem& item : strlTxData_) out << DataItemText(item);
  return out;
}

void THmQueues::OutPrgDbgInfo(const QString& strDbg, bool bolTimeStamp) {
  if (!roles_.log.PrgAnsOn()) return;
  QString text = strDbg;
  if (bolTimeStamp) text.prepend(QTime::currentTime().toString(QStringLiteral("hh:mm:ss:zzz ")));
  roles_.views.AddKvxText(platform::ToCp1252(text) + '\r', rvsDebug);
}

void THmQueues::ScanAcceptRelease() {
  AddKvxCmd(roles_.device.DataChannel(), "%W1", false, false);
  proto_.Log().AddHmLogMainInfoPrg(QStringLiteral("Set frequency finish."));
  OutPrgDbgInfo(QStringLiteral("SCAN TIMER: %W1 Verbindung wieder zulassen (neu)..."), true);
}
