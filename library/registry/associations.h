// File associations: 関連づけ registers a file type for an extension in the registry store (HKEY_CLASSES_ROOT, as
// the language's programs expect to find it) and projects it to the desktop (desktop_file_types.h); 削除 of
// 「abc」の関連付け removes the type again.
#pragma once

#include "lang/engine/engine.h"

namespace rvk::library::registry {

// 削除 of …の関連付け: `phrase` is the text before "の関連付け".
void DeleteAssociation(engine::Engine& engine, TextView phrase);

}  // namespace rvk::library::registry
