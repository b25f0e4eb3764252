// Registry values as a program reads them back.
#pragma once

#include "lang/text/text.h"
#include "platform/registry_store.h"

namespace rvk::library::registry {

// Text values (plain and expandable) up to their first zero character; 32-bit values as 8 upper-case hexadecimal
// digits, most significant first (31 reads 0000001F); any other data as its bytes in two-digit upper-case
// hexadecimal joined with ",", up to the first zero byte (a multi-string is read as its system-code-page bytes).
Text ValueText(const platform::RegistryValue& value);

}  // namespace rvk::library::registry
