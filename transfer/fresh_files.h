#pragma once
// The fresh files that a write whole or not at all leaves beside its target when it is killed
// before its rename (".NAME.1a2b3c4d.new"), and their removal.
#include <chrono>
#include <string>

namespace domuscan {

// Removes this user's fresh files of the target at path (a plain file, named as a write of it
// names them) that are at least `age` old: younger ones may be another write's under way. A
// folder that cannot be listed keeps them.
void removeLeftFreshFiles(const std::string& path, std::chrono::seconds age);

}  // namespace domuscan
