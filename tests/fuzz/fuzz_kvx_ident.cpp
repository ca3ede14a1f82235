// The terminal identification parser fed arbitrary modem answers.  The
// input's first byte chooses the decoding (even: Windows-1252, as the
// receive path decodes the modem's bytes; odd: UTF-8, any text a caller
// might hand over); the rest is split into lines at CR, LF dropped, as the
// terminal receiver collects them.  Nothing may crash or hang, and the
// fields must stay consistent:
// - a model index is one of the table's (0..10) and, when not 0, the model
//   name is the table's name for it;
// - an invalid ALE setup or a setup id is only seen with ALE support;
// - without an identification record nothing but the serial number changes;
// - reading the same answer twice gives the same fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "console/hostmode/KvxIdent.h"
#include "platform/Cp1252.h"

namespace {

bool SameFields(const TDeviceData& a, const TDeviceData& b) {
  return a.bytKvxTyp == b.bytKvxTyp && a.astrKvxTyp == b.astrKvxTyp && a.astrKvxFirmVer == b.astrKvxFirmVer &&
         a.astrKvxBiosVer == b.astrKvxBiosVer && a.astrKvxFirmAttr == b.astrKvxFirmAttr &&
         a.astrKvxSerNr == b.astrKvxSerNr && a.bolAleSupport == b.bolAleSupport &&
         a.bolAleSetupInvalid == b.bolAleSetupInvalid && a.worAleSetupId == b.worAleSetupId;
}

using fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool utf8 = (data[0] & 1) != 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  QStringList lines;
  QByteArray line;
  for (char c : bytes) {
    if (c == '\r') {
      lines << (utf8 ? QString::fromUtf8(line) : platform::FromCp1252(line));
      line.clear();
    } else if (c != '\n') {
      line.append(c);
    }
  }

  TDeviceData d;
  ResetKvxIdent(d);
  const bool found = ParseKvxIdent(lines, d);

  Check(d.bytKvxTyp <= 10);
  if (d.bytKvxTyp != 0) Check(d.astrKvxTyp == KvxModelName(d.bytKvxTyp));
  if (d.bolAleSetupInvalid || d.worAleSetupId != 0xFFFF) Check(d.bolAleSupport);
  (void)IsHalvikModel(d.bytKvxTyp);
  if (!found) {
    TDeviceData start;
    ResetKvxIdent(start);
    start.astrKvxSerNr = d.astrKvxSerNr;
    Check(SameFields(d, start));
  }

  TDeviceData again;
  ResetKvxIdent(again);
  Check(ParseKvxIdent(lines, again) == found);
  Check(SameFields(d, again));
  return 0;
}
