// Writes the fuzzer's seed corpus into the folder given: valid images and
// sounds of every kind the game accepts, and every damaged sheet of the
// tests.
#include <cstdio>
#include <string>

#include "fixtures/media_bytes.h"

// A file that cannot be opened is reported and skipped, and the caller goes on with the next one.
// The folder must already exist, since fopen does not create it.
static void write(const std::string& path, const Bytes& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) {
        perror(path.c_str());
        return;
    }
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    const BmpLayout images[] = {
        {30, 20, 1, 40, 0},  {30, 20, 4, 40, 0}, {31, 20, 8, 40, 0},  {30, 20, 16, 40, 0}, {31, 20, 24, 40, 0},
        {30, 20, 32, 40, 0}, {30, 20, 8, 12, 0}, {30, 20, 24, 12, 0}, {30, 20, 16, 40, 3}, {30, 20, 32, 40, 3},
    };
    // Numbering restarts for each kind, so the ten layouts become image-0.bmp to image-9.bmp.
    int n = 0;
    for (const BmpLayout& layout : images)
        write(dir + "/image-" + std::to_string(n++) + ".bmp", make_bmp(layout));
    const WavLayout sounds[] = {{1, 1, 22050, 8, 64, false}, {1, 2, 44100, 16, 64, false}, {1, 1, 11025, 8, 64, true}};
    n = 0;
    for (const WavLayout& layout : sounds)
        write(dir + "/sound-" + std::to_string(n++) + ".wav", make_wav(layout));
    n = 0;
    // Sheets of 4096 bytes or more are left out and use up no number: if only the second sheet
    // were that large, the third would be damaged-1.bmp.
    for (const DamagedSheet& sheet : damaged_sheets())
        if (sheet.bytes.size() < 4096)
            write(dir + "/damaged-" + std::to_string(n++) + ".bmp", sheet.bytes);
    return 0;
}
