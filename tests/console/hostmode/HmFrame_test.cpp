/*
 * Checks how host-mode frames are built: two 0xAA header bytes, then channel, code byte, length
 * byte, data and a CRC16 X.25 sent low byte first. After the header, each 0xAA is followed by a
 * stuffed zero. The length byte holds the data size minus one, so only 1 to 256 data bytes are
 * accepted.
 */
#include "console/hostmode/HmFrame.h"

#include <gtest/gtest.h>

#include "foundation/MyCrc.h"

namespace {

QByteArray bytes(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values) b.append(static_cast<char>(v));
  return b;
}

TEST(HmFrame, GeneralPollAsFirstFrame) {
  // One data byte gives length byte 0x00; code 0x41 is the command bit plus the first-frame bit.
  EXPECT_EQ(BuildHmFrame(255, true, "G", true, false),
            bytes({0xAA, 0xAA, 0xFF, 0x41, 0x00, 0x47, 0x1D, 0x53}));
}

TEST(HmFrame, CodeByteBits) {
  const struct {
    bool cmd, first, seq;
    int code;
  } cases[] = {{true, true, false, 0x41}, {true, false, true, 0x81}, {false, false, false, 0x00},
               {false, false, true, 0x80}, {true, false, false, 0x01}};
  // From the cases, command is 0x01, first frame 0x40 and sequence 0x80, combined by OR.
  for (const auto& c : cases) EXPECT_EQ(HmCodeByte(c.cmd, c.first, c.seq), c.code);
}

TEST(HmFrame, StuffsEveryAaAfterTheHeaderAndComputesCrcUnstuffed) {
  const QByteArray data = bytes({0xAA, 0x01});
  const QByteArray frame = BuildHmFrame(0xAA, false, data, false, false);
  // Unstuff and check the CRC over channel .. data.
  ASSERT_TRUE(frame.startsWith(bytes({0xAA, 0xAA, 0xAA, 0x00})));
  QByteArray plain;
  // Starts after the two header bytes, keeps each byte and skips the zero after each 0xAA.
  for (qsizetype i = 2; i < frame.size(); ++i) {
    plain.append(frame[i]);
    if (static_cast<unsigned char>(frame[i]) == 0xAA) {
      ASSERT_LT(i + 1, frame.size());
      ASSERT_EQ(frame[i + 1], '\0');
      ++i;
    }
  }
  // Channel, code and length, then two data bytes and two CRC bytes.
  ASSERT_EQ(plain.size(), 3 + 2 + 2);
  const std::uint16_t crc = Crc16X25(plain.left(plain.size() - 2));
  EXPECT_EQ(static_cast<unsigned char>(plain[plain.size() - 2]), crc & 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(plain[plain.size() - 1]), crc >> 8);
}

TEST(HmFrame, LengthLimits) {
  const QByteArray full(256, 'x');
  const QByteArray frame = BuildHmFrame(4, false, full, false, false);
  ASSERT_GE(frame.size(), 5);
  // Index 4 is the length byte, since channel 4 needs no stuffing: 256 bytes give 255.
  EXPECT_EQ(static_cast<unsigned char>(frame[4]), 0xFF);
  EXPECT_TRUE(BuildHmFrame(4, false, QByteArray(257, 'x'), false, false).isEmpty());
  EXPECT_TRUE(BuildHmFrame(4, false, QByteArray(), false, false).isEmpty());
}

}  // namespace
