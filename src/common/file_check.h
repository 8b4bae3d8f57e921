#ifndef COMMON_FILE_CHECK_H
#define COMMON_FILE_CHECK_H

#include <cstddef>
#include <cstdint>
#include <string>

// Header checks made before a data file is handed to the library's loaders,
// which trust what they read. Each returns an empty string for a file the
// game can use, else the reason it cannot, in words for the player.

// A BMP image, uncompressed or with bit fields, of at least min_width x
// min_height pixels, complete up to its last pixel row.
std::string check_bitmap_bytes(const uint8_t* data, std::size_t size, int min_width, int min_height);
std::string check_bitmap_file(const char* path, int min_width, int min_height);

// A RIFF WAVE file of 8- or 16-bit PCM, mono or stereo, with its data chunk
// complete and not empty.
std::string check_sample_bytes(const uint8_t* data, std::size_t size);
std::string check_sample_file(const char* path);

#endif
