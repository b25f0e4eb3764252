// 呼び出せ: one call of an exported function with program variables as its arguments.
#include <ffi.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lang/engine/binding.h"
#include "lang/engine/lists.h"
#include "lang/engine/numbers.h"
#include "lang/engine/safety.h"
#include "lang/text/utf.h"
#include "library/encodings/cp932.h"
#include "native/guarded_memory.h"
#include "native/native_commands.h"
#include "native/shared_library.h"
#include "native/structure_block.h"

namespace rvk::native {

using namespace engine;

namespace {

constexpr TextView kNotAStructure =
    u"この辞書は、構造体として利用できません。\\n「辞書初期化」命令を使って辞書を初期化してください。";

// PassingOf chooses one kind from the name's first character. Only kNumber passes the value
// itself; every other kind passes the pointer field.
enum class Passing { kReference, kStructure, kBytes, kNumber, kText, kWideText };

struct Argument {
  Text name;
  Passing passing = Passing::kNumber;
  Text value;  // as read, for the write-back of byte buffers and dictionaries
  int64_t number = 0;
  void* pointer = nullptr;  // what the function receives for every kind but kNumber
  std::unique_ptr<GuardedBlock> block;
  std::unique_ptr<StructureBlock> structure;
  size_t items = 0;  // byte buffers: the list's length; texts: the buffer's length in characters
};

// name is never empty here, because CallWithArguments rejects an empty name before calling this. A
// variable with no prefix goes by number when its value reads as numeric, and as CP932 text
// otherwise.
Passing PassingOf(const Text& name, const Text& value) {
  switch (name.front()) {
    case u'*': return Passing::kReference;
    case u'@': return Passing::kStructure;
    case u'#': return Passing::kBytes;
    case u'$': return Passing::kWideText;
    default: return IsNumericText(value) ? Passing::kNumber : Passing::kText;
  }
}

Text WithoutQuotes(const Text& value) {
  // Strips one pair of 「」 only when they enclose the whole value: 「abc」 becomes abc, and a lone
  // bracket stays.
  if (value.size() >= 2 && value.front() == u'「' && value.back() == u'」') return value.substr(1, value.size() - 2);
  return value;
}

// Fills `argument` by its passing kind; false when the memory for it cannot be had.
bool Prepare(Engine& engine, Argument& argument) {
  switch (argument.passing) {
    case Passing::kNumber:
      argument.number = WholeNumber(ToNumber(argument.value));
      return true;
    case Passing::kReference:
      // An 8-byte cell holds the 64-bit number; ReadBack later reads only its low 32 bits.
      argument.block = std::make_unique<GuardedBlock>(sizeof(int64_t));
      if (!argument.block->ok()) return false;
      argument.number = WholeNumber(ToNumber(argument.value));
      std::memcpy(argument.block->data(), &argument.number, sizeof argument.number);
      argument.pointer = argument.block->data();
      return true;
    case Passing::kBytes: {
      const std::vector<Text> items = ListToItems(argument.value);
      // An empty value counts as no items, whatever ListToItems returns for it. The block of size
      // 0 still has an address to pass.
      argument.items = argument.value.empty() ? 0 : items.size();
      argument.block = std::make_unique<GuardedBlock>(argument.items);
      if (!argument.block->ok()) return false;
      for (size_t i = 0; i < argument.items; ++i) {
        // The cast narrows each item to a single byte.
        argument.block->data()[i] = static_cast<uint8_t>(WholeNumber(ToNumber(items[i])));
      }
      argument.pointer = argument.block->data();
      return true;
    }
    case Passing::kStructure:
      argument.structure = StructureBlock::Build(argument.value);
      if (!argument.structure) {
        // A dictionary that is not a structure is reported but still passed, as a null pointer,
        // and the call goes ahead.
        engine.ReportErrorText(Text(kNotAStructure), 90, kInformationIcon);
        argument.pointer = nullptr;
      } else {
        argument.pointer = argument.structure->address();
      }
      return true;
    case Passing::kText: {
      const std::string bytes = encodings::EncodeCp932(WithoutQuotes(argument.value));
      // One byte is added for the terminating NUL, which the zeroed block already holds.
      argument.items = bytes.size() + 1;
      argument.block = std::make_unique<GuardedBlock>(argument.items);
      if (!argument.block->ok()) return false;
      std::memcpy(argument.block->data(), bytes.data(), bytes.size());
      argument.pointer = argument.block->data();
      return true;
    }
    case Passing::kWideText: {
      const Text text = WithoutQuotes(argument.value);
      argument.items = text.size() + 1;
      // The count is in UTF-16 units, plus one zero unit as the terminator.
      argument.block = std::make_unique<GuardedBlock>(argument.items * sizeof(char16_t));
      if (!argument.block->ok()) return false;
      std::memcpy(argument.block->data(), text.data(), text.size() * sizeof(char16_t));
      argument.pointer = argument.block->data();
      return true;
    }
  }
  return false;
}

// The argument's value after the call.
Text ReadBack(const Argument& argument) {
  switch (argument.passing) {
    case Passing::kNumber:
      return text::FromAscii(std::to_string(argument.number));
    case Passing::kReference: {
      int32_t cell;  // the low half of the cell, as a 32-bit function leaves it
      std::memcpy(&cell, argument.block->data(), sizeof cell);
      return text::FromAscii(std::to_string(cell));
    }
    case Passing::kBytes: {
      std::vector<Text> items;
      for (size_t i = 0; i < argument.items; ++i) {
        // The bytes come back as decimal items joined by commas.
        items.push_back(text::FromAscii(std::to_string(argument.block->data()[i])));
      }
      return ItemsToList(items, u",");
    }
    case Passing::kStructure:
      // When no structure was built, the variable keeps the value it had.
      return argument.structure ? argument.structure->ReadBack(argument.value) : argument.value;
    case Passing::kText: {
      const auto* bytes = reinterpret_cast<const char*>(argument.block->data());
      // strnlen stops at the end of the buffer when the function overwrote the NUL, so the read
      // never runs past the block.
      return encodings::DecodeCp932(std::string_view(bytes, strnlen(bytes, argument.items)));
    }
    case Passing::kWideText: {
      const auto* units = reinterpret_cast<const char16_t*>(argument.block->data());
      size_t length = 0;
      while (length < argument.items && units[length] != 0) ++length;
      return Text(units, length);
    }
  }
  return {};
}

// Everything MakeCall needs, passed through RunGuarded's void* context.
struct Call {
  ffi_cif cif;
  void (*function)();
  std::vector<void*> values;
  ffi_arg result = 0;
};

void MakeCall(void* context) {
  auto* call = static_cast<Call*>(context);
  // values holds the address of each argument's number or pointer field, and libffi reads the
  // argument from there.
  ffi_call(&call->cif, call->function, &call->result, call->values.data());
}

// Calls `function` with the variables named in `argumentText`; the function's result, or 0 when it was not
// called or failed.
int32_t CallWithArguments(Engine& engine, void* function, const Text& argumentText) {
  std::vector<Argument> arguments;
  if (!argumentText.empty()) {
    for (size_t start = 0;;) {
      // Splits the operand on the commas NextTopLevelComma finds; for example "*a,#b" gives the
      // names "*a" and "#b".
      const size_t comma = NextTopLevelComma(argumentText, start, true);
      Argument argument;
      argument.name = argumentText.substr(start, comma == Text::npos ? Text::npos : comma - start);
      const Text* value = argument.name.empty() ? nullptr : engine.FindVariable(argument.name);
      // An empty or unknown variable name stops the statement before anything is prepared or
      // called, and nothing is written back.
      if (value == nullptr) {
        engine.ReportError(35, kWarningIcon);
        return 0;
      }
      argument.value = *value;
      argument.passing = PassingOf(argument.name, argument.value);
      arguments.push_back(std::move(argument));
      if (comma == Text::npos) break;
      start = comma + 1;
    }
  }
  for (Argument& argument : arguments) {
    // Every argument is prepared before the call. One allocation failure cancels the whole call
    // with error 604 and no write-back.
    if (!Prepare(engine, argument)) {
      engine.ReportError(604, kInformationIcon);
      return 0;
    }
  }

  Call call;
  std::vector<ffi_type*> types;
  for (Argument& argument : arguments) {
    if (argument.passing == Passing::kNumber) {
      types.push_back(&ffi_type_sint64);
      // libffi keeps these addresses, so arguments must not move from here on; the vector is
      // complete and is not resized again.
      call.values.push_back(&argument.number);
    } else {
      types.push_back(&ffi_type_pointer);
      call.values.push_back(&argument.pointer);
    }
  }
  call.function = reinterpret_cast<void (*)()>(function);
  // Every function is called as returning a 64-bit integer; only the low 32 bits are kept below.
  bool called = ffi_prep_cif(&call.cif, FFI_DEFAULT_ABI, static_cast<unsigned>(types.size()), &ffi_type_sint64,
                             types.data()) == FFI_OK;
  // A fault in the function makes RunGuarded return false, which is reported as error 604 instead
  // of ending the runtime.
  if (called) called = RunGuarded(MakeCall, &call);
  if (!called) engine.ReportError(604, kInformationIcon);

  // Written back from the last to the first, as the language does (so a name given twice keeps the first's).
  for (size_t i = arguments.size(); i-- > 0;) engine.StoreVariable(arguments[i].name, ReadBack(arguments[i]));
  // The low 32 bits of the result are read as signed, so a function returning 0xFFFFFFFF gives -1.
  // Even a failed call has written its arguments back above.
  return called ? static_cast<int32_t>(static_cast<uint32_t>(call.result)) : 0;
}

LibrarySearch SearchFor(const Engine& engine) {
  LibrarySearch search;
  // Search order: the extracted-files folder, the program's own folder, the runtime folder, then
  // the library folder beside it.
  if (!engine.ExtractedFilesFolder.empty()) search.folders.push_back(text::ToUtf8(engine.ExtractedFilesFolder));
  const size_t slash = engine.ProgramFile.find_last_of(u"/\\");
  if (slash != Text::npos) search.folders.push_back(text::ToUtf8(engine.ProgramFile.substr(0, slash + 1)));
  const std::string runtime = RuntimeFolder();
  if (!runtime.empty()) {
    search.folders.push_back(runtime);
    search.folders.push_back(runtime + "../lib/rvkrun/");  // where an installed runtime keeps rvkpaper
  }
  return search;
}

}  // namespace

void CallNativeFunction(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  // それ stays 0 unless a call completes, so every early return leaves 0.
  engine.Answer = u"0";
  if (!engine.ConfirmProtected(kNativeCodeGroup)) return;
  Text designation = u"で";
  BindParticles(statement, {&designation});
  // A designation written as it is (user.dllのMessageBoxA) would read as an object's property.
  if (designation.starts_with(u"「") || designation.find(u'の') == Text::npos) {
    // A quoted designation, or one without の, is an expression, so the text it yields (for example
    // from a variable) is used instead.
    designation = engine.EvaluatePhrase(designation);
  }
  const size_t of = designation.find(u'の');
  // Everything before the first の is the library file and the rest is the function name. With no
  // の, the whole text is the file and the name is empty.
  const Text file = designation.substr(0, of);
  const Text name = of == Text::npos ? Text() : designation.substr(of + 1);
  // The library stays loaded until this function returns, so the function pointer remains valid
  // through the call and the write-back.
  const SharedLibrary library(text::ToUtf8(file), SearchFor(engine));
  if (!library.ok()) {
    // The program goes on at its place: the language would start the statement list over.
    engine.ReportError(601, kWarningIcon, file);
    return;
  }
  void* function = library.Function(text::ToUtf8(name));
  if (function == nullptr) {
    engine.ReportError(602, kWarningIcon, name);
    return;
  }
  const int32_t result = CallWithArguments(engine, function, statement.Operand);
  engine.Answer = text::FromAscii(std::to_string(result));
}

}  // namespace rvk::native
