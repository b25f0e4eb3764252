#include "lang/tables/messages.h"

namespace rvk::tables {

TextView NumberedMessage(int number) {
  // A switch rather than a table: the numbers are sparse and not in order, and a repeated number fails to compile.
  switch (number) {
#define RVK_MESSAGE(n, text) \
  case n:                    \
    return text;
#include "lang/tables/messages.def"
#undef RVK_MESSAGE
    default:
      return {};
  }
}

}  // namespace rvk::tables
