/*
 * Sets the bitmap and sample checks against what Allegro's own loaders do. Damaged bytes from the
 * fixtures go straight to the in-memory checks, which must give the exact reason. Accepted
 * variants are written to a scratch folder, pass the file checks, and are then loaded and
 * inspected. An empty string is the verdict for a good file. Further tests cover paths that hold
 * no readable file, and the files kept in the source tree.
 */
#include "common/file_check.h"

#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fixtures/media_bytes.h"
#include "shell/assets.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// A folder of its own for the files a test writes, removed afterwards.
class ScratchDir {
public:
    std::string write(const char* name, const Bytes& bytes) const
    {
        const std::string file = (path / name).string();
        // The stream is a temporary that ends with this statement, so the file is flushed and
        // closed before the caller opens it by the returned path. A second write under the same
        // name replaces the first.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return file;
    }

    // Must stay declared before path: members are built in this order, and path is a reference
    // into folder.
    const ScratchFolder folder{"file-check"};
    const fs::path& path = folder.path;
};

std::string check_sheet(const Bytes& b)
{
    return check_bitmap_bytes(b.data(), b.size(), SHEET_MIN_WIDTH, SHEET_MIN_HEIGHT);
}

std::string check_sample(const Bytes& b) { return check_sample_bytes(b.data(), b.size()); }

TEST(BitmapCheck, RefusesEveryDamagedSheetWithItsReason)
{
    for (const DamagedSheet& sheet : damaged_sheets()) {
        SCOPED_TRACE(sheet.what);
        EXPECT_EQ(check_sheet(sheet.bytes), sheet.reason);
    }
}

// What the check lets through, the library's loader must really read: the
// size and the colours of every variant the game accepts.
TEST(BitmapCheck, AcceptsWhatTheLibraryReads)
{
    struct Case {
        const char* what;
        BmpLayout layout;
    };
    // A layout gives width, height, bits per pixel, header size (12 for OS/2) and compression (3
    // for bit fields). BMP rows are padded to 4 bytes: 453 pixels of 24 bits take 1359 bytes,
    // stored as 1360.
    const Case cases[] = {
        {"1-bit palette", {450, 132, 1, 40, 0}},
        {"4-bit palette", {450, 132, 4, 40, 0}},
        {"8-bit palette", {451, 133, 8, 40, 0}},
        {"16-bit 5-5-5", {450, 132, 16, 40, 0}},
        {"24-bit, odd width padded", {453, 132, 24, 40, 0}},
        {"32-bit", {450, 132, 32, 40, 0}},
        {"OS/2 header, 8-bit", {450, 132, 8, 12, 0}},
        {"OS/2 header, 24-bit", {450, 132, 24, 12, 0}},
        {"bit fields 5-6-5", {450, 132, 16, 40, 3}},
        {"bit fields 32-bit", {450, 132, 32, 40, 3}},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes bytes = make_bmp(c.layout);
        ASSERT_EQ(check_sheet(bytes), "");
        const std::string file = dir.write("sheet.bmp", bytes);
        EXPECT_EQ(check_bitmap_file(file.c_str(), SHEET_MIN_WIDTH, SHEET_MIN_HEIGHT), "");
        PALETTE palette;
        BITMAP* image = load_bitmap(file.c_str(), palette);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->w, c.layout.width);
        EXPECT_EQ(image->h, c.layout.height);
        // Asked of the loaded image, not taken from the layout, because Allegro can change the
        // depth on loading.
        const int depth = bitmap_color_depth(image);
        // Corner 0 is pixel (0, 0) and corner 1 the opposite one, (449, 131) in a 450 by 132
        // image.
        for (int corner = 0; corner < 2; ++corner) {
            const int pixel = getpixel(image, corner * (image->w - 1), corner * (image->h - 1));
            // An 8-bit pixel is a palette index, and Allegro's palette components run from 0 to
            // 63. Full red therefore comes to 63 * 4 = 252, which the limit of 240 lets pass.
            // Green should be 0, so it needs no scaling.
            const int red = depth == 8 ? palette[pixel].r * 4 : getr_depth(depth, pixel);
            const int green = depth == 8 ? palette[pixel].g : getg_depth(depth, pixel);
            EXPECT_GE(red, 240) << "corner " << corner;
            EXPECT_EQ(green, 0) << "corner " << corner;
        }
        destroy_bitmap(image);
    }
}

