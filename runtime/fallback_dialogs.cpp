/*
 * Drops the GUI boxes after their first failure and says once, on the warnings stream, why.
 */
#include "runtime/fallback_dialogs.h"

#include "lang/text/utf.h"

namespace rvk::runtime {

void FallbackDialogs::WarnOnce(const Text& reason) {
  primary_ = nullptr;
  warnings_ << "rvkrun: no GUI boxes (" << text::ToUtf8(reason) << "); using the terminal\n";
  warnings_.flush();
}

}  // namespace rvk::runtime
