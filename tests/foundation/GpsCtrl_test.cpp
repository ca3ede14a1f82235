/*
 * Checks four formatters that turn a long double into fixed text: latitude as two-digit degrees,
 * dash, minutes with three decimals and N or S; longitude likewise with three-digit degrees and E
 * or W; speed with one decimal and "Kn"; course with one decimal and a degree sign. One shared
 * table is run twice: once under the default locale and once under a comma-decimal locale, where
 * the output must not change. Extra tests pin rounding of values that read as decimal halves, very
 * large values, and non-finite input.
 */
#include "foundation/GpsCtrl.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>
#include <limits>
#include <string>

#include "support/QtPrinters.h"

namespace {

using TFormat = QString (*)(long double);

// Pairs a formatter with an input and the exact text expected, so latitude, longitude, speed and
// course cases can share one table and one loop.
struct FormatCase {
  const char* name;
  TFormat format;
  long double value;
  QString expected;
};

// U+00B0, the degree sign that every course text is expected to end with.
const QString kDeg = QString(QChar(0x00B0));

// Worked minutes: 53.5 gives 0.5 * 60 = 30, so "53-30.000N"; 5.0125 gives 0.0125 * 60 = 0.75. For
// 10.9999999 the minutes are 59.999994, which round to 60.000 while the degrees stay 10, with no
// carry. -0.01 gives 0.6 minutes with S, while -0.0 still reads as N.
const FormatCase kCases[] = {
    // Latitude: two-digit degrees, hemisphere from the sign.
    {"lat 0", FormatLat3, 0.0L, "00-00.000N"},
    {"lat 53.5", FormatLat3, 53.5L, "53-30.000N"},
    {"lat -53.5", FormatLat3, -53.5L, "53-30.000S"},
    {"lat 5.0125", FormatLat3, 5.0125L, "05-00.750N"},
    {"lat minutes round to 60, degrees stay", FormatLat3, 10.9999999L, "10-60.000N"},
    {"lat out of range", FormatLat3, 123.5L, "123-30.000N"},
    {"lat negative zero", FormatLat3, -0.0L, "00-00.000N"},
    {"lat small south", FormatLat3, -0.01L, "00-00.600S"},
    // Longitude: three-digit degrees.
    {"lon 0", FormatLon3, 0.0L, "000-00.000E"},
    {"lon 8.25", FormatLon3, 8.25L, "008-15.000E"},
    {"lon -122.4", FormatLon3, -122.4L, "122-24.000W"},
    {"lon negative zero", FormatLon3, -0.0L, "000-00.000E"},
    {"lon beyond 999", FormatLon3, -1234.5L, "1234-30.000W"},
    // Speed and course keep the sign, one decimal, half away from zero.
    {"speed 0", FormatSpeedKn, 0.0L, "0.0Kn"},
    {"speed 12.3", FormatSpeedKn, 12.3L, "12.3Kn"},
    {"speed -1.25", FormatSpeedKn, -1.25L, "-1.3Kn"},
    {"speed 1.25", FormatSpeedKn, 1.25L, "1.3Kn"},
    {"speed 0.05", FormatSpeedKn, 0.05L, "0.1Kn"},
    {"speed 0.04", FormatSpeedKn, 0.04L, "0.0Kn"},
    {"speed rounding to zero shows no sign", FormatSpeedKn, -0.04L, "0.0Kn"},
    {"speed 9.96 carries", FormatSpeedKn, 9.96L, "10.0Kn"},
    {"course 359.5", FormatCourse, 359.5L, "359.5" + kDeg},
    {"course 359.96", FormatCourse, 359.96L, "360.0" + kDeg},
    {"course 0", FormatCourse, 0.0L, "0.0" + kDeg},
    {"course negative", FormatCourse, -12.35L, "-12.4" + kDeg},
};

TEST(GpsCtrl, FormatsAsTable) {
  for (const auto& c : kCases) EXPECT_EQ(c.format(c.value), c.expected) << c.name;
}

// 0.15 is stored a little below 0.15 in binary, yet "0.2Kn" is expected, so rounding must follow
// the decimal reading. 48.1173 gives 0.1173 * 60 = 7.038 minutes.
TEST(GpsCtrl, ValuesThatReadAsHalvesRoundAwayFromZero) {
  // None of these is exact in binary; each reads as a half in decimal.
  const FormatCase cases[] = {
      {"speed 0.15", FormatSpeedKn, 0.15L, "0.2Kn"},
      {"speed -0.35", FormatSpeedKn, -0.35L, "-0.4Kn"},
      {"speed 2.05", FormatSpeedKn, 2.05L, "2.1Kn"},
      {"course 1.45", FormatCourse, 1.45L, "1.5" + kDeg},
      {"lat 48.1173", FormatLat3, 48.1173L, "48-07.038N"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.format(c.value), c.expected) << c.name;
}

// 1e20 must come out in full positional digits with no exponent. NaN and either infinity must give
// an empty string rather than text or a failure.
TEST(GpsCtrl, HugeAndNonFiniteValuesNeverFail) {
  EXPECT_EQ(FormatSpeedKn(1e20L), "100000000000000000000.0Kn");
  EXPECT_EQ(FormatLat3(1e20L), "100000000000000000000-00.000N");
  EXPECT_TRUE(FormatLat3(std::numeric_limits<long double>::quiet_NaN()).isEmpty());
  EXPECT_TRUE(FormatLon3(std::numeric_limits<long double>::infinity()).isEmpty());
  EXPECT_TRUE(FormatSpeedKn(-std::numeric_limits<long double>::infinity()).isEmpty());
  EXPECT_TRUE(FormatCourse(std::numeric_limits<long double>::quiet_NaN()).isEmpty());
}

// A locale whose decimal separator is a comma changes nothing.
class GpsCtrlCommaLocale : public ::testing::Test {
 protected:
  // Keeps both the Qt default locale and the C LC_NUMERIC setting, then switches both to
  // comma-decimal locales. The loop stops at the first name that setlocale accepts; if it accepts
  // none, the C setting stays as it was. A null current name is stored as "C".
  void SetUp() override {
    savedQt_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    savedC_ = current ? current : "C";
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8"})
      if (std::setlocale(LC_NUMERIC, name)) break;
  }
  // Puts back both locales, so tests that run later see the original number formatting.
  void TearDown() override {
    QLocale::setDefault(savedQt_);
    std::setlocale(LC_NUMERIC, savedC_.c_str());
  }
  QLocale savedQt_;
  std::string savedC_;
};

// Runs the same kCases again, so any dependence on the locale's decimal separator would show up as
// a comma in place of the point.
TEST_F(GpsCtrlCommaLocale, TextsUsePoints) {
  for (const auto& c : kCases) EXPECT_EQ(c.format(c.value), c.expected) << c.name;
}

}  // namespace
