#ifndef PRESENTATION_SCOREBOARD_H
#define PRESENTATION_SCOREBOARD_H

struct BITMAP;

// 640 x 480, made by load_assets: the scoreboard, source of the doors.
extern BITMAP* panel_bitmap;

// Renders both players' boards into panel_bitmap: name, "WINS %d/5" and a
// column of tokens, one per win, padded with empty slots up to five.
void draw_scoreboard();

// Draws the two halves of panel_bitmap onto dest as doors opened to width
// pixels each (320 is closed), their top edge on row y of dest.
void draw_doors(BITMAP* dest, int width, int y);

#endif
