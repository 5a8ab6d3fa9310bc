#pragma once

#include <array>
#include <cstdint>

namespace quorvane::conversion {

// Single-byte report text to ASCII. Bytes below 0x40 and every EBCDIC byte
// without a printable counterpart here become a space.
constexpr std::array<std::uint8_t, 256> MakeEbcdicToAscii() {
  std::array<std::uint8_t, 256> table{};
  for (auto& byte : table)
    byte = 0x20;
  auto run = [&table](int from, int to, int first) {
    for (int c = from; c <= to; ++c)
      table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(first + (c - from));
  };
  auto set = [&table](int c, int ascii) {
    table[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(ascii);
  };
  set(0x4B, '.');
  set(0x4C, '<');
  set(0x4D, '(');
  set(0x4E, '+');
  set(0x4F, '|');
  set(0x50, '&');
  set(0x5A, '!');
  set(0x5B, '$');
  set(0x5C, '*');
  set(0x5D, ')');
  set(0x5E, ';');
  set(0x5F, '~');
  set(0x60, '-');
  set(0x61, '/');
  set(0x6B, ',');
  set(0x6C, '%');
  set(0x6E, '>');
  set(0x6F, '?');
  set(0x79, '`');
  set(0x7A, ':');
  set(0x7B, '#');
  set(0x7C, '@');
  set(0x7D, '`');  // the grave accent again, not the apostrophe
  set(0x7E, '=');
  set(0x7F, '"');
  run(0x81, 0x89, 'a');
  run(0x91, 0x99, 'j');
  run(0xA2, 0xA9, 's');
  set(0xC0, '{');
  run(0xC1, 0xC9, 'A');
  set(0xD0, '}');
  run(0xD1, 0xD9, 'J');
  run(0xE2, 0xE9, 'S');
  run(0xF0, 0xF9, '0');
  return table;
}

inline constexpr std::array<std::uint8_t, 256> kEbcdicToAscii = MakeEbcdicToAscii();

}  // namespace quorvane::conversion
