#pragma once

namespace quorvane::ftp {

class TCommand;

// The file-management and checksum commands. This server offers no way to
// delete, rename or inspect files, so each answers with a fixed refusal; what
// decides the refusal is whether it looks at the login or at its (absent)
// hook first.

// DELE: 550 "Requested file action not taken." before login, "not
// implemented" after.
void RefuseDELE(TCommand& command);
// RNFR, RNTO: 530 before login, 550 "not implemented" after.
void RefuseNotImplementedAfterLogin(TCommand& command);
// SIZE, MFMT, MFCT, MD5, MMD5: 530 before login, the unknown-command reply after.
void RefuseAsUnknownAfterLogin(TCommand& command);
// MDTM, MFF, XMD5: the unknown-command reply, logged in or not.
void RefuseAsUnknown(TCommand& command);
// XCRC, COMB: 550 "not implemented", logged in or not.
void RefuseNotImplemented(TCommand& command);

}  // namespace quorvane::ftp
