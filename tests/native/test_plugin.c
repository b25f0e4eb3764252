/* A plug-in for the plug-in tests: it keeps a journal of every call it receives. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "native/rvk_plugin.h"

/* Gives the one lookup function default visibility so the host can find it in the shared object;
   everything else stays static. */
#define EXPORT __attribute__((visibility("default")))

/* One instance per plug-in object: the host table for calling back into the engine, the number it
   keeps, and a comma-separated log of every call. */
typedef struct {
  const rvk_plugin_host* host;
  long value;
  char journal[2048];
} counter;

/* Appends "what:detail", with a comma before every entry but the first, e.g. "set:値,plain:5";
   snprintf truncates once 2048 bytes are used. */
static void note(counter* self, const char* what, const char* detail) {
  size_t used = strlen(self->journal);
  snprintf(self->journal + used, sizeof self->journal - used, "%s%s:%s", used ? "," : "", what, detail);
}

static void* create(const rvk_plugin_host* host) {
  /* calloc zeroes the instance, so value starts at 0 and the journal as an empty string; on
     allocation failure NULL is returned. */
  counter* self = calloc(1, sizeof(counter));
  if (self) self->host = host;
  return self;
}

static void destroy(void* instance) { free(instance); }

/* 値 takes the number (truncated to long) and logs its plain form, オブジェクト名 logs the value, and any
   other item is left to the host as unknown. */
static int set_data(void* instance, const char* item, const char* value, double number, const char* plain,
                    rvk_text_sink sink, void* sink_data) {
  counter* self = instance;
  (void)sink, (void)sink_data;
  note(self, "set", item);
  if (strcmp(item, "値") == 0) {
    self->value = (long)number;
    note(self, "plain", plain);
    return RVK_PLUGIN_DONE;
  }
  if (strcmp(item, "オブジェクト名") == 0) {
    note(self, "named", value);
    return RVK_PLUGIN_DONE;
  }
  return RVK_PLUGIN_UNKNOWN;
}

/* 値 is returned as decimal text and 記録 as the whole journal, both through the host's sink. */
static int get_data(void* instance, const char* item, rvk_text_sink sink, void* sink_data) {
  counter* self = instance;
  char text[64];
  if (strcmp(item, "値") == 0) {
    snprintf(text, sizeof text, "%ld", self->value);
    sink(sink_data, text);
    return RVK_PLUGIN_DONE;
  }
  if (strcmp(item, "記録") == 0) {
    sink(sink_data, self->journal);
    return RVK_PLUGIN_DONE;
  }
  return RVK_PLUGIN_UNKNOWN;
}

/* Copies at most 63 bytes plus a terminator, matching the 64-byte buffer evaluated passes as data. */
static void keep_text(void* data, const char* utf8) { snprintf(data, 64, "%s", utf8); }

/* Receives the phrase's value through the host, as a plug-in evaluates its unevaluated argument. */
static long evaluated(counter* self, const char* phrase) {
  /* Starts empty, so if the host never calls the sink atol gives 0. */
  char value[64] = "";
  self->host->evaluate(self->host->engine, phrase, keep_text, value);
  return atol(value);
}

/* Each command is logged first, so even the crashing and unknown ones appear in the journal. */
static int run_command(void* instance, const char* verb, const char* argument, rvk_text_sink sink, void* sink_data) {
  counter* self = instance;
  note(self, "command", verb);
  if (strcmp(verb, "足す") == 0) {
    self->value += evaluated(self, argument);
    return RVK_PLUGIN_DONE;
  }
  if (strcmp(verb, "失敗") == 0) {
    sink(sink_data, "わざと失敗しました");
    return RVK_PLUGIN_FAILED;
  }
  if (strcmp(verb, "壊す") == 0) {
    /* Deliberately faults on a NULL read so the host's handling of a crashing plug-in can be
       exercised. */
    volatile int* nowhere = NULL;
    return *nowhere;
  }
  if (strcmp(verb, "ごみ") == 0) return 77;
  if (strcmp(verb, "話す") == 0) {
    /* Calls back into the engine while still inside a command. */
    self->host->run_statement(self->host->engine, "「プラグインから」を表示");
    return RVK_PLUGIN_DONE;
  }
  return RVK_PLUGIN_UNKNOWN;
}

/* 二倍 evaluates its argument through the host and returns twice the value, e.g. 21 becomes "42". */
static int run_function(void* instance, const char* name, const char* argument, rvk_text_sink sink, void* sink_data) {
  counter* self = instance;
  note(self, "function", name);
  if (strcmp(name, "二倍") == 0) {
    char text[64];
    snprintf(text, sizeof text, "%ld", 2 * evaluated(self, argument));
    sink(sink_data, text);
    return RVK_PLUGIN_DONE;
  }
  return RVK_PLUGIN_UNKNOWN;
}

/* A NULL box is logged as "refresh"; otherwise the box's name is logged. */
static int set_box(void* instance, const rvk_plugin_box* box) {
  note(instance, "box", box ? box->name : "refresh");
  return RVK_PLUGIN_DONE;
}

/* Counter is a library-kind class with no box handler; Gadget is a control with set_box; Future is
   Counter but declares one ABI version above the header's. */
static const rvk_plugin_class counter_class = {
    RVK_PLUGIN_ABI_VERSION, RVK_PLUGIN_LIBRARY, create, destroy, set_data, get_data, run_command, run_function, NULL,
};
static const rvk_plugin_class gadget_class = {
    RVK_PLUGIN_ABI_VERSION, RVK_PLUGIN_CONTROL, create, destroy, set_data, get_data, run_command, run_function,
    set_box,
};
static const rvk_plugin_class future_class = {
    RVK_PLUGIN_ABI_VERSION + 1, RVK_PLUGIN_LIBRARY, create, destroy, set_data, get_data, run_command, run_function,
    NULL,
};

/* Unknown names give NULL; all three classes share create and destroy, so each instance is a
   counter. */
EXPORT const rvk_plugin_class* rvk_plugin_class_named(const char* name) {
  if (strcmp(name, "Counter") == 0) return &counter_class;
  if (strcmp(name, "Gadget") == 0) return &gadget_class;
  if (strcmp(name, "Future") == 0) return &future_class;
  return NULL;
}
