#include "console/core/CmdLine.h"

#include <cmath>

#include "foundation/MyTools.h"

namespace app {

QString FrequencyToQrgText(const QString& mhz) {
  const double value = StrToFloatTolerant(mhz);
  if (!(value > 0.0) || !std::isfinite(value)) return {};
  // "00.000000" with the decimal separator removed: whole Hz, at least
  // eight digits, leading zero kept; six decimals rounded half away from 0.
  const double hz = std::round(value * 1e6);
  if (hz > 9e15) return {};
  return QString::number(static_cast<qint64>(hz)).rightJustified(8, QLatin1Char('0'));
}

void ParseCommandLine(const QStringList& args, TCmdLineData& data, QStringList& errors) {
  for (const QString& arg : args) {
    if (arg.startsWith(QLatin1String("-r"))) {
      data.bolCmdRun = true;
    } else if (arg.startsWith(QLatin1String("-c:"))) {
      data.strCmdCall = arg.mid(3).toUpper();
    } else if (arg.startsWith(QLatin1String("-f:"))) {
      const QString rest = arg.mid(3);
      data.strCmdQrg = FrequencyToQrgText(rest);
      if (data.strCmdQrg.isEmpty())
        errors << QStringLiteral("CMD line: set frequency format error! \"%1\"").arg(rest);
    }
  }
}

}  // namespace app
