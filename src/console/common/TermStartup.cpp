#include "console/common/TermStartup.h"

#include <QFile>

#include "platform/Cp1252.h"
#include "platform/IniFile.h"

QList<QByteArray> SplitTermStartupLines(const QByteArray& content) {
  // A file saved with a byte-order mark (UTF-8 or UTF-16) is read in its
  // encoding; the commands go to the modem in the 8-bit form of the wire.
  const QByteArray bytes = platform::DetectTextEncoding(content) == platform::TTextEncoding::Cp1252
                               ? content
                               : platform::ToCp1252(platform::DecodeText(content));
  QList<QByteArray> lines;
  qsizetype start = 0;
  qsizetype i = 0;
  while (i < bytes.size()) {
    const char c = bytes.at(i);
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines << bytes.mid(start, i - start);
    i += (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n') ? 2 : 1;
    start = i;
  }
  if (start < bytes.size()) lines << bytes.mid(start);
  return lines;
}

bool ReadTermStartupFile(const QString& fileName, QList<QByteArray>& lines) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly)) return false;
  lines = SplitTermStartupLines(f.readAll());
  return true;
}
