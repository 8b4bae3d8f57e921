/*
 * Loads a BMP or WAVE file whole into memory and tests its header fields and sizes against the
 * bytes present, without decoding pixels or sound. The path variants pass through read_whole_file
 * and hand the buffer to the byte variants, which also work alone. Checking stops at the first
 * problem, and the order matters: a length is tested before the fields it covers are read.
 */
#include "common/file_check.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

// Larger images than this are not ours: the sheet is a few hundred pixels.
static constexpr int64_t MAX_BITMAP_SIDE = 16384;
// The whole file is read to check it; data files of the game are small.
static constexpr long MAX_FILE_BYTES = 64L * 1024 * 1024;

// Assembled byte by byte, so neither the host's byte order nor alignment matters: bytes 34 12 give
// 0x1234. The caller makes sure the bytes exist.
static uint32_t le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
static uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

static std::string read_whole_file(const char* path, std::vector<uint8_t>& bytes)
{
    struct stat info;
    if (stat(path, &info) != 0)
        return errno == ENOENT ? "the file is missing" : std::string("the file cannot be read: ") + strerror(errno);
    if (S_ISDIR(info.st_mode))
        return "it is a directory, not a file";
    // Tested before fopen, since opening a pipe for reading could block.
    if (!S_ISREG(info.st_mode))
        return "it is not a regular file";
    if (info.st_size > MAX_FILE_BYTES)
        return "the file is too large";
    FILE* file = fopen(path, "rb");
    if (!file)
        return std::string("the file cannot be read: ") + strerror(errno);
    bytes.resize(static_cast<std::size_t>(info.st_size));
    const std::size_t got = bytes.empty() ? 0 : fread(bytes.data(), 1, bytes.size(), file);
    // Asked before fclose, after which the stream may not be used.
    const bool failed = ferror(file) != 0;
    fclose(file);
    if (failed)
        return "the file cannot be read";
    // The file may have shrunk since stat, so only the bytes really read are kept.
    bytes.resize(got);
    if (bytes.empty())
        return "the file is empty";
    return "";
}

std::string check_bitmap_bytes(const uint8_t* data, std::size_t size, int min_width, int min_height)
{
    constexpr std::size_t FILE_HEADER = 14;
    if (size < 2 || data[0] != 'B' || data[1] != 'M')
        return "it is not a BMP image";
    // 26 bytes cover every field read for the 12-byte header, the last at offsets 24 and 25.
    if (size < FILE_HEADER + 12)
        return "the header is truncated";
    const uint32_t pixel_offset = le32(data + 10);
    const uint32_t info_size = le32(data + 14);
    int64_t width, height;
    uint32_t bits, compression = 0, colours_used = 0, palette_entry;
    // The short header has unsigned 16-bit sides and 3-byte palette entries; the longer ones have
    // signed 32-bit sides and 4-byte entries.
    if (info_size == 12) {
        width = le16(data + 18);
        height = le16(data + 20);
        bits = le16(data + 24);
        palette_entry = 3;
    } else if (info_size >= 40) {
        if (size < FILE_HEADER + 40)
            return "the header is truncated";
        width = int32_t(le32(data + 18));
        height = int32_t(le32(data + 22));
        bits = le16(data + 28);
        compression = le32(data + 30);
        colours_used = le32(data + 46);
        palette_entry = 4;
    } else {
        return "the header has an unknown size";
    }
    if (size < FILE_HEADER + info_size)
        return "the header is truncated";
    // This also refuses a negative height, which BMP uses for rows stored top down.
    if (width <= 0 || height <= 0)
        return "its width or height is not positive";
    // The limit also keeps the size arithmetic below small: 16384 x 16384 at 32 bits is 2^30
    // bytes.
    if (width > MAX_BITMAP_SIDE || height > MAX_BITMAP_SIDE)
        return "it is too large";
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return "its colour depth is not supported";
    const bool bit_fields = compression == 3 && (bits == 16 || bits == 32);
    if (compression != 0 && !bit_fields)
        return "its compression is not supported";

    // With a 40-byte header the three 4-byte colour masks follow it, so the end is 14 + 40 + 12 =
    // 66; longer headers already include them.
    uint64_t header_end = FILE_HEADER + info_size + (bit_fields && info_size == 40 ? 12 : 0);
    // Zero colours_used means a full palette: 8 bits after a 40-byte header end at 54 + 256 * 4 =
    // 1078.
    if (bits <= 8) {
        const uint64_t max_colours = uint64_t(1) << bits;
        if (colours_used > max_colours)
            return "its palette is damaged";
        header_end += (colours_used ? colours_used : max_colours) * palette_entry;
    }
    if (header_end > size)
        return "the palette is truncated";
    if (pixel_offset >= size)
        return "its pixel data lies past the end of the file";
    if (pixel_offset < FILE_HEADER + info_size)
        return "its pixel data overlaps the header";
    // Rows are padded to whole 4-byte words: 5 pixels at 24 bits are 120 bits, so 16 bytes.
    const uint64_t row_bytes = (uint64_t(width) * bits + 31) / 32 * 4;
    if (pixel_offset + row_bytes * uint64_t(height) > size)
        return "the pixel data is truncated";
    if (width < min_width || height < min_height)
        return "it is smaller than " + std::to_string(min_width) + " x " + std::to_string(min_height) + " pixels";
    return "";
}

std::string check_bitmap_file(const char* path, int min_width, int min_height)
{
    std::vector<uint8_t> bytes;
    const std::string problem = read_whole_file(path, bytes);
    if (!problem.empty())
        return problem;
    return check_bitmap_bytes(bytes.data(), bytes.size(), min_width, min_height);
}

std::string check_sample_bytes(const uint8_t* data, std::size_t size)
{
    if (size < 12 || memcmp(data, "RIFF", 4) != 0 || memcmp(data + 8, "WAVE", 4) != 0)
        return "it is not a WAVE file";
    std::size_t at = 12;
    bool have_format = false;
    // Walks the chunks by their 8-byte headers. The condition also keeps room from wrapping below
    // zero.
    while (at + 8 <= size) {
        const uint8_t* chunk = data + at;
        const uint64_t length = le32(chunk + 4);
        const uint64_t room = size - at - 8;
        if (memcmp(chunk, "fmt ", 4) == 0) {
            // 16 bytes reach through the bits field, the last one read here.
            if (length < 16 || length > room)
                return "its format chunk is damaged";
            const uint32_t format = le16(chunk + 8);
            const uint32_t channels = le16(chunk + 10);
            const uint32_t rate = le32(chunk + 12);
            const uint32_t bits = le16(chunk + 22);
            if (format != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate == 0
                || rate > 192000)
                return "its sample format is not supported";
            have_format = true;
        } else if (memcmp(chunk, "data", 4) == 0) {
            if (!have_format)
                return "its data comes before its format";
            if (length == 0)
                return "it holds no sound";
            if (length > room)
                return "its sound data is truncated";
            // The first data chunk settles the answer; anything after it is not examined.
            return "";
        } else if (length > room) {
            return "a chunk runs past the end of the file";
        }
        // Chunks of odd length carry a pad byte: length 5 advances 8 + 5 + 1 = 14. If that pad is
        // absent at the end of the file, at lands one past size and the loop simply ends.
        at += 8 + static_cast<std::size_t>(length) + (length & 1);
    }
    return have_format ? "it has no sound data" : "it has no format chunk";
}

std::string check_sample_file(const char* path)
{
    std::vector<uint8_t> bytes;
    const std::string problem = read_whole_file(path, bytes);
    if (!problem.empty())
        return problem;
    return check_sample_bytes(bytes.data(), bytes.size());
}
