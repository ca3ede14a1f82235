/*
 * Reads a signed 32-bit integer from text: leading spaces, an optional sign, then decimal digits
 * or hexadecimal after "$" or "0x". A missing digit run, any other character or a value outside
 * the int range gives the default. For example, "$", "0x" and "-" alone all reach the empty check
 * and return def.
 */
#include "platform/StrToInt.h"

namespace platform {

int StrToIntDef(const QString& s, int def) {
  qsizetype i = 0;
  while (i < s.size() && s[i] == QLatin1Char(' ')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
    negative = s[i] == QLatin1Char('-');
    ++i;
  }
  int base = 10;
  if (i < s.size() && s[i] == QLatin1Char('$')) {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == QLatin1Char('0') &&
             (s[i + 1] == QLatin1Char('x') || s[i + 1] == QLatin1Char('X'))) {
    base = 16;
    i += 2;
  }
  if (i >= s.size()) return def;
  // Accumulate in 64 bits and stop as soon as the 32-bit range is left.
  constexpr qint64 kLimit = 2147483648LL;  // |INT_MIN|
  qint64 value = 0;
  for (; i < s.size(); ++i) {
    const char16_t c = s[i].unicode();
    // 99 marks a non-digit. It is never below the base, so the check below rejects it, as it
    // rejects 'a'..'f' in base 10.
    int digit = 99;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit >= base) return def;
    value = value * base + digit;
    // The cap of 2^31 stops the loop before the 64-bit value can overflow on a long digit run.
    if (value > kLimit) return def;
  }
  if (negative) value = -value;
  // "-2147483648" passes the loop at exactly kLimit and becomes INT_MIN here, while "2147483648"
  // passes the loop but fails this check.
  if (value > 2147483647LL || value < -kLimit) return def;
  return static_cast<int>(value);
}

}  // namespace platform
