/*
 * Runs main_program and returns its result as the exit status.
 */
#include <allegro.h>

#include "shell/startup.h"

int main() { return main_program(); }
END_OF_MAIN()
