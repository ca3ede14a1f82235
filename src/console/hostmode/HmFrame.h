#pragma once
// Building one CRC extended host-mode frame: header 0xAA 0xAA, channel,
// code, length - 1, data, CRC-16/X.25 low byte first; every byte after the
// header that equals 0xAA is stuffed as 0xAA 0x00.

#include <QByteArray>
#include <cstdint>

constexpr int kHmMaxData = 256;

// The frame's code byte: bit 0 command, bit 6 first frame after a (re)start
// of host mode, bit 7 the sequence bit.
std::uint8_t HmCodeByte(bool command, bool firstFrame, bool sequenceBit);

// The frame as it goes on the wire.  `data` must hold 1..256 bytes; the
// caller checks the length (an empty result means it was out of range).
QByteArray BuildHmFrame(std::uint8_t channel, bool command, const QByteArray& data, bool firstFrame,
                        bool sequenceBit);

// Bytes as they travel: the header 0xAA 0xAA, then `plain` with every 0xAA
// stuffed as 0xAA 0x00.  Frames and answers share this form.
QByteArray HmWire(const QByteArray& plain);
