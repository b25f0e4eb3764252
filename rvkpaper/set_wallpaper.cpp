// SetADWallPaper: the wallpaper through the desktop's own setting. GNOME and its kin keep it in GSettings, XFCE
// in xfconf (both changed with their own command-line tools, which also tell the running desktop); any other X
// desktop shows the root window's background, which is set directly.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <iconv.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "rvkpaper/rvkpaper.h"

// posix_spawnp takes the environment explicitly; passing this one lets the tools see the same
// display and session as the calling program.
extern char** environ;

namespace {

// The path's bytes in CP932 as UTF-8; empty when they are no CP932.
std::string FromCp932(const std::string& bytes) {
  iconv_t converter = iconv_open("UTF-8", "CP932");
  if (converter == reinterpret_cast<iconv_t>(-1)) return {};
  // Each CP932 byte becomes at most three UTF-8 bytes, so one call always has room for the whole
  // path.
  std::string out(bytes.size() * 3 + 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char* to = out.data();
  size_t outLeft = out.size();
  // One call converts everything; an invalid or cut-off sequence fails it, and the whole path is
  // dropped rather than half converted.
  const bool ok = iconv(converter, &in, &inLeft, &to, &outLeft) != static_cast<size_t>(-1);
  iconv_close(converter);
  if (!ok) return {};
  // outLeft counts the unused tail of the buffer, so trimming it leaves only the converted bytes.
  out.resize(out.size() - outLeft);
  return out;
}

// Runs a program with its arguments and no shell; true when it ran and ended with 0. Its output goes away.
bool RunTool(const std::vector<std::string>& arguments, std::string* output = nullptr) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int pipeFds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With output wanted, the child's standard output is the pipe's write end and it closes the read
  // end; if the pipe cannot be made, the output goes to /dev/null and `output` stays empty.
  if (output != nullptr && pipe(pipeFds) == 0) {
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 0, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must be closed before reading, or read would never see end of file
  // after the child exits.
  if (pipeFds[1] >= 0) close(pipeFds[1]);
  if (pipeFds[0] >= 0) {
    char buffer[4096];
    // Reading ends at end of file or on an error; nothing is read when the spawn failed.
    for (ssize_t n; spawned == 0 && (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) output->append(buffer, n);
    close(pipeFds[0]);
  }
  if (spawned != 0) return false;
  int status = 0;
  // waitpid is retried when a signal interrupts it; any other error counts as failure.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// XDG_CURRENT_DESKTOP may list several names separated by colons; lowercasing and a substring
// search make "GNOME" in such a list match "gnome".
bool DesktopIs(std::initializer_list<const char*> names) {
  const char* current = std::getenv("XDG_CURRENT_DESKTOP");
  if (current == nullptr) return false;
  std::string desktops = current;
  std::transform(desktops.begin(), desktops.end(), desktops.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* name : names) {
    if (desktops.find(name) != std::string::npos) return true;
  }
  return false;
}

std::string FileUri(const std::string& path) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : path) {
    if (std::isalnum(c) || std::strchr("/-._~", c) != nullptr) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kDigits[c >> 4];
      uri += kDigits[c & 15];
    }
  }
  return uri;
}

bool SetThroughGSettings(const std::string& path) {
  const std::string schema = "org.gnome.desktop.background";
  // The empty value first makes setting the same picture again a change the desktop notices; when
  // even this fails, gsettings or the schema is unusable and nothing more is tried.
  if (!RunTool({"gsettings", "set", schema, "picture-uri", ""})) return false;
  // Only this setting decides the result; the dark-style steps below never change it.
  const bool done = RunTool({"gsettings", "set", schema, "picture-uri", FileUri(path)});
  // The dark style has a picture of its own (GNOME 42 and later); older desktops lack the key.
  if (RunTool({"gsettings", "writable", schema, "picture-uri-dark"})) {
    RunTool({"gsettings", "set", schema, "picture-uri-dark", ""});
    RunTool({"gsettings", "set", schema, "picture-uri-dark", FileUri(path)});
  }
  return done;
}

bool SetThroughXfconf(const std::string& path) {
  std::string properties;
  // "-l" lists every property path of the channel, one a line.
  if (!RunTool({"xfconf-query", "-c", "xfce4-desktop", "-l"}, &properties)) return false;
  bool done = false;
  size_t start = 0;
  for (size_t end; (end = properties.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string property = properties.substr(start, end - start);
    // Every property whose path contains "last-image" gets the picture; the result is true when
    // any one of them took it.
    if (property.find("last-image") == std::string::npos) continue;
    RunTool({"xfconf-query", "-c", "xfce4-desktop", "-p", property, "-s", ""});
    done = RunTool({"xfconf-query", "-c", "xfce4-desktop", "-p", property, "-s", path}) || done;
  }
  return done;
}

// The position of the mask's lowest set bit: 0xFF00 gives 8; a zero mask gives 0.
int Shift(unsigned long mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// The root window's background: first a plain one, then the picture scaled to the screen, kept after this
// connection closes and published the way other clients read it (_XROOTPMAP_ID, ESETROOT_PMAP_ID).
bool SetRootWindow(GdkPixbuf* picture) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  Visual* visual = DefaultVisual(display, screen);
  const int depth = DefaultDepth(display, screen);
  const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
  // The pixel packing below needs a TrueColor visual's colour masks; for any other visual the call
  // returns false before changing anything.
  if (visual->c_class != TrueColor || depth < 15) {
    XCloseDisplay(display);
    return false;
  }
  XSetWindowBackground(display, root, BlackPixel(display, screen));
  XClearWindow(display, root);
  XFlush(display);

  // Scaled to the exact screen size, so the picture's aspect ratio is not kept.
  GdkPixbuf* scaled = gdk_pixbuf_scale_simple(picture, width, height, GDK_INTERP_BILINEAR);
  if (scaled == nullptr) {
    XCloseDisplay(display);
    return false;
  }
  XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  // Rows take bytes_per_line each, which can be more than width times bytes per pixel;
  // XDestroyImage frees this buffer with the image.
  image->data = static_cast<char*>(std::malloc(static_cast<size_t>(image->bytes_per_line) * height));
  const int channels = gdk_pixbuf_get_n_channels(scaled), stride = gdk_pixbuf_get_rowstride(scaled);
  const guchar* pixels = gdk_pixbuf_read_pixels(scaled);
  const int redShift = Shift(visual->red_mask), greenShift = Shift(visual->green_mask),
            blueShift = Shift(visual->blue_mask);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Only the first three channels are read, as red, green and blue; a fourth, alpha, channel
      // is skipped through `channels`.
      const guchar* p = pixels + y * stride + x * channels;
      // Each 8-bit channel is moved to its mask's lowest bit and cut to the mask: with a red mask
      // of 0xFF0000 the shift is 16, so red 0xAB becomes 0xAB0000.
      const unsigned long value = ((static_cast<unsigned long>(p[0]) << redShift) & visual->red_mask) |
                                  ((static_cast<unsigned long>(p[1]) << greenShift) & visual->green_mask) |
                                  ((static_cast<unsigned long>(p[2]) << blueShift) & visual->blue_mask);
      XPutPixel(image, x, y, value);
    }
  }
  g_object_unref(scaled);
  const Pixmap pixmap = XCreatePixmap(display, root, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                      static_cast<unsigned>(depth));
  GC gc = XCreateGC(display, pixmap, 0, nullptr);
  XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XFreeGC(display, gc);
  XDestroyImage(image);

