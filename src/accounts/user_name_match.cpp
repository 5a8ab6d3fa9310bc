/*
 * Compares two user names one step at a time. NextUnit decodes either a well-formed UTF-8
 * character or a single raw byte. Decoded characters are compared after locale lowercasing, and
 * raw bytes must be identical. A decoded character never equals a raw byte.
 */
#include "accounts/user_name_match.h"

#include <cstddef>
#include <cwctype>
#include <optional>

namespace quorvane::accounts {
namespace {

// One step through UTF-8 text: a decoded character, or a lone byte that does
// not start a well-formed sequence.
struct Unit {
  std::optional<char32_t> character;
  unsigned char byte;
  std::size_t length;
};

// For example, the bytes C3 A9 give length 2 and value (0x03 << 6) | 0x29 = 0xE9.
Unit NextUnit(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  const Unit lone{std::nullopt, lead, 1};
  if (lead < 0x80)
    return Unit{lead, lead, 1};

  std::size_t length;
  char32_t value;
  char32_t smallest;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    return lone;
  }
  // A sequence cut short by the end of the text is treated as a single raw byte.
  if (pos + length > text.size())
    return lone;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80)
      return lone;
    value = (value << 6) | (next & 0x3F);
  }
  // Overlong forms (C0 80 decodes to 0, below 0x80), values past 0x10FFFF and surrogates all count
  // as raw bytes.
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return lone;
  return Unit{value, lead, length};
}

std::wint_t Folded(char32_t character) {
  return std::towlower(static_cast<std::wint_t>(character));
}

}  // namespace

bool SameUserName(std::string_view a, std::string_view b) {
  std::size_t pos_a = 0;
  std::size_t pos_b = 0;
  while (pos_a < a.size() && pos_b < b.size()) {
    const Unit unit_a = NextUnit(a, pos_a);
    const Unit unit_b = NextUnit(b, pos_b);
    if (unit_a.character && unit_b.character) {
      if (Folded(*unit_a.character) != Folded(*unit_b.character))
        return false;
    } else if (unit_a.character || unit_b.character || unit_a.byte != unit_b.byte) {
      return false;
    }
    pos_a += unit_a.length;
    pos_b += unit_b.length;
  }
  // Both texts must be used up, so "ab" never matches "abc".
  return pos_a == a.size() && pos_b == b.size();
}

}  // namespace quorvane::accounts
