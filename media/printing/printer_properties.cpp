// The printer object: プリンタ (the current printer) and プリンタn (installed printer n, chosen first).
#include <algorithm>
#include <cmath>

#include "lang/engine/binding.h"
#include "lang/engine/lists.h"
#include "lang/engine/numbers.h"
#include "lang/text/utf.h"
#include "library/text/width_and_kana.h"
#include "gui/core/object_system.h"
#include "media/media_session.h"
#include "media/printing/print_backend.h"
#include "media/printing/print_commands.h"

namespace rvk::media {

using namespace engine;

namespace {

// `name` is compared with the full-width form of a value being set. `shown` is what a read of
// 用紙サイズ returns, and `number` is the printer's paper-size setting.
struct PaperName {
  TextView name;  // full-width, as a set value is compared after widening
  TextView shown;
  int number;
};
// Setting "A4" is widened to "Ａ４" and stores 9. Reading back 9 gives "A4", while a number not in
// this table is read back as the number itself.
constexpr PaperName kPaperNames[] = {{u"レター", u"レター", 1}, {u"Ａ３", u"A3", 8},  {u"Ａ４", u"A4", 9},
                                     {u"Ａ５", u"A5", 11},      {u"Ｂ４", u"B4", 12}, {u"Ｂ５", u"B5", 13}};

Text Number(double value) { return NumberText(value); }

// Rounds to the nearest whole number under the current rounding mode, so "2.5" gives 2 by default.
// The value is clamped to ±2e9 before the int cast, so "1e12" gives 2000000000 instead of
// overflowing.
int WholeOf(const Text& value) { return static_cast<int>(std::clamp(std::nearbyint(ToNumber(value)), -2e9, 2e9)); }

// The number after プリンタ, or 0 for the current printer; -1 when the name is not the printer's.
int PrinterNumber(TextView object) {
  // The name is widened first, so it is compared, and its digits are read, in full-width form.
  const Text wide = library::ToFullWidth(object);
  if (wide.substr(0, 4) != u"プリンタ") return -1;
  const TextView rest = TextView(wide).substr(4);
  if (rest.empty()) return 0;
  int number = 0;
  for (char16_t c : rest) {
    if (c < u'０' || c > u'９') return -1;
    // The number is capped at 1000000 so a long run of digits cannot overflow. A number that large
    // then exceeds the printer count, and Choose rejects it.
    number = std::min(number * 10 + (c - u'０'), 1000000);
  }
  return number;
}

// `number` counts from 1. A number out of range, or a selection the backend refuses, is reported
// as warning 303.
bool Choose(Engine& engine, PrintBackend& printer, int number) {
  const int count = static_cast<int>(printer.PrinterNames().size());
  if (number < 1 || number > count || !printer.SelectPrinter(number - 1)) {
    engine.ReportError(303, kWarningIcon);
    return false;
  }
  return true;
}

void Read(Engine& engine, PrintBackend& printer, const Text& property, Text& result, bool& known) {
  known = true;
  if (property == u"用紙方向") {
    const int value = printer.Setting(PrinterSetting::kOrientation);
    // 1 reads as 縦 and 2 as 横. Any other value is returned as a plain number.
    result = value == 1 ? Text(u"縦") : value == 2 ? Text(u"横") : Number(value);
  } else if (property == u"用紙サイズ") {
    const int value = printer.Setting(PrinterSetting::kPaperSize);
    result = Number(value);
    for (const PaperName& paper : kPaperNames) {
      if (paper.number == value) result = Text(paper.shown);
    }
  } else if (property == u"プリンタ名") {
    result = printer.PrinterName();
  } else if (property == u"ポート") {
    result = printer.Port();
  } else if (property == u"モノクロ") {
    // Reads 1 for every colour mode except 2. This matches Write, which stores 1 only for the
    // value 1 and stores 2 for anything else.
    result = printer.Setting(PrinterSetting::kColourMode) != 2 ? u"1" : u"0";
  } else if (property == u"現在ページ") {
    result = Number(printer.CurrentPage());
  } else if (property == u"両面印刷") {
    // Reads 1 for every duplex value except 1.
    result = printer.Setting(PrinterSetting::kDuplex) != 1 ? u"1" : u"0";
  } else if (property == u"部数") {
    result = Number(printer.Setting(PrinterSetting::kCopies));
  } else if (property == u"解像度") {
    result = Number(printer.Setting(PrinterSetting::kQuality));
  } else if (property == u"倍率") {
    result = Number(printer.Setting(PrinterSetting::kZoom));
  } else if (property == u"余白") {
    const std::array<int, 4>& m = engine.Objects().Dialog().PrintMargins();
    // The margins are given as four numbers joined by commas, for example "10,10,10,10".
    result = Number(m[0]) + u"," + Number(m[1]) + u"," + Number(m[2]) + u"," + Number(m[3]);
  } else if (property == u"一覧") {
    result = ItemsToList(printer.PrinterNames(), u",");
  } else {
    known = false;
  }
}

void Write(Engine& engine, PrintBackend& printer, const Text& property, TextView phrase, bool& known) {
  known = true;
  if (property == u"余白") {
    // Four numbers, written as a list or given as one value holding it.
    std::vector<Text> parts = SplitArguments(phrase);
    if (parts.size() == 1) parts = SplitArguments(engine.EvaluatePhrase(phrase));
    std::array<int, 4> margins = engine.Objects().Dialog().PrintMargins();
    for (size_t k = 0; k < 4 && k < parts.size(); ++k) margins[k] = WholeOf(engine.EvaluatePhrase(parts[k]));
    engine.Objects().Dialog().SetPrintMargins(margins);
    return;
  }
  // Every other property evaluates its phrase exactly once, here.
  const Text value = engine.EvaluatePhrase(phrase);
  if (property == u"用紙方向") {
    printer.SetSetting(PrinterSetting::kOrientation, value == u"縦" ? 1 : value == u"横" ? 2 : WholeOf(value));
  } else if (property == u"用紙サイズ") {
    const Text wide = library::ToFullWidth(value);
    int number = WholeOf(value);
    for (const PaperName& paper : kPaperNames) {
      if (paper.name == wide) number = paper.number;
    }
    printer.SetSetting(PrinterSetting::kPaperSize, number);
  } else if (property == u"モノクロ") {
    printer.SetSetting(PrinterSetting::kColourMode, WholeOf(value) == 1 ? 1 : 2);
  } else if (property == u"両面印刷") {
    printer.SetSetting(PrinterSetting::kDuplex, WholeOf(value));
  } else if (property == u"部数") {
    printer.SetSetting(PrinterSetting::kCopies, WholeOf(value));
  } else if (property == u"解像度") {
    printer.SetSetting(PrinterSetting::kQuality, WholeOf(value));
  } else if (property == u"倍率") {
    printer.SetSetting(PrinterSetting::kZoom, WholeOf(value));
  } else if (property == u"番号") {
    // Selects an installed printer by its number, counting from 1. A failure has already been
    // reported by Choose.
    Choose(engine, printer, WholeOf(value));
  } else {
    known = false;
  }
}

}  // namespace

// Returns false only when the name is not a printer name. From then on it always returns true and
// reports its own errors: 301 with no printing system, 303 for a bad printer number, and 102 for
// an unknown property. プリンタn selects printer n before each read or write, and that printer stays
// current afterwards.
bool TryPrinterProperty(Engine& engine, const gui::PropertyPath& path, Text* result, TextView value) {
  const int number = PrinterNumber(path.object);
  if (number < 0) return false;
  Text failure;
  PrintBackend* printer = Printing(failure);
  if (!printer) {
    engine.ReportError(301, kStopIcon, failure);
    return true;
  }
  if (number > 0 && !Choose(engine, *printer, number)) return true;
  bool known = false;
  if (result) {
    Read(engine, *printer, path.property, *result, known);
  } else {
    Write(engine, *printer, path.property, value, known);
  }
  if (!known) engine.ReportError(102, kWarningIcon, path.property);
  return true;
}

}  // namespace rvk::media
