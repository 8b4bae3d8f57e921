#include "shell/full_screen.h"

// The library's DirectX full screen takes the keyboard and the display
// itself.
void finish_full_screen() {}
