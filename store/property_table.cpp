#include "store/property_table.h"
namespace domuscan {
void PropertyTable::setUp() { slots_.fill(PropertyRecord{}); count_ = 0; }
int PropertyTable::appendSlot() { return ++count_; }
PropertyRecord& PropertyTable::recordAt(int slot) { return slots_[slot - 1]; }
const PropertyRecord& PropertyTable::recordAt(int slot) const { return slots_[slot - 1]; }
int PropertyTable::findOwner(std::string_view, int) const { return 0; }
void PropertyTable::deleteAt(int) { --count_; }
}  // namespace domuscan
