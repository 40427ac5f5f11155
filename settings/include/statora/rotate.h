#ifndef STATORA_ROTATE_H
#define STATORA_ROTATE_H

/* Turning finished frames for the panel, which is mounted a quarter turn
 * from the 1280x720 picture programs draw. The SDL calls resolve to the SDL2
 * library of the program that links this one. */

#include <stdint.h>

#include "statora/export.h"

STATORA_EXTERN_C_BEGIN

#define ROTATE_FRAME_WIDTH 1280
#define ROTATE_FRAME_HEIGHT 720
#define ROTATE_FRAME_PIXELS (ROTATE_FRAME_WIDTH * ROTATE_FRAME_HEIGHT)

struct SDL_Surface;

/* Build the lookup table of a quarter turn clockwise (output 720 wide, 1280
 * tall) or counter-clockwise; call once before the matching rotate. */
STATORA_API void make_menu_rotate_table_n90(void);
STATORA_API void make_menu_rotate_table90(void);

/* destination[k] = source[table[k]] for every pixel of a 1280x720 frame of
 * 32-bit pixels without row padding, with the clockwise and the
 * counter-clockwise table. Before its table is built, each fills the
 * destination with source pixel 0. */
STATORA_API void rotate_surface_n90(const uint32_t* source, uint32_t* destination);
STATORA_API void rotate_surface(const uint32_t* source, uint32_t* destination);

/* A new 16-bit surface holding `source` turned by `turns` clockwise quarter
 * turns (taken modulo 4), or NULL when the source is missing, not 16 bits per
 * pixel, or the new surface cannot be made. */
STATORA_API struct SDL_Surface* rotateSurface90Degrees(struct SDL_Surface* source, int turns);

STATORA_EXTERN_C_END

#endif
