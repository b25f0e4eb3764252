// Plug-ins: shared libraries with the C interface of native/rvk_plugin.h, used by name like built-in objects.
//
// The plug-in registry maps names to class identifiers: "Project.Class" (the class Class of the library
// Project.so or libProject.so in the program's folder, the runtime's folder or its "plugins" folder) or
// "Class@file" (the class Class of the library `file`). 利用 adds names; twelve are there from the start of every
// run, and ＦＴＰ's class is answered by the runtime's own FTP object (library/network/ftp_object.h). A name is made into a library plug-in object the first time the program uses it; the registry and the
// objects are made new at every run. Control plug-ins are made in a window by the object system (name and digits).
// Loading a library asks the protection setting's native-code group first; no file outside the program's and the
// runtime's folders is ever written, and nothing is registered with the system.
#pragma once

#include <map>
#include <memory>
#include <optional>

#include "lang/engine/engine.h"
#include "native/rvk_plugin.h"

namespace rvk::library::network {
class FtpObject;
}

namespace rvk::native {

class PluginObjects final : public engine::OutsideObjects {
 public:
  explicit PluginObjects(engine::Engine& engine);
  ~PluginObjects() override;

  void ResetForRun() override;
  void EndRun() override;
  bool Names(TextView name) override;
  bool RunCommand(TextView name, const Text& verb, const Text& argument) override;
  std::optional<Text> GetProperty(TextView name, const Text& item, const Text& argument) override;
  bool SetProperty(TextView name, const Text& item, const Text& value, double number, const Text& plain) override;
  bool IsRegistered(TextView prefix) override { return !ClassOf(prefix).empty(); }
  bool MakeControl(TextView prefix, const Box& box) override;
  bool HasHostBox(TextView name) override;

  // 利用: false (and a report) when the name is registered already.
  bool Register(const Text& name, const Text& classIdentifier);
  // The class identifier registered for `name` ("" when none).
  Text ClassOf(TextView name) const;

  // Registry keys compare as the language's registry keys do, and full-width letters as their half-width ones
  // (ＦＴＰ and FTP are one name).
  static Text Key(TextView name);

 private:
  struct Instance;
  struct PluginObject {
    Text name;
    std::unique_ptr<Instance> instance;  // null: the plug-in could not be made
    bool hostBox = false;                // a control plug-in in a box of a window
    // A preset name the runtime answers itself (ＦＴＰ); no library is loaded for it.
    std::unique_ptr<library::network::FtpObject> builtIn;
  };
  // Tells the plug-in its box (null: the box changed).
  bool SendBox(PluginObject& object, const rvk_plugin_box* box);
  // Makes an instance of `classIdentifier` (reporting 201, 603, 606, 607 as the language does); null when none.
  std::unique_ptr<Instance> Make(const Text& classIdentifier);
  // Reports a failed call of the plug-in behind `name`.
  void ReportFailure(const PluginObject& object, const std::string& description);
  PluginObject* Find(TextView name);

  engine::Engine& engine_;
  rvk_plugin_host host_{};
  std::map<Text, Text> registry_;          // key -> class identifier
  std::map<Text, PluginObject> objects_;   // key -> object
  const engine::Statement* reportedStatement_ = nullptr;  // where a control class was last used by name
  Text reportedKey_;
};

// The 利用 command.
void UsePlugin(engine::Statement& statement, engine::ProgramContext& context);

}  // namespace rvk::native
