#include "hotkey_registry.hpp"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

template <class Records, class Match>
auto* FindIn(Records& records, Match match) {
  const auto found = std::find_if(records.begin(), records.end(), match);
  return found == records.end() ? nullptr : &*found;
}

auto ById(int id) {
  return [id](const HotKeyRecord& record) { return record.Key.Id == id; };
}

}  // namespace

void HotKeyRegistry::Add(const HotKey& key, const HotKeyPurpose& purpose) {
  HotKeyRecord record{key, purpose};
  if (HotKeyRecord* old = FindIn(records_, ById(key.Id)); old != nullptr) {
    *old = std::move(record);
    return;
  }
  records_.push_back(std::move(record));
}

void HotKeyRegistry::SetHold(int id, HotKeyHold hold) {
  if (HotKeyRecord* record = FindIn(records_, ById(id)); record != nullptr) {
    record->Hold = hold;
  }
}

void HotKeyRegistry::SetSettling(int id, bool settling) {
  if (HotKeyRecord* record = FindIn(records_, ById(id)); record != nullptr) {
    record->Settling = settling;
  }
}

const HotKeyRecord* HotKeyRegistry::Find(int id) const { return FindIn(records_, ById(id)); }

const HotKeyRecord* HotKeyRegistry::Find(std::uint32_t modifiers, std::uint32_t virtualKey) const {
  return FindIn(records_, [&](const HotKeyRecord& r) {
    return r.Key.Modifiers == modifiers && r.Key.VirtualKey == virtualKey;
  });
}

const HotKeyRecord* HotKeyRegistry::FindNamed(std::string_view name) const {
  return FindIn(records_, [name](const HotKeyRecord& r) { return HotKeyName(r.Key) == name; });
}

const HotKeyRecord* HotKeyRegistry::FindAction(std::string_view action) const {
  return FindIn(records_, [action](const HotKeyRecord& r) {
    return !r.Purpose.Action.empty() && r.Purpose.Action == action;
  });
}

bool HotKeyRegistry::MarkTaken(int id) {
  SetHold(id, HotKeyHold::kTaken);
  return !std::exchange(takenMarked_, true);
}

std::vector<std::string> HotKeyRegistry::TakenNames() const {
  std::vector<std::string> names;
  for (const HotKeyRecord& record : records_) {
    if (record.Hold == HotKeyHold::kTaken) {
      names.push_back(HotKeyName(record.Key));
    }
  }
  return names;
}

}  // namespace platform
