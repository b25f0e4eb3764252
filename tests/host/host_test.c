/* A host application in C driving the engine through librvk.so: runs, events, pause, stop, errors. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "runtime/host/rvk.h"

/* Counts failed CHECKs; CHECK reports and carries on, so every check runs and main returns 1 at
   the end if any failed. */
static int failures = 0;
#define CHECK(condition)                                                   \
  do {                                                                     \
    if (!(condition)) {                                                    \
      fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                          \
    }                                                                      \
  } while (0)

/* Compares a returned text with the expected one and frees it. */
static int same(char* text, const char* expected) {
  /* A NULL result counts as a mismatch, and the text is freed on both paths, so callers can pass
     an engine result straight in. */
  int equal = text != NULL && strcmp(text, expected) == 0;
  if (!equal) fprintf(stderr, "  got \"%s\", expected \"%s\"\n", text ? text : "(null)", expected);
  rvk_text_free(text);
  return equal;
}

/* Same pattern as same, but only requires the expected part to appear somewhere in the text. */
static int contains(char* text, const char* part) {
  int found = text != NULL && strstr(text, part) != NULL;
  if (!found) fprintf(stderr, "  \"%s\" does not contain \"%s\"\n", text ? text : "(null)", part);
  rvk_text_free(text);
  return found;
}

/* State shared by all three callbacks through the user pointer: the log of calls, the tick count,
   the status seen during the pause (−1 until then) and the host's answer to an error query (NULL
   gives none). */
struct journal {
  rvk_engine* engine;
  char lines[8192];
  int ticks;
  int status_while_paused;
  const char* error_answer;
};

/* Appends at the current end of lines, so clearing the first byte restarts the log; snprintf
   truncates once the 8192 bytes are full. */
static void note(struct journal* j, const char* format, const char* a, const char* b) {
  size_t used = strlen(j->lines);
  snprintf(j->lines + used, sizeof j->lines - used, format, a, b);
}

/* Logs every get; only 題名 gets a value, which the first program reads into Ｂ and the editor view
   then shows as ホストの題. */
static void host_get(void* user, const char* item, rvk_reply* reply) {
  struct journal* j = user;
  note(j, "get %s%s\n", item, "");
  if (strcmp(item, "題名") == 0) rvk_reply_set(reply, "ホストの題");
  if (strcmp(item, "エラー") == 0 && j->error_answer) rvk_reply_set(reply, j->error_answer);
}

/* Logs the item, the value and the plain form, e.g. "set 題名=新しい題 (「新しい題」)"; any item other than 題名
   is reported as not found. */
static void host_set(void* user, const char* item, const char* value, double number, const char* plain,
                     int* not_found) {
  struct journal* j = user;
  (void)number;
  note(j, "set %s=%s", item, value);
  note(j, " (%s)%s\n", plain, "");
  *not_found = strcmp(item, "題名") != 0;
}

/* Commands from the program arrive here: 合図 drives pause and stop, 中断 is the pause notification,
   and any other command is logged. */
static void host_command(void* user, const char* name, const char* text, int* not_found) {
  struct journal* j = user;
  if (strcmp(name, "合図") == 0) {
    ++j->ticks;
    if (j->ticks == 3) {
      rvk_pause(j->engine); /* raises 中断 below, re-entrantly */
      rvk_pause(j->engine); /* and goes on */
    }
    /* Stopping on the fifth tick is the only way out of the endless loop; the test then expects
       ticks and Ｎ both to be 5. */
    if (j->ticks == 5) rvk_stop(j->engine);
    return;
  }
  if (strcmp(name, "中断") == 0) {
    /* Captured while the engine is paused; the test expects 2 here. */
    j->status_while_paused = rvk_status(j->engine);
    /* The engine answers from inside its own notification. */
    CHECK(same(rvk_evaluate(j->engine, "Ｎ"), "3"));
    return;
  }
  /* Everything after the error prefix is replaced by a fixed marker, so the expected log needn't
     match the rest of that report. */
  if (strcmp(name, "報告") == 0 && strncmp(text, "** エラー:", strlen("** エラー:")) == 0) text = "** エラー:(time)";
  note(j, "command %s: %s\n", name, text);
  *not_found = strcmp(name, "未知") == 0;
}

