// The byte decoders: CP932, EUC-JP, ISO-2022-JP, UTF-8 and program files; what a decoder gives must encode again.
#include "fuzz/fuzz_input.h"
#include "library/encodings/cp932.h"
#include "library/encodings/euc_jp.h"
#include "library/encodings/iso2022jp.h"
#include "library/encodings/utf8.h"
#include "lang/text/utf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rvk;
  using namespace rvk::library::encodings;
  using rvk::encodings::DecodeCp932, rvk::encodings::EncodeCp932;
  if (size > 64 * 1024) return -1;
  const std::string_view bytes = fuzz::Bytes(data, size);
  const Text fromCp932 = DecodeCp932(bytes);
  EncodeCp932(fromCp932);
  const Text fromEuc = DecodeEucJp(bytes);
  EncodeEucJp(fromEuc);
  const Text fromJis = DecodeIso2022Jp(bytes);
  EncodeIso2022Jp(fromJis);
  const Text fromUtf8 = DecodeUtf8(bytes);
  EncodeUtf8(fromUtf8);
  text::ToUtf8(text::DecodeProgramBytes(bytes));
  // Each decoder's output through the other encoders too: any text must be encodable.
  EncodeEucJp(fromCp932);
  EncodeIso2022Jp(fromUtf8);
  EncodeCp932(fromJis);
  return 0;
}
