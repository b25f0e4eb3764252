// The FTP object: file transfers by the file transfer protocol, the object the transfer commands hand every address
// that is not http(s) to (ダウンロード of ftp://…, every アップロード), and the preset plug-in "ＦＴＰ" (class
// RVKExtra.FTP) as programs use it by name (FTPのサーバは「…」, FTPのファイル一覧).
//
// It answers the plug-in interface: SetData and GetData for its properties, RunCmd for its commands, RunFunc for
// its functions; each says when it does not know the name, so the caller goes on as with any plug-in.
//
// Properties: サーバ (also サーバー, ホスト; a host name, optionally with ":port"), ポート, ユーザ (also ユーザー,
// ユーザ名, ユーザー名), パスワード (written only: reading it gives ""), フォルダ (the remote folder names are relative to).
// Commands: ダウンロード (the を phrase names the remote file, the statement's へ phrase the local file, else the
// remote file's name in the current folder), アップロード (the を phrase names the local file, the へ phrase the
// remote file or folder, else the local file's name in the remote folder). Function: ファイル一覧 (the names in the
// remote folder, or in the folder its argument names, as a list).
// An address given in full (ftp://host/path, ftps://…) is used as it is; otherwise the properties make it. The
// login and the data are encrypted whenever the server offers TLS, always with ftps; certificates are verified.
// Failures are reported with the object's own messages 701 (no connection), 702 (upload), 703 (download); the
// password never appears in a message.
#pragma once

#include <string>

#include "lang/engine/engine.h"
#include "library/network/url_transfer.h"

namespace rvk::library::network {

class FtpObject {
 public:
  // True: the object has no such property.
  bool SetData(const Text& name, const Text& value);
  // "True": the object has no such property; otherwise its value.
  Text GetData(const Text& name) const;
  // False: the command ran (whatever its outcome, which it reports); true: the object has no such command.
  // `argument` is the を phrase as written.
  bool RunCmd(engine::Engine& engine, const Text& verb, const Text& argument);
  // "True": the object has no such function; otherwise its result. `arguments` as written.
  Text RunFunc(engine::Engine& engine, const Text& name, const Text& arguments);

 private:
  // The address of a remote path: a full address as it is, else built from the properties.
  std::string Address(const Text& remote) const;
  TransferRequest Request(const std::string& address) const;
  void Download(engine::Engine& engine, const Text& remote, const Text& local);
  void Upload(engine::Engine& engine, const Text& local, const Text& remote);
  Text List(engine::Engine& engine, const Text& folder);

  Text server_;
  Text port_;
  Text user_;
  Text password_;
  Text folder_;
};

// The FTP object of the engine, made on first use; it lives as long as the process.
FtpObject& FtpObjectOf(engine::Engine& engine);

}  // namespace rvk::library::network
