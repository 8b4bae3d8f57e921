#include "shell/message.h"

#include <allegro.h>

#include "shell/termination.h"

void show_message(const std::string& text)
{
    // gfx_driver is set only while a mode is: the headless game, whose
    // screen is a memory bitmap, keeps it.
    if (gfx_driver)
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    begin_message_box();
    allegro_message("%s", text.c_str());
    end_message_box();
}
