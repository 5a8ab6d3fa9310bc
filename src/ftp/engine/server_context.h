#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "ftp/listing/mlst_facts.h"
#include "platform/tcp_connection.h"

namespace quorvane::ftp {

class TFTPServer;
class TDataChannel;

enum class LoginType { kNone, kAnonymous, kRegular };
enum class TransferType { kASCII, kImage };          // TYPE
enum class TransferMode { kStream, kDeflate };       // MODE
enum class FileStructure { kFile, kRecord, kPage };  // STRU

// Per-session security settings, copied from the server when a session starts.
struct TFTPSecurityOptions {
  int PasswordAttempts = 3;  // failed PASS attempts that close the connection; 0: no limit
  std::chrono::milliseconds InvalidPassDelay{3000};  // pause before answering a failed PASS
  bool RequirePASVFromSameIP = true;
  bool RequirePORTFromSameIP = true;
  bool NoReservedRangePORT = true;
  bool BlockAllPORTTransfers = false;
  bool DisableSYSTCommand = false;
  bool DisableSTATCommand = false;
  bool PermitCCC = false;
};

// The session record of one control connection. Only the session's thread
// reads and writes it; other threads may only close its Connection.
class TFTPServerContext {
 public:
  TFTPServerContext(TFTPServer& server, platform::TcpConnection& connection);
  TFTPServerContext(const TFTPServerContext&) = delete;
  TFTPServerContext& operator=(const TFTPServerContext&) = delete;
  ~TFTPServerContext();

  LoginType UserType = LoginType::kNone;
  bool Authenticated = false;
  std::int64_t AllocateSize = 0;
  std::string CurrentDir = "/";
  std::string Username;
  std::string RenameFrom;
  std::int64_t RestartPosition = 0;
  // The prepared data connection. The session is its only owner; shared_ptr
  // because the data side, which defines and creates the type, also decides
  // how it is destroyed (destroying it closes the connection).
  std::shared_ptr<TDataChannel> DataChannel;
  std::string AuthMechanism;
  bool CommandChannelClear = false;
  TransferType DataType = TransferType::kASCII;
  TransferMode DataMode = TransferMode::kStream;
  std::uint16_t DataPort = 0;
  std::int64_t ProtectionBufferSize = 0;
  FileStructure DataStructure = FileStructure::kFile;
  int FailedLogins = 0;
  bool PassiveMode = false;
  bool EPSVAll = false;
  bool DataPortDenied = false;
  bool DataProtectionPrivate = false;
  bool ProtectionBufferSizeSet = false;
  MlstFacts MLSFacts = MlstFacts::Default();
  bool SSCNMode = false;
  TFTPServer& Server;
  TFTPSecurityOptions SecurityOptions;
  int UMask = 22;  // shown as "022"
  bool MSDOSDirStyle = false;
  int ZLibLevel = 7;
  int ZLibWindowBits = 15;
  int ZLibMemLevel = 8;
  int ZLibStrategy = 0;

  // The control connection, with the peer and local addresses.
  platform::TcpConnection& Connection;
};

// Returns the session to the state of a fresh connection (REIN): no user, not
// logged in, "/" as the current directory, transfer parameters at their
// initial values. Restart position, mode, facts, umask, MODE Z settings, the
// failed-login count and the data channel are kept.
void ResetSession(TFTPServerContext& session);

}  // namespace quorvane::ftp
