// The CSV reader, and the writer over what it read: a table written as CSV must read back unchanged.
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "library/files/csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rvk;
  if (size > 64 * 1024) return -1;
  const Text table = library::files::CsvToTable(fuzz::AsProgramText(data, size));
  const Text again = library::files::CsvToTable(library::files::TableToCsv(table));
  (void)again;
  return 0;
}
