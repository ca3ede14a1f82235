#pragma once
// Position formatting: the short texts of a geographic position, a speed
// over ground and a course that the GPS status panels and the position
// macros show.  The formats are fixed and do not follow the user's locale:
// the decimal separator is always a point.
//
//   FormatLat3(53.5)      "53-30.000N"   degrees, hyphen, decimal minutes
//   FormatLon3(8.25)      "008-15.000E"
//   FormatSpeedKn(12.3)   "12.3Kn"
//   FormatCourse(359.5)   "359.5°"
//
// Rounding is half away from zero, taken on the value's 18 significant
// decimal digits, so a value that reads as an exact half rounds up.
// Every finite value gives a text (no range check); NaN and infinity give
// an empty text.

#include <QString>

// The position record of the main window.  Nothing fills it yet, so it
// holds zeros for the whole run.
struct TGpsData {
  long double Latitude = 0;   // signed decimal degrees, north positive
  long double Longitude = 0;  // signed decimal degrees, east positive
  long double Speed = 0;      // knots
  long double Course = 0;     // degrees
};

QString FormatLat3(long double value);
QString FormatLon3(long double value);
QString FormatSpeedKn(long double value);
QString FormatCourse(long double value);
