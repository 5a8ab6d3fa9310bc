#pragma once

namespace quorvane::ftp {

class TCommand;

// Current-directory commands. The change-directory hook decides what a path
// means (and may replace it); the engine only resolves the text.
void HandleCWD(TCommand& command);   // also XCWD
void HandleCDUP(TCommand& command);  // also XCUP
void HandlePWD(TCommand& command);   // also XPWD
// MKD, XMKD, RMD, XRMD: no directory hooks here, so always refused.
void HandleMakeOrRemoveDirectory(TCommand& command);

}  // namespace quorvane::ftp
