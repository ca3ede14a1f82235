// The INI reader and writer fed arbitrary files.  Input: two bytes (little
// endian) give the length of the file's bytes that follow; the rest is a
// script of writes, each a section selector, a key selector, a value length
// and the value's bytes.  Names are taken from the file's own "[section]"
// and "key=" lines or from a few fixed ones.  Nothing may crash or hang,
// and:
// - every value reads the same after the file is saved and read again
//   (before and after the writes);
// - a written value reads back at once and after saving: for plain ASCII
//   text, exactly as the file rules say (line ends and NULs become blanks,
//   trimmed, one pair of surrounding quotes removed);
// - a write changes no other key's value;
// - names compare without regard to (ASCII) case.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/IniFile.h"

using platform::TIniFile;

namespace {

using fuzz::Check;

const fuzz::ScratchFile& Scratch() {
  static const fuzz::ScratchFile file(QStringLiteral("fuzz_ini"));
  return file;
}

const QString& FilePath() { return Scratch().Path(); }

void WriteBytes(const QByteArray& bytes) { Scratch().Write(bytes); }

// Names as the program uses them: letters, digits and the underscore.
bool PlainName(const QString& s) {
  if (s.isEmpty() || s.size() > 40) return false;
  for (QChar c : s)
    if (c.unicode() > 0x7F || !(c.isLetterOrNumber() || c == QLatin1Char('_'))) return false;
  return true;
}

// Every check reads each section with each key: a few names of each are
// enough, and keep the target fast.
constexpr int kMaxNames = 8;

struct Names {
  QStringList sections{QStringLiteral("PRG"), QStringLiteral("KVX"), QStringLiteral("ale_Net")};
  QStringList keys{QStringLiteral("MainW"), QStringLiteral("MyCall"), QStringLiteral("NetCnt")};
};

Names NamesOf(const QByteArray& file) {
  Names n;
  for (const QByteArray& raw : file.split('\n')) {
    const QString line = QString::fromLatin1(raw).trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      const QString name = line.mid(1, line.indexOf(QLatin1Char(']')) - 1).trimmed();
      if (PlainName(name) && !n.sections.contains(name) && n.sections.size() < kMaxNames) n.sections << name;
    } else if (line.indexOf(QLatin1Char('=')) > 0) {
      const QString name = line.left(line.indexOf(QLatin1Char('='))).trimmed();
      if (PlainName(name) && !n.keys.contains(name) && n.keys.size() < kMaxNames) n.keys << name;
    }
  }
  return n;
}

using Snapshot = QList<QPair<bool, QString>>;  // exists, value

Snapshot Read(const TIniFile& ini, const Names& n) {
  Snapshot s;
  for (const QString& section : n.sections)
    for (const QString& key : n.keys)
      s << qMakePair(ini.ValueExists(section, key), ini.ReadString(section, key, QStringLiteral("\x01")));
  return s;
}

// The value a plain ASCII text reads back as.
QString Expected(QString v) {
  for (QChar& c : v)
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0)) c = QLatin1Char(' ');
  v = v.trimmed();
  if (v.size() >= 2 && v.front() == v.back() && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')))
    v = v.mid(1, v.size() - 2);
  return v;
}

bool Ascii(const QString& v) {
  for (QChar c : v)
    if (c.unicode() > 0x7F) return false;
  return true;
}

// The file saved and read again.
Snapshot Reread(const TIniFile& ini, const Names& n) {
  WriteBytes(ini.ToBytes());
  const TIniFile again(FilePath());
  Check(!again.ReadFailed());
  return Read(again, n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t fileLen = std::min<std::size_t>(data[0] | (data[1] << 8), size - 2);
  const QByteArray file(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(fileLen));
  std::size_t pos = 2 + fileLen;

  WriteBytes(file);
  TIniFile ini(FilePath());
  Check(!ini.ReadFailed());
  const Names names = NamesOf(file);
  const Snapshot before = Read(ini, names);
  Check(Reread(ini, names) == before);

  // Case: the same values under upper- and lower-case names.
  for (const QString& section : names.sections)
    for (const QString& key : names.keys)
      Check(ini.ReadString(section.toUpper(), key.toLower(), QString()) ==
            ini.ReadString(section.toLower(), key.toUpper(), QString()));
  for (const QString& section : names.sections) (void)ini.ReadSection(section);

  int writes = 0;
  // What every key reads before the next write: the reads after the last
  // one (reading every name is most of the work of this target).
  Snapshot old = before;
  while (pos + 3 <= size && writes < 8) {
    const QString& section = names.sections[data[pos] % names.sections.size()];
    const QString& key = names.keys[data[pos + 1] % names.keys.size()];
    const std::size_t len = std::min<std::size_t>(data[pos + 2], size - pos - 3);
    const QString value =
        QString::fromLatin1(reinterpret_cast<const char*>(data + pos + 3), static_cast<qsizetype>(len));
    pos += 3 + len;
    ++writes;

    ini.WriteString(section, key, value);
    const QString got = ini.ReadString(section, key, QStringLiteral("\x01"));
    if (Ascii(value)) Check(got == Expected(value));
    (void)ini.ReadInteger(section, key, -7);
    (void)ini.ReadBool(section, key, true);

    const Snapshot now = Read(ini, names);
    int at = 0;
    for (const QString& s : names.sections)
      for (const QString& k : names.keys) {
        const bool same = s.compare(section, Qt::CaseInsensitive) == 0 && k.compare(key, Qt::CaseInsensitive) == 0;
        if (same) Check(now[at].first && now[at].second == got);
        else Check(now[at] == old[at]);
        ++at;
      }
    old = now;
  }
  if (writes > 0) Check(Reread(ini, names) == old);
  return 0;
}
