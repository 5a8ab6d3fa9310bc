/*
 * Creates the session record with the server's settings and puts its per-connection fields into
 * their initial state through ResetSession, the same routine that handles a reset within a
 * session.
 */
#include "ftp/engine/server_context.h"

#include "ftp/engine/ftp_server.h"

namespace quorvane::ftp {

TFTPServerContext::TFTPServerContext(TFTPServer& server, platform::TcpConnection& connection)
    : Server(server), SecurityOptions(server.FTPSecurityOptions), Connection(connection) {
  ResetSession(*this);
}

TFTPServerContext::~TFTPServerContext() = default;

// DataPortDenied, AuthMechanism, CommandChannelClear and SSCNMode are also left unchanged.
void ResetSession(TFTPServerContext& session) {
  session.UserType = LoginType::kNone;
  session.Authenticated = false;
  session.AllocateSize = 0;
  session.CurrentDir = "/";
  session.Username.clear();
  session.RenameFrom.clear();
  session.DataType = TransferType::kASCII;
  session.DataPort = 0;
  session.DataStructure = FileStructure::kFile;
  session.PassiveMode = false;
  session.EPSVAll = false;
  session.DataProtectionPrivate = false;
  session.ProtectionBufferSizeSet = false;
  session.ProtectionBufferSize = 0;
}

}  // namespace quorvane::ftp
