// artgen: makes the game's picture sheet and sound effects from text sources.
//
//   artgen <output-dir> [<source-dir>]
//
// reads <source-dir>/art/*.txt (pixel art, one character per pixel) and
// <source-dir>/sfx/sounds.txt (synthesis recipes) and writes
// <output-dir>/gfx/gfx.bmp, <output-dir>/sfx/<name>.wav, and the icon made of
// the sheet's pictures: <output-dir>/desktop/icons/hicolor/<n>x<n>/apps/
// snowrace.png for the desktop's menu and <output-dir>/desktop/snowrace.xpm
// for the game's own window. The output is the same, byte for byte, on every
// run.
//
// Every source is read and every file made in memory before the first one is
// written, so a bad source changes nothing; each file is then written under a
// temporary name beside it and renamed over the old one, so none is ever left
// half written.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef ARTGEN_SOURCE_DIR
#define ARTGEN_SOURCE_DIR "tools"
#endif

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& where, const std::string& what)
{
    throw std::runtime_error(where + ": " + what);
}

std::string trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::vector<std::string> words(const std::string& s)
{
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

std::vector<std::string> read_lines(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail(path.string(), "cannot be read");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    if (in.bad())   // a read that failed part way, not the file's end
        fail(path.string(), "cannot be read");
    return lines;
}

void put16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& b, uint32_t v)
{
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

// ---------------------------------------------------------------- numbers

// The values a field allows: from min to max, min itself refused when
// above_min is set.
struct Range {
    double min, max;
    bool above_min;
};

std::string describe(double v)
{
    std::ostringstream text;
    text << v;
    return text.str();
}

std::string describe(const Range& r)
{
    return (r.above_min ? "above " : "from ") + describe(r.min) + (r.above_min ? ", up to " : " to ") + describe(r.max);
}

[[noreturn]] void out_of_range(const std::string& where, const std::string& field, const std::string& text,
                               const std::string& range)
{
    fail(where, field + " " + text + " is out of range (" + range + ")");
}

// A whole number: decimal digits only, nothing before or after them, from
// min to max. Checked digit by digit, so that no value wraps.
uint64_t whole_number(const std::string& where, const std::string& field, const std::string& text, uint64_t min,
                      uint64_t max)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        fail(where, field + " '" + text + "' is not a whole number");
    const std::string range = "from " + std::to_string(min) + " to " + std::to_string(max);
    uint64_t v = 0;
    for (char c : text) {
        const uint64_t digit = uint64_t(c - '0');
        if (v > max / 10 || digit > max - v * 10)
            out_of_range(where, field, text, range);
        v = v * 10 + digit;
    }
    if (v < min)
        out_of_range(where, field, text, range);
    return v;
}

// A decimal number: an optional '-', digits with at most one '.' among them,
// nothing else, within range.
double decimal(const std::string& where, const std::string& field, const std::string& text, const Range& range)
{
    const std::size_t digits_from = !text.empty() && text[0] == '-' ? 1 : 0;
    const std::string digits = text.substr(digits_from);
    const auto dot = digits.find('.');
    const bool well_formed = digits.find_first_not_of("0123456789.") == std::string::npos
        && digits.find_first_of("0123456789") != std::string::npos
        && (dot == std::string::npos || digits.find('.', dot + 1) == std::string::npos);
    if (!well_formed)
        fail(where, field + " '" + text + "' is not a decimal number");
    const double v = std::strtod(text.c_str(), nullptr);
    if (!(v >= range.min && v <= range.max) || (range.above_min && v == range.min))
        out_of_range(where, field, text, describe(range));
    return v;
}

// ------------------------------------------------------------------ output

// A file artgen makes, whole, before anything is written.
struct Output {
    fs::path path;
    std::vector<uint8_t> bytes;
};

