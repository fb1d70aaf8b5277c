/*
 * Serialises the queued entries into ZIP bytes: add only records name, contents and method, and
 * bytes walks them in order, writing each local header and its data while building the central
 * directory in a second buffer, then appends that directory and the end record. The CRC and the
 * uncompressed size always describe the original contents, while the stored size comes from zlib's
 * raw deflate output. Nothing is cached, so each bytes call compresses again.
 */
#include "support/ZipArchiveBuilder.h"

#include <cstdint>
#include <stdexcept>

#include <zlib.h>

namespace brimlet::testing {
namespace {

// Bitwise reflected CRC-32 as ZIP stores it: the mask 0u - (crc & 1u) is all ones when the low bit
// is set and zero otherwise, so the polynomial is xored in only for odd values.
std::uint32_t crc32(const std::string& data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Little-endian, as ZIP fields are: 0x031E becomes the bytes 0x1E then 0x03.
void put16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(value >> 16));
}

// The raw deflate stream (no zlib header) a ZIP entry of method 8 holds.
std::string deflated(const std::string& data) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // deflateBound sizes the buffer so that one Z_FINISH call can end the stream, and total_out
    // then trims it.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
    return out;
}

}  // namespace

ZipArchiveBuilder& ZipArchiveBuilder::add(std::string name, std::string contents, Method method) {
    entries_.push_back({std::move(name), std::move(contents), method});
    return *this;
}

std::string ZipArchiveBuilder::bytes() const {
    std::string archive;
    std::string directory;
    for (const auto& [name, contents, method] : entries_) {
        // Recorded before the local header is written, for the central directory's offset field.
        const auto offset = static_cast<std::uint32_t>(archive.size());
        const std::uint32_t crc = crc32(contents);
        const auto size = static_cast<std::uint32_t>(contents.size());
        const bool deflate = method == Method::deflated;
        const std::string data = deflate ? deflated(contents) : contents;
        const auto storedSize = static_cast<std::uint32_t>(data.size());
        const std::uint16_t version = deflate ? 20 : 10;
        const std::uint16_t methodCode = deflate ? 8 : 0;
        put32(archive, 0x04034b50);
        put16(archive, version);  // version needed
        put16(archive, 0);        // flags
        put16(archive, methodCode);
        put16(archive, 0);     // time
        put16(archive, 0x21);  // date
        put32(archive, crc);
        put32(archive, storedSize);
        put32(archive, size);
        put16(archive, static_cast<std::uint16_t>(name.size()));
        // The extra field length is zero, so only the name follows.
        put16(archive, 0);
        archive += name;
        archive += data;

        put32(directory, 0x02014b50);
        put16(directory, 0x031E);  // made by Unix
        put16(directory, version);
        put16(directory, 0);
        put16(directory, methodCode);
        put16(directory, 0);
        put16(directory, 0x21);
        put32(directory, crc);
        put32(directory, storedSize);
        put32(directory, size);
        put16(directory, static_cast<std::uint16_t>(name.size()));
        put16(directory, 0);  // extra
        put16(directory, 0);  // comment
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        // Unix file mode in the high half of the external attributes, matching the made-by value.
        put32(directory, (0100644u) << 16);
        put32(directory, offset);
        directory += name;
    }
    // The end record gives the entry count twice (this disk and total) in 16 bits, then the
    // directory's size and start offset.
    const auto directoryOffset = static_cast<std::uint32_t>(archive.size());
    archive += directory;
    put32(archive, 0x06054b50);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, static_cast<std::uint16_t>(entries_.size()));
    put16(archive, static_cast<std::uint16_t>(entries_.size()));
    put32(archive, static_cast<std::uint32_t>(directory.size()));
    put32(archive, directoryOffset);
    put16(archive, 0);
    return archive;
}

}  // namespace brimlet::testing
