/* librvkpaper.so on an X server: the focus frame inverts and restores pixels, the wallpaper reaches the root
 * window (or the desktop's own setting) and an undecodable picture leaves it as it was.
 * rvkpaper_check LIBRARY FOLDER: FOLDER is an empty folder for the pictures and a recording gsettings. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

typedef int32_t (*set_wallpaper_fn)(const unsigned char*);
typedef int32_t (*focus_frame_fn)(unsigned long, int32_t, int32_t, int32_t, int32_t);

static int failures = 0;
#define CHECK(condition)                                                      \
  do {                                                                        \
    if (!(condition)) {                                                       \
      fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                             \
    }                                                                         \
  } while (0)

static void write_bmp(const char* path, unsigned char r, unsigned char g, unsigned char b) {
  unsigned char header[54] = {'B', 'M'};
  const int width = 4, height = 4, row = 12, size = 54 + row * height;
  memcpy(header + 2, &size, 4);
  header[10] = 54;
  header[14] = 40;
  memcpy(header + 18, &width, 4);
  memcpy(header + 22, &height, 4);
  header[26] = 1;
  header[28] = 24;
  FILE* f = fopen(path, "wb");
  fwrite(header, 1, sizeof header, f);
  for (int i = 0; i < width * height; ++i) {
    unsigned char pixel[3] = {b, g, r};
    fwrite(pixel, 1, 3, f);
  }
  fclose(f);
}

/* The length-prefixed form a Ruvaki program passes as a byte buffer. */
static const unsigned char* prefixed(const char* path) {
  static unsigned char buffer[257];
  size_t length = strlen(path);
  if (length > 255) length = 255;
  buffer[0] = (unsigned char)length;
  memcpy(buffer + 1, path, length);
  return buffer;
}

