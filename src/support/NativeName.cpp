/*
 * Converts file names between raw bytes and UTF-16. decodeName takes sequences off the front of
 * the bytes as validSequence accepts them, and escapes a byte it refuses as one unit above
 * kEscape. encodeName walks the units back, joining surrogate pairs and turning escapes into their
 * single bytes. The round trip holds because validSequence refuses encoded surrogates, so decoded
 * text has an unpaired surrogate only where a byte was escaped.
 */
#include "support/NativeName.h"

#include <cstdint>

namespace support {
namespace {

constexpr char16_t kEscape = 0xDC00;  // + the byte, for bytes 0x80..0xFF that are not UTF-8

void appendCodePoint(std::u16string& out, std::uint32_t point) {
    if (point < 0x10000) {
        out.push_back(static_cast<char16_t>(point));
    } else {
        // U+1F600 leaves 0xF600, which gives the pair 0xD83D 0xDE00.
        point -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (point >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (point & 0x3FF)));
    }
}

void appendUtf8(std::string& out, std::uint32_t point) {
    if (point < 0x80) {
        out.push_back(static_cast<char>(point));
    } else if (point < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (point >> 6)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (point >> 18)));
        out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
}

// The length of the valid UTF-8 sequence at the start of `bytes` and its code point; 0 when
// the first byte starts none (overlong forms and surrogates are not valid).
std::size_t validSequence(std::string_view bytes, std::uint32_t& point) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // Needs at least one byte; decodeName's loop condition sees to that.
    const unsigned char first = byte(0);
    std::size_t length = 0;
    std::uint32_t lowest = 0;
    if (first < 0x80) {
        point = first;
        return 1;
    } else if ((first & 0xE0) == 0xC0) {
        length = 2, point = first & 0x1F, lowest = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3, point = first & 0x0F, lowest = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4, point = first & 0x07, lowest = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        point = (point << 6) | (byte(i) & 0x3F);
    }
    // Without the lower bound, C0 AF would decode to '/' and come back as the single byte 2F.
    if (point < lowest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::u16string decodeName(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        std::uint32_t point = 0;
        const std::size_t length = validSequence(bytes, point);
        if (length == 0) {
            // Bytes below 0x80 are always valid, so the unit lies in 0xDC80..0xDCFF: 0xE9 becomes
            // 0xDCE9. The cast keeps a signed char from going negative.
            out.push_back(static_cast<char16_t>(kEscape + static_cast<unsigned char>(bytes.front())));
            // Only one byte is dropped, so the bytes after it get their own try: E2 41 gives
            // 0xDCE2, then 'A'.
            bytes.remove_prefix(1);
            continue;
        }
        appendCodePoint(out, point);
        bytes.remove_prefix(length);
    }
    return out;
}

std::string encodeName(std::u16string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] < 0xE000) {
            appendUtf8(out, 0x10000 + ((static_cast<std::uint32_t>(unit) - 0xD800) << 10) + (name[i + 1] - 0xDC00u));
            // The low half must be skipped, as it can look like an escape: U+10080 is 0xD800
            // 0xDC80.
            ++i;
        } else if (unit >= kEscape + 0x80 && unit <= kEscape + 0xFF) {
            out.push_back(static_cast<char>(unit - kEscape));
        } else if (unit >= 0xD800 && unit < 0xE000) {
            appendUtf8(out, 0xFFFD);  // a lone surrogate that no name's byte made
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

}  // namespace support
