#pragma once
// CRC-16/X.25 (reflected polynomial 0x1021).  Callers start from 0xFFFF and
// complement the final value.

#include <QByteArray>
#include <cstdint>

void Crc16Update(std::uint8_t byte, std::uint16_t& crc);
// The same over `n` bytes at once; returns the updated value.
std::uint16_t Crc16Update(const char* bytes, qsizetype n, std::uint16_t crc);

// Convenience: the complete CRC-16/X.25 of a byte string.
std::uint16_t Crc16X25(const QByteArray& bytes);