TEST(SampleCheck, RefusesDamagedSamples)
{
    const Bytes good = make_wav({});
    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason;
    };
    // Builds a file from the default layout with only the fields that change touches.
    auto with = [](auto change) {
        WavLayout s;
        change(s);
        return make_wav(s);
    };
    // In the default file the format chunk's tag is at 12, its size at 16 and its 16 bytes from
    // 20; the data tag is at 36 and its size at 40. Cutting at 12 + 8 + 10 thus leaves 10 format
    // bytes, and writing the two tags at 12 and 36 swaps the chunks. With list_first set, offset
    // 16 is the LIST chunk's size instead.
    const Case cases[] = {
        {"no bytes", {}, "it is not a WAVE file"},
        {"no RIFF header", set32(good, 0, 0x58464952 + 1), "it is not a WAVE file"},
        {"RIFF but not WAVE", set32(good, 8, 0x49564120), "it is not a WAVE file"},
        {"only the RIFF header", cut(good, 12), "it has no format chunk"},
        {"format chunk cut short", cut(good, 12 + 8 + 10), "its format chunk is damaged"},
        {"format chunk too small", set32(good, 16, 14), "its format chunk is damaged"},
        {"format size past the end", set32(good, 16, 0x7fffffff), "its format chunk is damaged"},
        {"no data chunk", cut(good, 12 + 8 + 16), "it has no sound data"},
        {"data before the format", set32(set32(good, 12, 0x61746164), 36, 0x20746d66),
         "its data comes before its format"},
        {"data size past the end", set32(good, 40, 201), "its sound data is truncated"},
        {"huge data size", set32(good, 40, 0xffffffff), "its sound data is truncated"},
        {"empty data", with([](WavLayout& s) { s.data_bytes = 0; }), "it holds no sound"},
        {"float samples", with([](WavLayout& s) {
             s.format = 3;
             s.bits = 32;
         }),
         "its sample format is not supported"},
        {"compressed (format 0x55)", with([](WavLayout& s) { s.format = 0x55; }), "its sample format is not supported"},
        {"no channels", with([](WavLayout& s) { s.channels = 0; }), "its sample format is not supported"},
        {"three channels", with([](WavLayout& s) { s.channels = 3; }), "its sample format is not supported"},
        {"24-bit", with([](WavLayout& s) { s.bits = 24; }), "its sample format is not supported"},
        {"rate 0", with([](WavLayout& s) { s.rate = 0; }), "its sample format is not supported"},
        {"chunk past the end", set32(with([](WavLayout& s) { s.list_first = true; }), 16, 5000),
         "a chunk runs past the end of the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(check_sample(c.bytes), c.reason);
    }
}

TEST(SampleCheck, AcceptsWhatTheLibraryReads)
{
    struct Case {
        const char* what;
        WavLayout layout;
        // Data bytes over the bytes of one frame: 400 / (2 channels * 2 bytes) = 100 for 16-bit
        // stereo.
        int frames;
    };
    const Case cases[] = {
        {"8-bit mono", {1, 1, 22050, 8, 200, false}, 200},
        {"16-bit stereo", {1, 2, 44100, 16, 400, false}, 100},
        {"LIST chunk first", {1, 1, 11025, 8, 200, true}, 200},
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir.write("sound.wav", make_wav(c.layout));
        ASSERT_EQ(check_sample_file(file.c_str()), "");
        SAMPLE* sample = load_sample(file.c_str());
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(sample->bits, c.layout.bits);
        EXPECT_EQ(sample->stereo != 0, c.layout.channels == 2);
        EXPECT_EQ(int(sample->len), c.frames);
        destroy_sample(sample);
    }
}

// The file checks read only regular files, so nothing blocks or reads a
// folder. Tests run as root, so a file without read permission would still
// be read; a FIFO and a dangling link are what can be shown here.
TEST(FileCheck, ReportsFilesThatCannotBeRead)
{
    ScratchDir dir;
    const std::string empty = dir.write("empty", {});
    const std::string fifo = (dir.path / "fifo").string();
    // No writer ever opens this FIFO, so a check that simply opened it for reading would hang the
    // test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = (dir.path / "link").string();
    ASSERT_EQ(symlink("nowhere", link.c_str()), 0);
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {(dir.path / "missing").string(), "the file is missing"},
        {empty, "the file is empty"},
        {dir.path.string(), "it is a directory, not a file"},
        {fifo, "it is not a regular file"},
        {link, "the file is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(check_bitmap_file(c.path.c_str(), SHEET_MIN_WIDTH, SHEET_MIN_HEIGHT), c.reason);
        EXPECT_EQ(check_sample_file(c.path.c_str()), c.reason);
    }
}

TEST(FileCheck, EveryShippedFilePassesAndLoads)
{
    const std::string root = SOURCE_DIR;
    const std::string sheet = root + "/" + SHEET_PATH;
    EXPECT_EQ(check_bitmap_file(sheet.c_str(), SHEET_MIN_WIDTH, SHEET_MIN_HEIGHT), "");
    PALETTE palette;
    BITMAP* image = load_bitmap(sheet.c_str(), palette);
    // Not an ASSERT, so the samples are still checked when the sheet fails to load; hence the null
    // test before destroying it.
    EXPECT_NE(image, nullptr);
    if (image)
        destroy_bitmap(image);
    int samples = 0;
    for (const auto& entry : fs::directory_iterator(root + "/sfx")) {
        if (entry.path().extension() != ".wav")
            continue;
        SCOPED_TRACE(entry.path().string());
        ++samples;
        EXPECT_EQ(check_sample_file(entry.path().c_str()), "");
        SAMPLE* sample = load_sample(entry.path().c_str());
        EXPECT_NE(sample, nullptr);
        if (sample)
            destroy_sample(sample);
    }
    // Keeps an emptied folder from passing unnoticed. Adding or removing a .wav file means
    // changing this number.
    EXPECT_EQ(samples, 7);
}

}   // namespace
