#pragma once
// The modem's status bytes: decoding into mode, direction, link state and
// frequency offset, the names of the values, and the data rate by protocol
// level and speed level.

#include <QByteArray>
#include <QString>
#include <cstdint>


// The modem's status, decoded from its four status bytes (bytS1: mode,
// direction and link state; bytS2: protocol level; bytS3: speed level;
// bytS4: frequency offset).
enum TKvxS1Mode { smStandby, smAmtorArq, smMirbakArq, smAmtorFec, smMirbakFec, smRttyCw, smListen, smChnBusy };
enum TKvxS1Dir { sdIRS, sdISS };
enum TKvxS1Status { stError, stRequest, stTraffic, stIdle, stOver, stPhase, stSynch, stIgnore };

struct TKvxStatusInfo {
  std::uint8_t bytS1 = 0;
  std::uint8_t bytS2 = 0;
  std::uint8_t bytS3 = 0;
  std::uint8_t bytS4 = 0;
  TKvxS1Mode Mode = smStandby;
  TKvxS1Dir Dir = sdIRS;
  TKvxS1Status Status = stError;
  std::int8_t FreqOffset = 0;
};

// Copies the first up to four bytes of `text` into bytS1..bytS4 (bytes not
// present keep their values) and decodes them.
void SetStatusBytes(const QByteArray& text, TKvxStatusInfo& info);
// bytS1 bit 7 set: mode bits 4..6, direction bit 3, status bits 0..2 and
// the offset from bytS4; clear: raw bytes zero and offset -128.
void DecodeStatusByte(TKvxStatusInfo& info);
void ClearStatusInfo(TKvxStatusInfo& info);

QString ModeName(std::uint8_t mode);
QString StatusName(std::uint8_t status);
// Bit/s of a protocol level at a speed level; 0 for pairs not listed.
int LevelSpeedRate(std::uint8_t level, std::uint8_t speed);
int StatusRate(const TKvxStatusInfo& info);
// The rate of the current level at its top speed level.
int LevelMaxRate(const TKvxStatusInfo& info);
