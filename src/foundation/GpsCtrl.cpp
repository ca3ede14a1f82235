#include "foundation/GpsCtrl.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

// The decimal text of |value| with `decimals` places (no places: no point),
// at least `minIntDigits` integer digits with leading zeros.  The value is
// first written with 18 significant digits, then rounded half away from
// zero on those digits, so binary noise below the 18th digit never decides
// a half.  `isZero` tells whether the rounded result is zero.
QString FixedDigits(long double value, int decimals, int minIntDigits, bool* isZero = nullptr) {
  constexpr int kSig = 18;
  char buf[64];
  // Scientific, 17 digits after the point: d.ddddddddddddddddde[+-]x.
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, kSig - 1);
  std::string digits;
  int exponent = 0;
  {
    const char* p = buf;
    for (; p < res.ptr && *p != 'e'; ++p)
      if (*p >= '0' && *p <= '9') digits.push_back(*p);
    if (p < res.ptr) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exponent);
  }
  // The value is 0.<digits> x 10^(exponent + 1).
  int pointPos = exponent + 1;  // digits before the decimal point
  const int keep = pointPos + decimals;
  if (keep < 0) {
    digits.clear();
  } else if (keep < static_cast<int>(digits.size())) {
    const bool roundUp = digits[keep] >= '5';
    digits.resize(keep);
    if (roundUp) {
      int i = keep - 1;
      for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
      if (i >= 0) {
        ++digits[i];
      } else {
        digits.insert(digits.begin(), '1');
        ++pointPos;
      }
    }
  }
  // Place the digits around the decimal point.
  if (pointPos < 0) {
    digits.insert(0, static_cast<size_t>(-pointPos), '0');
    pointPos = 0;
  }
  const int needed = pointPos + decimals;
  if (static_cast<int>(digits.size()) < needed) digits.append(needed - digits.size(), '0');
  std::string intPart = digits.substr(0, pointPos);
  const std::string fracPart = digits.substr(pointPos, decimals);
  // Strip leading zeros, then pad to the minimum width.
  const auto firstNonZero = intPart.find_first_not_of('0');
  intPart = firstNonZero == std::string::npos ? std::string() : intPart.substr(firstNonZero);
  if (static_cast<int>(intPart.size()) < minIntDigits) intPart.insert(0, minIntDigits - intPart.size(), '0');
  if (isZero) *isZero = digits.find_first_not_of('0') == std::string::npos;
  std::string out = intPart;
  if (decimals > 0) out += '.' + fracPart;
  return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

QString FormatDegMin(long double value, int degDigits, QChar positive, QChar negative) {
  if (!std::isfinite(value)) return {};
  const long double absValue = std::fabs(value);
  const long double degrees = std::trunc(absValue);
  const long double minutes = (absValue - degrees) * 60.0L;
  // The minutes are rounded on their own: 59.9996 minutes read "60.000"
  // and nothing carries into the degrees.  Negative zero is not negative.
  return FixedDigits(degrees, 0, degDigits) + QLatin1Char('-') + FixedDigits(minutes, 3, 2) +
         (value >= 0 ? positive : negative);
}

QString FormatSigned(long double value, const QString& suffix) {
  if (!std::isfinite(value)) return {};
  bool isZero = false;
  const QString digits = FixedDigits(value, 1, 1, &isZero);
  // A value that rounds to zero shows no sign.
  return (value < 0 && !isZero ? QStringLiteral("-") : QString()) + digits + suffix;
}

}  // namespace

QString FormatLat3(long double value) { return FormatDegMin(value, 2, u'N', u'S'); }

QString FormatLon3(long double value) { return FormatDegMin(value, 3, u'E', u'W'); }

QString FormatSpeedKn(long double value) { return FormatSigned(value, QStringLiteral("Kn")); }

QString FormatCourse(long double value) { return FormatSigned(value, QString(QChar(0x00B0))); }
