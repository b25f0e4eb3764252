/*
 * Gives programs named objects backed by plug-in libraries or by the runtime's own FTP object.
 * UsePlugin, through Register, maps a folded name to a class identifier in registry_, which
 * ResetForRun refills with the presets. The first use of a name through Names calls Make, which
 * finds the library, looks the class up through its entry point, creates the object and stores it
 * in objects_. RunCommand, GetProperty and SetProperty then forward to the class's function table,
 * each inside RunGuarded, and turn the plug-in's status into an answer, an unknown name or a
 * reported failure. host_ lets plug-ins evaluate phrases, run statements and report errors in the
 * engine.
 */
#include "native/plugins.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "lang/engine/binding.h"
#include "lang/engine/safety.h"
#include "library/network/ftp_object.h"
#include "lang/text/utf.h"
#include "native/guarded_memory.h"
#include "native/shared_library.h"

namespace rvk::native {

using namespace engine;

namespace {

struct Preset {
  TextView name;
  TextView classIdentifier;
};
// These names are registered again by every ResetForRun. Because Register refuses a name that
// already has a class, a program cannot point a preset name at another class.
constexpr Preset kPresets[] = {
    {u"メール", u"RVKExtra.MailClass"},   {u"スージー", u"RVKExtra.Susie"},
    {u"エクセル", u"RVKExtra.OfficeExcel"}, {u"ワード", u"RVKExtra.OfficeWord"},
    {u"ＣＰＵ", u"RVKExtra.InfoCPU"},     {u"ＦＴＰ", u"RVKExtra.FTP"},
    {u"バイナリ操作", u"RVKExtra.Binary"}, {u"ファイル情報", u"RVKExtra.File"},
    {u"メモリ", u"RVKExtra.InfoMemory"},  {u"マウスカーソル", u"RVKExtra.Mouse"},
    {u"ダイレクト３Ｄ", u"RVKDirectX.Dx3DRVK"}, {u"ダイレクトサウンド", u"RVKDirectX.DxSdRVK"},
};

// The libraries that hold a project's classes where the project's name does not say it.
struct ComponentFile {
  TextView project;
  TextView file;
};
constexpr ComponentFile kComponentFiles[] = {
    {u"RVKSpeechN", u"RVKSpeech.dll"},     {u"RVKControl", u"rvkctl.ocx"},
    {u"CommonControl", u"sharedwidgets.ocx"}, {u"RVKCustomControl", u"rvkctl32.ocx"},
    {u"ImageEffect", u"picfx.ocx"},        {u"RVKExpansion", u"rvkexp32.dll"},
};

// The class of the preset ＦＴＰ, which the runtime's own FTP object answers.
constexpr TextView kBuiltInFtpClass = u"RVKExtra.FTP";
constexpr TextView kAlreadyUsed = u"すでに同じ名前が利用されています。\\n%1";
constexpr TextView kCallFailed = u"プラグイン「%1」でエラーが発生しました。\\n%d";
constexpr TextView kNotLoaded = u"プラグイン「%1」は読み込まれていません。";

// The sink plug-ins write their text into. Each call appends, so a plug-in may answer in several
// pieces; a null pointer adds nothing.
void AppendToString(void* sink, const char* utf8) {
  if (utf8 != nullptr) static_cast<std::string*>(sink)->append(utf8);
}

Text FromPlugin(const std::string& utf8) { return text::FromUtf8(utf8); }

// The library file names a component file stands for: "x.ocx" and "x.dll" as NAME.so and libNAME.so.
std::string LibraryName(const Text& file) {
  std::string name = text::ToUtf8(file);
  // For example "rvkctl.ocx" becomes "rvkctl.dll", and "picfx" with no dot becomes "picfx.dll".
  // Callers pass the result on to LibraryFileNames.
  if (name.size() > 4 && (name.ends_with(".ocx") || name.ends_with(".OCX"))) name.replace(name.size() - 4, 4, ".dll");
  if (name.find('.') == std::string::npos) name += ".dll";
  return name;
}

// Host callbacks: engine is the opaque pointer stored in host_.engine, and a null text from a
// plug-in is read as empty.
void HostEvaluate(void* engine, const char* phrase, rvk_text_sink sink, void* sinkData) {
  const Text value = static_cast<Engine*>(engine)->EvaluatePhrase(text::FromUtf8(phrase ? phrase : ""));
  // The UTF-8 copy lives only until this statement ends, so the pointer the sink receives is valid
  // only during the sink call.
  if (sink != nullptr) sink(sinkData, text::ToUtf8(value).c_str());
}

void HostRunStatement(void* engine, const char* statement) {
  static_cast<Engine*>(engine)->RunComnd(text::FromUtf8(statement ? statement : ""));
}

void HostReportError(void* engine, const char* message, int32_t number) {
  static_cast<Engine*>(engine)->ReportErrorText(text::FromUtf8(message ? message : ""), number, kWarningIcon);
}

}  // namespace

// Owns one object a plug-in class created. The destroy call runs guarded, so a fault while
// destroying does not end the runtime.
struct PluginObjects::Instance {
  const rvk_plugin_class* type = nullptr;
  void* object = nullptr;
  Text classIdentifier;
  ~Instance() {
    if (type != nullptr && type->destroy != nullptr && object != nullptr) {
      RunGuarded([this] { type->destroy(object); });
    }
  }
};

PluginObjects::PluginObjects(Engine& engine) : engine_(engine) {
  // host_ is filled in before any plug-in can see it; Make hands its address to every create call.
  host_.abi_version = RVK_PLUGIN_ABI_VERSION;
  host_.engine = &engine;
  host_.evaluate = HostEvaluate;
  host_.run_statement = HostRunStatement;
  host_.report_error = HostReportError;
  ResetForRun();
}

PluginObjects::~PluginObjects() = default;

Text PluginObjects::Key(TextView name) {
  Text key(name);
  for (char16_t& c : key) {
    // Full-width ASCII forms become ASCII before folding, so ＦＴＰ and FTP give the same key.
    if (c >= u'！' && c <= u'～') c = static_cast<char16_t>(c - u'！' + u'!');
  }
  return FoldKey(key);
}

void PluginObjects::ResetForRun() {
  // Each run starts with no objects and with only the presets registered.
  objects_.clear();
  registry_.clear();
  for (const Preset& preset : kPresets) registry_[Key(preset.name)] = Text(preset.classIdentifier);
}

// Destroys every object but keeps the run's registrations.
void PluginObjects::EndRun() { objects_.clear(); }

Text PluginObjects::ClassOf(TextView name) const {
  const auto found = registry_.find(Key(name));
  return found == registry_.end() ? Text() : found->second;
}

bool PluginObjects::Register(const Text& name, const Text& classIdentifier) {
  // operator[] creates an empty entry for a new name, which is then filled in. A name that already
  // holds a class is refused with a message.
  Text& entry = registry_[Key(name)];
  if (!entry.empty()) {
    engine_.ReportErrorText(Text(kAlreadyUsed), 90, kInformationIcon, name);
    return false;
  }
  entry = classIdentifier;
  return true;
}

std::unique_ptr<PluginObjects::Instance> PluginObjects::Make(const Text& classIdentifier) {
  if (!engine_.ConfirmProtected(kNativeCodeGroup)) return nullptr;
  Text className;
  std::unique_ptr<SharedLibrary> library;
  const size_t at = classIdentifier.find(u'@');
  // A "class@file" identifier, made by 使え's から, names the library file directly. Otherwise the
  // part before the first dot is a project name, looked up in the known folders.
  if (at != Text::npos) {
    className = classIdentifier.substr(0, at);
    const Text file = classIdentifier.substr(at + 1);
    for (const std::string& candidate : LibraryFileNames(text::ToUtf8(file))) {
      // The first candidate that exists is loaded, and later candidates are skipped.
      if (!library && access(candidate.c_str(), F_OK) == 0) {
        // A bare file name is the file in the current folder, never one on the linker's search path.
        library = std::make_unique<SharedLibrary>(
            candidate.find('/') == std::string::npos ? "./" + candidate : candidate, LibrarySearch{});
      }
    }
    if (!library) {
      engine_.ReportError(201, kInformationIcon, file);
      return nullptr;
    }
  } else {
    const size_t dot = classIdentifier.find(u'.');
    Text project = classIdentifier.substr(0, dot);
    className = dot == Text::npos ? classIdentifier : classIdentifier.substr(dot + 1);
    Text file = project;
    for (const ComponentFile& component : kComponentFiles) {
      // A known project is replaced by its component file, which is also the name error 606
      // reports; for example "RVKControl.X" looks for rvkctl.ocx with class X.
      if (project == component.project) project = file = Text(component.file);
    }
    LibrarySearch search;
    if (!engine_.ExtractedFilesFolder.empty()) search.folders.push_back(text::ToUtf8(engine_.ExtractedFilesFolder));
    const size_t slash = engine_.ProgramFile.find_last_of(u"/\\");
    if (slash != Text::npos) search.folders.push_back(text::ToUtf8(engine_.ProgramFile.substr(0, slash + 1)));
    if (const std::string runtime = RuntimeFolder(); !runtime.empty()) {
      search.folders.push_back(runtime);
      search.folders.push_back(runtime + "plugins/");
    }
    // Only the folders above: a plug-in is never looked for in the system's library path.
    for (const std::string& folder : search.folders) {
      for (const std::string& name : LibraryFileNames(LibraryName(file))) {
        // Folders are tried in order, each folder's candidate names before the next folder, and
        // only the first file found is loaded.
        if (access((folder + name).c_str(), F_OK) == 0 && !library) {
          library = std::make_unique<SharedLibrary>(folder + name, LibrarySearch{});
        }
      }
    }
    if (!library) {
      engine_.ReportError(606, kStopIcon, project);
      return nullptr;
    }
  }
  // A library that exists but cannot be loaded, or that has no entry point, gives error 607.
  auto* lookup = library->ok() ? reinterpret_cast<rvk_plugin_class_lookup>(library->Function(RVK_PLUGIN_ENTRY))
                               : nullptr;
  if (lookup == nullptr) {
    engine_.ReportError(607, kStopIcon, classIdentifier);
    return nullptr;
  }
  auto instance = std::make_unique<Instance>();
  instance->classIdentifier = classIdentifier;
  const std::string name = text::ToUtf8(className);
  // The lookup runs guarded; a fault or a null class gives error 603.
  const bool looked = RunGuarded([&] { instance->type = lookup(name.c_str()); });
  if (!looked || instance->type == nullptr) {
    // type is cleared so the Instance destroyed on return has nothing to destroy.
    instance->type = nullptr;
    engine_.ReportError(603, kStopIcon, classIdentifier);
    return nullptr;
  }
  // A class built for another ABI version, or one that cannot create objects, is refused before
  // create is called.
  if (instance->type->abi_version != RVK_PLUGIN_ABI_VERSION || instance->type->create == nullptr) {
    instance->type = nullptr;
    engine_.ReportError(607, kStopIcon, classIdentifier);
    return nullptr;
  }
  // create receives host_, so the plug-in may call back into the engine; any guarded call it
  // causes there nests inside this one.
  const bool created = RunGuarded([&] { instance->object = instance->type->create(&host_); });
  if (!created || instance->object == nullptr) {
    instance->object = nullptr;
    engine_.ReportError(603, kStopIcon, classIdentifier);
    return nullptr;
  }
  return instance;
}

PluginObjects::PluginObject* PluginObjects::Find(TextView name) {
  const auto found = objects_.find(Key(name));
  return found == objects_.end() ? nullptr : &found->second;
}

bool PluginObjects::Names(TextView name) {
  if (name.empty()) return false;
  const Text key = Key(name);
  // A name that was already made, even one whose Make failed, answers true without trying again.
  if (objects_.count(key) != 0) return true;
  const auto entry = registry_.find(key);
  if (entry == registry_.end() || entry->second.empty()) return false;
  // The FTP preset is answered by the runtime's own object, and no library is loaded for it.
  if (entry->second == kBuiltInFtpClass) {
    PluginObject object{Text(name), nullptr};
    object.builtIn = std::make_unique<library::network::FtpObject>();
    objects_[key] = std::move(object);
    return true;
  }
  // The first use of a registered name makes its library plug-in object; one that cannot be made stays as an
  // empty object, so it is not tried again in this run.
  std::unique_ptr<Instance> instance = Make(entry->second);
  if (instance && instance->type->kind == RVK_PLUGIN_CONTROL) {
    // A control class is made with 作れ, not used by name; one statement asks twice (command, property).
    if (reportedStatement_ != engine_.CurrentStatement || reportedKey_ != key) {
      engine_.ReportError(104, kInformationIcon, Text(name));
      reportedStatement_ = engine_.CurrentStatement;
      reportedKey_ = key;
    }
    // The control instance just made is destroyed on this return and nothing is stored, so the
    // next use of the name tries Make again.
    return false;
  }
  // The object is stored even when instance is null, which records a failed Make as an empty
  // object.
  objects_[key] = PluginObject{Text(name), std::move(instance)};
  // Tells the new object its own name through set_data's "オブジェクト名" item; its answer is ignored.
  if (PluginObject* object = Find(name); object && object->instance) {
    std::string ignored;
    const std::string utf8 = text::ToUtf8(object->name);
    const rvk_plugin_class* type = object->instance->type;
    void* self = object->instance->object;
    if (type->set_data != nullptr) {
      RunGuarded([&] { type->set_data(self, "オブジェクト名", utf8.c_str(), 0, utf8.c_str(), AppendToString, &ignored); });
    }
  }
  return true;
}

void PluginObjects::ReportFailure(const PluginObject& object, const std::string& description) {
  // The plug-in's description is given to FailureScope for as long as the error is being reported.
  const FailureScope scope(engine_, FromPlugin(description));
  engine_.ReportErrorText(Text(kCallFailed), 90, kWarningIcon, object.name);
}

bool PluginObjects::RunCommand(TextView name, const Text& verb, const Text& argument) {
  PluginObject* object = Find(name);
  // Returns the negation of the built-in object's RunCmd, so a true from RunCmd means the command
  // was not handled.
  if (object != nullptr && object->builtIn) return !object->builtIn->RunCmd(engine_, verb, argument);
  // False means this object does not take the command, so the caller may try something else.
  if (object == nullptr || !object->instance || object->instance->type->run_command == nullptr) return false;
  const rvk_plugin_class* type = object->instance->type;
  void* self = object->instance->object;
  const std::string verbText = text::ToUtf8(verb), argumentText = text::ToUtf8(argument);
  std::string output;
  int status = RVK_PLUGIN_FAILED;
  if (!RunGuarded([&] { status = type->run_command(self, verbText.c_str(), argumentText.c_str(), AppendToString, &output); })) {
    output = "the plug-in faulted";
    status = RVK_PLUGIN_FAILED;
  }
  // An unknown verb is not handled. Any other status except done is reported as this object's
  // failure but still counts as handled.
  if (status == RVK_PLUGIN_UNKNOWN) return false;
  if (status != RVK_PLUGIN_DONE) {
    ReportFailure(*object, status == RVK_PLUGIN_FAILED ? output : "unknown status " + std::to_string(status));
    return true;
  }
  // An empty output leaves それ as it was.
  if (!output.empty()) engine_.Answer = FromPlugin(output);
  // A control object gets set_box again, with a null box, after every command that succeeds; the
  // result is ignored.
  if (object->hostBox) SendBox(*object, nullptr);
  return true;
}

std::optional<Text> PluginObjects::GetProperty(TextView name, const Text& item, const Text& argument) {
  PluginObject* object = Find(name);
  if (object != nullptr && object->builtIn) {
    // "True" is the built-in object's answer for a name it does not have.
    if (argument.empty()) {
      // Without an argument the built-in object's data is read first, and then its functions are
      // tried.
      if (Text value = object->builtIn->GetData(item); value != u"True") return value;
    }
    if (Text value = object->builtIn->RunFunc(engine_, item, argument); value != u"True") return value;
    return std::nullopt;
  }
  // A name without an instance, left by a failed Make, reads as empty text instead of as unknown.
  if (object == nullptr || !object->instance) return Text();
  const rvk_plugin_class* type = object->instance->type;
  void* self = object->instance->object;
  std::string output;
  int status = RVK_PLUGIN_UNKNOWN;
  // Each attempt clears output first. A fault sets the status to failed, which also stops the
  // get_data fallback.
  auto call = [&](auto&& body) {
    output.clear();
    if (!RunGuarded(body)) {
      output = "the plug-in faulted";
      status = RVK_PLUGIN_FAILED;
    }
  };
  Text property = item;
  // With an argument, run_function is tried first. If it is missing or does not know the item,
  // get_data is asked for "item（argument）"; for example item 行 with argument 3 gives 行（3）.
  if (!argument.empty()) {
    const std::string itemText = text::ToUtf8(item), argumentText = text::ToUtf8(argument);
    if (type->run_function != nullptr) {
      call([&] { status = type->run_function(self, itemText.c_str(), argumentText.c_str(), AppendToString, &output); });
      if (status == RVK_PLUGIN_DONE) return FromPlugin(output);
    }
    property = item + u"（" + argument + u"）";
  }
  // get_data is asked only when no earlier attempt gave either an answer or a failure.
  if (status == RVK_PLUGIN_UNKNOWN && type->get_data != nullptr) {
    const std::string propertyText = text::ToUtf8(property);
    call([&] { status = type->get_data(self, propertyText.c_str(), AppendToString, &output); });
  }
  if (status == RVK_PLUGIN_DONE) return FromPlugin(output);
  // Unknown to the plug-in: the caller may treat the name some other way. A failure is reported
  // and reads as empty text.
  if (status == RVK_PLUGIN_UNKNOWN) return std::nullopt;
  ReportFailure(*object, status == RVK_PLUGIN_FAILED ? output : "unknown status " + std::to_string(status));
  return Text();
}

bool PluginObjects::SetProperty(TextView name, const Text& item, const Text& value, double number,
                                const Text& plain) {
  PluginObject* object = Find(name);
  if (object == nullptr) return false;
  // Setting プログラム swaps the class. A new instance replaces the old one and destroys it, while a
  // failed Make keeps the old one; either way the statement counts as handled.
  if (item == u"プログラム") {
    // Another class for the same object.
    std::unique_ptr<Instance> instance = Make(value);
    if (instance) {
      object->instance = std::move(instance);
      object->builtIn.reset();
    }
    return true;
  }
  // As in RunCommand, the built-in object's answer is negated, so true from SetData means not
  // handled.
  if (object->builtIn) return !object->builtIn->SetData(item, value);
  // An object whose Make failed reports that its plug-in is not loaded, and the statement counts
  // as handled.
  if (!object->instance) {
    engine_.ReportErrorText(Text(kNotLoaded), 90, kWarningIcon, object->name);
    return true;
  }
  const rvk_plugin_class* type = object->instance->type;
  if (type->set_data == nullptr) return false;
  void* self = object->instance->object;
  const std::string itemText = text::ToUtf8(item), valueText = text::ToUtf8(value), plainText = text::ToUtf8(plain);
  std::string output;
  int status = RVK_PLUGIN_FAILED;
  if (!RunGuarded([&] {
        status = type->set_data(self, itemText.c_str(), valueText.c_str(), number, plainText.c_str(), AppendToString,
                                &output);
      })) {
    output = "the plug-in faulted";
    status = RVK_PLUGIN_FAILED;
  }
  // An unknown item is not handled; any other status except done is reported as a failure but
  // still counts as handled.
  if (status == RVK_PLUGIN_UNKNOWN) return false;
  if (status != RVK_PLUGIN_DONE) {
    ReportFailure(*object, status == RVK_PLUGIN_FAILED ? output : "unknown status " + std::to_string(status));
  }
  return true;
}

bool PluginObjects::SendBox(PluginObject& object, const rvk_plugin_box* box) {
  // Both callers reach here only with an instance present.
  const rvk_plugin_class* type = object.instance->type;
  if (type->set_box == nullptr) return false;
  int status = RVK_PLUGIN_FAILED;
  // Succeeds only when set_box ran without a fault and answered done. RunCommand passes a null
  // box.
  return RunGuarded([&] { status = type->set_box(object.instance->object, box); }) && status == RVK_PLUGIN_DONE;
}

bool PluginObjects::MakeControl(TextView prefix, const Box& box) {
  std::unique_ptr<Instance> instance = Make(ClassOf(prefix));
  if (!instance) return false;
  if (instance->type->kind != RVK_PLUGIN_CONTROL || instance->type->set_box == nullptr) {
    engine_.ReportError(608, kStopIcon);
    return false;
  }
  // Stored under box.name with hostBox set, which replaces any object of the same name.
  PluginObject& object = objects_[Key(box.name)] = PluginObject{box.name, std::move(instance), true};
  const std::string name = text::ToUtf8(box.fullName);
  const rvk_plugin_box described{name.c_str(), box.nativeWindow, box.x, box.y, box.width, box.height};
  std::string ignored;
  // A control must accept both the box and its name. If either fails, the entry is erased, which
  // destroys the instance, and error 608 is reported.
  if (!SendBox(object, &described) || object.instance->type->set_data == nullptr ||
      !RunGuarded([&] {
        object.instance->type->set_data(object.instance->object, "オブジェクト名", name.c_str(), 0, name.c_str(),
                                        AppendToString, &ignored);
      })) {
    objects_.erase(Key(box.name));
    engine_.ReportError(608, kStopIcon);
    return false;
  }
  return true;
}

bool PluginObjects::HasHostBox(TextView name) {
  const PluginObject* object = Find(name);
  return object != nullptr && object->hostBox;
}

void UsePlugin(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  Text name = u"として";
  Text file = u"から";
  BindParticles(statement, {&name, &file});
  Text classIdentifier = engine.EvaluatePhrase(statement.Operand);
  // A から file is appended as "@file", which Make reads as a direct library file.
  if (!file.empty()) classIdentifier += u"@" + engine.EvaluatePhrase(file);
  if (name.empty() || classIdentifier.empty()) {
    engine.ReportError(35, kWarningIcon);
    return;
  }
  // The plug-in table is made on first use, so a program that never uses 使え has none.
  if (!engine.Plugins) engine.Plugins = std::make_unique<PluginObjects>(engine);
  // A duplicate name is reported by Register, and the statement ends either way.
  static_cast<PluginObjects&>(*engine.Plugins).Register(name, classIdentifier);
}

}  // namespace rvk::native
