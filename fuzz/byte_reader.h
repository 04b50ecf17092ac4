// Reads a fuzz input as a stream of values; past its end every byte is 0.
#pragma once

#include <cstddef>
#include <cstdint>

struct ByteReader {
  const std::uint8_t* Data;
  std::size_t Size;
  std::size_t Pos = 0;

  unsigned Byte() { return Pos < Size ? Data[Pos++] : 0u; }
  // Little-endian; each read is its own statement, so the byte order does
  // not depend on the order in which a compiler evaluates operands.
  std::int16_t Int16() {
    const unsigned Lo = Byte();
    const unsigned Hi = Byte();
    return static_cast<std::int16_t>(Lo | (Hi << 8));
  }
  std::int32_t Int32() {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    return static_cast<std::int32_t>(u);
  }
};
