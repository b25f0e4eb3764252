#include "library/system/key_strokes.h"

#include <X11/keysym.h>

#include <array>
#include <utility>

namespace rvk::library::system {

namespace {

struct NamedKey {
  const char16_t* name;
  unsigned long keysym;
};

constexpr NamedKey kNamedKeys[] = {
    {u"BACKSPACE", XK_BackSpace}, {u"BS", XK_BackSpace}, {u"BKSP", XK_BackSpace}, {u"BREAK", XK_Break},
    {u"CAPSLOCK", XK_Caps_Lock}, {u"DELETE", XK_Delete}, {u"DEL", XK_Delete}, {u"DOWN", XK_Down},
    {u"END", XK_End}, {u"ENTER", XK_Return}, {u"ESC", XK_Escape}, {u"HELP", XK_Help}, {u"HOME", XK_Home},
    {u"INSERT", XK_Insert}, {u"INS", XK_Insert}, {u"LEFT", XK_Left}, {u"NUMLOCK", XK_Num_Lock},
    {u"PGDN", XK_Page_Down}, {u"PGUP", XK_Page_Up}, {u"PRTSC", XK_Print}, {u"RIGHT", XK_Right},
    {u"SCROLLLOCK", XK_Scroll_Lock}, {u"TAB", XK_Tab}, {u"UP", XK_Up}, {u"ADD", XK_KP_Add},
    {u"SUBTRACT", XK_KP_Subtract}, {u"MULTIPLY", XK_KP_Multiply}, {u"DIVIDE", XK_KP_Divide},
};

char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c; }

std::optional<unsigned long> NamedKeysym(TextView name) {
  Text upper(name);
  for (char16_t& c : upper) c = Upper(c);
  for (const NamedKey& key : kNamedKeys) {
    if (upper == key.name) return key.keysym;
  }
  if (upper.size() >= 2 && upper.size() <= 3 && upper[0] == u'F') {
    int number = 0;
    for (size_t i = 1; i < upper.size(); ++i) {
      if (upper[i] < u'0' || upper[i] > u'9') return std::nullopt;
      number = number * 10 + (upper[i] - u'0');
    }
    if (number >= 1 && number <= 24) return XK_F1 + static_cast<unsigned long>(number - 1);
  }
  return std::nullopt;
}

struct Modifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool any() const { return shift || control || alt; }
};

class Parser {
 public:
  explicit Parser(TextView keys) : keys_(keys) {}

  bool Parse(std::vector<KeyStroke>& strokes) { return Sequence(strokes, {}, false) && at_ == keys_.size(); }

 private:
  // Keys up to the end, or up to the ")" that closes a group.
  bool Sequence(std::vector<KeyStroke>& strokes, Modifiers held, bool inGroup) {
    Modifiers pending;
    while (at_ < keys_.size()) {
      const char16_t c = keys_[at_];
      if (c == u')') {
        if (!inGroup || pending.any()) return false;
        return true;
      }
      ++at_;
      if (c == u'+') { pending.shift = true; continue; }
      if (c == u'^') { pending.control = true; continue; }
      if (c == u'%') { pending.alt = true; continue; }
      const Modifiers active{held.shift || pending.shift, held.control || pending.control, held.alt || pending.alt};
      if (c == u'(') {
        if (!Sequence(strokes, active, true) || at_ >= keys_.size()) return false;
        ++at_;  // the ")"
      } else if (c == u'{') {
        if (!Braced(strokes, active)) return false;
      } else if (c == u'}') {
        return false;
      } else {
        KeyStroke stroke = Stroke(active);
        if (c == u'~') {
          stroke.keysym = XK_Return;
        } else {
          stroke.character = c;
        }
        strokes.push_back(stroke);
      }
      pending = {};
    }
    return !inGroup && !pending.any();
  }

