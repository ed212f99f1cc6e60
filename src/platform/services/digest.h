#pragma once
// Small digests and random identifiers, through OpenSSL.
#include <cstddef>
#include <string>
#include <string_view>

namespace pt {

// The MD5 of `text`'s bytes as 32 lowercase hexadecimal digits; "" for "".
std::string Md5Hex(std::string_view text);
// `bytes` bytes from the system's secure random source, as 2 × `bytes` lowercase hexadecimal
// digits ("" when the source fails).
std::string RandomHex(size_t bytes);

}  // namespace pt
