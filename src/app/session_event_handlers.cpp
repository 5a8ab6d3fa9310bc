/*
 * Answers the engine's change-directory, list, retrieve and store events by mapping each client
 * path under the upload folder with the ftp_paths helpers, checking the result on the file system,
 * and sending one session-log line through the sinks. Change-directory rewrites the engine's
 * directory string in place, listing fills the engine's output object, and retrieve and store hand
 * a stream back through the out-parameter. A store builds a TMyFileStream whose finished hook
 * calls UploadFinished, so the conversion job is queued only when the engine releases that stream.
 * The handlers are const and hold only the upload folder and the sinks.
 */
#include "app/session_event_handlers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <chrono>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "app/ftp_paths.h"
#include "app/upload_stream.h"
#include "ftp/data/file_stream.h"

namespace quorvane::app {
namespace {

// Each prefix is seven characters, padded with spaces, so the paths after them line up in the
// session log.
constexpr std::string_view kChangedPrefix = "CHG   :";
constexpr std::string_view kChangeRefusedPrefix = "CHG Er:";
constexpr std::string_view kListPrefix = "List  :";
constexpr std::string_view kRetrievePrefix = "Rev Fn:";
constexpr std::string_view kRetrieveRefusedPrefix = "Rev Er:";
constexpr std::string_view kStorePrefix = "Sto   :";

std::string Line(std::string_view prefix, std::string_view text) {
  return std::string(prefix) + std::string(text);
}

// False both when stat fails, for example on a missing path, and when the path is something other
// than a folder; callers treat both the same.
bool IsDirectory(const std::string& native_path) {
  struct stat info {};
  return ::stat(native_path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// stat follows symbolic links, so a link to a regular file passes, while folders, devices and
// FIFOs do not.
bool IsRegularFile(const std::string& native_path) {
  struct stat info {};
  return ::stat(native_path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The modification time in local time, at the two-second resolution of the
// packed date and time that listings have always shown.
ftp::LocalTime ListingTime(const struct timespec& modified) {
  // localtime_r is called only for tm_gmtoff, the zone's offset east of UTC in seconds, which
  // turns epoch seconds into local seconds.
  struct tm local {};
  ::localtime_r(&modified.tv_sec, &local);
  const std::chrono::seconds local_seconds(modified.tv_sec + local.tm_gmtoff);
  // Odd seconds round down to even: 4601 local seconds becomes 4601 - 1 = 4600, and 4600 stays
  // 4600.
  return ftp::LocalTime(local_seconds - local_seconds % 2);
}

// Adds one item per entry of `native_dir`; a folder that cannot be opened
// gives no items.
void AddEntries(const std::string& native_dir, ftp::TFTPListOutput& listing) {
  DIR* dir = ::opendir(native_dir.c_str());
  if (dir == nullptr)
    return;
  // fstatat relative to the open folder's descriptor needs no full path per entry; flag 0 follows
  // links, so a link to a folder is listed as a folder.
  const int dir_fd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    struct stat info {};
    // An entry removed while the folder is read is simply not listed.
    if (::fstatat(dir_fd, entry->d_name, &info, 0) != 0)
      continue;
    // Add returns a new item inside the listing, which is then filled in place.
    ftp::TFTPListItem& item = listing.Add();
    item.ItemName = entry->d_name;
    item.ItemKind =
        S_ISDIR(info.st_mode) ? ftp::ListItemKind::kDirectory : ftp::ListItemKind::kFile;
    // Folders always report size 0, whatever st_size says for them.
    item.ItemSize = item.ItemKind == ftp::ListItemKind::kDirectory ? 0 : info.st_size;
    item.ModifiedTime = ListingTime(info.st_mtim);
  }
  ::closedir(dir);
}

// The last folder-free part of a relative upload name.
std::string_view LeafName(std::string_view relative) {
  // Only a backslash separates folders: "a\\b\\c.txt" gives "c.txt", a name with no backslash is
  // its own leaf, and a trailing backslash gives an empty leaf, which the store handler refuses.
  const std::size_t separator = relative.find_last_of('\\');
  return separator == std::string_view::npos ? relative : relative.substr(separator + 1);
}

}  // namespace

SessionEventHandlers::SessionEventHandlers(std::string input_dir, SessionEventSinks sinks)
    : input_dir_(std::move(input_dir)), sinks_(std::move(sinks)) {}

void SessionEventHandlers::FTPServer1ChangeDirectory(const SessionView& session,
                                                     std::string& directory) const {
  const std::string relative = CleanFtpPath(directory);
  // The short collapse pass is used here; only uploads use the long one.
  const std::string full = NativePath(MapToInputDir(input_dir_, relative, CollapsePasses::kShort));
  std::string what;
  if (IsDirectory(full)) {
    // A ".." that survived the engine's combining never moves the session.
    directory = full.find("..") == std::string::npos ? relative : session.CurrentDir;
    what = Line(kChangedPrefix, full);
  } else {
    // On a missing folder, or a path that is a file, the session keeps its directory and the
    // refusal logs that kept directory, not the requested one.
    directory = session.CurrentDir;
    what = Line(kChangeRefusedPrefix, directory);
  }
  // One log line per request, accepted or refused.
  sinks_.log_session(session.Username, what);
}

void SessionEventHandlers::FTPServer1ListDirectory(const SessionView& session,
                                                   const std::string& path,
                                                   ftp::TFTPListOutput& listing) const {
  // The style is set first, so even an empty listing goes out in Unix style.
  listing.OutputStyle = ftp::TFTPListOutput::Style::kUnix;
  const std::string relative = CleanFtpPath(path);
  const std::string dir = NativePath(MapToInputDir(
      input_dir_, relative.empty() ? relative : relative + "\\", CollapsePasses::kShort));
  if (!HasParentComponent(relative))
    AddEntries(dir, listing);
  // The line is logged even when the ".." check left the listing empty.
  sinks_.log_session(session.Username, Line(kListPrefix, dir));
}

void SessionEventHandlers::FTPServer1RetrieveFile(const SessionView& session,
                                                  const std::string& file_name,
                                                  std::unique_ptr<ftp::Stream>& stream) const {
  // Unlike the other handlers, the engine's file name is mapped without CleanFtpPath.
  const std::string path = NativePath(MapToInputDir(input_dir_, file_name, CollapsePasses::kShort));
  // Both checks run before any open, so folders and names with a ".." component never reach
  // FileStream.
  if (!HasParentComponent(file_name) && IsRegularFile(path)) {
    try {
      stream = std::make_unique<ftp::FileStream>(path, platform::ExclusiveFile::Mode::kRead);
    } catch (const std::system_error&) {
      // Held open by an upload, a conversion or another download: the
      // client gets the engine's failure reply, the operator the "Rev Er:" line.
    }
  }
  // The prefix is chosen by whether the stream was created, so every refusal, checked or thrown,
  // logs the refused prefix.
  sinks_.log_session(session.Username,
                     Line(stream ? kRetrievePrefix : kRetrieveRefusedPrefix, path));
}

void SessionEventHandlers::FTPServer1StoreFile(const SessionView& session,
                                               const std::string& file_name, bool append,
                                               std::unique_ptr<ftp::Stream>& stream) const {
  const std::string relative = UploadName(file_name, session.CurrentDir);
  const std::string_view leaf = LeafName(relative);
  // Refused before anything is created: a ".." component, an empty leaf or a leaf of "."; "docs\\"
  // has an empty leaf and throws.
  if (HasParentComponent(relative) || leaf.empty() || leaf == ".")
    throw std::runtime_error("cannot store " + file_name + ": it names no file");
  const std::string target = NativePath(MapToInputDir(input_dir_, relative, CollapsePasses::kLong));
  const auto mode = append ? platform::ExclusiveFile::Mode::kCreateOrKeep
                           : platform::ExclusiveFile::Mode::kCreateOrReplace;
  // The hook captures this, so this handler object must outlive every upload stream it hands out.
  stream = std::make_unique<TMyFileStream>(
      target, mode, session.Username,
      [this](TMyFileStream& finished) { UploadFinished(finished); });
  // Logged only after the stream opened; when the constructor throws, no store line is written.
  sinks_.log_session(session.Username, Line(kStorePrefix, target));
}

void SessionEventHandlers::UploadFinished(const TMyFileStream& stream) const {
  // The job is queued before the start request, so a worker that starts finds it waiting.
  sinks_.push_job(stream.FileName(), stream.Uploader());
  sinks_.request_worker_start();
}

}  // namespace quorvane::app
