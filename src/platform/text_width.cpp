/*
 * Measures and trims UTF-8 text by columns, one for an ASCII byte and two for any other character.
 * CharacterLength steps over a lead byte and its continuation bytes, and CharacterWidth counts the
 * columns of that step.
 */
#include "platform/text_width.h"

namespace quorvane::platform {
namespace {

// Continuation bytes have the form 10xxxxxx.
bool IsContinuationByte(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Length in bytes of the character starting at `pos`: the lead byte and the
// continuation bytes after it (a stray byte stands alone).
std::size_t CharacterLength(std::string_view text, std::size_t pos) {
  // "é" is C3 A9: the lead byte is at least 0x80 and A9 is a continuation byte, so the length is
  // 2.
  std::size_t end = pos + 1;
  if (static_cast<unsigned char>(text[pos]) >= 0x80) {
    while (end < text.size() && IsContinuationByte(static_cast<unsigned char>(text[end])))
      ++end;
  }
  return end - pos;
}

std::size_t CharacterWidth(std::string_view text, std::size_t pos) {
  return static_cast<unsigned char>(text[pos]) < 0x80 ? 1 : 2;
}

}  // namespace

std::size_t Big5Width(std::string_view utf8) {
  std::size_t width = 0;
  for (std::size_t pos = 0; pos < utf8.size(); pos += CharacterLength(utf8, pos)) {
    width += CharacterWidth(utf8, pos);
  }
  return width;
}

std::string_view CutToBig5Width(std::string_view utf8, std::size_t max_width) {
  std::size_t width = 0;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // With max_width 3, "a中b" takes "a" (width 1) and "中" (width 3); "b" would make 4, so "a中" is
    // returned.
    const std::size_t next_width = width + CharacterWidth(utf8, pos);
    if (next_width > max_width)
      break;
    width = next_width;
    pos += CharacterLength(utf8, pos);
  }
  return utf8.substr(0, pos);
}

std::string PadToBig5Width(std::string_view utf8, std::size_t width) {
  std::string padded(utf8);
  const std::size_t current = Big5Width(utf8);
  // "中" padded to width 5 gets three spaces.
  if (current < width)
    padded.append(width - current, ' ');
  return padded;
}

}  // namespace quorvane::platform
