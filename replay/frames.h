#ifndef REPLAY_FRAMES_H
#define REPLAY_FRAMES_H

#include <cstdint>
#include <filesystem>
#include <string>

struct BITMAP;

// The file name of a tick's frame: "frame_000123.bmp", the tick padded to
// six digits so that names sort in tick order.
std::string frame_file_name(std::int64_t tick);

// Frame files for a folder that must hold a whole tick range or nothing:
// they are written into a new folder beside it, which is renamed onto it
// once every frame is in. Until then the target is untouched; a folder
// that is given up (any failure, SIGINT or SIGTERM, or destruction before
// commit) is removed with everything in it. From open to the end, SIGINT
// and SIGTERM are only recorded, and end the run at the next call; the
// runner then ends by the signal (end_by_stop_signal).
class FrameFolder {
public:
    // `target` as given: any separators the platform takes, a trailing one
    // included, and any letters.
    explicit FrameFolder(const std::filesystem::path& target);
    virtual ~FrameFolder();
    FrameFolder(const FrameFolder&) = delete;
    FrameFolder& operator=(const FrameFolder&) = delete;

    // Checks that the target is not there yet or is an empty folder (not a
    // link to one), and makes the new folder beside it. False, with a
    // message naming the target and the reason, when either cannot be done.
    bool open(std::string& error);
    // True, with the folder given up and a message saying which signal,
    // once SIGINT or SIGTERM has come; write and commit ask it first.
    bool stopped(std::string& error);
    // Writes `frame` (the 640 x 480 screen) as a BMP file for `tick`.
    bool write(std::int64_t tick, BITMAP* frame, std::string& error);
    // Moves the written folder onto the target.
    bool commit(std::string& error);

private:
    void discard();

    std::filesystem::path target;
    std::string target_name;   // for messages, in UTF-8
    std::filesystem::path staging;
};

#endif
