#pragma once
// Macro text files into the host-mode engine: each line joins the data
// queue on the device's data channel (longer than one frame: several
// items), and the file's log lines go to the advanced log.

#include "console/peer/Macros.h"

class IHmDevice;
class THmEngine;

class TMacroQueueOut : public IMacroFileOut {
 public:
  TMacroQueueOut(THmEngine& engine, const IHmDevice& device) : engine_(engine), device_(device) {}
  void AddKvxDataChn(const QByteArray& data) override;
  void AddAdvLogInfo(const QString& text) override;

 private:
  THmEngine& engine_;
  const IHmDevice& device_;
};
