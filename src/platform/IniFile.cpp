#include "platform/IniFile.h"
#include "platform/StrToInt.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <utility>

#include "platform/Cp1252.h"
#include "platform/Runtime.h"

namespace platform {

namespace {

// A settings file is a few kilobytes; a file far beyond that is not one of
// ours, and reading it whole would only cost memory.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const QByteArray kUtf16LeBom("\xFF\xFE");
const QByteArray kUtf16BeBom("\xFE\xFF");

// UTF-16 bytes of the given byte order (an odd last byte is dropped).
QString FromUtf16(const QByteArray& bytes, bool bigEndian) {
  QString text;
  text.reserve(bytes.size() / 2);
  for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
    const auto hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
    const auto lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
    text += QChar(static_cast<char16_t>((hi << 8) | lo));
  }
  return text;
}

QByteArray ToUtf16(const QString& text, bool bigEndian) {
  QByteArray bytes;
  bytes.reserve(text.size() * 2);
  for (const QChar c : text) {
    const char hi = static_cast<char>(c.unicode() >> 8);
    const char lo = static_cast<char>(c.unicode() & 0xFF);
    bytes += bigEndian ? hi : lo;
    bytes += bigEndian ? lo : hi;
  }
  return bytes;
}

// Returns the section name of a "[name]" line, or a null string.
QString SectionName(const QString& trimmed) {
  if (!trimmed.startsWith(QLatin1Char('['))) return {};
  const qsizetype close = trimmed.indexOf(QLatin1Char(']'), 1);
  const QString name = (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed();
  return name.isNull() ? QString(QLatin1String("")) : name;
}

// Taken by value: a temporary name is trimmed and lowered in place.
QString Lower(QString s) { return std::move(s).trimmed().toLower(); }

// A value may not end its own line or cut the file short.
QString OneLine(const QString& value) {
  const auto breaks = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0); };
  // Most values hold none: they are shared, not copied.
  if (std::none_of(value.cbegin(), value.cend(), breaks)) return value;
  QString v = value;
  for (QChar& c : v)
    if (breaks(c)) c = QLatin1Char(' ');
  return v;
}

}  // namespace

TTextEncoding DetectTextEncoding(const QByteArray& bytes) {
  if (bytes.startsWith(kUtf8Bom)) return TTextEncoding::Utf8Bom;
  if (bytes.startsWith(kUtf16LeBom)) return TTextEncoding::Utf16LeBom;
  if (bytes.startsWith(kUtf16BeBom)) return TTextEncoding::Utf16BeBom;
  return TTextEncoding::Cp1252;
}

QString DecodeText(const QByteArray& bytes) {
  switch (DetectTextEncoding(bytes)) {
    case TTextEncoding::Utf8Bom: return QString::fromUtf8(bytes.mid(kUtf8Bom.size()));
    case TTextEncoding::Utf16LeBom: return FromUtf16(bytes.mid(kUtf16LeBom.size()), false);
    case TTextEncoding::Utf16BeBom: return FromUtf16(bytes.mid(kUtf16BeBom.size()), true);
    case TTextEncoding::Cp1252: break;
  }
  return FromCp1252(bytes);
}

QByteArray EncodeText(const QString& text, TTextEncoding encoding) {
  switch (encoding) {
    case TTextEncoding::Utf8Bom: return kUtf8Bom + text.toUtf8();
    case TTextEncoding::Utf16LeBom: return kUtf16LeBom + ToUtf16(text, false);
    case TTextEncoding::Utf16BeBom: return kUtf16BeBom + ToUtf16(text, true);
    case TTextEncoding::Cp1252: break;
  }
  return ToCp1252(text);
}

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
  Load(bytes);
}

TIniFile TIniFile::FromBytes(const QByteArray& bytes) {
  TIniFile ini;
  ini.bolInMemory = true;
  ini.Load(bytes);
  return ini;
}

void TIniFile::Load(const QByteArray& bytes) {
  if (bytes.size() > kMaxFileSize) {
    bolReadFailed = true;
    strReadError = QStringLiteral("file too large");
    return;
  }
  Parse(bytes);
}