// The mode a new file gets: the old file's, or what the process's umask
// leaves of rw-rw-rw-, as a plain open would.
mode_t mode_for(const fs::path& path)
{
    struct stat old;
    if (stat(path.c_str(), &old) == 0)
        return old.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Writes `bytes` under a new temporary name in `target`'s folder (which must
// exist) and returns that name; removes what it made and fails on any error.
fs::path write_temporary(const fs::path& target, const std::vector<uint8_t>& bytes)
{
    std::string name = (target.parent_path() / ("." + target.filename().string() + ".artgen-XXXXXX")).string();
    const int fd = mkstemp(name.data());
    if (fd < 0)
        fail(target.string(), std::string("cannot be written: ") + std::strerror(errno));
    int error = fchmod(fd, mode_for(target)) == 0 ? 0 : errno;
    for (std::size_t done = 0; error == 0 && done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += std::size_t(n);
        else if (n == 0 || errno != EINTR)
            error = n == 0 ? EIO : errno;
    }
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        unlink(name.c_str());
        fail(target.string(), std::string("cannot be written: ") + std::strerror(error));
    }
    return name;
}

std::string names(const std::vector<Output>& outputs, std::size_t from, std::size_t to)
{
    std::string text;
    for (std::size_t k = from; k < to; ++k)
        text += (k > from ? ", " : "") + outputs[k].path.string();
    return text.empty() ? "none" : text;
}

// Writes every output in two rounds: each to a temporary file beside it, then,
// once all are written, each renamed over its old file. A failure in the
// first round removes the temporary files and leaves every old file as it
// was; one in the second (which only a change to the folders made meanwhile
// can cause) says which files are new and which old.
void write_outputs(const std::vector<Output>& outputs)
{
    std::vector<fs::path> temporaries;
    try {
        for (const Output& o : outputs) {
            std::error_code error;
            fs::create_directories(o.path.parent_path(), error);
            if (error)
                fail(o.path.parent_path().string(), "cannot be made: " + error.message());
            const fs::file_status status = fs::symlink_status(o.path, error);
            if (fs::exists(status) && !fs::is_regular_file(status))
                fail(o.path.string(), "is not a plain file, so artgen does not replace it");
            temporaries.push_back(write_temporary(o.path, o.bytes));
        }
    } catch (const std::exception& e) {
        for (const fs::path& t : temporaries)
            unlink(t.c_str());
        fail(e.what(), "no file was changed");
    }
    for (std::size_t k = 0; k < outputs.size(); ++k)
        if (std::rename(temporaries[k].c_str(), outputs[k].path.c_str()) != 0) {
            const int error = errno;
            for (std::size_t left = k; left < outputs.size(); ++left)
                unlink(temporaries[left].c_str());
            fail(outputs[k].path.string(),
                 std::string("cannot be replaced: ") + std::strerror(error) + "; already new: " + names(outputs, 0, k)
                     + "; left as they were: " + names(outputs, k, outputs.size()));
        }
}

// ---------------------------------------------------------------- pictures

struct Rgb {
    uint8_t r, g, b;
};
constexpr Rgb MASK = {255, 0, 255};

// Where each kind of picture goes on the sheet: entry k of a strip has its
// top-left corner at (left + pitch * k, top).
struct Strip {
    const char* name;
    int left, top, size, count;
};
constexpr int PITCH = 30;
constexpr int SHEET_W = 450, SHEET_H = 132;
constexpr Strip STRIPS[] = {
    {"tile", 1, 1, 29, 14},
    {"actor", 1, 31, 29, 15},
    {"backdrop", 1, 61, 39, 1},
    {"item", 1, 103, 29, 14},
};

// Every picture of every strip lies on the sheet, so no index the sources
// may give writes outside it.
constexpr bool strips_fit()
{
    for (const Strip& s : STRIPS)
        if (s.left < 0 || s.top < 0 || s.count < 1 || s.left + PITCH * (s.count - 1) + s.size > SHEET_W
            || s.top + s.size > SHEET_H)
            return false;
    return true;
}
static_assert(strips_fit(), "a strip runs off the sheet");

// A colour that the game's 16-bit (5-6-5) screen would turn into the mask
// colour, and so show as a hole.
bool looks_like_mask(Rgb c) { return (c.r >> 3) == 31 && (c.g >> 2) == 0 && (c.b >> 3) == 31; }

