/* rvkpaper: the wallpaper and focus-frame library that Ruvaki programs call through native calls
 * (「rvkpaper.dllのSetADWallPaper」を壁紙（#パス）として宣言). The runtime never loads it on its own. */
#ifndef RVKPAPER_H
#define RVKPAPER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Sets the desktop's wallpaper to the picture at `path`, a length-prefixed CP932 string (one length byte, then
 * that many bytes), through the desktop's own setting (GNOME's and XFCE's settings, else the X root window), the
 * empty wallpaper first so the desktop redraws even for the same path. 1 when it was set; 0, leaving the
 * wallpaper as it was, when the picture cannot be decoded or no desktop takes it. */
int32_t SetADWallPaper(const unsigned char* path);

/* Draws the dotted focus frame (left, top, right, bottom: the window's client coordinates, right and bottom
 * outside the frame) on the X window `window` by inverting pixels, so the same call again removes it. 1 when it
 * was drawn; 0 for a window that does not exist or when no display can be opened. */
int32_t Sentakuwaku(unsigned long window, int32_t left, int32_t top, int32_t right, int32_t bottom);

#ifdef __cplusplus
}
#endif

#endif /* RVKPAPER_H */