int main(void) {
  /* Guards against a header and a library built for different ABI versions. */
  CHECK(rvk_abi_version() == RVK_ABI_VERSION);
  CHECK(contains(rvk_help("「あ」と表示"), "命令「表示」"));

  rvk_engine* engine = rvk_new();
  /* Initialised in field order: engine, empty log, no ticks, −1 for the status, no error answer. */
  struct journal j = {engine, "", 0, -1, NULL};
  /* &j becomes the user pointer handed back to every callback. */
  rvk_callbacks callbacks = {&j, host_get, host_set, host_command};
  rvk_set_callbacks(engine, &callbacks);

  /* Before any run. */
  CHECK(rvk_status(engine) == 1);
  /* Before any run the engine already answers queries and reports status 1. */
  CHECK(rvk_error_line(engine) == 1);
  CHECK(same(rvk_evaluate(engine, "1＋2"), "3"));
  CHECK(same(rvk_info(engine, "チェック", ""), "True"));
  CHECK(same(rvk_info(engine, "ない種類", "x"), ""));
  CHECK(same(rvk_for_editor(engine, 2), ""));

  /* Host forms: commands, properties; an unknown host command runs as an ordinary statement. */
  rvk_run(engine,
          "Ａは、5\n"
          "「x.txt」を呼び出し元の保存\n"
          "呼び出し元の題名は、「新しい題」\n"
          "Ｂは、呼び出し元の題名\n"
          "呼び出し元の未知\n"
          "「報告しない」を報告\n",
          "host.rvk", 0);
  CHECK(rvk_status(engine) == 1);
  /* Editor view 1 lists each variable as ◆name and its value on CRLF lines; view 3 lists only the
     names. */
  CHECK(same(rvk_for_editor(engine, 1), "◆Ａ\r\n5\r\n◆Ｂ\r\nホストの題\r\n"));
  CHECK(same(rvk_for_editor(engine, 3), "Ａ\r\nＢ"));
  CHECK(rvk_error_line(engine) == 5);
  CHECK(same(rvk_error_word(engine), "呼び出し元の未知"));
  /* No 報告 entry appears here because the debugger is off during this run. */
  CHECK(strcmp(j.lines,
               "command 保存: 「x.txt」\n"
               "set 題名=新しい題 (「新しい題」)\n"
               "get 題名\n"
               "command 未知: \n") == 0);
  /* On any failure the whole log is printed to help find which call differed. */
  if (failures) fprintf(stderr, "journal:\n%s", j.lines);

  /* Under a debugger: 報告 and reported errors go to the host. */
  j.lines[0] = '\0';
  rvk_set_debugger(engine, 1);
  CHECK(same(rvk_evaluate(engine, "実行形式"), "エディタ"));
  rvk_run(engine, "エラーは、報告\n「一行」を報告\nほげ\n", "", 0);
  CHECK(strcmp(j.lines,
               "command 報告: 一行\n"
               "command 報告: ** エラー:(time)\n"
               "command 報告: 知らない命令です。\r\n命令が正しいか確認してください。\r\nほげ\r\n［host.rvk 3行目 エラー番号1］\n") == 0);
  if (failures) fprintf(stderr, "journal:\n%s", j.lines);

  /* Advanced error messages: the host shows the error and answers Cancel, which stops the run. */
  j.lines[0] = '\0';
  j.error_answer = "2";
  /* Only the setting's side effect matters; the returned text is freed unread. */
  rvk_text_free(rvk_info(engine, "高度エラーメッセージ", "1"));
  rvk_run(engine, "ほげ\n「続かない」を報告\n", "", 0);
  CHECK(rvk_status(engine) == 3);
  CHECK(strncmp(j.lines, "command エラー: 知らない命令です。", strlen("command エラー: 知らない命令です。")) == 0);
  CHECK(strstr(j.lines, "get エラー\n") != NULL);
  CHECK(strstr(j.lines, "続かない") == NULL);
  /* Advanced messages and the debugger are switched off so the loop below runs with the defaults. */
  rvk_text_free(rvk_info(engine, "高度エラーメッセージ", "0"));
  rvk_set_debugger(engine, 0);

  /* Pause and stop from inside the events of an endless loop. */
  rvk_run(engine,
          "Ｎは、0\n"
          "永遠に繰り返す\n"
          "  Ｎは、Ｎ＋1\n"
          "  「tick」を呼び出し元の合図\n"
          "繰り返し終わり\n",
          "", 0);
  CHECK(j.ticks == 5);
  CHECK(j.status_while_paused == 2);
  /* Each loop pass increments Ｎ once before signalling, so five ticks leave Ｎ at 5. */
  CHECK(same(rvk_evaluate(engine, "Ｎ"), "5"));
  CHECK(rvk_status(engine) == 1);

  /* A parsed program without running it; its procedures can be called. */
  rvk_text_free(rvk_info(engine, "プログラム", "「あ」を表示\n手順は　挨拶\n  Ｃは、「呼ばれた」\n終わり\n"));
  CHECK(same(rvk_info(engine, "動詞", ""), "表示"));
  CHECK(contains(rvk_for_editor(engine, 2), "命令「表示」"));
  rvk_text_free(rvk_info(engine, "手順", "挨拶"));
  CHECK(same(rvk_evaluate(engine, "Ｃ"), "呼ばれた"));
  CHECK(same(rvk_info(engine, "分割", "ボタン1の「aのb」の内容"), "ボタン1\t「aのb」\t内容"));
  /* The items come back separated by byte 1: "\0012" is the octal escape \001 followed by the
     digit 2. */
  CHECK(same(rvk_info(engine, "配列", "1,2,3"), "1\0012\0013"));

  /* Frees the engine only after its last use. */
  rvk_free(engine);
  if (failures) return 1;
  printf("host test passed\n");
  return 0;
}
