#include "ftp/commands/transfer_commands.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "ftp/commands/data_port_commands.h"
#include "ftp/commands/path_helpers.h"
#include "ftp/commands/session_transfer.h"
#include "ftp/data/data_channel.h"
#include "ftp/data/stream.h"
#include "ftp/engine/command.h"
#include "ftp/engine/ftp_server.h"
#include "ftp/engine/server_context.h"

namespace quorvane::ftp {
namespace {

constexpr const char* kAboutToOpenText = "File status okay; about to open data connection.";
constexpr const char* kClosingText = "Closing data connection.";
constexpr const char* kAbnormalCloseText = "Data connection closed abnormally.";
constexpr const char* kNoStreamText = "Requested action aborted: local error in processing.";

enum class Upload { kStore, kAppend, kStoreUnique };

void RefuseWithoutChannel(TCommand& command) {
  command.SetReply(425, "Can't open data connection.");
}

// Hands `stream` to the session's channel with the replies every file
// transfer uses, sends the preliminary reply and runs the transfer.
void Transfer(TCommand& command, TransferOperation operation, std::unique_ptr<Stream> stream,
              int preliminary_code, const std::string& preliminary_text) {
  TDataChannel& channel = *command.Context.DataChannel;
  channel.Operation = operation;
  channel.Payload = std::move(stream);
  channel.OKReply = {226, kClosingText};
  channel.ErrorReply = {426, kAbnormalCloseText};
  command.SetReply(preliminary_code, preliminary_text);
  command.SendReply();
  RunSessionTransfer(command);
}

// Runs an application hook that hands over a stream. A hook error is answered
// with 550 and its message at once and ends the data channel; false then.
template <typename Hook>
bool CallStreamHook(TCommand& command, Hook&& hook) {
  try {
    hook();
    return true;
  } catch (const std::exception& error) {
    command.SetReply(550, error.what());
    command.SendReply();
    CloseDataChannel(command.Context);
    return false;
  }
}

// "Temp" and the millisecond tick count as 8 hexadecimal digits, counted up
// until no file of that name exists in the current folder.
std::string UniqueUploadName() {
  auto tick = static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now().time_since_epoch())
                                             .count());
  for (;; ++tick) {
    char name[16];
    std::snprintf(name, sizeof name, "Temp%08X", static_cast<unsigned>(tick));
    std::error_code error;
    if (!std::filesystem::exists(name, error))
      return name;
  }
}

void StoreFile(TCommand& command, Upload kind) {
  if (!RequireLogin(command))
    return;
  TFTPServerContext& session = command.Context;
  if (!session.DataChannel) {
    RefuseWithoutChannel(command);
    return;
  }
  std::string name = command.UnparsedParams;
  std::string preliminary = kAboutToOpenText;
  if (kind == Upload::kStoreUnique) {
    name = UniqueUploadName();
    preliminary = "FILE: " + name;
  }
  name = JoinPath(session, name);
  const auto& hook = session.Server.OnStoreFile;
  if (!hook) {
    command.SetReply(550, NotImplementedText(command.CommandHandler.Command));
    return;
  }
  const bool append = kind == Upload::kAppend;
  std::unique_ptr<Stream> stream;
  if (!CallStreamHook(command, [&] { hook(session, name, append, stream); }))
    return;
  if (!stream) {
    command.SetReply(550, kNoStreamText);
    return;
  }
  if (append) {
    // Appends write after the existing content and leave the restart offset
    // for the next transfer.
    stream->Seek(stream->Size());
  } else {
    // Cleared before the seek, so a bad offset fails one transfer only.
    stream->Seek(std::exchange(session.RestartPosition, 0));
  }
  Transfer(command, TransferOperation::kReceive, std::move(stream), 150, preliminary);
}

}  // namespace

void HandleRETR(TCommand& command) {
  if (!RequireLogin(command))
    return;
  TFTPServerContext& session = command.Context;
  if (session.DataPortDenied || !session.DataChannel) {
    RefuseWithoutChannel(command);
    return;
  }
  const std::string name = JoinPath(session, command.UnparsedParams);
  const auto& hook = session.Server.OnRetrieveFile;
  if (!hook) {
    command.SetReply(550, NotImplementedText(command.CommandHandler.Command));
    return;
  }
  std::unique_ptr<Stream> stream;
  if (!CallStreamHook(command, [&] { hook(session, name, stream); }))
    return;
  if (!stream) {
    command.SetReply(550, kNoStreamText);
    return;
  }
  stream->Seek(std::exchange(session.RestartPosition, 0));
  Transfer(command, TransferOperation::kSend, std::move(stream), 150, kAboutToOpenText);
}

void HandleSTOR(TCommand& command) {
  StoreFile(command, Upload::kStore);
}

void HandleAPPE(TCommand& command) {
  StoreFile(command, Upload::kAppend);
}

void HandleSTOU(TCommand& command) {
  StoreFile(command, Upload::kStoreUnique);
}

void HandleABOR(TCommand& command) {
  if (!RequireLogin(command))
    return;
  TFTPServerContext& session = command.Context;
  TDataChannel* channel = session.DataChannel.get();
  if (!channel || channel->Stopped) {
    command.SetReply(226, command.CommandHandler.Command + " Command successful.");
    return;
  }
  channel->OKReply = {426, kAbnormalCloseText};
  channel->ErrorReply = {426, kAbnormalCloseText};
  if (channel->Running) {
    // The transfer step notices the closed connection, ends, and sends 426
    // after this reply; the channel is its to discard.
    channel->Stopped = true;
    channel->CloseConnection();
  } else {
    CloseDataChannel(session);
  }
  command.SetReply(226, kClosingText);
}

}  // namespace quorvane::ftp
