/*
 * Builds host-mode frames and the stuffed wire form of plain bytes. BuildHmFrame stuffs and feeds
 * the CRC in one pass over channel, code byte, length and data, then appends the complemented CRC
 * low byte first, stuffed but kept out of the CRC.
 */
#include "console/hostmode/HmFrame.h"

#include "foundation/MyCrc.h"

std::uint8_t HmCodeByte(bool command, bool firstFrame, bool sequenceBit) {
  // Example: a command that is the first frame with the sequence bit set gives 0x01 | 0x40 | 0x80
  // = 0xC1.
  std::uint8_t code = command ? 0x01 : 0x00;
  if (firstFrame) code |= 0x40;
  if (sequenceBit) code |= 0x80;
  return code;
}

QByteArray HmWire(const QByteArray& plain) {
  QByteArray wire;
  // Room for the header plus every byte doubled, the case where all of them are 0xAA.
  wire.reserve(2 + 2 * plain.size());
  wire.append('\xAA').append('\xAA');
  for (char c : plain) {
    wire.append(c);
    if (static_cast<std::uint8_t>(c) == 0xAA) wire.append('\0');
  }
  return wire;
}

// One pass: the CRC is taken while the bytes are stuffed.
QByteArray BuildHmFrame(std::uint8_t channel, bool command, const QByteArray& data, bool firstFrame,
                        bool sequenceBit) {
  if (data.isEmpty() || data.size() > kHmMaxData) return {};
  QByteArray frame;
  frame.reserve(2 + 2 * (data.size() + 5));
  frame.append('\xAA').append('\xAA');
  std::uint16_t crc = 0xFFFF;
  auto stuff = [&](std::uint8_t b) {
    frame.append(static_cast<char>(b));
    if (b == 0xAA) frame.append('\0');
    Crc16Update(b, crc);
  };
  stuff(channel);
  stuff(HmCodeByte(command, firstFrame, sequenceBit));
  // The length goes out less one, so 1 byte of data gives 0 and 256 bytes give 255, which fits one
  // byte.
  stuff(static_cast<std::uint8_t>(data.size() - 1));
  for (char c : data) stuff(static_cast<std::uint8_t>(c));
  // Complementing the CRC run from 0xFFFF gives the final value that is sent.
  const std::uint16_t final = static_cast<std::uint16_t>(~crc);
  // The CRC bytes are stuffed too but are not part of the CRC.
  for (std::uint8_t b : {static_cast<std::uint8_t>(final & 0xFF), static_cast<std::uint8_t>(final >> 8)}) {
    frame.append(static_cast<char>(b));
    if (b == 0xAA) frame.append('\0');
  }
  return frame;
}
