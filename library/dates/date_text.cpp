/*
 * Formats DateTime values in the fixed Japanese forms and reads date and time texts back into
 * DateTime. Reading runs in stages. ParseDateTime first turns full-width characters into
 * half-width ones. Tokenise then splits the text into numbers, separators, 年月日時分秒 markers, AM/PM,
 * month names, eras and blanks. Reader walks those tokens and takes at most one date and one time,
 * in either order. Last, ParseDateTime applies AM/PM, checks the clock fields and adds the day's
 * seconds. A failure at any stage gives nothing, so a text is taken whole or not at all.
 */
#include "library/dates/date_text.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "lang/text/utf.h"
#include "library/text/width_and_kana.h"

namespace rvk::library::dates {

namespace {

// Three ints in these formats fit well within 48 characters.
Text Format(const char* format, int a, int b, int c) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, format, a, b, c);
  return text::FromAscii(buffer);
}

enum class Kind { Number, Separator, Marker, AmPm, MonthName, Era, Blank };

struct Token {
  Kind kind;
  int64_t value = 0;   // the number; the month of a month name; 0 for AM, 1 for PM; an era's first year
  int digits = 0;      // of a number as written
  char16_t mark = 0;   // a separator or one of 年月日時分秒
};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

struct Era {
  TextView name;
  char16_t letter;
  int firstYear;
};
// firstYear is year 1 of the era, so 平成15 becomes 1989 + 15 - 1 = 2003.
constexpr Era kEras[] = {
    {u"令和", u'r', 2019}, {u"平成", u'h', 1989}, {u"昭和", u's', 1926}, {u"大正", u't', 1912}, {u"明治", u'm', 1868},
};

int MonthFromName(const Text& word) {
  static constexpr std::array<const char16_t*, 12> kNames = {
      u"january", u"february", u"march",     u"april",   u"may",      u"june",
      u"july",    u"august",   u"september", u"october", u"november", u"december"};
  for (int m = 0; m < 12; ++m) {
    const TextView name = kNames[static_cast<size_t>(m)];
    // The caller has already lowercased word. It matches the full name, the first three letters,
    // or "sept" for September; "may" satisfies both forms.
    if (word == name || word == name.substr(0, 3) || (m == 8 && word == u"sept")) return m + 1;
  }
  return 0;
}

// An era's name, or its letter right before the year's digits (H15/1/5) and not after a digit.
const Era* EraAt(TextView text, size_t i) {
  for (const Era& era : kEras) {
    if (text.substr(i).starts_with(era.name)) return &era;
    // A letter counts as an era only before a digit and not after one. In 2003-01-05T09, the T
    // follows a digit, so it is left for the word branch.
    if (Lower(text[i]) == era.letter && i + 1 < text.size() && IsDigit(text[i + 1]) &&
        (i == 0 || !IsDigit(text[i - 1]))) {
      return &era;
    }
  }
  return nullptr;
}

bool Tokenise(TextView text, std::vector<Token>& tokens) {
  for (size_t i = 0; i < text.size();) {
    const char16_t c = text[i];
    if (IsDigit(c)) {
      int64_t value = 0;
      int digits = 0;
      while (i < text.size() && IsDigit(text[i])) {
        // At most nine digits, so the value fits the int casts made later; a longer run fails the
        // whole text.
        if (++digits > 9) return false;
        value = value * 10 + (text[i++] - u'0');
      }
      tokens.push_back({Kind::Number, value, digits});
    } else if (c == u' ' || c == u'\t' || c == u'　') {
      ++i;
      // Runs of blanks collapse into one Blank token.
      if (tokens.empty() || tokens.back().kind != Kind::Blank) tokens.push_back({Kind::Blank});
    } else if (c == u'/' || c == u'-' || c == u'.' || c == u':' || c == u',') {
      ++i;
      tokens.push_back({Kind::Separator, 0, 0, c});
    } else if (TextView(u"年月日時分秒").find(c) != TextView::npos) {
      ++i;
      tokens.push_back({Kind::Marker, 0, 0, c});
    } else if (text.substr(i).starts_with(u"午前") || text.substr(i).starts_with(u"午後")) {
      // The second character tells 午前 (value 0) from 午後 (value 1).
      tokens.push_back({Kind::AmPm, text[i + 1] == u'後' ? 1 : 0});
      i += 2;
    } else if (c == u'元' && !tokens.empty() && tokens.back().kind == Kind::Era) {
      ++i;
      tokens.push_back({Kind::Number, 1, 1});  // 令和元年
    } else if (const Era* era = EraAt(text, i)) {
      i += text.substr(i).starts_with(era->name) ? era->name.size() : 1;
      tokens.push_back({Kind::Era, era->firstYear});
    } else if (IsLetter(c)) {
      Text word;
      const size_t start = i;
      while (i < text.size() && (IsLetter(text[i]) || (text[i] == u'.' && word.size() == 1))) {
        if (text[i] != u'.') word += Lower(text[i]);
        ++i;
      }
      // A lone T between digits acts as the blank between date and time.
      if (word == u"t" && i - start == 1 && start > 0 && IsDigit(text[start - 1]) && i < text.size() &&
          IsDigit(text[i])) {
        tokens.push_back({Kind::Blank});  // 2003-01-05T09:00
      } else if (word == u"am" || word == u"pm" || word == u"a" || word == u"p") {
        if (i < text.size() && text[i] == u'.') ++i;  // "a.m."
        tokens.push_back({Kind::AmPm, word[0] == u'p' ? 1 : 0});
      } else if (const int month = MonthFromName(word)) {
        if (i < text.size() && text[i] == u'.') ++i;  // "Jan."
        tokens.push_back({Kind::MonthName, month});
      } else {
        // Any unknown word fails the whole text.
        return false;
      }
    } else {
      return false;
    }
  }
  return true;
}

