#pragma once
// The data file an import replaces, kept beside it as ESTATE.bak (one generation), so that the
// import can be undone.
#include <string>

namespace domuscan {

inline constexpr const char* kBackupFileName = "ESTATE.bak";

// Copies the file at `from` to a fresh file that reaches the disk and is then renamed over `to`
// (a link under that name is replaced, not followed), with the mode and, where the process may
// set it, the owner of `from`. Whole or not at all: returns "" once done, or why it was not.
// Meant for the holder of the folder's lock, which also removes what an earlier copy that was
// killed left.
std::string keepBackup(const std::string& from, const std::string& to = kBackupFileName);

}  // namespace domuscan
