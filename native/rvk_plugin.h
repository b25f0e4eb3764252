/* rvk_plugin.h: the interface between rvkrun and a Ruvaki plug-in, a shared library with C linkage.
 *
 * A program registers a plug-in name with 利用 ("Project.Class" or "Class@/path/to/library.so") and then uses
 * the name like a built-in object: メール の 送信 runs a command, メール の 宛先 reads or writes a property,
 * メール の 件数（1） calls a function. "Project.Class" is found as Project.so or libProject.so in the program's
 * folder, the runtime's folder or its "plugins" folder; the library's one export hands out its classes by name.
 *
 * Every call returns a status. Texts are UTF-8, NUL-terminated, owned by the caller for the duration of the call;
 * texts a plug-in hands back go through a sink (the runtime copies them at once). A call that faults is caught
 * and counted as failed, but a plug-in runs inside the runtime's process: it can still corrupt it.
 *
 * The runtime asks the protection setting's native-code group before it loads any plug-in library.
 */
#ifndef RVK_PLUGIN_H
#define RVK_PLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define RVK_PLUGIN_ABI_VERSION 1u

/* Results of every call. */
enum rvk_plugin_status {
  RVK_PLUGIN_DONE = 0,    /* carried out; a text result went to the sink */
  RVK_PLUGIN_UNKNOWN = 1, /* the plug-in does not know this command, function or property */
  RVK_PLUGIN_FAILED = 2   /* known but failed; the sink holds what went wrong (reported as error 90) */
};

enum rvk_plugin_kind {
  RVK_PLUGIN_LIBRARY = 0, /* used by its name alone (メールの送信) */
  RVK_PLUGIN_CONTROL = 1  /* created in a window like a control (部品1を作る) and drawn in a box of its own */
};

/* Receives a text the plug-in hands back. */
typedef void (*rvk_text_sink)(void* sink_data, const char* utf8);

/* What the runtime offers a plug-in: a few of its public operations (the host interface's). */
typedef struct rvk_plugin_host {
  uint32_t abi_version;
  void* engine;
  /* The value of a phrase of the language, to the sink. */
  void (*evaluate)(void* engine, const char* phrase, rvk_text_sink sink, void* sink_data);
  /* Runs one statement of the language. */
  void (*run_statement)(void* engine, const char* statement);
  /* Reports an error of the program with the plug-in's own text and number. */
  void (*report_error)(void* engine, const char* message, int32_t number);
} rvk_plugin_host;

/* The box a control plug-in lives in, inside its window. */
typedef struct rvk_plugin_box {
  const char* name;        /* window の object: the name the program knows the control by */
  uint64_t native_window;  /* the X11 window of the box, 0 where there is none (offscreen) */
  int32_t x, y, width, height;
} rvk_plugin_box;

typedef struct rvk_plugin_class {
  uint32_t abi_version; /* RVK_PLUGIN_ABI_VERSION */
  uint32_t kind;        /* enum rvk_plugin_kind */
  /* A new instance; NULL when it cannot be made. `host` lives as long as the instance. */
  void* (*create)(const rvk_plugin_host* host);
  void (*destroy)(void* instance);
  /* Properties: write (value evaluated, number its numeric value, plain as written) and read. */
  int (*set_data)(void* instance, const char* item, const char* value, double number, const char* plain,
                  rvk_text_sink sink, void* sink_data);
  int (*get_data)(void* instance, const char* item, rvk_text_sink sink, void* sink_data);
  /* A command (verb and its argument text, unevaluated) and a function (name, argument text, unevaluated). */
  int (*run_command)(void* instance, const char* verb, const char* argument, rvk_text_sink sink,
                     void* sink_data);
  int (*run_function)(void* instance, const char* name, const char* argument, rvk_text_sink sink,
                      void* sink_data);
  /* Control plug-ins: the box once it is made, and NULL afterwards whenever the box changed (size, place). */
  int (*set_box)(void* instance, const rvk_plugin_box* box);
} rvk_plugin_class;

/* The library's one export: its class named `name` (the part after the "." of "Project.Class", or before the
 * "@" of "Class@file"), or NULL when it has no such class. */
typedef const rvk_plugin_class* (*rvk_plugin_class_lookup)(const char* name);
#define RVK_PLUGIN_ENTRY "rvk_plugin_class_named"

#ifdef __cplusplus
}
#endif

#endif /* RVK_PLUGIN_H */
