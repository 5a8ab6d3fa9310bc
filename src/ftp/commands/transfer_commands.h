#pragma once

namespace quorvane::ftp {

class TCommand;

// Downloads, uploads and ABOR.
void HandleRETR(TCommand& command);
void HandleSTOR(TCommand& command);
void HandleAPPE(TCommand& command);
void HandleSTOU(TCommand& command);
void HandleABOR(TCommand& command);

}  // namespace quorvane::ftp