  // After "{": a key name or a quoted character, an optional count, then "}". "{}}" quotes "}".
  bool Braced(std::vector<KeyStroke>& strokes, Modifiers active) {
    size_t close = keys_.find(u'}', at_ + 1);
    if (close == TextView::npos) return false;
    TextView inside = keys_.substr(at_, close - at_);
    at_ = close + 1;
    size_t count = 1;
    if (const size_t blank = inside.rfind(u' '); blank != TextView::npos && blank > 0) {
      size_t number = 0;
      const TextView digits = inside.substr(blank + 1);
      if (digits.empty() || digits.size() > 4) return false;
      for (char16_t d : digits) {
        if (d < u'0' || d > u'9') return false;
        number = number * 10 + (d - u'0');
      }
      count = number;
      inside = inside.substr(0, blank);
    }
    KeyStroke stroke = Stroke(active);
    if (inside.size() == 1) {
      stroke.character = inside[0];
    } else if (const std::optional<unsigned long> keysym = NamedKeysym(inside)) {
      stroke.keysym = *keysym;
    } else {
      return false;
    }
    strokes.insert(strokes.end(), count, stroke);
    return true;
  }

  static KeyStroke Stroke(Modifiers active) {
    KeyStroke stroke;
    stroke.shift = active.shift;
    stroke.control = active.control;
    stroke.alt = active.alt;
    return stroke;
  }

  TextView keys_;
  size_t at_ = 0;
};

}  // namespace

std::optional<std::vector<KeyStroke>> ParseKeyStrokes(TextView keys) {
  std::vector<KeyStroke> strokes;
  if (!Parser(keys).Parse(strokes)) return std::nullopt;
  return strokes;
}

unsigned long KeysymOfKeyNumber(int number) {
  if (number >= 0x30 && number <= 0x39) return static_cast<unsigned long>(number);        // 0-9
  if (number >= 0x41 && number <= 0x5A) return static_cast<unsigned long>(number + 0x20);  // the letter keys
  if (number >= 0x60 && number <= 0x69) return XK_KP_0 + static_cast<unsigned long>(number - 0x60);
  if (number >= 0x70 && number <= 0x87) return XK_F1 + static_cast<unsigned long>(number - 0x70);
  static constexpr std::pair<int, unsigned long> kKeys[] = {
      {0x03, XK_Cancel},      {0x08, XK_BackSpace},   {0x09, XK_Tab},          {0x0C, XK_Clear},
      {0x0D, XK_Return},      {0x10, XK_Shift_L},     {0x11, XK_Control_L},    {0x12, XK_Alt_L},
      {0x13, XK_Pause},       {0x14, XK_Caps_Lock},   {0x1B, XK_Escape},       {0x20, XK_space},
      {0x21, XK_Page_Up},     {0x22, XK_Page_Down},   {0x23, XK_End},          {0x24, XK_Home},
      {0x25, XK_Left},        {0x26, XK_Up},          {0x27, XK_Right},        {0x28, XK_Down},
      {0x2C, XK_Print},       {0x2D, XK_Insert},      {0x2E, XK_Delete},       {0x2F, XK_Help},
      {0x5B, XK_Super_L},     {0x5C, XK_Super_R},     {0x5D, XK_Menu},         {0x6A, XK_KP_Multiply},
      {0x6B, XK_KP_Add},      {0x6C, XK_KP_Separator}, {0x6D, XK_KP_Subtract}, {0x6E, XK_KP_Decimal},
      {0x6F, XK_KP_Divide},   {0x90, XK_Num_Lock},    {0x91, XK_Scroll_Lock},  {0xA0, XK_Shift_L},
      {0xA1, XK_Shift_R},     {0xA2, XK_Control_L},   {0xA3, XK_Control_R},    {0xA4, XK_Alt_L},
      {0xA5, XK_Alt_R},       {0xBA, XK_semicolon},   {0xBB, XK_equal},        {0xBC, XK_comma},
      {0xBD, XK_minus},       {0xBE, XK_period},      {0xBF, XK_slash},        {0xC0, XK_grave},
      {0xDB, XK_bracketleft}, {0xDC, XK_backslash},   {0xDD, XK_bracketright}, {0xDE, XK_apostrophe},
  };
  for (const auto& [code, keysym] : kKeys) {
    if (code == number) return keysym;
  }
  return 0;
}

int MouseButtonOfKeyNumber(int number) {
  switch (number) {
    case 1: return 1;
    case 2: return 3;
    case 4: return 2;
    default: return 0;
  }
}

}  // namespace rvk::library::system