Rgb parse_colour(const std::string& where, const std::string& text)
{
    if (text == "transparent")
        return MASK;
    if (text.size() != 7 || text[0] != '#' || text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        fail(where, "colour '" + text + "' is not #rrggbb or 'transparent'");
    const unsigned long v = std::stoul(text.substr(1), nullptr, 16);
    const Rgb c = {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    if (looks_like_mask(c))
        fail(where, "colour " + text + " would show as transparent in 16-bit colour");
    return c;
}

// An art file: a palette block, then pictures, each a header line
// "<strip> <index> [words...]" followed by as many rows as the picture is
// high. Lines starting with '#' and blank lines between pictures are comments.
void read_art_file(const fs::path& path, std::vector<Rgb>& sheet, std::map<std::string, std::vector<bool>>& placed)
{
    const std::vector<std::string> lines = read_lines(path);
    std::map<char, Rgb> palette;
    std::size_t i = 0;
    auto where = [&](std::size_t line) { return path.string() + ":" + std::to_string(line + 1); };
    auto skip_comments = [&] {
        while (i < lines.size() && (trim(lines[i]).empty() || lines[i][0] == '#'))
            ++i;
    };

    skip_comments();
    if (i >= lines.size() || trim(lines[i]) != "palette")
        fail(where(i), "expected 'palette'");
    for (++i;; ++i) {
        if (i >= lines.size())
            fail(where(i), "palette has no 'end'");
        const std::string line = trim(lines[i]);
        if (line.empty() || line[0] == '#')
            continue;
        if (line == "end")
            break;
        const std::vector<std::string> w = words(line);
        if (w.size() < 2 || w[0].size() != 1)
            fail(where(i), "expected '<character> <#rrggbb|transparent> [name]'");
        if (palette.count(w[0][0]))
            fail(where(i), "character '" + w[0] + "' defined twice");
        palette[w[0][0]] = parse_colour(where(i), w[1]);
    }
    ++i;

    for (skip_comments(); i < lines.size(); skip_comments()) {
        const std::vector<std::string> w = words(lines[i]);
        const Strip* strip = nullptr;
        for (const Strip& s : STRIPS)
            if (w.size() >= 2 && w[0] == s.name)
                strip = &s;
        if (!strip)
            fail(where(i), "expected '<tile|actor|backdrop|item> <index> [name]'");
        const int index = int(whole_number(where(i), w[0] + " index", w[1], 0, uint64_t(strip->count - 1)));
        std::vector<bool>& done = placed[strip->name];
        done.resize(strip->count);
        if (done[index])
            fail(where(i), w[0] + " " + w[1] + " is drawn twice");
        done[index] = true;
        const int left = strip->left + PITCH * index;
        for (int y = 0; y < strip->size; ++y) {
            ++i;
            if (i >= lines.size())
                fail(where(i), "picture ends early");
            const std::string& row = lines[i];
            if (int(row.size()) != strip->size)
                fail(where(i),
                     "row is " + std::to_string(row.size()) + " characters, not " + std::to_string(strip->size));
            for (int x = 0; x < strip->size; ++x) {
                const auto found = palette.find(row[x]);
                if (found == palette.end())
                    fail(where(i), std::string("character '") + row[x] + "' is not in the palette");
                sheet[std::size_t(strip->top + y) * SHEET_W + std::size_t(left + x)] = found->second;
            }
        }
        ++i;
    }
}

std::vector<uint8_t> encode_bmp(const std::vector<Rgb>& pixels, int w, int h)
{
    const uint32_t row_bytes = (uint32_t(w) * 3 + 3) / 4 * 4;
    const uint32_t data_bytes = row_bytes * uint32_t(h);
    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    put32(b, 14 + 40 + data_bytes);
    put32(b, 0);
    put32(b, 14 + 40);
    put32(b, 40);   // BITMAPINFOHEADER
    put32(b, uint32_t(w));
    put32(b, uint32_t(h));   // positive: rows run bottom-up
    put16(b, 1);
    put16(b, 24);
    put32(b, 0);   // no compression
    put32(b, data_bytes);
    put32(b, 2835);   // 72 dpi
    put32(b, 2835);
    put32(b, 0);
    put32(b, 0);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const Rgb c = pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)];
            b.push_back(c.b);
            b.push_back(c.g);
            b.push_back(c.r);
        }
        for (uint32_t pad = uint32_t(w) * 3; pad < row_bytes; ++pad)
            b.push_back(0);
    }
    return b;
}

