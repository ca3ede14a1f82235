#include "foundation/MyCrc.h"

#include <gtest/gtest.h>

namespace {

TEST(Crc16, CheckValueOfDigits) {
  std::uint16_t crc = 0xFFFF;
  for (char c : QByteArray("123456789")) Crc16Update(static_cast<std::uint8_t>(c), crc);
  EXPECT_EQ(static_cast<std::uint16_t>(~crc), 0x906E);
  EXPECT_EQ(Crc16X25("123456789"), 0x906E);
}

TEST(Crc16, TableEntriesFromSingleBytes) {
  // From a start of 0 a single byte's step yields its table entry.
  const struct {
    std::uint8_t byte;
    std::uint16_t entry;
  } cases[] = {{0, 0x0000}, {1, 0x1189}, {128, 0x8408}, {255, 0x0F78}};
  for (const auto& c : cases) {
    std::uint16_t crc = 0;
    Crc16Update(c.byte, crc);
    EXPECT_EQ(crc, c.entry) << int(c.byte);
  }
}

TEST(Crc16, HostModeFrameExample) {
  // The command "G" on channel 255, first frame after start: CRC 0x531D.
  const QByteArray covered("\xFF\x41\x00\x47", 4);
  EXPECT_EQ(Crc16X25(covered), 0x531D);
}

}  // namespace
