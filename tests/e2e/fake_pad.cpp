// Preloaded into the game by the pad tests, never built into it: makes a
// FIFO pass for a Linux joystick device. The library's joystick driver opens
// the device that its configuration names and asks it, by ioctl, for the
// driver version, the number of axes and buttons and the pad's name; a FIFO
// cannot answer, so this answers for the file named by FAKE_PAD_DEVICE, with
// FAKE_PAD_AXES axes and FAKE_PAD_BUTTONS buttons (2 and 2 when unset). The
// events themselves are the js_event records that the test writes into the
// FIFO. Every other ioctl, and these on any other file, go to the C library.
#include <dlfcn.h>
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

// Answers one of the four questions, or returns false for any other request.
bool answer(unsigned long request, void* arg, int* result)
{
    *result = 0;
    if (request == JSIOCGVERSION) {
        *static_cast<__u32*>(arg) = DRIVER_VERSION;
    } else if (request == JSIOCGAXES) {
        *static_cast<__u8*>(arg) = count_from("FAKE_PAD_AXES", 2);
    } else if (request == JSIOCGBUTTONS) {
        *static_cast<__u8*>(arg) = count_from("FAKE_PAD_BUTTONS", 2);
    } else if (_IOC_TYPE(request) == 'j' && _IOC_NR(request) == _IOC_NR(JSIOCGNAME(0))
               && _IOC_DIR(request) == _IOC_READ) {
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
