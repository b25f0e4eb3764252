// Objects a program reaches by name that live outside the GUI object system: plug-ins (native/plugins). The
// interpreter offers *name*の*verb* statements, and the evaluator *name*の*item* reads and writes, to them before
// the object system.
#pragma once

#include <cstdint>
#include <optional>

#include "lang/text/text.h"

namespace rvk::engine {

class OutsideObjects {
 public:
  virtual ~OutsideObjects() = default;
  // A new top-level run begins, and the run ended.
  virtual void ResetForRun() = 0;
  virtual void EndRun() = 0;
  // Whether `name` names such an object (a library plug-in is made on the first use of its name).
  virtual bool Names(TextView name) = 0;
  // *name*の*verb*: false when the object does not know the verb (the statement then goes on to the registries).
  virtual bool RunCommand(TextView name, const Text& verb, const Text& argument) = 0;
  // *name*の*item* or *name*の*item*（*argument*）: none when the object does not know it.
  virtual std::optional<Text> GetProperty(TextView name, const Text& item, const Text& argument) = 0;
  // false when the object does not know the item.
  virtual bool SetProperty(TextView name, const Text& item, const Text& value, double number,
                           const Text& plain) = 0;

  // Control plug-ins, made in a window by the object system: whether `prefix` (a name without its number) is a
  // registered plug-in name; making the plug-in for the box the object system made (false, reported, when the
  // class cannot be a control); and whether `name` is such a control, whose box's own properties (位置 …) the
  // object system then serves where the plug-in does not know them.
  virtual bool IsRegistered(TextView prefix) = 0;
  struct Box {
    Text name;       // as the program names the control
    Text fullName;   // window の name
    uint64_t nativeWindow = 0;
    int x = 0, y = 0, width = 0, height = 0;
  };
  virtual bool MakeControl(TextView prefix, const Box& box) = 0;
  virtual bool HasHostBox(TextView name) = 0;
};

}  // namespace rvk::engine
