// The application hosting an engine (an editor driving it through the host interface, runtime/rvk_engine.h): what
// the engine tells it and asks it. The runtime's own process entry hosts no link.
#pragma once

#include "lang/text/text.h"

namespace rvk::engine {

class HostLink {
 public:
  virtual ~HostLink() = default;
  // HostGet: reading 呼び出し元の*item*, and the answer to an error shown as advanced messages ("エラー"). False
  // when the host does not know the item.
  virtual bool Get(const Text& item, Text& result) = 0;
  // HostSet: setting 呼び出し元の*item*; false when the host does not know it (NotFound).
  virtual bool Set(const Text& item, const Text& value, double number, const Text& plain) = 0;
  // HostCommand: a 呼び出し元の*verb* statement and the notifications "報告", "エラー" and "中断"; false when the
  // host does not know the command (the statement then runs as an ordinary one).
  virtual bool Command(const Text& name, const Text& text) = 0;
};

}  // namespace rvk::engine
