#include "platform/IniFile.h"
#include "platform/StrToInt.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

#include "platform/Cp1252.h"
#include "platform/Platform.h"

namespace platform {

namespace {

// A settings file is a few kilobytes; a file far beyond that is not one of
// ours, and reading it whole would only cost memory.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

QString DecodeLine(const QByteArray& raw, bool firstLine) {
  QByteArray bytes = raw;
  // Some editors put a UTF-8 byte order mark in front of the first line.
  if (firstLine && bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  return FromCp1252(bytes);
}

// Returns the section name of a "[name]" line, or a null string.
QString SectionName(const QString& trimmed) {
  if (!trimmed.startsWith(QLatin1Char('['))) return {};
  const qsizetype close = trimmed.indexOf(QLatin1Char(']'), 1);
  const QString name = (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed();
  return name.isNull() ? QString(QLatin1String("")) : name;
}

QString Lower(const QString& s) { return s.trimmed().toLower(); }

// A value may not end its own line or cut the file short.
QString OneLine(const QString& value) {
  QString v = value;
  for (QChar& c : v)
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0)) c = QLatin1Char(' ');
  return v;
}

}  // namespace

TIniFile::TIniFile(const QString& fileName) : strFileName(fileName) {
  const QFileInfo info(fileName);
  if (!info.exists()) return;  // no file: every value is its default
  QFile file(fileName);
  if (info.isDir()) {
    bolReadFailed = true;
    strReadError = QStringLiteral("is a folder");
    return;
  }
  if (info.size() > kMaxFileSize) {
    bolReadFailed = true;
    strReadError = QStringLiteral("file too large");
    return;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    bolReadFailed = true;
    strReadError = file.errorString();
    return;
  }
  // Ask for what the file holds, not for the limit: a read makes room for
  // all it is asked for, 16 MB for every settings file of a few kilobytes.
  // One byte more, and what a file that grew meanwhile added, up to the
  // limit, show a file too large.
  QByteArray bytes = file.read(std::min(info.size(), kMaxFileSize) + 1);
  while (!file.atEnd() && bytes.size() <= kMaxFileSize) {
    const QByteArray more = file.read(std::min<qint64>(64 * 1024, kMaxFileSize + 1 - bytes.size()));
    if (more.isEmpty()) break;
    bytes += more;
  }
  if (bytes.size() > kMaxFileSize) {
    bolReadFailed = true;
    strReadError = QStringLiteral("file too large");
    return;
  }
  Parse(bytes);
}

void TIniFile::Parse(const QByteArray& bytes) {
  lines.clear();
  qsizetype start = 0;
  while (start < bytes.size()) {
    qsizetype end = bytes.indexOf('\n', start);
    if (end < 0) end = bytes.size();
    QByteArray line = bytes.mid(start, end - start);
    if (line.endsWith('\r')) line.chop(1);
    lines.push_back(line);
    start = end + 1;
  }
  Reindex();
}

void TIniFile::Reindex() {
  sections.clear();
  Section* current = nullptr;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const QString text = DecodeLine(lines[static_cast<size_t>(i)], i == 0).trimmed();
    const QString name = SectionName(text);
    if (!name.isNull()) {
      const QString key = name.toLower();
      if (sections.contains(key)) {
        current = nullptr;  // a repeated section: the first one counts
      } else {
        Section s;
        s.header = i;
        s.last = i;
        current = &sections.insert(key, s).value();
      }
      continue;
    }
    if (current == nullptr || text.isEmpty()) continue;
    current->last = i;
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq <= 0) continue;
    const QString key = Lower(text.left(eq));
    if (!key.isEmpty() && !current->keys.contains(key)) current->keys.insert(key, i);
  }
}

const TIniFile::Section* TIniFile::FindSection(const QString& section) const {
  auto it = sections.constFind(Lower(section));
  return it == sections.constEnd() ? nullptr : &it.value();
}

int TIniFile::FindKeyLine(const QString& section, const QString& key) const {
  const Section* s = FindSection(section);
  if (s == nullptr) return -1;
  return s->keys.value(Lower(key), -1);
}

QString TIniFile::ValueOfLine(int line) const {
  QString text = DecodeLine(lines[static_cast<size_t>(line)], line == 0);
  text = text.mid(text.indexOf(QLatin1Char('=')) + 1);
  const qsizetype nul = text.indexOf(QChar(0));
  if (nul >= 0) text.truncate(nul);
  text = text.trimmed();
  if (text.size() >= 2 && text.front() == text.back() &&
      (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\'')))
    text = text.mid(1, text.size() - 2);
  return text;
}

bool TIniFile::SectionExists(const QString& section) const {
  return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
  return FindKeyLine(section, key) >= 0;
}

QStringList TIniFile::ReadSection(const QString& section) const {
  QStringList result;
  const Section* s = FindSection(section);
  if (s == nullptr) return result;
  QList<int> keyLines = s->keys.values();
  std::sort(keyLines.begin(), keyLines.end());
  for (int line : keyLines) {
    const QString text = DecodeLine(lines[static_cast<size_t>(line)], line == 0).trimmed();
    result << text.left(text.indexOf(QLatin1Char('='))).trimmed();
  }
  return result;
}

QString TIniFile::ReadString(const QString& section, const QString& key,
                             const QString& def) const {
  const int line = FindKeyLine(section, key);
  return line < 0 ? def : ValueOfLine(line);
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
  const int line = FindKeyLine(section, key);
  return line < 0 ? def : StrToIntDef(ValueOfLine(line), def);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

int TIniFile::StrToIntDef(const QString& text, int def) {
  return platform::StrToIntDef(text.trimmed(), def);
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  const QByteArray line = ToCp1252(key.trimmed() + QLatin1Char('=') + OneLine(value));
  const Section* s = FindSection(section);
  if (s != nullptr) {
    const int at = s->keys.value(Lower(key), -1);
    if (at >= 0) {
      if (lines[static_cast<size_t>(at)] != line) {
        lines[static_cast<size_t>(at)] = line;
        bolModified = true;
      }
      return;
    }
    lines.insert(lines.begin() + s->last + 1, line);
  } else {
    if (!lines.empty() && !DecodeLine(lines.back(), lines.size() == 1).trimmed().isEmpty())
      lines.emplace_back();
    lines.push_back(ToCp1252(QLatin1Char('[') + OneLine(section.trimmed()) + QLatin1Char(']')));
    lines.push_back(line);
  }
  bolModified = true;
  Reindex();
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
  WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QByteArray TIniFile::ToBytes() const {
  QByteArray out;
  qsizetype total = 0;
  for (const QByteArray& l : lines) total += l.size() + 2;
  out.reserve(total);
  for (const QByteArray& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

void TIniFile::UpdateFile() {
  if (!bolModified) return;
  if (bolReadFailed)
    throw PlatformError(QStringLiteral("Unable to write to %1: the file could not be read (%2)")
                            .arg(strFileName, strReadError)
                            .toStdString());
  QSaveFile file(strFileName);
  const QByteArray bytes = ToBytes();
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw PlatformError(
        QStringLiteral("Unable to write to %1: %2").arg(strFileName, file.errorString()).toStdString());
  bolModified = false;
}

}  // namespace platform
