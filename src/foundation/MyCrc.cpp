#include "foundation/MyCrc.h"

namespace {
// A plain array inside: indexing it costs no call where std::array's
// operator[] is not inlined (sanitizer and coverage builds), and the CRC
// runs on every byte the modem sends.
struct CrcTable {
  std::uint16_t v[256];
  constexpr std::uint16_t operator[](unsigned i) const { return v[i]; }
};

constexpr CrcTable makeTable() {
  CrcTable table{};
  for (unsigned i = 0; i < 256; ++i) {
    std::uint16_t crc = static_cast<std::uint16_t>(i);
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 1u) ? static_cast<std::uint16_t>((crc >> 1) ^ 0x8408u)
                       : static_cast<std::uint16_t>(crc >> 1);
    table.v[i] = crc;
  }
  return table;
}
constexpr auto kTable = makeTable();
static_assert(kTable[1] == 0x1189 && kTable[128] == 0x8408 && kTable[255] == 0x0F78);
}  // namespace

void Crc16Update(std::uint8_t byte, std::uint16_t& crc) {
  crc = static_cast<std::uint16_t>(kTable.v[(byte ^ crc) & 0xFFu] ^ (crc >> 8));
}

std::uint16_t Crc16Update(const char* bytes, qsizetype n, std::uint16_t crc) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes);
  for (qsizetype i = 0; i < n; ++i) crc = static_cast<std::uint16_t>(kTable.v[(p[i] ^ crc) & 0xFFu] ^ (crc >> 8));
  return crc;
}

std::uint16_t Crc16X25(const QByteArray& bytes) {
  return static_cast<std::uint16_t>(~Crc16Update(bytes.constData(), bytes.size(), 0xFFFF));
}
