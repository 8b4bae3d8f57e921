#include "shell/startup.h"

#include <allegro.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>

#include "common/grid.h"
#include "common/random.h"
#include "shell/assets.h"
#include "shell/data_folder.h"
#include "shell/full_screen.h"
#include "shell/message.h"
#include "shell/program_path.h"
#include "shell/screens.h"
#include "shell/termination.h"
#include "shell/timing.h"
#include "shell/window_identity.h"

int main_program()
{
    // Before allegro_init, which starts the library's threads and registers
    // its exit handler: both must come after the kills are taken over.
    catch_termination();
    name_window();
    // Without a system driver (no display to talk to) the devices below
    // cannot be installed at all, and there is no mode to set.
    if (allegro_init() != 0) {
        show_message("Unable to set gfx mode");
        return 1;
    }
    title_window();
    // Before anything is loaded, and before a display mode is set, so that a
    // copy without its data says so without taking over the screen first.
    const std::string no_data = enter_data_folder(program_path());
    if (!no_data.empty()) {
        show_message(no_data + "\n");
        return 1;
    }
    // Without the keyboard or the timer the title could never be left nor
    // the game ended: each screen waits on timer ticks and on Enter or Esc.
    if (install_keyboard() != 0) {
        show_message("Unable to read the keyboard: the library's keyboard driver cannot be installed.\n");
        return 1;
    }
    if (install_timer() != 0) {
        show_message("Unable to start the game's clock: the library's timer cannot be installed.\n");
        return 1;
    }
    seed_random(static_cast<unsigned>(time(nullptr)));
    if (install_int_ex(ticker, BPS_TO_TIMER(TICKS_PER_SECOND)) != 0) {
        show_message("Unable to start the game's clock: no timer handler is free in the library.\n");
        return 1;
    }
    install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr);
    set_close_button_callback(on_close_button);
    set_color_depth(COLOUR_DEPTH);
    if (set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0) != 0 || !finish_full_screen()) {
        show_message("Unable to set gfx mode");
        return 1;
    }
    if (install_joystick(JOY_TYPE_AUTODETECT) != 0) {
        show_message(std::string("Error initialising joystick\n") + allegro_error + "\n");
        return 1;
    }
    if (!load_assets())
        return 1;
    run_screens();
    free_assets();
    return 0;
}
