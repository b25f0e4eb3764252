// Starts `rvkrun --lsp` for Ruvaki files: diagnostics, hover and completion come from the runtime itself.
const vscode = require("vscode");
const { LanguageClient } = require("vscode-languageclient/node");

let client;

function activate(context) {
  const command = vscode.workspace.getConfiguration("ruvaki").get("rvkrunPath") || "rvkrun";
  const server = { command, args: ["--lsp"] };
  client = new LanguageClient("ruvaki", "Ruvaki", { run: server, debug: server }, {
    documentSelector: [{ scheme: "file", language: "ruvaki" }, { scheme: "untitled", language: "ruvaki" }],
  });
  context.subscriptions.push({ dispose: () => client && client.stop() });
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
