#pragma once
// The run-time library's string-to-integer rule that the settings files and
// the modem's status texts were written for: leading blanks skipped, an
// optional sign, decimal digits or hexadecimal after "$" or "0x"; anything
// after the number, or a value outside the 32-bit range, gives the default.
// Nothing wraps around.

#include <QString>

namespace platform {
int StrToIntDef(const QString& text, int def);
}
