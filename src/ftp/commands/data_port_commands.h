#pragma once

namespace quorvane::ftp {

class TCommand;
class TFTPServerContext;

// Replaces the session's data channel by a new one: passive (listening on
// the control connection's local address) or active (connecting from it).
void CreateDataChannel(TFTPServerContext& session, bool passive);
// Closes the session's data channel, if any, and releases what it holds.
void CloseDataChannel(TFTPServerContext& session);

// The data-connection setup commands.
void HandlePORT(TCommand& command);
void HandleEPRT(TCommand& command);
void HandlePASV(TCommand& command);  // also P@SW
void HandleSPSV(TCommand& command);
void HandleEPSV(TCommand& command);
// No TLS here: answered as an unrecognised command.
void HandleCPSV(TCommand& command);

}  // namespace quorvane::ftp
