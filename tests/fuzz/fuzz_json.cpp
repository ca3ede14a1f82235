// The JSON field reader fed arbitrary text: a field name up to the first
// zero byte, then the stream in chunks (each led by a length byte); every
// completed object is read.
#include <cstddef>
#include <cstdint>

#include "foundation/MyJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t pos = 0;
  while (pos < size && pos < 32 && data[pos] != 0) ++pos;
  const QString field = QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(pos));
  if (pos < size) ++pos;
  TMyJson json;
  int completions = 0;
  json.OnMsgComplete = [&] {
    ++completions;
    TJsonDataTyp typ;
    (void)json.GetField(field, typ);
    (void)json.GetFieldAsInt(field);
    if (completions % 3 == 0) json.Reset();
  };
  while (pos < size) {
    const std::size_t len = std::min<std::size_t>(data[pos] % 64 + 1, size - pos - 1);
    ++pos;
    json.CollectData(QString::fromLatin1(reinterpret_cast<const char*>(data + pos), static_cast<qsizetype>(len)));
    pos += len;
  }
  (void)json.GetField(field);
  (void)json.GetFieldAsInt(field);
  return 0;
}
