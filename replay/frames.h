#ifndef REPLAY_FRAMES_H
#define REPLAY_FRAMES_H

#include <string>
#include <vector>

struct BITMAP;

// The file name of a tick's frame: "frame_000123.bmp", the tick padded to
// six digits so that names sort in tick order.
std::string frame_file_name(long tick);

// Frame files for a folder that must hold a whole tick range or nothing:
// they are written into a new folder beside it, which is renamed onto it
// once every frame is in. Until then the target is untouched; a folder
// that is given up (any failure, or destruction before commit) is removed
// with the frames in it.
class FrameFolder {
public:
    explicit FrameFolder(const std::string& target);
    virtual ~FrameFolder();
    FrameFolder(const FrameFolder&) = delete;
    FrameFolder& operator=(const FrameFolder&) = delete;

    // Checks that the target is not there yet or is an empty folder, and
    // makes the new folder beside it. False, with a message naming the
    // target and the reason, when either cannot be done.
    bool open(std::string& error);
    // Writes `frame` (the 640 x 480 screen) as a BMP file for `tick`.
    bool write(long tick, BITMAP* frame, std::string& error);
    // Moves the written folder onto the target.
    bool commit(std::string& error);

private:
    void discard();

    std::string target;
    std::string staging;
    std::vector<std::string> written;
};

#endif
