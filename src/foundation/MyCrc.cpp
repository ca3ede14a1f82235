#include "foundation/MyCrc.h"

#include <array>

namespace {
constexpr std::array<std::uint16_t, 256> makeTable() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    std::uint16_t crc = static_cast<std::uint16_t>(i);
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 1u) ? static_cast<std::uint16_t>((crc >> 1) ^ 0x8408u)
                       : static_cast<std::uint16_t>(crc >> 1);
    table[i] = crc;
  }
  return table;
}
constexpr auto kTable = makeTable();
static_assert(kTable[1] == 0x1189 && kTable[128] == 0x8408 && kTable[255] == 0x0F78);
}  // namespace

void Crc16Update(std::uint8_t byte, std::uint16_t& crc) {
  crc = static_cast<std::uint16_t>(kTable[(byte ^ crc) & 0xFFu] ^ (crc >> 8));
}

std::uint16_t Crc16X25(const QByteArray& bytes) {
  std::uint16_t crc = 0xFFFF;
  for (char c : bytes) Crc16Update(static_cast<std::uint8_t>(c), crc);
  return static_cast<std::uint16_t>(~crc);
}
