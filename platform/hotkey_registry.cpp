#include "hotkey_registry.hpp"

#include <algorithm>
#include <string>
#include <utility>

namespace platform {
namespace {

template <class Records>
auto* FindById(Records& records, int id) {
  const auto found = std::find_if(records.begin(), records.end(),
                                  [id](const HotKeyRecord& record) { return record.Key.Id == id; });
  return found == records.end() ? nullptr : &*found;
}

}  // namespace

void HotKeyRegistry::Add(const HotKey& key) {
  if (HotKeyRecord* record = FindRecord(key.Id); record != nullptr) {
    *record = {key};
    return;
  }
  records_.push_back({key});
}

void HotKeyRegistry::SetHold(int id, HotKeyHold hold) {
  if (HotKeyRecord* record = FindRecord(id); record != nullptr) {
    record->Hold = hold;
  }
}

const HotKeyRecord* HotKeyRegistry::Find(int id) const { return FindById(records_, id); }

const HotKeyRecord* HotKeyRegistry::Find(std::uint32_t modifiers, std::uint32_t virtualKey) const {
  const auto found = std::find_if(records_.begin(), records_.end(), [&](const HotKeyRecord& r) {
    return r.Key.Modifiers == modifiers && r.Key.VirtualKey == virtualKey;
  });
  return found == records_.end() ? nullptr : &*found;
}

HotKeyRecord* HotKeyRegistry::FindRecord(int id) { return FindById(records_, id); }

bool HotKeyRegistry::Acts(int id, HotKeySource source) const {
  const HotKeyRecord* record = Find(id);
  if (record == nullptr) {
    return false;
  }
  return source == HotKeySource::kSystem || record->Hold != HotKeyHold::kHeld;
}

bool HotKeyRegistry::MarkTaken(int id) {
  SetHold(id, HotKeyHold::kTaken);
  return !std::exchange(takenMarked_, true);
}

std::vector<std::string> HotKeyRegistry::TakenNames() const {
  std::vector<std::string> names;
  for (const HotKeyRecord& record : records_) {
    if (record.Hold == HotKeyHold::kTaken) {
      names.push_back(HotKeyName(record.Key.Modifiers, record.Key.VirtualKey));
    }
  }
  return names;
}

}  // namespace platform