// The sheet drawn from every art file in <src>/art.
std::vector<Rgb> make_sheet(const fs::path& src)
{
    std::vector<Rgb> sheet(std::size_t(SHEET_W) * SHEET_H, MASK);
    std::map<std::string, std::vector<bool>> placed;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(src / "art"))
        if (entry.path().extension() == ".txt")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files)
        read_art_file(f, sheet, placed);
    for (const Strip& s : STRIPS) {
        std::vector<bool>& done = placed[s.name];
        done.resize(s.count);
        for (int k = 0; k < s.count; ++k)
            if (!done[k])
                fail((src / "art").string(), std::string("no picture for ") + s.name + " " + std::to_string(k));
    }
    return sheet;
}

// ------------------------------------------------------------------- icon

// The icon is drawn at 32 x 32 from the sheet's pictures, laid one over the
// other (magenta stays transparent): the shaft wall, a strip of snow along
// the bottom, player 1 standing on it.
constexpr int ICON_SIZE = 32;
struct IconLayer {
    int left, top, w, h;   // on the sheet
    int x, y;              // on the icon
};
constexpr IconLayer ICON_LAYERS[] = {
    {1 + 5, 61 + 5, 29, 29, 0, 0},                              // the backdrop's middle, which repeats every 29 px
    {1 + 5, 61 + 5, 3, 29, 29, 0}, {1 + 30, 1, 29, 7, 0, 25},   // the top of the snow tile, twice over
    {1 + 30, 1, 3, 7, 29, 25},     {1, 31, 29, 29, 1, 1},       // player 1's body
};
constexpr bool icon_layers_fit()
{
    for (const IconLayer& l : ICON_LAYERS)
        if (l.left < 0 || l.top < 0 || l.x < 0 || l.y < 0 || l.left + l.w > SHEET_W || l.top + l.h > SHEET_H
            || l.x + l.w > ICON_SIZE || l.y + l.h > ICON_SIZE)
            return false;
    return true;
}
static_assert(icon_layers_fit(), "an icon layer runs off the sheet or the icon");
// Pixels cut from each corner row, for rounded corners.
constexpr int ICON_CORNER[] = {3, 1, 1};
// Sizes of the desktop's icons; the window's own icon is ICON_WINDOW_SIZE.
constexpr int ICON_SIZES[] = {32, 48, 64, 128, 256};
constexpr int ICON_WINDOW_SIZE = 48;

bool is_mask(Rgb c) { return c.r == MASK.r && c.g == MASK.g && c.b == MASK.b; }

std::vector<Rgb> make_icon(const std::vector<Rgb>& sheet)
{
    std::vector<Rgb> icon(std::size_t(ICON_SIZE) * ICON_SIZE, MASK);
    for (const IconLayer& l : ICON_LAYERS)
        for (int y = 0; y < l.h; ++y)
            for (int x = 0; x < l.w; ++x) {
                const Rgb c = sheet[std::size_t(l.top + y) * SHEET_W + std::size_t(l.left + x)];
                if (!is_mask(c))
                    icon[std::size_t(l.y + y) * ICON_SIZE + std::size_t(l.x + x)] = c;
            }
    const int rows = int(sizeof ICON_CORNER / sizeof ICON_CORNER[0]);
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < ICON_CORNER[r]; ++k)
            for (int y : {r, ICON_SIZE - 1 - r})
                for (int x : {k, ICON_SIZE - 1 - k})
                    icon[std::size_t(y) * ICON_SIZE + std::size_t(x)] = MASK;
    return icon;
}

