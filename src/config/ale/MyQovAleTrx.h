#pragma once
// The radios the modem can control and the radio lines ("IT 2",
// "TY I 19200 112", ...) that tell the modem which one it drives.  A row's
// index is what settings_ale.ini stores.

#include <QString>
#include <QStringList>

inline constexpr int kAleTrxRows = 25;

// The 25 row texts, from "NO RADIO CONTROL" to "YAESU (11) FT-991(A)".
const QStringList& AleTrxRowTexts();
// The baud rate choices "1200" .. "115200".
const QStringList& AleTrxBaudRates();

// Each returns an empty text when the row has no such line.
QString IcomTypeCmd(int row);
QString KenwoodTypeCmd(int row);
QString RsTypeCmd(int row);
QString YaesuTypeCmd(int row);
QString TrxTypeCmd(int row, int baud, int address, const QString& vfo, const QString& level);

// The five lines IT, KT, RT, YT and TY of a row, in this order, as built.
QStringList TrxTypeLines(int row, int baud, int address, const QString& vfo, const QString& level);
// The radio preview: "TRX " before each of the five lines, joined by CR LF.
QString TrxPreviewText(int row, int baud, int address, const QString& vfo, const QString& level);

// Which radio controls a row uses.
struct TAleTrxControls {
  bool address = false;
  bool baud = false;
  bool level = false;
  bool vfo = false;
};
TAleTrxControls AleTrxControls(int row);
