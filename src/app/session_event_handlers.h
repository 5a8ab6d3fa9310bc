#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ftp/data/stream.h"
#include "ftp/listing/list_output.h"

namespace quorvane::app {

class TMyFileStream;

// What the handlers read of a session record.
struct SessionView {
  const std::string& Username;
  const std::string& CurrentDir;
};

// Where the handlers' effects go: a session-log line, a conversion job, and a
// worker-start request. The handlers run on session threads, so none of these
// may wait for the UI thread.
struct SessionEventSinks {
  std::function<void(const std::string& who, const std::string& what)> log_session;
  std::function<void(const std::string& file_name, const std::string& user)> push_job;
  std::function<void()> request_worker_start;
};

// The application's answers to the engine's file events: they make the upload
// folder the root that clients see, log one session-log line per operation
// and queue every released upload for conversion. Every path a client gives
// stays inside the upload folder.
class SessionEventHandlers {
 public:
  // `input_dir` is the upload folder, a native path ending in "/".
  SessionEventHandlers(std::string input_dir, SessionEventSinks sinks);

  // Replaces `directory` (the engine's combined path) by the directory the
  // session is to keep: the mapped folder when it exists inside the upload
  // folder, the current one otherwise. Never throws.
  void FTPServer1ChangeDirectory(const SessionView& session, std::string& directory) const;

  // Fills `listing` with the entries of the mapped folder, "." and ".."
  // included, in the file system's order; empty for a missing folder or a
  // path with a ".." component.
  void FTPServer1ListDirectory(const SessionView& session, const std::string& path,
                               ftp::TFTPListOutput& listing) const;

  // Opens the mapped file for reading without sharing, or leaves `stream`
  // empty when it is missing, not a regular file, outside the upload folder
  // or held open elsewhere. Never throws.
  void FTPServer1RetrieveFile(const SessionView& session, const std::string& file_name,
                              std::unique_ptr<ftp::Stream>& stream) const;

  // Creates the upload target in the session's directory: emptied for STOR,
  // kept and appended to for APPE. Throws std::system_error or
  // std::runtime_error naming the file when it cannot be created.
  void FTPServer1StoreFile(const SessionView& session, const std::string& file_name, bool append,
                           std::unique_ptr<ftp::Stream>& stream) const;

  // Runs when an upload stream is released, its file already closed: queues
  // the file and asks for a conversion worker.
  void UploadFinished(const TMyFileStream& stream) const;

 private:
  std::string input_dir_;
  SessionEventSinks sinks_;
};

}  // namespace quorvane::app
