#pragma once
// The five ways a member of a reply object is read. Every record reader goes through these, so
// what the backend may send is decided here once. A reading never fails: a missing member (a
// JsonValue that is not ok()) or one of an unexpected type yields a fixed value.

#include <cassert>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "core/catalogue_records.hpp"
#include "core/optional_text.hpp"
#include "platform/json.hpp"

namespace backend {

// A string as it is; a number in its decimal form ("57", "19.4326"); true/false as "True" and
// "False"; an object or array as its compact JSON; missing or null as an absent text.
core::OptionalText ReadText(const platform::JsonValue& member);

// A number, or a text holding a decimal number, truncated toward zero. Values beyond the 32-bit
// range are held at its ends. Anything else gives 0.
std::int32_t ReadWholeNumber(const platform::JsonValue& member);

// true/false as they are; a text reading "true" or "false" in any case, blanks around allowed,
// as that; an empty text, missing or null as false; any other value (0 and "0" included) true.
bool ReadFlag(const platform::JsonValue& member);

// The member's text parsed as a decimal number; 0 when it does not parse.
double ReadDecimal(const platform::JsonValue& member);

// "BRO", "PLA" and "ORO" exactly; anything else NONE.
core::PAQUETE ReadPackage(const platform::JsonValue& member);

// The device's number format: blanks around, a leading sign, ',' between digits of the whole
// part, '.' as the decimal mark and an exponent. No infinities, no NaN, nothing else.
std::optional<double> ParseDecimalText(std::string_view text);

// The members of one record type, each with the field it fills and its reading. Reading an
// object walks its members once (replies list them in table order, so the search for the next
// key starts after the last one found); the first of two equal keys wins, as a lookup by name
// would give. Rows whose member is missing are then read as missing, because a reading always
// assigns: a record never keeps a construction value for a row of its table.
template <class Record>
class MemberTable {
 public:
  using Assign = void (*)(Record&, const platform::JsonValue&);
  struct Row {
    std::string_view member;
    Assign assign;
  };

  MemberTable(std::initializer_list<Row> rows) { AddRows(rows.begin(), rows.end()); }
  template <class It>
  MemberTable(It first, It last) {
    AddRows(first, last);
  }

  void Read(const platform::JsonValue& object, Record& record) const {
    const std::size_t n = keys_.size();
    std::uint64_t seen = 0;
    std::size_t cursor = 0;
    for (const auto& [key, value] : object.members()) {
      for (std::size_t step = 0; step < n; ++step) {
        const std::size_t k = cursor + step < n ? cursor + step : cursor + step - n;
        if (!SameKey(keys_[k].member, key)) continue;
        if ((seen & Bit(k)) == 0) {
          seen |= Bit(k);
          for (Assign assign : keys_[k].assigns) assign(record, value);
        }
        cursor = k + 1 < n ? k + 1 : 0;
        break;
      }
    }
    const platform::JsonValue missing;
    for (std::size_t k = 0; k < n; ++k) {
      if ((seen & Bit(k)) != 0) continue;
      for (Assign assign : keys_[k].assigns) assign(record, missing);
    }
  }

 private:
  struct Key {
    std::string_view member;
    std::vector<Assign> assigns;  // in table order, for a member read into several fields
  };
  static std::uint64_t Bit(std::size_t k) { return std::uint64_t{1} << k; }
  // Keys are short; comparing them eight bytes at a time beats a call to memcmp per member.
  static bool SameKey(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      std::uint64_t x, y;
      std::memcpy(&x, a.data() + i, 8);
      std::memcpy(&y, b.data() + i, 8);
      if (x != y) return false;
    }
    for (; i < n; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }

  template <class It>
  void AddRows(It first, It last) {
    for (; first != last; ++first) {
      const Row& row = *first;
      Key* key = nullptr;
      for (Key& k : keys_) {
        if (k.member == row.member) key = &k;
      }
      if (key == nullptr) key = &keys_.emplace_back(Key{row.member, {}});
      key->assigns.push_back(row.assign);
    }
    assert(keys_.size() <= 64 && "one bit per member");
  }

  std::vector<Key> keys_;
};

template <auto Field>
struct FieldOwner;
template <class R, class T, T R::*F>
struct FieldOwner<F> {
  using Record = R;
};

// One table row: Into<&Lugar::name, ReadText>("NOMBRE").
template <auto Field, auto Reading>
constexpr typename MemberTable<typename FieldOwner<Field>::Record>::Row Into(
    std::string_view member) {
  using Record = typename FieldOwner<Field>::Record;
  return {member,
          [](Record& record, const platform::JsonValue& value) { record.*Field = Reading(value); }};
}

// Empties the list (the same list object: whoever holds it sees it refilled) and appends one
// record per element of the array, in reply order. A missing or non-array member gives none.
template <class List, class ReadOne>
void RefillList(List& list, const platform::JsonValue& array, ReadOne read_one) {
  list.clear();
  list.reserve(array.size());
  for (const platform::JsonValue& element : array.elements()) list.push_back(read_one(element));
}

}  // namespace backend
