#pragma once
// PropertyTable and PropertyRecord: the listings in memory.
#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace domuscan {

// One listing. The first fourteen fields are stored in the data file, in this order; services
// lives in memory only and belongs to the slot.
struct PropertyRecord {
  std::string ownerLastName;
  std::string loanType;
  std::string streetAddress;
  std::string city;
  std::string state;
  std::string zipCode;
  std::string areaCode;
  std::string phoneNumber;
  std::string propertyType;
  std::string bedroomsBaths;
  std::string comments;
  std::string schools;
  float askingPrice = 0;
  float ageYears = 0;
  std::string services;
};

// The 200 slots of listings, numbered from 1; slots 1 to count are in use, without gaps.
class PropertyTable {
 public:
  static constexpr int kCapacity = 200;

  int count() const { return count_; }
  bool isFull() const { return count_ >= kCapacity; }
  void clear() { count_ = 0; }
  // One table a run, never copied.
  PropertyTable() = default;
  PropertyTable(const PropertyTable&) = delete;
  PropertyTable& operator=(const PropertyTable&) = delete;
  PropertyTable(PropertyTable&&) = default;
  PropertyTable& operator=(PropertyTable&&) = default;

  // A fresh table: count 0 and every slot holding empty texts and zero numbers.
  void setUp();

  // Takes the next slot (count grows at once) and returns its number. Only when not full.
  int appendSlot();
  PropertyRecord& recordAt(int slot);
  const PropertyRecord& recordAt(int slot) const;
  // The lowest slot from start to count whose owner equals name exactly; 0 when none.
  int findOwner(std::string_view name, int start) const;
  // Moves every later listing one slot down (services stays with its slot); count falls by 1.
  void deleteAt(int slot);

 private:
  using Slots = std::array<PropertyRecord, kCapacity>;
  // The slots, made at their first use: they are some 85 KB, and the first screens need none.
  Slots& slots() const;

  mutable std::unique_ptr<Slots> slots_;
  int count_ = 0;
};

}  // namespace domuscan
