#pragma once

#include <string>
#include <string_view>
#include <vector>

// The running programs, as the single-instance test needs them.
namespace quorvane::platform {

// The file-name part of every running process's executable that this user
// may inspect (/proc/<pid>/exe); processes that cannot be read are left out.
std::vector<std::string> RunningExecutableNames();

// The file-name part of this program's own executable.
std::string OwnExecutableName();

// Equal names under the user's locale, ignoring letter case.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// True when no other running process has our executable's file name, in any
// folder and any letter case: we count ourselves once, a second copy twice.
bool CheckSingleInstance();

}  // namespace quorvane::platform
