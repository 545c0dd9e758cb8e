// File names as the system has them (bytes) and as text, without losing a byte either way.
#pragma once

#include <string>
#include <string_view>

namespace support {

/// A file name's bytes as UTF-16 text: UTF-8 decoded, and every byte that is not part of valid
/// UTF-8 kept as the lone surrogate U+DC80..U+DCFF, so that `encodeName` gives the same bytes
/// back. Such a name shows as replacement characters, but it opens the file it names.
std::u16string decodeName(std::string_view bytes);

/// The bytes of a name that `decodeName` made, or of any UTF-16 text (as UTF-8).
std::string encodeName(std::u16string_view name);

}  // namespace support
