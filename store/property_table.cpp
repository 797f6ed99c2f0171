// PropertyTable: the 200 slots, made when first used.
#include "store/property_table.h"

namespace domuscan {

PropertyTable::Slots& PropertyTable::slots() const {
  if (!slots_) slots_ = std::make_unique<Slots>();
  return *slots_;
}

void PropertyTable::setUp() {
  slots_.reset();
  count_ = 0;
}

int PropertyTable::appendSlot() { return ++count_; }

PropertyRecord& PropertyTable::recordAt(int slot) { return slots().at(slot - 1); }

const PropertyRecord& PropertyTable::recordAt(int slot) const { return slots().at(slot - 1); }

int PropertyTable::findOwner(std::string_view name, int start) const {
  for (int k = start < 1 ? 1 : start; k <= count_; ++k) {
    if (slots()[k - 1].ownerLastName == name) return k;
  }
  return 0;
}

void PropertyTable::deleteAt(int slot) {
  if (slot < 1 || slot > count_) return;
  // Every stored field moves down; services belongs to the slot and stays where it is.
  Slots& all = slots();
  for (int j = slot + 1; j <= count_; ++j) {
    PropertyRecord& to = all[j - 2];
    std::string services = std::move(to.services);
    to = all[j - 1];
    to.services = std::move(services);
  }
  --count_;
}

}  // namespace domuscan