void TIniFile::Parse(const QByteArray& fileBytes) {
  lines.clear();
  texts.clear();
  // Lines are kept as bytes so that whatever a line holds survives a save
  // untouched; a Unicode file is held as UTF-8 without its mark.
  encoding = DetectTextEncoding(fileBytes);
  QByteArray bytes;
  switch (encoding) {
    case TTextEncoding::Cp1252: bytes = fileBytes; break;
    case TTextEncoding::Utf8Bom: bytes = fileBytes.mid(kUtf8Bom.size()); break;
    case TTextEncoding::Utf16LeBom:
    case TTextEncoding::Utf16BeBom: bytes = DecodeText(fileBytes).toUtf8(); break;
  }
  qsizetype start = 0;
  while (start < bytes.size()) {
    qsizetype end = bytes.indexOf('\n', start);
    if (end < 0) end = bytes.size();
    QByteArray line = bytes.mid(start, end - start);
    if (line.endsWith('\r')) line.chop(1);
    PutLine(static_cast<int>(lines.size()), line);
    start = end + 1;
  }
  Reindex();
}

void TIniFile::Reindex() {
  sections.clear();
  IndexLinesFrom(0);
}

// Indexes the lines from `first` on as Reindex does, for lines behind a
// section header of their own: lines appended with a new section at the
// end of the file change nothing in front of them, so the lines already
// indexed need not be read again.
void TIniFile::IndexLinesFrom(int first) {
  lastSection.placeKnown = false;
  Section* current = nullptr;
  for (int i = first; i < static_cast<int>(lines.size()); ++i) {
    const QString text = DecodeLine(i).trimmed();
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
    AddKey(*current, Lower(text.left(eq)), i);
  }
}

// A line inserted at `at`, right behind the last line of a section's body:
// the index moves past it and takes it in as Reindex would, without reading
// every line again (a file written key by key would otherwise be read once
// per key).  False, with the index untouched, for a line that reads as a
// section header: Reindex places that one.
bool TIniFile::IndexInsertedKeyLine(int at, Section* owner, const QString* knownKey) {
  const QString text = knownKey != nullptr ? QString() : DecodeLine(at).trimmed();
  if (knownKey == nullptr && (text.isEmpty() || !SectionName(text).isNull())) return false;
  // The sections behind the new line move down by one, all their lines
  // with them; those in front of it end before it.  (Written at the end of
  // the file, the line has none behind it.)
  if (at + 1 < static_cast<int>(lines.size())) {
    for (Section& s : sections) {
      if (s.header < at) continue;
      ++s.header;
      ++s.last;
      for (int& line : s.keys) ++line;
      for (int& line : s.keyLines) ++line;
    }
  }
  owner->last = at;
  if (knownKey != nullptr) {
    AddKey(*owner, *knownKey, at);
    return true;
  }
  const qsizetype eq = text.indexOf(QLatin1Char('='));
  if (eq <= 0) return true;
  AddKey(*owner, Lower(text.left(eq)), at);
  return true;
}

// The first line of a key counts: a repeated key is not taken in.
void TIniFile::AddKey(Section& section, const QString& key, int line) {
  if (key.isEmpty()) return;
  const qsizetype before = section.keys.size();
  int& first = section.keys[key];
  if (section.keys.size() == before) return;
  first = line;
  section.keyLines.push_back(line);
}

const QString& TIniFile::DecodeLine(int line) const { return texts[static_cast<size_t>(line)]; }

QString TIniFile::Decode(const QByteArray& bytes) const {
  return encoding == TTextEncoding::Cp1252 ? FromCp1252(bytes) : QString::fromUtf8(bytes);
}

void TIniFile::PutLine(int at, const QByteArray& bytes) {
  lines.insert(lines.begin() + at, bytes);
  texts.insert(texts.begin() + at, Decode(bytes));
}

bool TIniFile::PutEncodedLine(int at, const QByteArray& bytes, const QString& text) {
  // Text that Windows-1252 holds reads back as it was written; other text
  // reads as its bytes do.
  if (encoding != TTextEncoding::Cp1252 || !IsCp1252Text(text)) {
    PutLine(at, bytes);
    return false;
  }
  lines.insert(lines.begin() + at, bytes);
  texts.insert(texts.begin() + at, text);
  return true;
}

QByteArray TIniFile::EncodeLine(const QString& text) const {
  return encoding == TTextEncoding::Cp1252 ? ToCp1252(text) : text.toUtf8();
}