static unsigned long root_pixel(Display* display) {
  /* Clear of the test's window at the top left. */
  XImage* image = XGetImage(display, DefaultRootWindow(display), 200, 200, 1, 1, AllPlanes, ZPixmap);
  unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return pixel & 0xFFFFFF;
}

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  void* library = dlopen(argv[1], RTLD_NOW);
  if (library == NULL) {
    fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  set_wallpaper_fn set_wallpaper = (set_wallpaper_fn)dlsym(library, "SetADWallPaper");
  focus_frame_fn focus_frame = (focus_frame_fn)dlsym(library, "Sentakuwaku");
  CHECK(set_wallpaper != NULL && focus_frame != NULL);
  Display* display = XOpenDisplay(NULL);
  CHECK(display != NULL);
  if (failures) return 1;

  /* The focus frame: drawn once it changes the frame's pixels only; drawn again the window is as it was. */
  const int screen = DefaultScreen(display);
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0,
                                      BlackPixel(display, screen), WhitePixel(display, screen));
  XSelectInput(display, window, ExposureMask);
  XMapWindow(display, window);
  for (XEvent event;;) {
    XNextEvent(display, &event);
    if (event.type == Expose) break;
  }
  XImage* before = XGetImage(display, window, 0, 0, 100, 100, AllPlanes, ZPixmap);
  CHECK(focus_frame(window, 10, 10, 50, 40) == 1);
  XImage* framed = XGetImage(display, window, 0, 0, 100, 100, AllPlanes, ZPixmap);
  /* Dotted: about every other pixel of each side changed, from the left edge to right - 1 and top to bottom - 1;
   * nothing inside or outside. */
  int top = 0, bottom = 0, left = 0, right = 0, elsewhere = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      if (XGetPixel(framed, x, y) == XGetPixel(before, x, y)) continue;
      if (y == 10 && x >= 10 && x <= 49) ++top;
      else if (y == 39 && x >= 10 && x <= 49) ++bottom;
      else if (x == 10 && y > 10 && y < 39) ++left;
      else if (x == 49 && y > 10 && y < 39) ++right;
      else ++elsewhere;
    }
  }
  CHECK(top >= 18 && top <= 22);
  CHECK(bottom >= 18 && bottom <= 22);
  CHECK(left >= 12 && left <= 16);
  CHECK(right >= 12 && right <= 16);
  CHECK(elsewhere == 0);
  CHECK(focus_frame(window, 10, 10, 50, 40) == 1);
  XImage* after = XGetImage(display, window, 0, 0, 100, 100, AllPlanes, ZPixmap);
  int same = 1;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) same = same && XGetPixel(after, x, y) == XGetPixel(before, x, y);
  }
  CHECK(same);
  XDestroyImage(before);
  XDestroyImage(framed);
  XDestroyImage(after);
  CHECK(focus_frame(0x7FFFFFF, 0, 0, 10, 10) == 0); /* no such window */
  CHECK(focus_frame(0, 0, 0, 10, 10) == 0);

  /* The wallpaper on a desktop without a settings service: the root window. */
  char path[4096], bad[4096], log[4096];
  snprintf(path, sizeof path, "%s/pic.bmp", argv[2]);
  snprintf(bad, sizeof bad, "%s/bad.bmp", argv[2]);
  write_bmp(path, 200, 30, 60);
  FILE* f = fopen(bad, "w");
  fputs("not a picture", f);
  fclose(f);
  unsetenv("XDG_CURRENT_DESKTOP");
  CHECK(set_wallpaper(prefixed(path)) == 1);
  const unsigned long picture = root_pixel(display);
  CHECK(picture == 0xC81E3C);
  CHECK(set_wallpaper(prefixed(bad)) == 0);
  CHECK(root_pixel(display) == picture); /* left as it was */
  CHECK(set_wallpaper(prefixed("/nonexistent/pic.bmp")) == 0);
  CHECK(root_pixel(display) == picture);

  /* A path of 255 bytes, the longest the length byte can describe. */
  char longest[300];
  int prefix = snprintf(longest, sizeof longest, "%s/", argv[2]);
  memset(longest + prefix, 'a', 255 - prefix - 4);
  strcpy(longest + 255 - 4, ".bmp");
  CHECK(strlen(longest) == 255);
  write_bmp(longest, 10, 20, 30);
  CHECK(set_wallpaper(prefixed(longest)) == 1);
  CHECK(root_pixel(display) == 0x0A141E);

  /* On GNOME the setting goes through gsettings: empty first, then the picture's address. */
  snprintf(log, sizeof log, "%s/gsettings.log", argv[2]);
  char fake[4096];
  snprintf(fake, sizeof fake, "%s/gsettings", argv[2]);
  f = fopen(fake, "w");
  fprintf(f, "#!/bin/sh\nprintf '%%s|' \"$@\" >> '%s'\necho >> '%s'\n[ \"$1\" = set ]\n", log, log);
  fclose(f);
  chmod(fake, 0755);
  char search[8192];
  snprintf(search, sizeof search, "%s:%s", argv[2], getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
  setenv("PATH", search, 1);
  setenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME", 1);
  CHECK(set_wallpaper(prefixed(path)) == 1);
  char expected[8192], got[8192] = "";
  snprintf(expected, sizeof expected,
           "set|org.gnome.desktop.background|picture-uri||\n"
           "set|org.gnome.desktop.background|picture-uri|file://%s|\n"
           "writable|org.gnome.desktop.background|picture-uri-dark|\n",
           path);
  f = fopen(log, "r");
  if (f) {
    fread(got, 1, sizeof got - 1, f);
    fclose(f);
  }
  CHECK(strcmp(got, expected) == 0);
  if (strcmp(got, expected) != 0) fprintf(stderr, "gsettings was called:\n%s", got);
  CHECK(set_wallpaper(prefixed(bad)) == 0);

  XCloseDisplay(display);
  if (failures) return 1;
  printf("rvkpaper check passed\n");
  return 0;
}