struct Reading {
  std::optional<CivilDate> date;
  std::optional<std::array<int, 3>> time;  // hour, minute, second as written
  int ampm = -1;                           // -1 none, 0 AM, 1 PM
};

// Keeps a cursor pos_ into the tokens. Each helper looks ahead with offsets and moves pos_ past
// what it takes. A helper that fails may already have moved pos_, but Read then fails as a whole.
class Reader {
 public:
  Reader(const std::vector<Token>& tokens, int currentYear) : t_(tokens), currentYear_(currentYear) {}

  bool Read(Reading& out) {
    while (pos_ < t_.size()) {
      if (At(Kind::Blank) || AtSeparator(u',')) {
        ++pos_;
      } else if (At(Kind::AmPm)) {
        // A second AM/PM marker fails the text.
        if (out.ampm >= 0) return false;
        out.ampm = static_cast<int>(t_[pos_++].value);
      } else if (!(!out.time && ReadTime(out)) && !(!out.date && ReadDate(out))) {
        return false;  // neither a first time nor a first date starts here
      }
    }
    // A text of only blanks and commas reads as nothing.
    return out.date || out.time;
  }

 private:
  bool At(Kind kind, size_t offset = 0) const { return pos_ + offset < t_.size() && t_[pos_ + offset].kind == kind; }
  bool AtSeparator(char16_t c, size_t offset = 0) const {
    return At(Kind::Separator, offset) && t_[pos_ + offset].mark == c;
  }
  bool AtMarker(char16_t c, size_t offset = 0) const {
    return At(Kind::Marker, offset) && t_[pos_ + offset].mark == c;
  }
  int Number(size_t offset) const { return static_cast<int>(t_[pos_ + offset].value); }

  // 9:05, 9:05:07, 9時, 9時5分, 9時5分7秒.
  bool ReadTime(Reading& out) {
    if (!At(Kind::Number)) return false;
    if (AtSeparator(u':', 1) && At(Kind::Number, 2)) {
      std::array<int, 3> hms{Number(0), Number(2), 0};
      size_t used = 3;
      if (AtSeparator(u':', 3) && At(Kind::Number, 4)) {
        hms[2] = Number(4);
        used = 5;
      }
      pos_ += used;
      out.time = hms;
      return true;
    }
    if (AtMarker(u'時', 1)) {
      std::array<int, 3> hms{Number(0), 0, 0};
      size_t used = 2;
      if (At(Kind::Number, 2) && AtMarker(u'分', 3)) {
        hms[1] = Number(2);
        used = 4;
        if (At(Kind::Number, 4) && AtMarker(u'秒', 5)) {
          hms[2] = Number(4);
          used = 6;
        }
      }
      pos_ += used;
      out.time = hms;
      return true;
    }
    return false;
  }

