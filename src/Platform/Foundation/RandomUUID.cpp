/*
 * Fills 16 bytes from std::random_device, four bytes per 32-bit draw, then sets the version and
 * variant bits. It prints the bytes as upper-case hex in groups of 8-4-4-4-12.
 */
#include "Platform/Foundation/RandomUUID.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>

namespace brimlet {

std::string RandomUUID::make() {
    std::random_device device;
    std::array<std::uint8_t, 16> bytes{};
    for (size_t i = 0; i < bytes.size(); i += 4) {
        std::uint32_t word = device();
        for (size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
    // Sets the high nibble of byte 6 to 4, for version 4.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    // Sets the top two bits of byte 8 to 10, the RFC 4122 variant.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    std::string text;
    char hex[3];
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
        text += hex;
    }
    return text;
}

}  // namespace brimlet
