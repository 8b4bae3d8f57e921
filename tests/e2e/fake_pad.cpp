// Preloaded into the game by the pad tests, never built into it: makes a
// FIFO pass for a Linux joystick device. The library's joystick driver opens
// the device that its configuration names and asks it, by ioctl, for the
// driver version, the number of axes and buttons and the pad's name; a FIFO
// cannot answer, so this answers for the file named by FAKE_PAD_DEVICE, with
// FAKE_PAD_AXES axes and FAKE_PAD_BUTTONS buttons (2 and 2 when unset). The
// events themselves are the js_event records that the test writes into the
// FIFO. SDL2 (through which Wine reads pads) asks also for the maps from the
// pad's axes and buttons to the input layer's codes: axis k is the k-th
// absolute axis from ABS_X, button k the k-th joystick button from
// BTN_JOYSTICK, as a plain joystick reports them. Every other ioctl, and
// these on any other file, go to the C library.
#include <dlfcn.h>
#include <linux/input.h>
#include <linux/joystick.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr __u32 DRIVER_VERSION = 0x020100;
constexpr char PAD_NAME[] = "Snow Race test pad";

using IoctlFunction = int (*)(int, unsigned long, ...);

// True when fd is open on the file that FAKE_PAD_DEVICE names.
bool is_fake_pad(int fd)
{
    const char* device = std::getenv("FAKE_PAD_DEVICE");
    if (!device)
        return false;
    char wanted[4096];
    if (!realpath(device, wanted))
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char opened[4096];
    const ssize_t n = readlink(link, opened, sizeof opened - 1);
    if (n < 0)
        return false;
    opened[n] = '\0';
    return std::strcmp(opened, wanted) == 0;
}

__u8 count_from(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    const int n = text ? std::atoi(text) : fallback;
    return static_cast<__u8>(n < 0 ? 0 : (n > 255 ? 255 : n));
}

// True when request is the joystick interface's read `asked`, whatever its
// size: the size is that of the caller's buffer.
bool is_read(unsigned long request, unsigned long asked)
{
    return _IOC_TYPE(request) == 'j' && _IOC_NR(request) == _IOC_NR(asked) && _IOC_DIR(request) == _IOC_READ;
}

// Answers one of the six questions, or returns false for any other request.
bool answer(unsigned long request, void* arg, int* result)
{
    *result = 0;
    if (request == JSIOCGVERSION) {
        *static_cast<__u32*>(arg) = DRIVER_VERSION;
    } else if (request == JSIOCGAXES) {
        *static_cast<__u8*>(arg) = count_from("FAKE_PAD_AXES", 2);
    } else if (request == JSIOCGBUTTONS) {
        *static_cast<__u8*>(arg) = count_from("FAKE_PAD_BUTTONS", 2);
    } else if (is_read(request, JSIOCGAXMAP)) {
        __u8* map = static_cast<__u8*>(arg);
        for (size_t k = 0; k < _IOC_SIZE(request); ++k)
            map[k] = static_cast<__u8>(ABS_X + k < ABS_CNT ? ABS_X + k : 0);
    } else if (is_read(request, JSIOCGBTNMAP)) {
        __u16* map = static_cast<__u16*>(arg);
        for (size_t k = 0; k < _IOC_SIZE(request) / sizeof(__u16); ++k)
            map[k] = static_cast<__u16>(BTN_JOYSTICK + k <= KEY_MAX ? BTN_JOYSTICK + k : 0);
    } else if (is_read(request, JSIOCGNAME(0))) {
        const size_t room = _IOC_SIZE(request);
        if (room == 0)
            return true;
        std::strncpy(static_cast<char*>(arg), PAD_NAME, room);
        static_cast<char*>(arg)[room - 1] = '\0';
        *result = static_cast<int>(std::strlen(static_cast<char*>(arg)));
    } else {
        return false;
    }
    return true;
}

}   // namespace

extern "C" int ioctl(int fd, unsigned long request, ...)
{
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    int result = 0;
    if (arg && is_fake_pad(fd) && answer(request, arg, &result))
        return result;
    static IoctlFunction next = reinterpret_cast<IoctlFunction>(dlsym(RTLD_NEXT, "ioctl"));
    if (!next) {
        errno = ENOSYS;
        return -1;
    }
    return next(fd, request, arg);
}
