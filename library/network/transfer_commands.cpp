// ダウンロード and アップロード.
#include "lang/engine/binding.h"
#include "lang/text/utf.h"
#include "library/files/paths.h"
#include "library/network/file_download.h"
#include "library/network/ftp_object.h"
#include "library/network/network_commands.h"
#include "library/network/web_address.h"

namespace rvk::library::network {

using namespace engine;

void Download(Statement& statement, ProgramContext& context) {
  Engine& engine = *context.Engine;
  Text withPhrase = u"で";
  BindParticles(statement, {&withPhrase});
  // Only http and https addresses are fetched here. Anything else goes to the FTP object with the
  // unevaluated を phrase, which that object evaluates again together with the へ phrase.
  const Text address = engine.EvaluatePhrase(statement.Operand);
  if (!IsWebAddress(address)) {
    FtpObjectOf(engine).RunCmd(engine, statement.Verb, statement.Operand);
    return;
  }
  const Text file = engine.EvaluatePhrase(statement.Target);
  // A web download needs a へ phrase naming the file, which the FTP object does not; without one it
  // is error 40.
  if (file.empty()) {
    engine.ReportError(40, kStopIcon, u"保存するファイル名");
    return;
  }
  TransferRequest request;
  request.url = text::ToUtf8(address);
  const FileDownload download = DownloadToFile(engine, request, files::NativePath(file));
  // A write failure is error 203 and an unavailable libcurl is 999, both with the reason. A
  // stopped transfer is not reported.
  if (download.writeFailed || !download.transfer) {
    const Text reason = text::FromUtf8(download.failure);
    FailureScope scope(engine, reason);
    engine.ReportError(download.writeFailed ? 203 : 999, kStopIcon, reason);
  } else if (!download.transfer->ok && !download.transfer->stopped) {
    ReportTransferFailure(engine, address, *download.transfer);
  }
}

void Upload(Statement& statement, ProgramContext& context) {
  FtpObjectOf(*context.Engine).RunCmd(*context.Engine, statement.Verb, statement.Operand);
}

}  // namespace rvk::library::network
