#pragma once

namespace quorvane::ftp {

class TCommand;

// SITE runs its parameter through the SITE sub-command table.
void HandleSITE(TCommand& command);
void HandleSITEHELP(TCommand& command);
void HandleSITEZONE(TCommand& command);
// ATTRIB, CHMOD, CHOWN, CHGRP, UTIME: no hooks for them, "Invalid SITE command."
void HandleSITEWithoutHook(TCommand& command);
// DIRSTYLE: only offered with MS-DOS listings, which this server does not write.
void HandleSITEDIRSTYLE(TCommand& command);
void HandleSITEUMASK(TCommand& command);

}  // namespace quorvane::ftp
