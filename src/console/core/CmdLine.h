#pragma once
// Reading the program's command line: "-r" presses RUN, "-c:" gives a
// call, "-f:" a frequency in MHz.

#include <QStringList>

#include "console/common/Types.h"

namespace app {

// Fills `data` from the arguments (without the program name).  Every
// malformed frequency adds its Error line text to `errors`; the other
// arguments are still read.
void ParseCommandLine(const QStringList& args, TCmdLineData& data, QStringList& errors);

// A frequency in MHz ("," or "." as decimal separator) as whole Hz in eight
// digits ("14,1" gives "14100000"); empty when not a number above 0.
QString FrequencyToQrgText(const QString& mhz);

}  // namespace app
