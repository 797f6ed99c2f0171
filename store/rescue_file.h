#pragma once
// The rescue file: the listings not yet saved in ESTATE, written beside it (or in $HOME where
// the folder refuses it) when the program ends without a save, as an editor leaves its rescue
// file when it is killed. It has ESTATE's format: renamed to ESTATE it loads.
#include <string_view>

namespace domuscan {

inline constexpr const char* kRescueFileName = "ESTATE.unsaved";

// Keeps these bytes (the table as a save would write it) for an ending signal to write; empty
// when the table holds nothing unsaved. Called from the program, never from a handler.
void keepForEndingSignal(std::string_view contents);

// Writes the kept bytes to the rescue file, whole or not at all (a fresh file flushed to disk
// and renamed over it), in the current folder or else in $HOME. Safe in a signal handler that
// is about to end the process. Returns the path written, or nullptr when nothing was kept or
// neither place took it.
const char* writeKeptRescue() noexcept;

}  // namespace domuscan
