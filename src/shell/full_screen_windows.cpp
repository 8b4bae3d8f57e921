#include "shell/full_screen.h"

// The library's DirectX full screen takes the keyboard and the display
// itself, and converts its colours to the display's.
bool finish_full_screen() { return true; }