// Nearest-neighbour scaling of the square icon to size x size: each pixel
// takes the source pixel under its centre.
std::vector<Rgb> scale_icon(const std::vector<Rgb>& icon, int size)
{
    auto source = [size](int v) { return std::size_t((2 * v + 1) * ICON_SIZE / (2 * size)); };
    std::vector<Rgb> out(std::size_t(size) * std::size_t(size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            out[std::size_t(y) * std::size_t(size) + std::size_t(x)] = icon[source(y) * ICON_SIZE + source(x)];
    return out;
}

// The picture's colours in the order they first appear, transparent first.
std::vector<Rgb> palette_of(const std::vector<Rgb>& pixels, std::vector<uint8_t>& indices)
{
    std::vector<Rgb> palette = {MASK};
    std::map<uint32_t, uint8_t> index_of = {{0xff00ffu, 0}};
    indices.clear();
    for (Rgb c : pixels) {
        const uint32_t key = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
        auto found = index_of.find(key);
        if (found == index_of.end()) {
            if (palette.size() == 256)
                fail("icon", "has more than 256 colours");
            found = index_of.emplace(key, uint8_t(palette.size())).first;
            palette.push_back(c);
        }
        indices.push_back(found->second);
    }
    return palette;
}

void put32_be(std::vector<uint8_t>& b, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(uint8_t(v >> shift));
}

uint32_t crc32(const uint8_t* data, std::size_t size)
{
    uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xedb88320u : crc >> 1;
    }
    return ~crc;
}

uint32_t adler32(const std::vector<uint8_t>& data)
{
    uint32_t a = 1, b = 0;
    for (uint8_t v : data) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

void put_chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data)
{
    put32_be(png, uint32_t(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    put32_be(png, crc32(png.data() + start, png.size() - start));
}

// An 8-bit paletted PNG whose pixel data is a zlib stream of stored
// (uncompressed) deflate blocks: valid for every reader, and needing no
// compressor.
std::vector<uint8_t> encode_png(const std::vector<Rgb>& pixels, int size)
{
    std::vector<uint8_t> indices;
    const std::vector<Rgb> palette = palette_of(pixels, indices);
    std::vector<uint8_t> raw;
    for (int y = 0; y < size; ++y) {
        raw.push_back(0);   // no filter
        const auto row = indices.begin() + std::ptrdiff_t(y) * size;
        raw.insert(raw.end(), row, row + size);
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    constexpr std::size_t MAX_STORED = 65535;
    for (std::size_t at = 0; at < raw.size(); at += MAX_STORED) {
        const std::size_t n = std::min(MAX_STORED, raw.size() - at);
        z.push_back(at + n == raw.size() ? 1 : 0);   // last block?
        put16(z, uint32_t(n));
        put16(z, uint32_t(n) ^ 0xffffu);
        z.insert(z.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + n));
    }
    put32_be(z, adler32(raw));

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    put32_be(header, uint32_t(size));
    put32_be(header, uint32_t(size));
    header.insert(header.end(), {8, 3, 0, 0, 0});   // 8 bits, paletted, deflate, no filter set, no interlace
    put_chunk(png, "IHDR", header);
    std::vector<uint8_t> plte;
    for (Rgb c : palette)
        plte.insert(plte.end(), {c.r, c.g, c.b});
    put_chunk(png, "PLTE", plte);
    put_chunk(png, "tRNS", {0});   // entry 0 transparent, the rest opaque
    put_chunk(png, "IDAT", z);
    put_chunk(png, "IEND", {});
    return png;
}

// XPM as C source, one character per colour, for the window's icon hint.
std::string encode_xpm(const std::vector<Rgb>& pixels, int size)
{
    std::vector<uint8_t> indices;
    const std::vector<Rgb> palette = palette_of(pixels, indices);
    static const char KEYS[] =
        " .abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789#+@$%&*=-;:>,<'/()[]{}|~^`!?_";
    if (palette.size() > sizeof KEYS - 1)
        fail("icon", "has more colours than the window icon's one-character keys");
    std::ostringstream x;
    x << "/* XPM */\n/* Made by tools/artgen from tools/art: edit those and run it again. */\n"
      << "static const char* const snowrace_xpm[] = {\n"
      << "\"" << size << ' ' << size << ' ' << palette.size() << " 1\",\n";
    char hex[8];
    for (std::size_t k = 0; k < palette.size(); ++k) {
        std::snprintf(hex, sizeof hex, "#%02x%02x%02x", palette[k].r, palette[k].g, palette[k].b);
        x << "\"" << KEYS[k] << " c " << (k == 0 ? "None" : hex) << "\",\n";
    }
    for (int y = 0; y < size; ++y) {
        x << '"';
        for (int px = 0; px < size; ++px)
            x << KEYS[indices[std::size_t(y) * std::size_t(size) + std::size_t(px)]];
        x << (y + 1 < size ? "\",\n" : "\"\n");
    }
    x << "};\n";
    return x.str();
}

void make_icons(const std::vector<Rgb>& sheet, const fs::path& out_dir, std::vector<Output>& outputs)
{
    const std::vector<Rgb> icon = make_icon(sheet);
    for (int size : ICON_SIZES) {
        const std::string n = std::to_string(size);
        const fs::path folder = out_dir / "icons" / "hicolor" / (n + "x" + n) / "apps";
        outputs.push_back({folder / "snowrace.png", encode_png(scale_icon(icon, size), size)});
    }
    const std::string xpm = encode_xpm(scale_icon(icon, ICON_WINDOW_SIZE), ICON_WINDOW_SIZE);
    outputs.push_back({out_dir / "snowrace.xpm", std::vector<uint8_t>(xpm.begin(), xpm.end())});
}

// ------------------------------------------------------------------ sounds

constexpr int RATE = 22050;
constexpr double TAU = 6.283185307179586;

// xorshift64*: the same noise on every machine.
struct Noise {
    uint64_t state;
    explicit Noise(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    uint64_t next()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1Dull;
    }
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }   // [0, 1)
    double signed_unit() { return unit() * 2.0 - 1.0; }                           // [-1, 1)
};

// A value that may glide from one end of a layer to the other: "440" or "440..110".
struct Glide {
    double from = 0, to = 0;
    double at(double u) const
    {
        if (from <= 0 || to <= 0 || from == to)
            return from + (to - from) * u;
        return from * std::pow(to / from, u);   // even steps in pitch
    }
};

struct Layer {
    std::string wave = "sine";   // sine, triangle, square, saw, noise, crackle
    double at = 0, length = 0;   // seconds
    Glide hz = {440, 440};
    double attack = 0.002;   // seconds of linear rise
    double decay = 0;        // time constant of the fall after the attack; 0 holds
    double release = 0.01;   // linear fade at the end
    double gain = 1;
    Glide lowpass, highpass;   // cutoffs in Hz; 0 leaves the layer unfiltered
    double wobble_hz = 0, wobble_depth = 0;
    double density = 400;   // crackle: grains per second
    double grain = 0.003;   // crackle: grain time constant, seconds
    uint64_t seed = 1;
};

struct Sound {
    std::string name;
    std::string where;   // the file and line of its "sound" line
    double length = 0;
    double peak_db = -3;
    std::vector<Layer> layers;
};

constexpr double MAX_SECONDS = 10;
constexpr Range SECONDS = {0, MAX_SECONDS, false};
constexpr Range HZ = {0, RATE / 2.0, false};   // up to the highest pitch the file holds

// The numeric keys of a layer line: where each goes and what it allows. A
// glide's two ends each keep to the range.
struct LayerKey {
    const char* key;
    double Layer::*number;   // or
    Glide Layer::*glide;
    Range range;
};
const LayerKey LAYER_KEYS[] = {
    {"at", &Layer::at, nullptr, SECONDS},
    {"for", &Layer::length, nullptr, {0, MAX_SECONDS, true}},
    {"hz", nullptr, &Layer::hz, HZ},
    {"attack", &Layer::attack, nullptr, SECONDS},
    {"decay", &Layer::decay, nullptr, SECONDS},
    {"release", &Layer::release, nullptr, SECONDS},
    {"gain", &Layer::gain, nullptr, {0, 100, false}},
    {"lowpass", nullptr, &Layer::lowpass, HZ},
    {"highpass", nullptr, &Layer::highpass, HZ},
    {"density", &Layer::density, nullptr, {0, double(RATE), false}},   // at most a grain a sample
    {"grain", &Layer::grain, nullptr, {0, 1, false}},
};

Glide glide(const std::string& where, const std::string& key, const std::string& text, const Range& range)
{
    const auto dots = text.find("..");
    if (dots == std::string::npos) {
        const double v = decimal(where, key, text, range);
        return {v, v};
    }
    return {decimal(where, key, text.substr(0, dots), range), decimal(where, key, text.substr(dots + 2), range)};
}

void read_layer_setting(const std::string& where, const std::string& setting, Layer& l)
{
    const auto eq = setting.find('=');
    if (eq == std::string::npos)
        fail(where, "expected key=value, not '" + setting + "'");
    const std::string key = setting.substr(0, eq), value = setting.substr(eq + 1);
    for (const LayerKey& k : LAYER_KEYS)
        if (key == k.key) {
            if (k.number)
                l.*k.number = decimal(where, key, value, k.range);
            else
                l.*k.glide = glide(where, key, value, k.range);
            return;
        }
    if (key == "wave") {
        if (value != "sine" && value != "triangle" && value != "square" && value != "saw" && value != "noise"
            && value != "crackle")
            fail(where, "unknown wave '" + value + "'");
        l.wave = value;
    } else if (key == "seed") {
        l.seed = whole_number(where, key, value, 0, UINT64_MAX);
    } else if (key == "wobble") {
        const auto colon = value.find(':');
        if (colon == std::string::npos)
            fail(where, "wobble is '<hz>:<depth>'");
        l.wobble_hz = decimal(where, "wobble hz", value.substr(0, colon), HZ);
        l.wobble_depth = decimal(where, "wobble depth", value.substr(colon + 1), {0, 1, false});
    } else
        fail(where, "unknown key '" + key + "'");
}

// sounds.txt: "sound <name> <seconds> [peak=<dB>]" lines, each followed by
// "layer key=value..." lines that are mixed to make it.
std::vector<Sound> read_recipes(const fs::path& path)
{
    const std::vector<std::string> lines = read_lines(path);
    std::vector<Sound> sounds;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string where = path.string() + ":" + std::to_string(i + 1);
        const std::string line = trim(lines[i]);
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> w = words(line);
        if (w[0] == "sound") {
            if (w.size() < 3)
                fail(where, "expected 'sound <name> <seconds> [peak=<dB>]'");
            Sound s;
            s.name = w[1];
            s.where = where;
            if (s.name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
                fail(where, "sound name '" + s.name + "' is not lower-case letters, digits and '_'");
            for (const Sound& other : sounds)
                if (other.name == s.name)
                    fail(where, "sound '" + s.name + "' is already made at " + other.where);
            s.length = decimal(where, "length", w[2], {0, MAX_SECONDS, true});
            for (std::size_t k = 3; k < w.size(); ++k) {
                if (w[k].rfind("peak=", 0) != 0)
                    fail(where, "unknown setting '" + w[k] + "'");
                s.peak_db = decimal(where, "peak", w[k].substr(5), {-60, -0.1, false});   // dBFS, below full scale
            }
            sounds.push_back(s);
            continue;
        }
        if (w[0] != "layer")
            fail(where, "expected 'sound' or 'layer'");
        if (sounds.empty())
            fail(where, "layer before any sound");
        Layer l;
        l.seed = sounds.back().layers.size() + 1;
        for (std::size_t k = 1; k < w.size(); ++k)
            read_layer_setting(where, w[k], l);
        if (l.length <= 0)
            fail(where, "layer needs for=<seconds>");
        if (l.at + l.length > sounds.back().length + 1e-9)
            fail(where, "layer runs outside its sound");
        sounds.back().layers.push_back(l);
    }
    return sounds;
}

// One-pole filter coefficient for a cutoff frequency.
double pole(double hz) { return 1.0 - std::exp(-TAU * std::min(hz, RATE * 0.45) / RATE); }

void mix_layer(const Layer& l, std::vector<double>& out)
{
    Noise noise(l.seed);
    const int first = int(std::lround(l.at * RATE));
    const int count = int(std::lround(l.length * RATE));
    double phase = 0, low1 = 0, low2 = 0, high_in = 0, crackle = 0;
    for (int n = 0; n < count && first + n < int(out.size()); ++n) {
        const double t = double(n) / RATE;
        const double u = double(n) / std::max(1, count - 1);
        double v;
        if (l.wave == "noise") {
            v = noise.signed_unit();
        } else if (l.wave == "crackle") {
            if (noise.unit() < l.density / RATE)
                crackle = 0.3 + 0.7 * noise.unit();
            crackle *= std::exp(-1.0 / (l.grain * RATE));
            v = crackle * noise.signed_unit();
        } else {
            phase += l.hz.at(u) / RATE;
            phase -= std::floor(phase);
            if (l.wave == "sine")
                v = std::sin(TAU * phase);
            else if (l.wave == "triangle")
                v = 1.0 - 4.0 * std::fabs(phase - 0.5);
            else if (l.wave == "square")
                v = phase < 0.5 ? 0.7 : -0.7;
            else
                v = (2.0 * phase - 1.0) * 0.7;
        }
        if (l.lowpass.from > 0) {
            const double a = pole(l.lowpass.at(u));
            low1 += a * (v - low1);
            low2 += a * (low1 - low2);
            v = low2;
        }
        if (l.highpass.from > 0) {
            const double a = pole(l.highpass.at(u));
            high_in += a * (v - high_in);
            v -= high_in;
        }
        double env = l.gain;
        if (t < l.attack)
            env *= t / l.attack;
        else if (l.decay > 0)
            env *= std::exp(-(t - l.attack) / l.decay);
        const double left = l.length - t;
        if (left < l.release)
            env *= std::max(0.0, left / l.release);
        if (l.wobble_depth > 0)
            env *= 1.0 - l.wobble_depth * 0.5 * (1.0 - std::cos(TAU * l.wobble_hz * t));
        out[std::size_t(first + n)] += v * env;
    }
}

std::vector<uint8_t> encode_wav(const std::vector<int16_t>& samples)
{
    const uint32_t data_bytes = uint32_t(samples.size()) * 2;
    std::vector<uint8_t> b;
    for (char c : std::string("RIFF"))
        b.push_back(uint8_t(c));
    put32(b, 36 + data_bytes);
    for (char c : std::string("WAVEfmt "))
        b.push_back(uint8_t(c));
    put32(b, 16);
    put16(b, 1);   // PCM
    put16(b, 1);   // mono
    put32(b, RATE);
    put32(b, RATE * 2);   // bytes per second
    put16(b, 2);          // bytes per frame
    put16(b, 16);
    for (char c : std::string("data"))
        b.push_back(uint8_t(c));
    put32(b, data_bytes);
    for (int16_t s : samples)
        put16(b, uint16_t(s));
    return b;
}

std::vector<uint8_t> make_sound(const Sound& s)
{
    std::vector<double> mix(std::size_t(std::lround(s.length * RATE)), 0.0);
    for (const Layer& l : s.layers)
        mix_layer(l, mix);
    double peak = 0;
    for (double v : mix)
        peak = std::max(peak, std::fabs(v));
    if (peak <= 0)
        fail(s.where, "sound " + s.name + " is silent");
    const double scale = std::pow(10.0, s.peak_db / 20.0) * 32767.0 / peak;
    std::vector<int16_t> samples;
    samples.reserve(mix.size());
    for (double v : mix)
        samples.push_back(int16_t(std::lround(v * scale)));
    return encode_wav(samples);
}

// Every sound of <src>/sfx/sounds.txt, as <out_dir>/<name>.wav. All recipes
// are read before the first sound is made.
void make_sounds(const fs::path& src, const fs::path& out_dir, std::vector<Output>& outputs)
{
    const fs::path recipes = src / "sfx" / "sounds.txt";
    const std::vector<Sound> sounds = read_recipes(recipes);
    if (sounds.empty())
        fail(recipes.string(), "defines no sound");
    for (const Sound& s : sounds)
        if (s.layers.empty())
            fail(s.where, "sound " + s.name + " has no layer");
    for (const Sound& s : sounds)
        outputs.push_back({out_dir / (s.name + ".wav"), make_sound(s)});
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr,
                     "usage: %s <output-dir> [<source-dir>]\n"
                     "writes <output-dir>/gfx/gfx.bmp, <output-dir>/sfx/*.wav and the icons in <output-dir>/desktop\n",
                     argv[0]);
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path src = argc > 2 ? fs::path(argv[2]) : fs::path(ARTGEN_SOURCE_DIR);
    try {
        std::vector<Output> outputs;
        const std::vector<Rgb> sheet = make_sheet(src);
        outputs.push_back({out / "gfx" / "gfx.bmp", encode_bmp(sheet, SHEET_W, SHEET_H)});
        make_icons(sheet, out / "desktop", outputs);
        make_sounds(src, out / "sfx", outputs);
        write_outputs(outputs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