  bool ReadDate(Reading& out) {
    std::optional<CivilDate> date;
    if (At(Kind::Era)) {
      date = WithEra();
    } else if (At(Kind::Number) && AtMarker(u'年', 1) && At(Kind::Number, 2) && AtMarker(u'月', 3)) {
      const int year = FullYear(t_[pos_]);
      const bool withDay = At(Kind::Number, 4) && AtMarker(u'日', 5);
      date = Valid(year, Number(2), withDay ? Number(4) : 1);
      pos_ += withDay ? 6 : 4;
    } else if (At(Kind::Number) && AtMarker(u'月', 1) && At(Kind::Number, 2) && AtMarker(u'日', 3)) {
      date = Valid(currentYear_, Number(0), Number(2));
      pos_ += 4;
    } else if (At(Kind::Number) && At(Kind::Separator, 1) && At(Kind::Number, 2) &&
               t_[pos_ + 1].mark != u':' && t_[pos_ + 1].mark != u',') {
      const char16_t separator = t_[pos_ + 1].mark;
      // Three numbers need the same separator twice. In 2003/1-5, the first two numbers are read
      // as a date and the leftover "-5" then fails Read.
      if (At(Kind::Number, 4) && AtSeparator(separator, 3)) {
        date = ThreeNumbers(t_[pos_], t_[pos_ + 2], t_[pos_ + 4]);
        pos_ += 5;
      } else if (separator != u'.') {
        date = TwoNumbers(t_[pos_], t_[pos_ + 2]);
        pos_ += 3;
      }
    } else if (At(Kind::MonthName) || (At(Kind::Number) && MonthNameFollows())) {
      date = WithMonthName();
    }
    if (!date) return false;
    out.date = date;
    return true;
  }

  // 平成15年1月5日, 平成15年1月, H15/1/5, H15.1.5; the year counts from the era's first.
  std::optional<CivilDate> WithEra() {
    const int first = static_cast<int>(t_[pos_++].value);
    // The era year must be at least 1, and 元 has already become 1.
    if (!At(Kind::Number) || Number(0) < 1) return std::nullopt;
    const int year = first + Number(0) - 1;
    if (AtMarker(u'年', 1) && At(Kind::Number, 2) && AtMarker(u'月', 3)) {
      const bool withDay = At(Kind::Number, 4) && AtMarker(u'日', 5);
      const int month = Number(2), day = withDay ? Number(4) : 1;
      pos_ += withDay ? 6 : 4;
      return Valid(year, month, day);
    }
    // The same separator must appear twice, as in H15/1/5 or H15.1.5.
    if (At(Kind::Separator, 1) && TextView(u"/-.").find(t_[pos_ + 1].mark) != TextView::npos &&
        At(Kind::Number, 2) && AtSeparator(t_[pos_ + 1].mark, 3) && At(Kind::Number, 4)) {
      const int month = Number(2), day = Number(4);
      pos_ += 5;
      return Valid(year, month, day);
    }
    return std::nullopt;
  }

  // A number, then blanks or a "-", then a month name: 5 Jan, 5-Jan.
  bool MonthNameFollows() const {
    size_t k = pos_ + 1;
    while (k < t_.size() && (t_[k].kind == Kind::Blank || (t_[k].kind == Kind::Separator && t_[k].mark == u'-'))) ++k;
    return k < t_.size() && t_[k].kind == Kind::MonthName;
  }

  // Jan 5 2003, Jan 5, 2003, January 2003, 5 Jan 2003, 5-Jan-2003, Jan 5.
  std::optional<CivilDate> WithMonthName() {
    int month = 0;
    std::vector<Token> numbers;
    // Collects one month name and up to two numbers, skipping blanks, commas and dashes. It stops
    // before a number that starts a time.
    while (pos_ < t_.size() && numbers.size() < 2) {
      if (At(Kind::MonthName) && !month) {
        month = static_cast<int>(t_[pos_].value);
      } else if (At(Kind::Number) && (AtSeparator(u':', 1) || AtMarker(u'時', 1))) {
        break;  // the time that follows the date
      } else if (At(Kind::Number)) {
        numbers.push_back(t_[pos_]);
      } else if (!(At(Kind::Blank) || AtSeparator(u',') || AtSeparator(u'-'))) {
        break;
      }
      ++pos_;
      if (month && numbers.size() == 2) break;
    }
    if (!month || numbers.empty()) return std::nullopt;
    if (numbers.size() == 1) {
      // With one number, it is a year when it looks like one ("January 2003"); otherwise it is a
      // day in the current year ("Jan 5").
      if (LooksLikeYear(numbers[0])) return Valid(FullYear(numbers[0]), month, 1);
      return Valid(currentYear_, month, static_cast<int>(numbers[0].value));
    }
    // "2003 Jan 5" puts the year first. Otherwise the second number is the year: "5 Jan 03" gives
    // neither number the look of a year, so 03 becomes 2003 and the day is 5.
    if (LooksLikeYear(numbers[0]) && !LooksLikeYear(numbers[1])) {
      return Valid(FullYear(numbers[0]), month, static_cast<int>(numbers[1].value));
    }
    return Valid(FullYear(numbers[1]), month, static_cast<int>(numbers[0].value));
  }

