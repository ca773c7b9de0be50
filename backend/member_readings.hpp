#pragma once
// The five ways a member of a reply object is read. Every record reader goes through these, so
// what the backend may send is decided here once. A reading never fails: a missing member (a
// JsonValue that is not ok()) or one of an unexpected type yields a fixed value.

#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/catalogue_records.hpp"
#include "core/optional_text.hpp"
#include "platform/json.hpp"

namespace backend {

// A string as it is; a number in its decimal form ("57", "19.4326"); true/false as "True" and
// "False"; an object or array as its compact JSON; missing or null as an absent text.
core::OptionalText ReadText(const platform::JsonValue& member);
// The same reading into `field`, a long string kept in `arena` (which must outlive the field).
inline void ReadTextIn(core::OptionalText& field, const platform::JsonValue& member,
                       core::TextArena& arena) {
  if (auto s = member.string(); s.ok()) {
    field.AssignIn(*s, arena);
  } else {
    field = ReadText(member);
  }
}

namespace readings {
// The less common kinds of each reading, out of line.
std::int32_t WholeNumberOfOther(const platform::JsonValue& member);
bool FlagOfOther(const platform::JsonValue& member);
double DecimalOfText(const platform::JsonValue& member);
}  // namespace readings

// A number, or a text holding a decimal number, truncated toward zero. Values beyond the 32-bit
// range are held at its ends. Anything else gives 0.
inline std::int32_t ReadWholeNumber(const platform::JsonValue& member) {
  if (auto i = member.int64(); i.ok()) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(*i > kMax ? kMax : *i < kMin ? kMin : *i);
  }
  return readings::WholeNumberOfOther(member);
}

// true/false as they are; a text reading "true" or "false" in any case, blanks around allowed,
// as that; an empty text, missing or null as false; any other value (0 and "0" included) true.
inline bool ReadFlag(const platform::JsonValue& member) {
  if (auto b = member.boolean(); b.ok()) return *b;
  return readings::FlagOfOther(member);
}

// The member's text parsed as a decimal number; 0 when it does not parse.
inline double ReadDecimal(const platform::JsonValue& member) {
  // A number's text reads back as the number itself.
  if (auto d = member.number(); d.ok()) return *d;
  return readings::DecimalOfText(member);
}

