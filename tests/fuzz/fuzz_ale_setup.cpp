// The ALE setup's two readers fed arbitrary text: the script language of
// the script editor and settings_ale.ini.  The input's first byte chooses
// the reader (even: script, odd: settings file); the rest is the script's
// text (lines at LF, CR dropped, Windows-1252) or the file's bytes.
// Nothing may crash or hang, and:
// - no line the setup sends to the modem holds a control character (a line
//   end or an ESC would start a command of its own) or a character that
//   Windows-1252 cannot carry;
// - every net member may be in its net (it is the MyCall or an other call),
//   whatever order the script names them in;
// - a setup that reads its own script back (as the script editor's OK
//   does) gives the same script again; for a setup loaded from the file,
//   after one such pass (a script upper-cases calls and names);
// - a setup read back from its own settings file gives the same file again;
// - recording a transfer's ID in the file keeps everything else: the file
//   read again gives the same setup, with that ID and SAP set.
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "config/ale/AleScript.h"
#include "config/ale/AleSetup.h"
#include "platform/Cp1252.h"
#include "platform/IniFile.h"
#include "platform/Platform.h"

namespace {

using fuzz::Check;

// A setup that collects its error messages instead of showing them.
struct Setup : TAleSetup {
  QStringList errors;
  Setup() : TAleSetup([this](const QString& m) { errors << m; }) {}
};

// Stops with both texts shown when they differ.
void CheckSame(const QStringList& first, const QStringList& second) {
  if (first == second) return;
  std::fprintf(stderr, "first:\n%s\n---- read back and written again:\n%s\n", qPrintable(first.join('\n')),
               qPrintable(second.join('\n')));
  std::abort();
}

// Every member of the three nets may be in its net (it is the MyCall or an
// other call).
bool NetMembersAvailable(const TAleSetup& s) {
  for (int net = 0; net < 3; ++net)
    for (int slot = 0; slot < 10; ++slot) {
      const QString member = s.NetMember(net, slot);
      if (!member.isEmpty() && s.GetNetAvaCallIndex(net, member) < 0) return false;
    }
  return true;
}

void CheckModemLines(const TAleSetup& s) {
  TAleLineSink sink;
  sink.Header = [](const QString&) {};
  sink.Line = [](const QString& line) {
    // Advanced lines may hold TABs, which neither start nor end a command.
    if (AleIsAdvancedLine(line)) return;
    std::fprintf(stderr, "modem line that cannot go to the modem as it stands: %s\n",
                 line.toUtf8().toPercentEncoding(" ").constData());
    std::abort();
  };
  GenerateAleInitial(s, true, sink);
  GenerateAleInitial(s, false, sink);
  GenerateAleDeInitial(s, sink);
}

// The script is read back into the setup it was made from: a net line
// goes to the net that has its name there, and the names of nets without
// members, which the script does not carry, hold their places.  (Read
// into a new setup, the nets can land in other places than they came
// from.)
void CheckScriptReadBack(TAleSetup& s) {
  const QStringList script = SetupToScript(s);
  ScriptToSetup(s, script);
  CheckSame(script, SetupToScript(s));
  Check(NetMembersAvailable(s));
}

void FuzzScript(const QByteArray& bytes) {
  QStringList lines;
  for (QByteArray line : bytes.split('\n')) {
    line.replace('\r', "");
    lines << platform::FromCp1252(line);
  }
  Setup s;
  ScriptToSetup(s, lines);
  CheckModemLines(s);
  Check(NetMembersAvailable(s));
  CheckScriptReadBack(s);
}

// The settings file is held in memory: the INI class reads and changes
// bytes by the same rules as a file on disk (its unit tests show that), so
// no input pays for writing, reading and replacing a scratch file.
void FuzzFile(const QByteArray& bytes) {
  Setup s;
  try {
    s.LoadSetup(platform::TIniFile::FromBytes(bytes), QStringLiteral("MYCALL"));
  } catch (const platform::PlatformError&) {
    return;  // a file that cannot be read
  }
  CheckModemLines(s);
  Check(NetMembersAvailable(s));
  (void)SetupToScript(s);
  const QByteArray file = s.SetupFileBytes();
  // Read once: loading only reads it, and the ID is then recorded in it.
  platform::TIniFile written = platform::TIniFile::FromBytes(file);
  Setup again;
  again.LoadSetup(written, QStringLiteral("MYCALL"));
  Check(again.SetupFileBytes() == file);

  const quint16 id = static_cast<quint16>(bytes.size() * 7919u);
  again.SaveSetupId(written, id);
  Setup withId;
  withId.LoadSetup(platform::TIniFile::FromBytes(written.ToBytes()), QStringLiteral("MYCALL"));
  Check(withId.worAleSetupId == id);
  Check(withId.bolAleSap);
  Check(withId.SetupFileBytes() == file);
  // A script upper-cases calls and names: what it changes, it changes once.
  ScriptToSetup(withId, SetupToScript(withId));
  CheckScriptReadBack(withId);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  if ((data[0] & 1) == 0)
    FuzzScript(bytes);
  else
    FuzzFile(bytes);
  return 0;
}
