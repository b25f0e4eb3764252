// Readings through MeCab, opened with dlopen on the first reading asked for.
#include <dlfcn.h>

#include <charconv>
#include <filesystem>
#include <string>
#include <string_view>

#include "lang/text/utf.h"
#include "library/strings/readings.h"
#include "library/text/width_and_kana.h"

namespace rvk::library::strings {

namespace {

struct MeCabTagger;
using NewTagger = MeCabTagger* (*)(const char* arguments);
using Parse = const char* (*)(MeCabTagger* tagger, const char* text, size_t length);
using ErrorText = const char* (*)(MeCabTagger* tagger);

constexpr const char* kLibraries[] = {"libmecab.so.2", "libmecab.so"};
// Debian's IPA dictionary in UTF-8. Its eighth feature is the reading in katakana; other dictionaries order their
// features differently, so this one is asked for by name when it is there.
constexpr const char* kIpaDictionary = "/var/lib/mecab/dic/ipadic-utf8";
// One line per morpheme: its byte range in the input and its reading ("*" when the dictionary has none), so that
// blanks and unknown words are copied from the input unchanged.
constexpr const char* kFormats =
    " --node-format=%ps,%pe,%f[7]\\n --unk-format=%ps,%pe,*\\n --eos-format=EOS\\n --bos-format=";

bool ReadNumber(std::string_view digits, size_t& number) {
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  return error == std::errc() && end == digits.data() + digits.size();
}

Text FromSystem(const char* message) { return message && *message ? text::FromUtf8(message) : Text(u"MeCab"); }

class MeCabSource final : public ReadingSource {
 public:
  std::optional<Text> Reading(TextView text, Text& failure) override {
    if (text.empty()) return Text();
    if (!Open(failure)) return std::nullopt;
    Text reading;
    size_t start = 0;
    for (;;) {
      const size_t end = text.find(kLineBreak, start);
      std::optional<Text> line = ReadLine(text.substr(start, end == TextView::npos ? TextView::npos : end - start),
                                          failure);
      if (!line) return std::nullopt;
      reading += *line;
      if (end == TextView::npos) break;
      reading += kLineBreak;
      start = end + kLineBreak.size();
    }
    return ToHiragana(reading);
  }

 private:
  // A failed attempt is tried again at the next reading, so installing the dictionary helps a running program.
  bool Open(Text& failure) {
    if (tagger_) return true;
    if (!library_) {
      std::string errors;
      for (const char* name : kLibraries) {
        library_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (library_) break;
        // The first name's reason is the telling one: the unversioned name is only a fallback.
        if (const char* error = dlerror(); error && errors.empty()) errors = error;
      }
      if (!library_) {
        failure = text::FromUtf8(errors);
        return false;
      }
      new_ = reinterpret_cast<NewTagger>(dlsym(library_, "mecab_new2"));
      parse_ = reinterpret_cast<Parse>(dlsym(library_, "mecab_sparse_tostr2"));
      error_ = reinterpret_cast<ErrorText>(dlsym(library_, "mecab_strerror"));
      if (!new_ || !parse_ || !error_) {
        dlclose(library_);
        library_ = nullptr;
        failure = u"libmecab: mecab_new2, mecab_sparse_tostr2, or mecab_strerror is missing";
        return false;
      }
    }
    std::error_code ignored;
    std::string arguments = "mecab";
    const bool ipa = std::filesystem::is_directory(kIpaDictionary, ignored);
    if (ipa) {
      // No resource file is needed when the dictionary is named.
      arguments += std::string(" -r /dev/null -d ") + kIpaDictionary;
    }
    arguments += kFormats;
    tagger_ = new_(arguments.c_str());
    if (!tagger_) {
      failure = u"MeCabの辞書を開けません";
      if (ipa) failure += u"（" + text::FromUtf8(kIpaDictionary) + u"）";
      if (const char* error = error_(nullptr); error && *error) failure += u": " + text::FromUtf8(error);
      return false;
    }
    return true;
  }

  std::optional<Text> ReadLine(TextView line, Text& failure) {
    if (line.empty()) return Text();
    const std::string input = text::ToUtf8(line);
    const char* parsed = parse_(tagger_, input.data(), input.size());
    if (!parsed) {
      failure = FromSystem(error_(tagger_));
      return std::nullopt;
    }
    std::string reading;
    size_t copied = 0;
    std::string_view rest(parsed);
    while (!rest.empty()) {
      const size_t newline = rest.find('\n');
      const std::string_view entry = rest.substr(0, newline);
      rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
      const size_t first = entry.find(',');
      const size_t second = first == std::string_view::npos ? first : entry.find(',', first + 1);
      if (second == std::string_view::npos) continue;  // EOS
      size_t begin = 0, end = 0;
      if (!ReadNumber(entry.substr(0, first), begin) || !ReadNumber(entry.substr(first + 1, second - first - 1), end) ||
          begin < copied || end < begin || end > input.size()) {
        continue;
      }
      const std::string_view known = entry.substr(second + 1);
      reading.append(input, copied, begin - copied);
      if (known.empty() || known == "*") {
        reading.append(input, begin, end - begin);
      } else {
        reading += known;
      }
      copied = end;
    }
    reading.append(input, copied, std::string::npos);
    return text::FromUtf8(reading);
  }

  void* library_ = nullptr;
  MeCabTagger* tagger_ = nullptr;
  NewTagger new_ = nullptr;
  Parse parse_ = nullptr;
  ErrorText error_ = nullptr;
};

}  // namespace

ReadingSource& MeCabReadings() {
  // Never destroyed: at exit libmecab's own static objects may already be gone, so the tagger is left to the
  // process end rather than destroyed after them.
  static MeCabSource* const source = new MeCabSource;
  return *source;
}

}  // namespace rvk::library::strings