  // A pixmap an earlier call left behind is freed with the (closed) connection that kept it.
  const Atom setRoot = XInternAtom(display, "ESETROOT_PMAP_ID", False);
  const Atom rootPixmap = XInternAtom(display, "_XROOTPMAP_ID", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* old = nullptr;
  if (XGetWindowProperty(display, root, setRoot, 0, 1, False, XA_PIXMAP, &type, &format, &count, &after, &old) ==
          Success &&
      old != nullptr) {
    // XKillClient on a resource ends the client that made it, here the connection an earlier call
    // kept open, which frees its pixmap; a property holding anything but one pixmap is left alone.
    if (type == XA_PIXMAP && count == 1) XKillClient(display, *reinterpret_cast<Pixmap*>(old));
    XFree(old);
  }
  XSetWindowBackgroundPixmap(display, root, pixmap);
  // Clearing the root window repaints it with the new background at once.
  XClearWindow(display, root);
  // Both properties name the new pixmap, so clients reading either one find the current picture.
  XChangeProperty(display, root, rootPixmap, XA_PIXMAP, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pixmap), 1);
  XChangeProperty(display, root, setRoot, XA_PIXMAP, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pixmap), 1);
  // RetainPermanent keeps the pixmap alive after the close below; a later call finds it through
  // ESETROOT_PMAP_ID and frees it.
  XSetCloseDownMode(display, RetainPermanent);
  XCloseDisplay(display);
  return true;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t SetADWallPaper(const unsigned char* path) {
  if (path == nullptr) return 0;
  // path[0] is the length and the bytes follow it; a length of 0 gives an empty path, which
  // returns 0.
  const std::string file = FromCp932(std::string(reinterpret_cast<const char*>(path + 1), path[0]));
  if (file.empty()) return 0;
  // A picture that cannot be decoded leaves the wallpaper as it was.
  GdkPixbuf* picture = gdk_pixbuf_new_from_file(file.c_str(), nullptr);
  if (picture == nullptr) return 0;
  bool done = false;
  // The desktop's name alone chooses the way; the root window is used only when no GNOME-like
  // desktop or XFCE matches.
  if (DesktopIs({"gnome", "unity", "budgie", "pantheon"})) {
    done = SetThroughGSettings(file);
  } else if (DesktopIs({"xfce"})) {
    done = SetThroughXfconf(file);
  } else {
    done = SetRootWindow(picture);
  }
  // The decoded picture is released on every path once the desktop has been set.
  g_object_unref(picture);
  return done ? 1 : 0;
}
