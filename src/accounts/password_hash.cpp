#include "accounts/password_hash.h"

#include <sodium.h>

#include <stdexcept>

#include "accounts/account.h"
#include "platform/text_width.h"

namespace quorvane::accounts {
namespace {

// Cost of one hash. libsodium's interactive preset (2 passes over 64 MiB)
// takes about 140 ms here, and every session thread verifies on its own with
// no cap on connections, so 200 clients logging in at once would hold 12.8 GB.
// Two passes over 19 MiB, the smallest Argon2id setting OWASP recommends,
// take about 40 ms and hold 3.8 GB for the same burst. Stored hashes carry
// their own parameters, so raising these later keeps old accounts working.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr std::size_t kMemLimit = 19 * 1024 * 1024;

void InitializeSodium() {
  static const bool initialized = sodium_init() >= 0;
  if (!initialized)
    throw std::runtime_error("password hashing is unavailable: libsodium failed to initialize");
}

// The normalized copy of a password, wiped when it goes out of scope.
class NormalizedPassword {
 public:
  explicit NormalizedPassword(std::string_view password) : text_(NormalizePassword(password)) {}
  NormalizedPassword(const NormalizedPassword&) = delete;
  NormalizedPassword& operator=(const NormalizedPassword&) = delete;
  ~NormalizedPassword() { sodium_memzero(text_.data(), text_.size()); }

  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace

std::string NormalizePassword(std::string_view password) {
  std::string normalized(platform::CutToBig5Width(password, kPasswordWidth));
  for (char& c : normalized) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return normalized;
}

std::string HashPassword(std::string_view password) {
  InitializeSodium();
  const NormalizedPassword normalized(password);
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(hash, normalized.Text().data(), normalized.Text().size(), kOpsLimit,
                            kMemLimit, crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("cannot hash a password: out of memory");
  }
  return hash;
}

bool VerifyPassword(std::string_view stored_hash, std::string_view password) {
  InitializeSodium();
  const NormalizedPassword normalized(password);
  const std::string hash(stored_hash);  // libsodium reads a terminated string
  return crypto_pwhash_str_verify(hash.c_str(), normalized.Text().data(),
                                  normalized.Text().size()) == 0;
}

}  // namespace quorvane::accounts
