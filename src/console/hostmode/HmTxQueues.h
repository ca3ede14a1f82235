#pragma once
// Sending to the modem: the host-mode command and data queues as the parts
// above the engine see them.  The engine plays this role itself; tests
// replace it with recorders.

#include <QByteArray>
#include <QList>
#include <cstdint>

#include "console/hostmode/HmQueues.h"

class IHmTxQueues {
 public:
  virtual ~IHmTxQueues() = default;
  // A command item: `echo` shows the command in the chat view when it goes
  // out, `answerWindow` routes its answer to the answer window.
  virtual void AddKvxCmd(std::uint8_t port, const QByteArray& cmd, bool echo, bool answerWindow) = 0;
  // A data item; channel 14 stands for the data channel addressed with a
  // command frame.  Data longer than one frame becomes several items.
  virtual void AddKvxData(std::uint8_t port, const QByteArray& data) = 0;
  // Several data items at once, in order; all or none: when memory runs out
  // it throws std::bad_alloc and none of them is queued.  Returns the mark
  // the queue gave these items (never 0).
  virtual THmBatch AddKvxDataItems(std::uint8_t port, const QList<QByteArray>& items) = 0;
  // Takes the items of `batch` that have not been sent yet out of the data
  // queue; every other item keeps its place.  The bytes taken out.
  virtual qint64 DropDataItems(THmBatch batch) = 0;
  // Empties the data queue: what was queued but not sent is dropped.
  virtual void ClearTxData() = 0;
};
