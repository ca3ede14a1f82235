#pragma once
// Identification answers of every kind and what the console must read from
// them: the same table runs on the virtual clock and over the real links.

#include <QByteArray>
#include <QList>
#include <optional>

struct IdentAnswerCase {
  const char* name;
  std::optional<QByteArray> ver;   // raw answer to "VER ##" (default: generated)
  std::optional<QByteArray> sern;  // raw answer to "SYS SERN"
  int typ;
  QByteArray typName, firm, serial;
  bool ale;
  int aleId;
};

inline QList<IdentAnswerCase> IdentAnswerCases() {
  const QByteArray longFirm(68, '9');
  return {
      {"generated", std::nullopt, std::nullopt, 2, "KVX-Mk2", "3.21", "0012345", false, 0xFFFF},
      {"crlf", QByteArray("cmd: #0:c#1:1.0\r\n"), QByteArray("cmd: \r\nSerial number: 77\r\n"), 3, "KVX-Mk3", "1.0", "77",
       false, 0xFFFF},
      {"lf only", QByteArray("cmd: #0:B#1:3.21\n"), QByteArray("cmd: \nSerial number: 1\n"), 0, "unknown", "unknown", "",
       false, 0xFFFF},
      {"garbage", QByteArray("\x00\xAA\xAA\x13\xFF\xC0 #0:B\r\x1b\x1b\r", 15), QByteArray("\x01\x02\r\r\r"), 0, "unknown",
       "unknown", "", false, 0xFFFF},
      {"cut record", QByteArray("cmd: #0:\r"), std::nullopt, 0, "unknown", "unknown", "0012345", false, 0xFFFF},
      {"over-long line", "cmd: #0:L#1:" + QByteArray(200, '9') + "#2:1.0\r", std::nullopt, 9, "KVX-Mk7", longFirm,
       "0012345", false, 0xFFFF},
      {"newer family with ALE", QByteArray("cmd: #0:I#1:5.0#6:V:00FF\r"), std::nullopt, 8, "HM-4100", "5.0", "0012345",
       true, 0x00FF},
      {"no answer", QByteArray(), QByteArray(), 0, "unknown", "unknown", "", false, 0xFFFF},
  };
}
