#pragma once
// A small INI file with the rules of the desktop's profile files, which the
// settings files were written for:
// - section and key names compare without regard to case;
// - values are trimmed, and one pair of surrounding quotes ("" or '') is
//   removed; a value ends at a NUL byte;
// - integers are decimal or hexadecimal with "0x" or "$"; a value that is
//   not a number, or lies outside the 32-bit range, reads as the default;
// - a Boolean is an integer, and any value other than 0 is true;
// - lines that are neither sections nor keys (comments, blank lines,
//   rubbish) are kept, keys are updated where they stand, new keys are
//   appended to the end of their section and new sections to the file;
// - with duplicate sections or keys the first one counts, for reading and
//   for writing;
// - the text is Windows-1252 and the file is written with CR LF; a file
//   that starts with a UTF-8 or UTF-16 byte-order mark is read in that
//   encoding and written back in it, mark included.
//
// The file is read once on construction; writes change the copy in memory
// and UpdateFile saves it in one atomic step, so a failed save leaves the
// old file untouched.  FromBytes gives the same reader and writer on bytes
// held in memory, without a file behind them.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace platform {

// The encodings a settings or command file may come in: the default 8-bit
// one, or a Unicode form announced by a byte-order mark at the start.
enum class TTextEncoding { Cp1252, Utf8Bom, Utf16LeBom, Utf16BeBom };

// The encoding that the byte-order mark at the start of `bytes` names.
TTextEncoding DetectTextEncoding(const QByteArray& bytes);
// The text of a file's bytes in the encoding its mark names (the mark
// itself is not part of the text).
QString DecodeText(const QByteArray& bytes);
// The text as bytes of the encoding, with its byte-order mark.
QByteArray EncodeText(const QString& text, TTextEncoding encoding);

class TIniFile {
 public:
  explicit TIniFile(const QString& fileName);
  // The contents `bytes`, read as the constructor reads a file that holds
  // them (a file too large included); there is no file: FileName() is
  // empty, ToBytes() gives what a save would write, and UpdateFile raises
  // when something was written.  For tools and tests that check the rules
  // of the file without a disk.
  static TIniFile FromBytes(const QByteArray& bytes);

  const QString& FileName() const { return strFileName; }
  // The file exists but could not be read (permissions, too big, a
  // folder): reads give defaults and UpdateFile refuses to overwrite it.
  bool ReadFailed() const { return bolReadFailed; }
  const QString& ReadError() const { return strReadError; }

  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;
  QStringList ReadSection(const QString& section) const;  // key names, first of each
  QString ReadString(const QString& section, const QString& key, const QString& def) const;
  int ReadInteger(const QString& section, const QString& key, int def) const;
  bool ReadBool(const QString& section, const QString& key, bool def) const;

  void WriteString(const QString& section, const QString& key, const QString& value);
  void WriteInteger(const QString& section, const QString& key, int value);
  void WriteBool(const QString& section, const QString& key, bool value);

  // Saves the file atomically when something was written.  Raises
  // platform::PlatformError when the file cannot be written (the old file
  // then stays as it was).
  void UpdateFile();
  bool Modified() const { return bolModified; }
  // The encoding the file was read in and will be written in.
  TTextEncoding Encoding() const { return encoding; }
  // The file's contents as UpdateFile would write them.
  QByteArray ToBytes() const;

  // The integer rule of the profile files (see above).
  static int StrToIntDef(const QString& text, int def);

 private:
  struct Section {
    int header = -1;   // line of "[name]"
    int last = -1;     // last non-blank line of the section's body (or the header)
    QHash<QString, int> keys;  // lower-case key -> line of its first occurrence
    // The lines of `keys` in file order: a key line is always indexed
    // behind the section's other key lines.
    std::vector<int> keyLines;
  };

  TIniFile() = default;
  // Takes the whole contents read from the file (or held in memory).
  void Load(const QByteArray& bytes);
  void Parse(const QByteArray& bytes);
  void Reindex();
  void IndexLinesFrom(int first);
  // `knownKey`: the lower-case key the line is known to hold (no need to
  // read it from the line).
  bool IndexInsertedKeyLine(int at, Section* owner, const QString* knownKey = nullptr);
  static void AddKey(Section& section, const QString& key, int line);
  const QString& SectionKey(const QString& section) const;
  const Section* FindSection(const QString& section) const;
  int FindKeyLine(const QString& section, const QString& key) const;
  QString ValueOfLine(int line) const;
  const QString& DecodeLine(int line) const;
  QString Decode(const QByteArray& bytes) const;
  // Inserts a line at `at` with its text.
  void PutLine(int at, const QByteArray& bytes);
  // The same for the bytes EncodeLine made of `text`; true when the line
  // reads as `text` itself.
  bool PutEncodedLine(int at, const QByteArray& bytes, const QString& text);
  QByteArray EncodeLine(const QString& text) const;

  QString strFileName;
  bool bolInMemory = false;
  bool bolReadFailed = false;
  QString strReadError;
  bool bolModified = false;
  TTextEncoding encoding = TTextEncoding::Cp1252;
  // Lines without their line ends: Windows-1252 bytes, or UTF-8 for a file
  // with a byte-order mark (converted back to UTF-16 when written).
  std::vector<QByteArray> lines;
  // The text of each line, decoded once: the index and every read need it.
  std::vector<QString> texts;
  QHash<QString, Section> sections;       // lower-case name -> first section
  // The section asked for last: its lower-case name, and where it was
  // found.  Every change of the index forgets the place, and so does a
  // copy (its index is a copy of its own).
  struct TLastSection {
    bool known = false;
    QString name;
    QString key;
    bool placeKnown = false;
    const Section* place = nullptr;
    TLastSection() = default;
    TLastSection(const TLastSection& other) : known(other.known), name(other.name), key(other.key) {}
    TLastSection& operator=(const TLastSection& other) {
      known = other.known;
      name = other.name;
      key = other.key;
      placeKnown = false;
      place = nullptr;
      return *this;
    }
  };
  mutable TLastSection lastSection;
};

}  // namespace platform
