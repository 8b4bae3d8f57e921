#ifndef PRESENTATION_FRAME_H
#define PRESENTATION_FRAME_H

struct BITMAP;

// 640 x 870, made by load_assets: each frame is composed here.
extern BITMAP* world_bitmap;

// The lowest and highest camera: the world y of the top edge of the view.
constexpr int CAMERA_LOWEST = 480;
constexpr int CAMERA_HIGHEST = 870;
// The players' mean height is kept this far below the top of the view.
constexpr int CAMERA_LEAD = 280;

// One frame of play. Stores the camera for the next tick's lose rule,
// redraws field_bitmap when the field is dirty (and clears the flag), gives
// every moving block its second motion step of the tick, composes grid,
// blocks, players, cursors and side panels in world_bitmap and copies the
// view, shifted by the quake shake, to the screen.
void draw_frame();

// The camera for players with feet at heights y1 and y2, pixels.
int camera_for(float y1, float y2);
// The walk frame (0 .. 5) for a player's x position in pixels.
int walk_frame(float x);

#endif
