/*
 * Maps a radio row, the index the setup stores, to the lines that name the radio to the modem, all
 * from the one table kRows. Each row holds the numbers of its IT, KT, RT and YT lines, or -1 where
 * it has none, and the form of its TY line. The four ...TypeCmd functions and TrxTypeCmd each read
 * one part of a row, and TrxTypeLines puts the five lines together in a fixed order. A row outside
 * 0..24 yields empty texts throughout. AleTrxControls decides by index ranges rather than from the
 * table, so it has to follow any reordering of kRows.
 */
#include "config/ale/MyQovAleTrx.h"

namespace {

// Interface letter of the TY line and the values it carries.
enum class TyForm { None, H, I, N, K, KV, M, R, Y };

struct TrxRow {
  const char* text;
  int it, kt, rt, yt;  // -1: no such line
  TyForm ty;
};

// A row's position is the stored index, so rows keep their order; rows 20 to 24 carry both a KT
// and a YT number and a K-form TY line.
constexpr TrxRow kRows[kAleTrxRows] = {
    {"NO RADIO CONTROL", -1, -1, -1, -1, TyForm::None},
    {"HARRIS", -1, -1, -1, -1, TyForm::H},
    {"ICOM CIV (0) Standard", 0, -1, -1, -1, TyForm::I},
    {"ICOM CIV (1) IC-F8101", 1, -1, -1, -1, TyForm::I},
    {"ICOM CIV (2) IC-7200", 2, -1, -1, -1, TyForm::I},
    {"ICOM CIV (3) IC-7700", 3, -1, -1, -1, TyForm::I},
    {"ICOM CIV (4) IC-7610 / IC-7300", 4, -1, -1, -1, TyForm::I},
    {"ICOM NMEA", -1, -1, -1, -1, TyForm::N},
    {"KENWOOD (0) Standard", -1, 0, -1, -1, TyForm::K},
    {"KENWOOD (2) TK-90", -1, 2, -1, -1, TyForm::KV},
    {"MICOM", -1, -1, -1, -1, TyForm::M},
    {"R&S (0) XK-2000/XK-2100", -1, -1, 0, -1, TyForm::R},
    {"R&S (1) XK-852", -1, -1, 1, -1, TyForm::R},
    {"YAESU (0) FT-890", -1, -1, -1, 0, TyForm::Y},
    {"YAESU (1) FT-990/FT-1000", -1, -1, -1, 1, TyForm::Y},
    {"YAESU (2) FT-1000 MP", -1, -1, -1, 2, TyForm::Y},
    {"YAESU (3) FT-100", -1, -1, -1, 3, TyForm::Y},
    {"YAESU (4) FT-920", -1, -1, -1, 4, TyForm::Y},
    {"YAESU (5) FT-847", -1, -1, -1, 5, TyForm::Y},
    {"YAESU (6) FT-817/FT-857/FT-897", -1, -1, -1, 6, TyForm::Y},
    {"YAESU (7) FT-950", -1, 1, -1, 7, TyForm::K},
    {"YAESU (8) FT-2000", -1, 1, -1, 8, TyForm::K},
    {"YAESU (9) FT-9000", -1, 1, -1, 9, TyForm::K},
    {"YAESU (10) VX-1700", -1, 1, -1, 10, TyForm::K},
    {"YAESU (11) FT-991(A)", -1, 3, -1, 11, TyForm::K},
};

// Null for an index outside the table, which each caller turns into an empty line.
const TrxRow* Row(int row) { return row >= 0 && row < kAleTrxRows ? &kRows[row] : nullptr; }

// ("IT ", 2) gives "IT 2"; ("IT ", -1) gives an empty text.
QString TypeLine(const char* prefix, int number) {
  return number < 0 ? QString() : QString::fromLatin1(prefix) + QString::number(number);
}

}  // namespace

const QStringList& AleTrxRowTexts() {
  // Built once, on first use, in table order.
  static const QStringList texts = [] {
    QStringList l;
    for (const TrxRow& r : kRows) l << QString::fromLatin1(r.text);
    return l;
  }();
  return texts;
}

const QStringList& AleTrxBaudRates() {
  static const QStringList rates = {QStringLiteral("1200"),  QStringLiteral("2400"),  QStringLiteral("4800"),
                                    QStringLiteral("9600"),  QStringLiteral("19200"), QStringLiteral("38400"),
                                    QStringLiteral("57600"), QStringLiteral("115200")};
  return rates;
}

QString IcomTypeCmd(int row) {
  const TrxRow* r = Row(row);
  return r ? TypeLine("IT ", r->it) : QString();
}

QString KenwoodTypeCmd(int row) {
  const TrxRow* r = Row(row);
  return r ? TypeLine("KT ", r->kt) : QString();
}

QString RsTypeCmd(int row) {
  const TrxRow* r = Row(row);
  return r ? TypeLine("RT ", r->rt) : QString();
}

QString YaesuTypeCmd(int row) {
  const TrxRow* r = Row(row);
  return r ? TypeLine("YT ", r->yt) : QString();
}

QString TrxTypeCmd(int row, int baud, int address, const QString& vfo, const QString& level) {
  const TrxRow* r = Row(row);
  if (r == nullptr) return {};
  const QString b = QString::number(baud);
  QString ty;
  switch (r->ty) {
    case TyForm::None: break;
    case TyForm::H: ty = QStringLiteral("H ") + b; break;
    // These forms take the baud rate, then the address: 19200 and 112 give "I 19200 112".
    case TyForm::I: ty = QStringLiteral("I %1 %2").arg(b).arg(address); break;
    case TyForm::N: ty = QStringLiteral("N %1 %2").arg(b).arg(address); break;
    case TyForm::K: ty = QStringLiteral("K %1 %2 %3").arg(b, vfo, level); break;
    // A literal V stands where the other forms put the level.
    case TyForm::KV: ty = QStringLiteral("K %1 %2 V").arg(b, vfo); break;
    case TyForm::M: ty = QStringLiteral("M ") + b; break;
    case TyForm::R: ty = QStringLiteral("R ") + b; break;
    case TyForm::Y: ty = QStringLiteral("Y %1 %2 %3").arg(b, vfo, level); break;
  }
  // The None form leaves ty empty, so such a row gives an empty line rather than a bare "TY ".
  return ty.isEmpty() ? ty : QStringLiteral("TY ") + ty;
}

QStringList TrxTypeLines(int row, int baud, int address, const QString& vfo, const QString& level) {
  return {IcomTypeCmd(row), KenwoodTypeCmd(row), RsTypeCmd(row), YaesuTypeCmd(row),
          TrxTypeCmd(row, baud, address, vfo, level)};
}

QString TrxPreviewText(int row, int baud, int address, const QString& vfo, const QString& level) {
  QStringList lines;
  // Empty lines keep their prefix, so row 0 shows "TRX " five times.
  for (const QString& l : TrxTypeLines(row, baud, address, vfo, level)) lines << QStringLiteral("TRX ") + l;
  return lines.join(QStringLiteral("\r\n"));
}

TAleTrxControls AleTrxControls(int row) {
  TAleTrxControls c;
  c.address = row >= 2 && row <= 7;
  c.baud = row > 0 && row < kAleTrxRows;
  c.level = row == 8 || (row >= 13 && row <= 24);
  c.vfo = row == 8 || row == 9 || (row >= 14 && row <= 24);
  return c;
}
