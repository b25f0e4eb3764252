/* rvk.h: the Ruvaki engine for host applications (librvk.so), with C linkage.
 *
 * A host (an editor, a debugger, a tool) makes an engine, runs program text in it, stops and pauses it, asks for
 * the error line and word, for variables and for help on the current statement, and receives the engine's
 * notifications through callbacks. Texts are UTF-8 and NUL-terminated; texts the library returns are the
 * caller's, freed with rvk_text_free. Every function may be called before a run, during one (from a callback, or
 * from whatever the program lets run while it waits) and after it; none of them blocks other than for the run it
 * was asked to do. An engine belongs to the thread that made it.
 */
#ifndef RVK_H
#define RVK_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define RVK_ABI_VERSION 1u

typedef struct rvk_engine rvk_engine;
typedef struct rvk_reply rvk_reply;

/* The ABI version of the library that is loaded; a host built against another major version must not use it. */
uint32_t rvk_abi_version(void);

rvk_engine* rvk_new(void);
void rvk_free(rvk_engine* engine);
void rvk_text_free(char* text);

/* Notifications. Each may be NULL. */
typedef struct rvk_callbacks {
  void* user;
  /* Reading 呼び出し元の<item>, and the box answer of an error shown as advanced messages ("エラー"): answer
   * with rvk_reply_set, or leave the reply unset when the host has no such item. */
  void (*host_get)(void* user, const char* item, rvk_reply* reply);
  /* Setting 呼び出し元の<item>: set *not_found when the host has no such item. */
  void (*host_set)(void* user, const char* item, const char* value, double number, const char* plain,
                   int* not_found);
  /* A 呼び出し元の<verb> statement, and the notifications "報告" (a report line), "エラー" (an error message)
   * and "中断" (the program pauses while this runs): set *not_found when the host does not know the command. */
  void (*host_command)(void* user, const char* name, const char* text, int* not_found);
} rvk_callbacks;

void rvk_set_callbacks(rvk_engine* engine, const rvk_callbacks* callbacks);
void rvk_reply_set(rvk_reply* reply, const char* value);

/* Runs program text (file_name may be NULL or empty); preserve non-zero is a nested run inside a running one. */
void rvk_run(rvk_engine* engine, const char* program, const char* file_name, int preserve);
void rvk_run_file(rvk_engine* engine, const char* file_name, int preserve);
/* Runs one statement in the current program. */
void rvk_run_command(rvk_engine* engine, const char* statement);
/* Stops the program at its next statement and ends what the run started (messages between programs). */
void rvk_stop(rvk_engine* engine);
/* Pauses (raising "中断") or, when paused, goes on. */
void rvk_pause(rvk_engine* engine);
/* 0 running, 1 idle, 2 paused, 3 stopped after the user cancelled an error message. */
int rvk_status(rvk_engine* engine);
void rvk_set_stop_lines(rvk_engine* engine, const unsigned char* lines, size_t count);
int rvk_error_line(rvk_engine* engine);
char* rvk_error_word(rvk_engine* engine);
/* The value of a phrase of the language. */
char* rvk_evaluate(rvk_engine* engine, const char* phrase);
char* rvk_object_name(rvk_engine* engine, uint64_t object);
void rvk_set_object(rvk_engine* engine, uint64_t window);
/* A debugger attached (non-zero: editor mode) or detached. */
void rvk_set_debugger(rvk_engine* engine, int attached);
/* 1 the global variables, 2 help on the current statement, 3 the variable names. */
char* rvk_for_editor(rvk_engine* engine, int flag);
/* Help on any statement, from the registries (no engine needed). */
char* rvk_help(const char* statement);
void rvk_error_message(rvk_engine* engine, const char* message, int32_t number, int32_t icon, const char* program);
/* The information entries: "変数", "手順", "エラー", "プログラム", "高度エラーメッセージ", … */
char* rvk_info(rvk_engine* engine, const char* kind, const char* content);

#ifdef __cplusplus
}
#endif

#endif /* RVK_H */
