// rvkrun --lsp: a language server over standard input and output (JSON-RPC with Content-Length headers). It
// keeps the open documents, reports the problems --check finds as diagnostics, answers hover from the reference,
// and completes command, function, setting, variable and procedure names.
#pragma once

#include <iosfwd>

namespace rvk::runtime {

// Serves until "exit": 0 after a "shutdown" request, 1 without one (or at the end of input).
int RunLanguageServer(std::istream& in, std::ostream& out);

}  // namespace rvk::runtime
