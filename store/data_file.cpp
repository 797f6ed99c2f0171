#include "store/data_file.h"
namespace domuscan {
void loadDialogue(Context&) {}
void saveDialogue(Context&) {}
std::string tableText(const PropertyTable&) { return {}; }
void readTableText(std::string_view, PropertyTable&) {}
void writeTable(const PropertyTable&) {}
void readTable(PropertyTable&) {}
}  // namespace domuscan
