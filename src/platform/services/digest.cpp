/*
 * Turns bytes into lowercase hexadecimal text, either the MD5 of a string or fresh random bytes,
 * with an empty string as the answer on failure.
 */
#include "platform/services/digest.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <vector>

namespace pt {
namespace {
std::string Hex(const unsigned char* data, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    // High four bits first, and a leading zero is kept: 0x3f gives "3f" and 0x0a gives "0a".
    out += digits[data[i] >> 4];
    out += digits[data[i] & 0xf];
  }
  return out;
}
}  // namespace

std::string Md5Hex(std::string_view text) {
  if (text.empty()) return "";
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr) != 1) return "";
  return Hex(digest, size);
}

std::string RandomHex(size_t bytes) {
  std::vector<unsigned char> buffer(bytes);
  if (bytes == 0 || RAND_bytes(buffer.data(), int(bytes)) != 1) return "";
  return Hex(buffer.data(), bytes);
}

}  // namespace pt