  // Year first unless the year is plainly last; then month first, then day first.
  std::optional<CivilDate> ThreeNumbers(const Token& a, const Token& b, const Token& c) const {
    const int av = static_cast<int>(a.value), bv = static_cast<int>(b.value), cv = static_cast<int>(c.value);
    // A first number of three or more digits is the year: 2003/1/5.
    if (a.digits >= 3) return Valid(FullYear(a), bv, cv);
    if (c.digits < 3) {
      // Year-first is tried while the last number is short, so 03/1/5 is 2003-01-05.
      if (auto date = Valid(FullYear(a), bv, cv)) return date;
    }
    if (auto date = Valid(FullYear(c), av, bv)) return date;
    // With the year last, month-first is tried before day-first. So 1/5/2003 is 5 January, and
    // 13/5/2003, having no month 13, is 13 May.
    return Valid(FullYear(c), bv, av);
  }

  // 2003/1 is January 2003; 1/5 the fifth of January this year; 1/2003 January 2003.
  std::optional<CivilDate> TwoNumbers(const Token& a, const Token& b) const {
    const int av = static_cast<int>(a.value), bv = static_cast<int>(b.value);
    if (a.digits >= 3) return Valid(FullYear(a), bv, 1);
    if (b.digits >= 3) return Valid(FullYear(b), av, 1);
    if (auto date = Valid(currentYear_, av, bv)) return date;
    // Month-first again: 1/5 is 5 January, and 13/5 falls back to 13 May.
    return Valid(currentYear_, bv, av);
  }

  // A value above 31 cannot be a day.
  static bool LooksLikeYear(const Token& number) { return number.digits >= 3 || number.value > 31; }

  static int FullYear(const Token& number) {
    const int year = static_cast<int>(number.value);
    if (number.digits > 2) return year;
    // Up to two digits pivot at 30: 29 is 2029 and 30 is 1930. A written "003" stays year 3, which
    // Valid then rejects.
    return year < 30 ? 2000 + year : 1900 + year;
  }

  static std::optional<CivilDate> Valid(int year, int month, int day) {
    if (year < kMinYear || year > kMaxYear || !IsValidDate(year, month, day)) return std::nullopt;
    return CivilDate{year, month, day};
  }

  const std::vector<Token>& t_;
  int currentYear_;
  size_t pos_ = 0;
};

}  // namespace

Text DateText(DateTime value) {
  const DateTimeParts p = Parts(value);
  return Format("%04d/%02d/%02d", p.year, p.month, p.day);
}

Text TimeText(DateTime value) {
  const DateTimeParts p = Parts(value);
  return Format("%d:%02d:%02d", p.hour, p.minute, p.second);
}

Text DateTimeText(DateTime value) {
  // Day 0 is tested first, so 1899-12-30 00:00 gives "0:00:00" and not a date.
  if (value.Day() == 0) return TimeText(value);
  if (value.SecondOfDay() == 0) return DateText(value);
  return DateText(value) + u" " + TimeText(value);
}

Text FixedDateText(DateTime value) {
  const DateTimeParts p = Parts(value);
  // Month first, then day, then year: 01-05-2003.
  return Format("%02d-%02d-%04d", p.month, p.day, p.year);
}

Text FixedTimeText(DateTime value) {
  const DateTimeParts p = Parts(value);
  return Format("%02d:%02d:%02d", p.hour, p.minute, p.second);
}

Text WeekdayName(int weekday) {
  static constexpr TextView kNames = u"日月火水木金土";
  if (weekday < 1 || weekday > 7) return {};
  return Text(1, kNames[static_cast<size_t>(weekday - 1)]) + u"曜日";
}

std::optional<DateTime> ParseDateTime(TextView text, int currentYear) {
  std::vector<Token> tokens;
  // Full-width characters are converted before tokenising.
  if (!Tokenise(ToHalfWidth(text), tokens)) return std::nullopt;
  Reading reading;
  if (!Reader(tokens, currentYear).Read(reading)) return std::nullopt;

  int64_t seconds = 0;
  if (reading.time) {
    auto [hour, minute, second] = *reading.time;
    if (reading.ampm >= 0) {
      // With AM or PM the hour must be 0 to 12. 12 AM becomes 0, 12 PM stays 12 % 12 + 12 = 12,
      // and 9 PM becomes 21.
      if (hour > 12) return std::nullopt;
      hour = hour % 12 + (reading.ampm == 1 ? 12 : 0);
    }
    // Fields come from digit runs, so only the upper bounds need checking.
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    seconds = BuildTimeSeconds(hour, minute, second);
  } else if (reading.ampm >= 0) {
    return std::nullopt;
  }
  // Valid has already checked the date. A time with no date stays on day 0.
  if (reading.date) seconds += DayNumber(reading.date->year, reading.date->month, reading.date->day) * kSecondsPerDay;
  return DateTime{seconds};
}

}  // namespace rvk::library::dates
