#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

#include "common/grid.h"

// The library runs without a display: memory bitmaps, key[] and joy[] set
// by the tests. The timer is never installed, since it needs a system driver.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 1;
    set_color_depth(COLOUR_DEPTH);
    return RUN_ALL_TESTS();
}
