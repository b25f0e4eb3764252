// フォルダだけ, 名前だけ, 拡張子だけ, 相対パス: paths taken apart as texts; nothing here touches the disk.
#include "library/files/file_commands.h"
#include "library/files/file_support.h"
#include "library/files/paths.h"

namespace rvk::library::files {

// A path with no separator comes back whole, so "b.txt" gives "b.txt"; otherwise FolderOf keeps
// the folder with its last separator, so "a\b.txt" gives "a\".
void FolderOnly(Text& result, const Text& argument, engine::Engine& engine) {
  const Text path = engine.EvaluatePhrase(argument);
  result = LastSeparator(path) == TextView::npos ? path : FolderOf(path);
}

void NameOnly(Text& result, const Text& argument, engine::Engine& engine) {
  result = FileNameOf(engine.EvaluatePhrase(argument));
}

void ExtensionOnly(Text& result, const Text& argument, engine::Engine& engine) {
  result = ExtensionOf(engine.EvaluatePhrase(argument));
}

// The first slot is the base and the second the target written against it; both are evaluated
// before RelativePath compares them.
void RelativePathOf(Text& result, const Text& argument, engine::Engine& engine) {
  const std::vector<Text> slots = ArgumentSlots(argument, 2);
  result = RelativePath(engine.EvaluatePhrase(slots[0]), engine.EvaluatePhrase(slots[1]));
}

}  // namespace rvk::library::files
