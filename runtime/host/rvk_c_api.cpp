// The C interface of librvk.so (runtime/host/rvk.h) over the RVK class.
#include "runtime/host/rvk.h"

#include <cstdlib>
#include <cstring>

#include "lang/engine/registry.h"
#include "lang/engine/statement_help.h"
#include "lang/text/utf.h"
#include "runtime/rvk_engine.h"

// Gives each entry point C linkage and default visibility, so the host can find it by its C name
// even when the library's other symbols are hidden.
#define RVK_EXPORT extern "C" __attribute__((visibility("default")))

// The handle the host holds is the engine plus its own copy of the callbacks. The hooks installed
// by rvk_set_callbacks capture this struct's address, so it must outlive every run that can still
// call back.
struct rvk_engine {
  rvk::RVK engine;
  rvk_callbacks callbacks{};
};

// Points at the engine's result slot for a single host_get call. That slot lives only while the
// callback runs, so a reply must not be kept afterwards.
struct rvk_reply {
  rvk::Text* result;
};

namespace {

// A NULL string becomes empty text, so every entry point treats NULL and "" alike.
rvk::Text In(const char* utf8) { return utf8 == nullptr ? rvk::Text() : rvk::text::FromUtf8(utf8); }

// Returns a malloc'd, NUL-terminated UTF-8 copy that the host releases with rvk_text_free; the
// size + 1 bytes include the terminator from c_str. The result is null only when the allocation
// fails.
char* Out(const rvk::Text& text) {
  const std::string utf8 = rvk::text::ToUtf8(text);
  char* copy = static_cast<char*>(std::malloc(utf8.size() + 1));
  if (copy != nullptr) std::memcpy(copy, utf8.c_str(), utf8.size() + 1);
  return copy;
}

}  // namespace

RVK_EXPORT uint32_t rvk_abi_version(void) { return RVK_ABI_VERSION; }

// Construction failures are caught so that no C++ exception crosses the C boundary; the host gets
// null instead.
RVK_EXPORT rvk_engine* rvk_new(void) {
  try {
    return new rvk_engine();
  } catch (...) {
    return nullptr;
  }
}

RVK_EXPORT void rvk_free(rvk_engine* engine) { delete engine; }

RVK_EXPORT void rvk_text_free(char* text) { std::free(text); }

RVK_EXPORT void rvk_set_callbacks(rvk_engine* engine, const rvk_callbacks* callbacks) {
  // The callbacks are copied, so the host's struct need not outlive this call, and NULL clears
  // them all. All three hooks are reset before the non-null ones are installed, so a later call
  // with fewer callbacks removes the hooks it leaves out.
  engine->callbacks = callbacks != nullptr ? *callbacks : rvk_callbacks{};
  const rvk_callbacks& c = engine->callbacks;
  rvk::RVK& host = engine->engine;
  host.HostGet = nullptr;
  host.HostSet = nullptr;
  host.HostCommand = nullptr;
  if (c.host_get != nullptr) {
    host.HostGet = [engine](const rvk::Text& item, rvk::Text& result) {
      rvk_reply reply{&result};
      // The hook reads engine->callbacks when it fires, not when it was installed. If the host
      // never calls rvk_reply_set, the result keeps whatever the engine had put in it.
      engine->callbacks.host_get(engine->callbacks.user, rvk::text::ToUtf8(item).c_str(), &reply);
    };
  }
  if (c.host_set != nullptr) {
    host.HostSet = [engine](const rvk::Text& item, const rvk::Text& value, double number, const rvk::Text& plain,
                            bool& notFound) {
      // Starts at 0, so a host that leaves *not_found untouched counts as having found the item.
      int missing = 0;
      engine->callbacks.host_set(engine->callbacks.user, rvk::text::ToUtf8(item).c_str(),
                                 rvk::text::ToUtf8(value).c_str(), number, rvk::text::ToUtf8(plain).c_str(), &missing);
      notFound = missing != 0;
    };
  }
  if (c.host_command != nullptr) {
    host.HostCommand = [engine](const rvk::Text& name, const rvk::Text& text, bool& notFound) {
      int missing = 0;
      engine->callbacks.host_command(engine->callbacks.user, rvk::text::ToUtf8(name).c_str(),
                                     rvk::text::ToUtf8(text).c_str(), &missing);
      notFound = missing != 0;
    };
  }
}

RVK_EXPORT void rvk_reply_set(rvk_reply* reply, const char* value) {
  if (reply != nullptr) *reply->result = In(value);
}

RVK_EXPORT void rvk_run(rvk_engine* engine, const char* program, const char* file_name, int preserve) {
  engine->engine.Run(In(program), In(file_name), preserve != 0);
}

RVK_EXPORT void rvk_run_file(rvk_engine* engine, const char* file_name, int preserve) {
  engine->engine.RunFile(In(file_name), preserve != 0);
}

RVK_EXPORT void rvk_run_command(rvk_engine* engine, const char* statement) {
  engine->engine.RunComnd(In(statement));
}

RVK_EXPORT void rvk_stop(rvk_engine* engine) { engine->engine.DoStop(); }
RVK_EXPORT void rvk_pause(rvk_engine* engine) { engine->engine.DoPause(); }
RVK_EXPORT int rvk_status(rvk_engine* engine) { return engine->engine.GetStatus(); }

RVK_EXPORT void rvk_set_stop_lines(rvk_engine* engine, const unsigned char* lines, size_t count) {
  // Each byte maps to one flag, with any non-zero byte meaning stop. A count of 0 sends an empty
  // list and never reads `lines`.
  std::vector<bool> stopLines(count);
  for (size_t i = 0; i < count; ++i) stopLines[i] = lines[i] != 0;
  engine->engine.SetStopLine(std::move(stopLines));
}

RVK_EXPORT int rvk_error_line(rvk_engine* engine) { return engine->engine.GetErrLine(); }
RVK_EXPORT char* rvk_error_word(rvk_engine* engine) { return Out(engine->engine.GetErrWord()); }
RVK_EXPORT char* rvk_evaluate(rvk_engine* engine, const char* phrase) { return Out(engine->engine.GetFunc(In(phrase))); }
RVK_EXPORT char* rvk_object_name(rvk_engine* engine, uint64_t object) { return Out(engine->engine.GetObjName(object)); }
RVK_EXPORT void rvk_set_object(rvk_engine* engine, uint64_t window) { engine->engine.SetObj(window); }
RVK_EXPORT void rvk_set_debugger(rvk_engine* engine, int attached) { engine->engine.SetDebugObj(attached != 0); }

RVK_EXPORT char* rvk_for_editor(rvk_engine* engine, int flag) {
  // The flag is narrowed to int16_t, the type the engine takes.
  return Out(engine->engine.GetForEditor(static_cast<int16_t>(flag)));
}

RVK_EXPORT char* rvk_help(const char* statement) {
  // Needs no engine. Any exception gives an empty string rather than null, so the host always has
  // text to free unless allocation fails.
  try {
    return Out(rvk::engine::HelpForStatement(rvk::engine::Registries::Get(), In(statement)));
  } catch (...) {
    return Out({});
  }
}

RVK_EXPORT void rvk_error_message(rvk_engine* engine, const char* message, int32_t number, int32_t icon,
                                  const char* program) {
  engine->engine.ErrMessage(In(message), number, icon, In(program));
}

RVK_EXPORT char* rvk_info(rvk_engine* engine, const char* kind, const char* content) {
  return Out(engine->engine.GetSetInfo(In(kind), In(content)));
}
