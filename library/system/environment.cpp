// 環境変数: the value of one variable of the process environment.
#include <cstdlib>

#include "lang/text/utf.h"
#include "library/system/system_commands.h"

namespace rvk::library::system {

void EnvironmentVariable(Text& result, const Text& argument, engine::Engine& engine) {
  const std::string name = text::ToUtf8(engine.EvaluatePhrase(argument));
  if (name.empty() || name.find('=') != std::string::npos) return;
  if (const char* value = std::getenv(name.c_str())) result = text::FromUtf8(value);
}

}  // namespace rvk::library::system
