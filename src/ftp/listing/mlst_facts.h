#pragma once

#include <cstdint>

namespace quorvane::ftp {

// The facts MLSD and MLST may write, with the bit values a session's fact set
// uses. Only type, modify and size can be selected by this server.
enum class MlstFact : std::uint16_t {
  kType = 1,
  kModify = 2,
  kSize = 4,
  kPerm = 8,
  kUnique = 16,
  kUnixMode = 32,
  kUnixOwner = 64,
  kUnixGroup = 128,
  kCreate = 256,
  kWindowsLastAccessTime = 512,
  kWin32Ea = 1024,
};

class MlstFacts {
 public:
  constexpr MlstFacts() = default;
  // The set a session starts with: type, modify and size.
  static constexpr MlstFacts Default() {
    return MlstFacts().With(MlstFact::kType).With(MlstFact::kModify).With(MlstFact::kSize);
  }

  constexpr bool Has(MlstFact fact) const {
    return (bits_ & static_cast<std::uint16_t>(fact)) != 0;
  }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr MlstFacts With(MlstFact fact) const {
    return MlstFacts(static_cast<std::uint16_t>(bits_ | static_cast<std::uint16_t>(fact)));
  }
  constexpr std::uint16_t Bits() const { return bits_; }
  constexpr bool operator==(const MlstFacts&) const = default;

 private:
  constexpr explicit MlstFacts(std::uint16_t bits) : bits_(bits) {}
  std::uint16_t bits_ = 0;
};

}  // namespace quorvane::ftp
