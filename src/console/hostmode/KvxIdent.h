#pragma once
// Reading the modem's identity from its terminal-mode answers to "VER ##"
// (the record "cmd: #0:<model>#1:<firmware>#2:<bios>#3:<attributes>...")
// and "SYS SERN" (the line "Serial number: <number>").

#include <QStringList>
#include <cstdint>

#include "console/common/Types.h"

// Model table: letter -> index 1..10 and name; "X" is index 0 (no modem).
// Returns -1 for a value that is not one of the table's letters.
int KvxModelIndex(const QString& value);
QByteArray KvxModelName(int index);  // empty for 0 and out of range
// The newer family (model index 7 or 8).
bool IsHalvikModel(std::uint8_t index);

// Puts every identification field of `d` back to its value before an
// answer is read.
void ResetKvxIdent(TDeviceData& d);

// Fills the identification fields of `d` from the collected answer lines.
// Returns false when no identification record was among them (the modem
// then stays unidentified).  Never throws: garbage gives no field.
bool ParseKvxIdent(const QStringList& lines, TDeviceData& d);
