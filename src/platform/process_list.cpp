/*
 * Finds running programs by reading the /proc/<pid>/exe links, and compares their file names
 * case-insensitively under the current locale. CheckSingleInstance reads its own executable name,
 * walks the names of all processes and stops at the second match, because the list includes this
 * process itself.
 */
#include "platform/process_list.h"

#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <memory>

namespace quorvane::platform {
namespace {

// A running program whose file was replaced or removed reads as
// "/path/name (deleted)"; it is still a copy of that program.
constexpr std::string_view kDeletedSuffix = " (deleted)";

std::string ExecutableName(const std::string& exe_link) {
  char target[PATH_MAX];
  // readlink does not terminate the text, so its returned length is used; a length of 0 or an
  // error, e.g. for a process of another user, gives an empty name.
  const ssize_t length = ::readlink(exe_link.c_str(), target, sizeof target - 1);
  if (length <= 0)
    return {};
  std::string_view path(target, static_cast<std::size_t>(length));
  if (path.ends_with(kDeletedSuffix))
    path.remove_suffix(kDeletedSuffix.size());
  // Example: "/usr/bin/app (deleted)" becomes "app".
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::wstring Widen(std::string_view text) {
  std::wstring wide;
  std::mbstate_t state{};
  const char* next = text.data();
  const char* const end = text.data() + text.size();
  while (next < end) {
    wchar_t c = 0;
    const std::size_t used = std::mbrtowc(&c, next, static_cast<std::size_t>(end - next), &state);
    // -1 marks an invalid sequence and -2 an incomplete one at the end of the text; the state is
    // reset so that the next byte starts fresh.
    if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)) {
      // Not text in this locale: compare the byte itself.
      c = static_cast<wchar_t>(static_cast<unsigned char>(*next));
      state = {};
      ++next;
    } else {
      // 0 means a null character was decoded, which still consumes one byte.
      next += used == 0 ? 1 : used;
    }
    // Each character is lowered after decoding, so the comparison ignores case for every letter
    // the locale knows.
    wide.push_back(static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))));
  }
  return wide;
}

}  // namespace

std::vector<std::string> RunningExecutableNames() {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
  if (!proc)
    return names;
  while (const dirent* entry = ::readdir(proc.get())) {
    // Only numeric entries are processes, so names such as "self" are skipped.
    if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0])))
      continue;
    std::string name = ExecutableName(std::string("/proc/") + entry->d_name + "/exe");
    if (!name.empty())
      names.push_back(std::move(name));
  }
  return names;
}

std::string OwnExecutableName() {
  return ExecutableName("/proc/self/exe");
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return Widen(a) == Widen(b);
}

bool CheckSingleInstance() {
  // If our own name cannot be read it is empty, matches no listed name, and the result is true.
  const std::string own = OwnExecutableName();
  int copies = 0;
  for (const std::string& name : RunningExecutableNames()) {
    if (SameNameIgnoringCase(name, own) && ++copies == 2)
      return false;
  }
  return true;
}

}  // namespace quorvane::platform
