#pragma once

namespace quorvane::ftp {

class TFTPServer;

// Fills the server's four command tables (main, SITE, transfer-time and
// OPTS) with every command word, its reply codes and its help text. Pass it
// to the TFTPServer constructor; the server runs it on its first start.
void RegisterFTPCommands(TFTPServer& server);

}  // namespace quorvane::ftp
