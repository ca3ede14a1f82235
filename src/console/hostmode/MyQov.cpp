/*
 * Decodes the modem's four status bytes into a TKvxStatusInfo and turns the level values into
 * names and bit rates. SetStatusBytes stores the raw bytes and then always runs DecodeStatusByte.
 * The rate functions index one static table, first by bytS2 (protocol level) and then by bytS3
 * (speed level).
 */
#include "console/hostmode/MyQov.h"

#include <array>
#include <vector>

void SetStatusBytes(const QByteArray& text, TKvxStatusInfo& info) {
  std::uint8_t* bytes[] = {&info.bytS1, &info.bytS2, &info.bytS3, &info.bytS4};
  for (qsizetype i = 0; i < text.size() && i < 4; ++i) *bytes[i] = static_cast<std::uint8_t>(text[i]);
  DecodeStatusByte(info);
}

void DecodeStatusByte(TKvxStatusInfo& info) {
  if ((info.bytS1 & 0x80) != 0) {
    // For example, bytS1 0xAB gives mode 2 (smMirbakArq), direction 1 (sdISS) and status 3
    // (stIdle).
    info.Mode = static_cast<TKvxS1Mode>((info.bytS1 >> 4) & 0x07);
    info.Dir = static_cast<TKvxS1Dir>((info.bytS1 >> 3) & 0x01);
    info.Status = static_cast<TKvxS1Status>(info.bytS1 & 0x07);
    info.FreqOffset = static_cast<std::int8_t>(info.bytS4);
  } else {
    // Mode, Dir and Status keep their earlier values in this branch.
    info.bytS1 = info.bytS2 = info.bytS3 = info.bytS4 = 0;
    info.FreqOffset = -128;
  }
}

void ClearStatusInfo(TKvxStatusInfo& info) { info = TKvxStatusInfo{}; }

QString ModeName(std::uint8_t mode) {
  static const char* const kNames[] = {"STANDBY",   "AMTOR-ARQ", "MIRBAK ARQ", "AMTOR-FEC",
                                       "MIRBAK-FEC", "RTTY / CW", "LISTEN",     "BUSY"};
  return mode < 8 ? QString::fromLatin1(kNames[mode]) : QStringLiteral("UNKNOWN");
}

QString StatusName(std::uint8_t status) {
  static const char* const kNames[] = {"ERROR", "REQEST", "TRAFFIC", "IDLE", "OVER", "PHASE", "SYNCH", "IGNORE"};
  return status < 8 ? QString::fromLatin1(kNames[status]) : QStringLiteral("UNKNOWN");
}

namespace {
const std::vector<int>& levelRates(std::uint8_t level) {
  static const std::array<std::vector<int>, 5> kRates = {{
      {},
      {200},
      {100, 200, 400, 700},
      {77, 248, 589, 1187, 2040, 2722},
      {47, 85, 147, 301, 433, 1070, 2200, 3305, 4408, 5513},
  }};
  static const std::vector<int> kNone;
  // Level 0 and any level above 4 yield an empty list, so every rate for them is 0.
  return level < kRates.size() ? kRates[level] : kNone;
}
}  // namespace

int LevelSpeedRate(std::uint8_t level, std::uint8_t speed) {
  const std::vector<int>& rates = levelRates(level);
  // LevelSpeedRate(3, 2) gives 589, and a speed beyond the list gives 0.
  return speed < rates.size() ? rates[speed] : 0;
}

int StatusRate(const TKvxStatusInfo& info) { return LevelSpeedRate(info.bytS2, info.bytS3); }

int LevelMaxRate(const TKvxStatusInfo& info) {
  const std::vector<int>& rates = levelRates(info.bytS2);
  // The top rate is the last entry, so level 4 gives 5513.
  return rates.empty() ? 0 : rates.back();
}
