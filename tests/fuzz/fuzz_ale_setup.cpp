// The ALE setup's two readers fed arbitrary text: the script language of
// the script editor and settings_ale.ini.  The input's first byte chooses
// the reader (even: script, odd: settings file); the rest is the script's
// text (lines at LF, CR dropped, Windows-1252) or the file's bytes.
// Nothing may crash or hang, and:
// - no line the setup sends to the modem holds a line end (the rest would
//   become a command of its own);
// - a setup read back from its own script gives the same script again
//   (for a script without control characters whose nets hold only calls
//   that may be in them, see below);
// - a setup read back from its own settings file gives the same file again;
// - recording a transfer's ID in the file keeps everything else: the file
//   read again gives the same setup, with that ID and SAP set.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "config/ale/AleScript.h"
#include "config/ale/AleSetup.h"
#include "platform/Cp1252.h"
#include "platform/Platform.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// One file reused for every input, on a memory file system where there is
// one; removed when the run ends.
struct ScratchFile {
  QString path;
  ScratchFile() {
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    path = base + QStringLiteral("/fuzz_ale_%1.ini").arg(QString::number(QCoreApplication::applicationPid()));
  }
  ~ScratchFile() { QFile::remove(path); }
};

const QString& FilePath() {
  static const ScratchFile file;
  return file.path;
}

void WriteBytes(const QByteArray& bytes) {
  QFile f(FilePath());
  Check(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  Check(f.write(bytes) == bytes.size());
}

// A setup that collects its error messages instead of showing them.
struct Setup : TAleSetup {
  QStringList errors;
  Setup() {
    OnError = [this](const QString& m) { errors << m; };
  }
};

// Stops with both texts shown when they differ.
void CheckSame(const QStringList& first, const QStringList& second) {
  if (first == second) return;
  std::fprintf(stderr, "first:\n%s\n---- read back and written again:\n%s\n", qPrintable(first.join('\n')),
               qPrintable(second.join('\n')));
  std::abort();
}

bool SafeModemLine(const QString& line) {
  for (QChar c : line)
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) return false;
  return true;
}

// Every member of the three nets may be in its net (it is the MyCall or an
// other call).  A script can break this: a later "ale my" line takes the
// MyCall away from a net that named it, and the net is lost when the
// script is read back.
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
    if (SafeModemLine(line)) return;
    std::fprintf(stderr, "modem line with a line end: %s\n", line.toUtf8().toPercentEncoding(" ").constData());
    std::abort();
  };
  GenerateAleInitial(s, true, sink);
  GenerateAleInitial(s, false, sink);
  GenerateAleDeInitial(s, sink);
}

// Control characters other than TAB, which typing cannot put into the
// script editor.  The reader trims them only at the ends of a line, so one
// inside a call stays there and goes to the modem, and the script written
// from such a setup does not read back the same; the round trip is checked
// for scripts without them.
bool HasControlCharacters(const QByteArray& bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') return true;
  return false;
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
  const QStringList script = SetupToScript(s);
  if (!NetMembersAvailable(s) || HasControlCharacters(bytes)) return;
  Setup again;
  ScriptToSetup(again, script);
  CheckSame(script, SetupToScript(again));
}

void FuzzFile(const QByteArray& bytes) {
  WriteBytes(bytes);
  Setup s;
  try {
    s.LoadSetup(FilePath(), QStringLiteral("MYCALL"));
  } catch (const platform::PlatformError&) {
    return;  // a file that cannot be read
  }
  CheckModemLines(s);
  (void)SetupToScript(s);
  const QByteArray file = s.SetupFileBytes();
  WriteBytes(file);
  Setup again;
  again.LoadSetup(FilePath(), QStringLiteral("MYCALL"));
  Check(again.SetupFileBytes() == file);

  const quint16 id = static_cast<quint16>(bytes.size() * 7919u);
  again.SaveSetupId(FilePath(), id);
  Setup withId;
  withId.LoadSetup(FilePath(), QStringLiteral("MYCALL"));
  Check(withId.worAleSetupId == id);
  Check(withId.bolAleSap);
  Check(withId.SetupFileBytes() == file);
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
