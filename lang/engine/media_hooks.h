// What the interpreter asks of the media layer (media/): before each statement and while 待機 waits, a medium
// that plays repeatedly is started again once it has ended; at the end of a top-level run the medium stops. The
// media layer installs itself on the engine with its first command, so a program without media pays one null check.
#pragma once

#include "lang/text/text.h"

namespace rvk::engine {

class Engine;

class MediaHooks {
 public:
  virtual ~MediaHooks() = default;
  // Restarts a medium that plays repeatedly once it has ended; true while one does, which keeps 待機 waiting.
  virtual bool RepeatCheck() = 0;
  virtual void EndRun() = 0;
};

}  // namespace rvk::engine

namespace rvk::engine {

// Properties of the media pseudo-objects and the printer (メディアの長さ, プリンタの部数), served by media/: false
// when `path` names none of them, so that the caller goes on with objects and variables.
bool TryGetSpecialProperty(Engine& engine, TextView path, Text& result);
bool TrySetSpecialProperty(Engine& engine, TextView path, TextView valuePhrase);

}  // namespace rvk::engine