// "BRO", "PLA" and "ORO" exactly; anything else NONE.
inline core::PAQUETE ReadPackage(const platform::JsonValue& member) {
  const auto s = member.string();
  if (!s.ok()) return core::PAQUETE::NONE;
  if (*s == "BRO") return core::PAQUETE::BRONCE;
  if (*s == "PLA") return core::PAQUETE::PLATA;
  if (*s == "ORO") return core::PAQUETE::ORO;
  return core::PAQUETE::NONE;
}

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
  // The same, keeping long texts in an arena that outlives the record.
  using AssignIn = void (*)(Record&, const platform::JsonValue&, core::TextArena&);
  struct Row {
    std::string_view member;
    Assign assign;
    AssignIn assign_in = nullptr;  // none: `assign` serves a reading into an arena as well
  };

  MemberTable(std::initializer_list<Row> rows) { AddRows(rows.begin(), rows.end()); }
  template <class It>
  MemberTable(It first, It last) {
    AddRows(first, last);
  }

  void Read(const platform::JsonValue& object, Record& record) const {
    Walk(object, [&record](const Row& row, const platform::JsonValue& value) {
      row.assign(record, value);
    });
  }
  // Long texts go to `arena`, which must outlive the record.
  void Read(const platform::JsonValue& object, Record& record, core::TextArena& arena) const {
    Walk(object, [&record, &arena](const Row& row, const platform::JsonValue& value) {
      if (row.assign_in != nullptr) {
        row.assign_in(record, value, arena);
      } else {
        row.assign(record, value);
      }
    });
  }

 private:
  struct Key {
    std::string_view member;
    std::uint32_t first = 0;  // its rows in rows_, in table order (a member may fill several)
    std::uint32_t count = 0;
  };
  static std::uint64_t Bit(std::size_t k) { return std::uint64_t{1} << k; }

  template <class Apply>
  void Walk(const platform::JsonValue& object, const Apply& apply) const {
    const std::size_t n = keys_.size();
    std::uint64_t seen = 0;
    std::size_t cursor = 0;
    for (const auto& [key, value] : object.members()) {
      for (std::size_t step = 0; step < n; ++step) {
        const std::size_t k = cursor + step < n ? cursor + step : cursor + step - n;
        if (!SameKey(keys_[k].member, key)) continue;
        if ((seen & Bit(k)) == 0) {
          seen |= Bit(k);
          ApplyRows(keys_[k], value, apply);
        }
        cursor = k + 1 < n ? k + 1 : 0;
        break;
      }
    }
    const platform::JsonValue missing;
    for (std::uint64_t left = all_ & ~seen; left != 0; left &= left - 1) {
      ApplyRows(keys_[static_cast<std::size_t>(std::countr_zero(left))], missing, apply);
    }
  }
  template <class Apply>
  void ApplyRows(const Key& key, const platform::JsonValue& value, const Apply& apply) const {
    const Row* row = rows_.data() + key.first;
    for (const Row* last = row + key.count; row != last; ++row) apply(*row, value);
  }

  // Keys are short: compared in at most a few word loads (overlapping ones for the tail) rather
  // than a call to memcmp per member.
  template <class Word>
  static bool SameWord(const char* a, const char* b) {
    Word x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x == y;
  }
  static bool SameKey(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    if (n >= 8) {
      for (std::size_t i = 0; i + 8 < n; i += 8) {
        if (!SameWord<std::uint64_t>(p + i, q + i)) return false;
      }
      return SameWord<std::uint64_t>(p + n - 8, q + n - 8);
    }
    if (n >= 4)
      return SameWord<std::uint32_t>(p, q) && SameWord<std::uint32_t>(p + n - 4, q + n - 4);
    for (std::size_t i = 0; i < n; ++i) {
      if (p[i] != q[i]) return false;
    }
    return true;
  }

  template <class It>
  void AddRows(It first, It last) {
    const std::vector<Row> rows(first, last);
    for (const Row& row : rows) {
      bool known = false;
      for (const Key& k : keys_) known = known || k.member == row.member;
      if (!known) keys_.push_back(Key{row.member});
    }
    assert(keys_.size() <= 64 && "one bit per member");
    for (Key& key : keys_) {
      key.first = static_cast<std::uint32_t>(rows_.size());
      for (const Row& row : rows) {
        if (row.member == key.member) rows_.push_back(row);
      }
      key.count = static_cast<std::uint32_t>(rows_.size()) - key.first;
    }
    all_ = keys_.size() == 64 ? ~std::uint64_t{0} : Bit(keys_.size()) - 1;
  }

  std::vector<Key> keys_;
  std::vector<Row> rows_;
  std::uint64_t all_ = 0;  // one bit per key
};

template <auto Field>
struct FieldOwner;
template <class R, class T, T R::*F>
struct FieldOwner<F> {
  using Record = R;
};

template <auto Reading>
constexpr bool IsReadText() {
  if constexpr (std::is_same_v<decltype(Reading), decltype(&ReadText)>) {
    return Reading == &ReadText;
  } else {
    return false;
  }
}

// One table row: Into<&Lugar::name, ReadText>("NOMBRE"). A text row can keep its long texts in
// an arena.
template <auto Field, auto Reading>
constexpr typename MemberTable<typename FieldOwner<Field>::Record>::Row Into(
    std::string_view member) {
  using Record = typename FieldOwner<Field>::Record;
  typename MemberTable<Record>::AssignIn assign_in = nullptr;
  if constexpr (IsReadText<Reading>()) {
    assign_in = [](Record& record, const platform::JsonValue& value, core::TextArena& arena) {
      ReadTextIn(record.*Field, value, arena);
    };
  }
  return {member,
          [](Record& record, const platform::JsonValue& value) { record.*Field = Reading(value); },
          assign_in};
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