// Reads and writes name the same few sections again and again: the last
// one's lower-case form is kept.
const QString& TIniFile::SectionKey(const QString& section) const {
  if (!lastSection.known || section != lastSection.name) {
    lastSection.name = section;
    lastSection.key = Lower(section);
    lastSection.known = true;
    lastSection.placeKnown = false;
  }
  return lastSection.key;
}

const TIniFile::Section* TIniFile::FindSection(const QString& section) const {
  const QString& key = SectionKey(section);
  if (!lastSection.placeKnown) {
    const auto it = sections.constFind(key);
    lastSection.place = it == sections.constEnd() ? nullptr : &it.value();
    lastSection.placeKnown = true;
  }
  return lastSection.place;
}

int TIniFile::FindKeyLine(const QString& section, const QString& key) const {
  const Section* s = FindSection(section);
  if (s == nullptr) return -1;
  return s->keys.value(Lower(key), -1);
}

QString TIniFile::ValueOfLine(int line) const {
  // Cut down as a view of the line's text: one copy, of the value alone.
  const QString& full = DecodeLine(line);
  QStringView text = QStringView(full).mid(full.indexOf(QLatin1Char('=')) + 1);
  // The value ends at a NUL, and at a CR inside the line: what is read is
  // always one line, as what is written is.
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QChar(0) || text[i] == QLatin1Char('\r')) {
      text.truncate(i);
      break;
    }
  }
  text = text.trimmed();
  if (text.size() >= 2 && text.front() == text.back() &&
      (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\'')))
    text = text.mid(1, text.size() - 2);
  return text.toString();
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
  for (int line : s->keyLines) {
    const QString text = DecodeLine(line).trimmed();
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
  // An index shared with a copy is made this file's own first: the place
  // of the last section found would otherwise be the copy's.
  if (!sections.isDetached()) {
    sections.detach();
    lastSection.placeKnown = false;
  }
  const QString trimmedKey = key.trimmed();
  const QString oneLine = OneLine(value);
  QString text;
  text.reserve(trimmedKey.size() + 1 + oneLine.size());
  text += trimmedKey;
  text += QLatin1Char('=');
  text += oneLine;
  const QByteArray line = EncodeLine(text);
  // The index is this file's alone: what the reads found may be changed.
  if (Section* s = const_cast<Section*>(FindSection(section))) {
    const QString lowerKey = Lower(key);
    const int at = s->keys.value(lowerKey, -1);
    if (at >= 0) {
      if (lines[static_cast<size_t>(at)] != line) {
        lines[static_cast<size_t>(at)] = line;
        texts[static_cast<size_t>(at)] = Decode(line);
        bolModified = true;
      }
      return;
    }
    const int end = s->last + 1;
    const bool readsAsWritten = PutEncodedLine(end, line, text);
    bolModified = true;
    // A line that reads as written, whose key holds no '=' and does not
    // make it a section header, is indexed under the key just looked for.
    const bool ownKey = readsAsWritten && !trimmedKey.isEmpty() && !trimmedKey.contains(QLatin1Char('=')) &&
                        !trimmedKey.startsWith(QLatin1Char('['));
    if (!IndexInsertedKeyLine(end, s, ownKey ? &lowerKey : nullptr)) Reindex();
    return;
  }
  if (!lines.empty() && !DecodeLine(static_cast<int>(lines.size()) - 1).trimmed().isEmpty())
    PutLine(static_cast<int>(lines.size()), QByteArray());
  // The header and the key follow whatever the file ended in; a blank line
  // in front of them belongs to no section's body.
  const int header = static_cast<int>(lines.size());
  PutLine(header, EncodeLine(QLatin1Char('[') + OneLine(section.trimmed()) + QLatin1Char(']')));
  PutEncodedLine(header + 1, line, text);
  bolModified = true;
  IndexLinesFrom(header);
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
  switch (encoding) {
    case TTextEncoding::Cp1252: break;
    case TTextEncoding::Utf8Bom: out.prepend(kUtf8Bom); break;
    case TTextEncoding::Utf16LeBom:
    case TTextEncoding::Utf16BeBom: out = EncodeText(QString::fromUtf8(out), encoding); break;
  }
  return out;
}

void TIniFile::UpdateFile() {
  if (!bolModified) return;
  if (bolInMemory) throw PlatformError("Unable to save INI contents held in memory: there is no file");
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
