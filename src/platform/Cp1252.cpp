/*
 * Converts between Windows-1252 bytes and QString through two tables that are built once, on first
 * use, by asking iconv about each of the 256 byte values. Decoding indexes an array by byte and
 * encoding looks characters up in the reverse hash. Both take Qt's Latin-1 conversion when the
 * text is all ASCII and the table agrees with ASCII.
 */
#include "platform/Cp1252.h"

#include <QHash>
#include <array>
#include <iconv.h>

namespace platform {

namespace {

struct Cp1252Tables {
  std::array<char16_t, 256> toUnicode{};
  QHash<char16_t, char> fromUnicode;
  // Whether the bytes below 0x80 stand for the same characters, as in
  // every ASCII-based code page: text made of them alone converts as a
  // whole, in Qt's own Latin-1 conversions.
  bool asciiSame = true;

  Cp1252Tables() {
    // If iconv cannot open this conversion, every byte keeps the same-numbered code point.
    iconv_t cd = iconv_open("UTF-16LE", "CP1252");
    for (int b = 0; b < 256; ++b) {
      char16_t mapped = static_cast<char16_t>(b);  // undefined bytes: C1 controls
      if (cd != reinterpret_cast<iconv_t>(-1)) {
        char in = static_cast<char>(b);
        char out[4] = {};
        char* inPtr = &in;
        char* outPtr = out;
        size_t inLeft = 1, outLeft = sizeof out;
        // Resets the converter's state, so each byte converts on its own.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // Only a result of exactly one UTF-16 unit (2 of the 4 bytes used) is taken; a failed
        // conversion keeps the fallback.
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) &&
            outLeft == 2)
          mapped = static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                         (static_cast<unsigned char>(out[1]) << 8));
      }
      toUnicode[b] = mapped;
      // If two bytes map to the same character, the later byte wins.
      fromUnicode.insert(mapped, static_cast<char>(b));
      if (b < 0x80 && mapped != b) asciiSame = false;
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
};

const Cp1252Tables& tables() {
  static const Cp1252Tables t;
  return t;
}

}  // namespace

QString FromCp1252(const QByteArray& bytes) {
  const auto& t = tables();
  // (Empty text keeps the loop's empty, not null, result.)
  if (t.asciiSame && !bytes.isEmpty() && QtPrivate::isAscii(QLatin1StringView(bytes)))
    return QString::fromLatin1(bytes);
  // One byte gives one UTF-16 unit, so the result has exactly bytes.size() characters.
  QString result(bytes.size(), Qt::Uninitialized);
  QChar* out = result.data();
  for (qsizetype i = 0; i < bytes.size(); ++i)
    out[i] = QChar(t.toUnicode[static_cast<unsigned char>(bytes[i])]);
  return result;
}

QByteArray ToCp1252(const QString& text) {
  const auto& t = tables();
  if (t.asciiSame && !text.isEmpty() && QtPrivate::isAscii(QStringView(text))) return text.toLatin1();
  QByteArray result(text.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < 0x80) {
      result[i] = static_cast<char>(c);
    } else {
      // A character missing from the table becomes '?'.
      auto it = t.fromUnicode.constFind(c);
      result[i] = it != t.fromUnicode.constEnd() ? it.value() : '?';
    }
  }
  return result;
}

bool IsCp1252Text(const QString& text) {
  const auto& t = tables();
  // Empty text gives true either way.
  if (t.asciiSame && QtPrivate::isAscii(QStringView(text))) return true;
  for (const QChar c : text)
    if (c.unicode() >= 0x80 && !t.fromUnicode.contains(c.unicode())) return false;
  return true;
}

}  // namespace platform
