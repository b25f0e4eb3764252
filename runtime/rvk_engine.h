// The engine as a public class for host applications (an editor with a debugger view): run program text, stop and
// pause it, ask for the error line and word, for variables and for help, and receive the engine's notifications.
// The C interface of librvk.so (runtime/rvk.h) wraps this class.
//
// Every method may be called before a run, during one (from the host's event handlers, or from what the program
// lets run while it waits) and after it. Methods never throw: failures inside them are dropped, and errors of the
// program are reported through the language's error routine (to the host, when it asked for advanced error
// messages under a debugger). One engine runs one top-level program at a time: Run and RunFile during a run run
// nothing unless bPreserve asks for a nested run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "lang/text/text.h"

namespace rvk::engine {
class Engine;
class Dialogs;
class EventPump;
}  // namespace rvk::engine

namespace rvk {

class RVK {
 public:
  // Events, raised synchronously on the caller's thread; the engine waits for the handler.
  // HostGet: reading 呼び出し元の*item*, and the box answer of an error shown as advanced messages. Leaving
  // `result` as "True" means the host has no such item.
  std::function<void(const Text& item, Text& result)> HostGet;
  // HostSet: setting 呼び出し元の*item*; set `notFound` when the host has no such item.
  std::function<void(const Text& item, const Text& setNormal, double setNum, const Text& setPlain, bool& notFound)>
      HostSet;
  // HostCommand: a 呼び出し元の*verb* statement, and the notifications "報告", "エラー" and "中断"; set `notFound`
  // when the host does not know the command (the statement then runs as an ordinary one).
  std::function<void(const Text& name, const Text& text, bool& notFound)> HostCommand;

  struct Options {
    // Message and input boxes: the engine's own console boxes (standard streams) when null.
    engine::Dialogs* dialogs = nullptr;
    // What waits let run; nothing when null.
    engine::EventPump* pump = nullptr;
  };
  RVK();
  explicit RVK(Options options);
  ~RVK();
  RVK(const RVK&) = delete;
  RVK& operator=(const RVK&) = delete;

  void Run(const Text& program, const Text& fileName, bool bPreserve);
  void RunFile(const Text& fileName, bool bPreserve);
  void RunComnd(const Text& statement);
  void DoStop();
  void DoPause();
  int16_t GetStatus() const;
  void SetStopLine(std::vector<bool> stopLines);
  int16_t GetErrLine() const;
  Text GetErrWord() const;
  Text GetFunc(const Text& phrase);
  // The program's name of a window or control of the engine's object system, by its handle; "" when none.
  Text GetObjName(uint64_t object);
  // A window of the object system becomes the current window; a non-zero handle sets the host window mode (runs
  // read no blocks or procedures), 0 clears it.
  void SetObj(uint64_t window);
  // A debugger attached (editor mode, 実行形式 is エディタ) or detached.
  void SetDebugObj(bool attached);
  // 1: the global variables ("◆" name CR LF value CR LF each); 2: help on the current statement; 3: the names of
  // the running procedure's variables ("手順内のみ" TAB name) and of the global ones, one a line.
  Text GetForEditor(int16_t flag);
  Text ErrMessage(const Text& message, int32_t number, int32_t icon, const Text& program);
  Text GetSetInfo(const Text& syurui, const Text& naiyou);

  engine::Engine& engine() { return *engine_; }

 private:
  class Link;
  std::unique_ptr<engine::Dialogs> ownDialogs_;
  std::unique_ptr<engine::EventPump> ownPump_;
  std::unique_ptr<Link> link_;
  std::unique_ptr<engine::Engine> engine_;
  std::vector<bool> stopLines_;  // kept as the host hands it over; it stops nothing
  int runDepth_ = 0;
  bool eventProcessing_ = false;  // イベント処理 as the host set it
  int progressStatus_ = 0;        // the percentage of the host's last 処理状況通知
};

}  // namespace rvk
