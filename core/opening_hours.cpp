#include "core/opening_hours.hpp"

#include <algorithm>
#include <bit>

#include "core/hours_words.hpp"

namespace core {
namespace {

using hours::Token;
using hours::TokenKind;

// What one part of the text says: these days (none: every day no other part names), open in
// these ranges, all day, or closed.
struct Clause {
  int days = 0;
  std::vector<OpeningRange> ranges;
  bool all_day = false;
  bool closed = false;

  bool says_something() const { return !ranges.empty() || all_day || closed; }
};

enum class TimeForm { Plain, Meridiem, Word };

struct Time {
  int minutes = 0;  // from midnight; 24:00 is 1440
  int hour = 0;     // as written
  TimeForm form = TimeForm::Plain;
};

class Reader {
 public:
  explicit Reader(const std::vector<Token>& tokens) : t_(tokens) {}

  std::optional<std::vector<Clause>> Read() {
    while (i_ < t_.size()) {
      const Token& token = t_[i_];
      switch (token.kind) {
        case TokenKind::Separator:
        case TokenKind::ListMark:
        case TokenKind::Slash:
        case TokenKind::HoursWord:
          ++i_;
          break;
        case TokenKind::Days:
          if (!OnDays(ReadDays())) return std::nullopt;
          break;
        case TokenKind::Number:
          if (token.hour == 24 && !token.has_minutes && Is(1, TokenKind::HoursWord)) {
            i_ += 2;
            if (!OnAllDay()) return std::nullopt;
          } else if (token.hour == 24 && !token.has_minutes && Is(1, TokenKind::Slash) &&
                     Is(2, TokenKind::Number) && t_[i_ + 2].hour == 7 && !t_[i_ + 2].has_minutes) {
            i_ += 3;
            if (!OnAllDay() || !OnDays(hours::kAllDays)) return std::nullopt;
          } else if (!OnRange()) {
            return std::nullopt;
          }
          break;
        case TokenKind::Noon:
        case TokenKind::Midnight:
          if (!OnRange()) return std::nullopt;
          break;
        case TokenKind::AllDay:
          ++i_;
          if (!OnAllDay()) return std::nullopt;
          break;
        case TokenKind::Closed:
          ++i_;
          if (current_.ranges.size() || current_.all_day) Flush();
          current_.closed = true;
          break;
        case TokenKind::RangeMark:
        case TokenKind::Meridiem:
          return std::nullopt;
      }
      if (failed_) return std::nullopt;
    }
    if (current_.days != 0 || current_.says_something()) Flush();
    if (failed_) return std::nullopt;
    return std::move(clauses_);
  }

 private:
  bool Is(std::size_t ahead, TokenKind kind) const {
    return i_ + ahead < t_.size() && t_[i_ + ahead].kind == kind;
  }

  // "Lun, Mié y Vie", "lunes a viernes", "Vie-Lun" (round the week's end), "fines de semana".
  int ReadDays() {
    int mask = t_[i_].days;
    int last_single = t_[i_].single_day ? std::countr_zero(static_cast<unsigned>(mask)) : -1;
    ++i_;
    while (i_ + 1 < t_.size() && t_[i_ + 1].kind == TokenKind::Days) {
      const Token& mark = t_[i_];
      const Token& next = t_[i_ + 1];
      if (mark.kind == TokenKind::RangeMark && last_single >= 0 && next.single_day) {
        const int to = std::countr_zero(static_cast<unsigned>(next.days));
        for (int d = last_single; d != to; d = (d + 1) % 7) mask |= 1 << d;
        mask |= next.days;
        last_single = -1;  // "lun a mié a vie" is not a range of ranges
      } else if (mark.kind == TokenKind::ListMark || mark.kind == TokenKind::Slash) {
        // "cerrado lunes, martes a domingo 9-22": a range after a list mark starts another part.
        if (i_ + 3 < t_.size() && t_[i_ + 2].kind == TokenKind::RangeMark &&
            t_[i_ + 3].kind == TokenKind::Days)
          break;
        mask |= next.days;
        last_single = next.single_day ? std::countr_zero(static_cast<unsigned>(next.days)) : -1;
      } else {
        break;
      }
      i_ += 2;
    }
    return mask;
  }

  bool OnDays(int mask) {
    if (current_.days != 0) {
      // Two sets of days in a row with nothing between: which hours belong to which is unclear.
      if (!current_.says_something()) return false;
      Flush();
      current_.days = mask;
    } else if (current_.says_something()) {
      // Hours first, days after: "de 9 a 18, de lunes a viernes", "cerrado los lunes".
      current_.days = mask;
      Flush();
    } else {
      current_.days = mask;
    }
    return true;
  }

  bool OnAllDay() {
    if (!current_.ranges.empty() || current_.closed) return false;
    current_.all_day = true;
    return true;
  }

  bool OnRange() {
    const std::optional<Time> from = ReadTime();
    if (!from) return false;
    while (Is(0, TokenKind::HoursWord)) ++i_;
    if (!Is(0, TokenKind::RangeMark)) return false;
    ++i_;
    const std::optional<Time> to = ReadTime();
    if (!to) return false;
    const std::optional<OpeningRange> range = MakeRange(*from, *to);
    if (!range || current_.closed || current_.all_day) return false;
    current_.ranges.push_back(*range);
    return true;
  }

  std::optional<Time> ReadTime() {
    if (i_ >= t_.size()) return std::nullopt;
    const Token& token = t_[i_++];
    if (token.kind == TokenKind::Noon) return Time{12 * 60, 12, TimeForm::Word};
    if (token.kind == TokenKind::Midnight) return Time{0, 0, TimeForm::Word};
    if (token.kind != TokenKind::Number) return std::nullopt;
    if (token.minute > 59) return std::nullopt;
    if (Is(0, TokenKind::Meridiem)) {
      const bool pm = t_[i_++].pm;
      if (token.hour < 1 || token.hour > 12) return std::nullopt;
      const int hour = token.hour % 12 + (pm ? 12 : 0);
      return Time{hour * 60 + token.minute, token.hour, TimeForm::Meridiem};
    }
    if (token.hour > 24 || (token.hour == 24 && token.minute != 0)) return std::nullopt;
    return Time{token.hour * 60 + token.minute, token.hour, TimeForm::Plain};
  }

  static std::optional<OpeningRange> MakeRange(const Time& from, const Time& to) {
    // "9:00-5pm": whether 9:00 is morning is a guess.
    if ((from.form == TimeForm::Plain && to.form == TimeForm::Meridiem) ||
        (from.form == TimeForm::Meridiem && to.form == TimeForm::Plain))
      return std::nullopt;
    if (from.minutes >= kMinutesPerDay) return std::nullopt;
    int close = to.minutes;
    if (close == from.minutes) return std::nullopt;  // "0:00-0:00", "9-9"
    if (close <= from.minutes) {
      // "9-5" or "10:00 a 2:00" may mean the afternoon; "20:00 a 2:00" and "8pm-2am" may not.
      const bool twelve_hour_both = from.form == TimeForm::Plain && to.form == TimeForm::Plain &&
                                    from.hour >= 1 && from.hour <= 12 && to.hour >= 1 &&
                                    to.hour <= 12;
      if (twelve_hour_both) return std::nullopt;
      close += kMinutesPerDay;
    }
    return OpeningRange{from.minutes, close};
  }

  void Flush() {
    if (!current_.says_something()) failed_ = true;
    clauses_.push_back(std::move(current_));
    current_ = Clause{};
  }

  const std::vector<Token>& t_;
  std::size_t i_ = 0;
  Clause current_;
  std::vector<Clause> clauses_;
  bool failed_ = false;
};

// Days named twice with hours, and days named only by "cerrado" without saying which, are
// unclear. A closed day wins over hours that came with a set of several days ("lunes a domingo
// de 9 a 22, cerrado los lunes") but not over hours given for that day alone.
std::optional<OpeningHours> Resolve(const std::vector<Clause>& clauses) {
  OpeningHours out;
  std::array<int, 7> set_size{};
  int closed = 0;
  int named = 0;
  const Clause* every_other_day = nullptr;
  for (const Clause& c : clauses) {
    if (c.days == 0) {
      if (c.closed || every_other_day != nullptr) return std::nullopt;
      every_other_day = &c;
      continue;
    }
    named |= c.days;
    if (c.closed) {
      closed |= c.days;
      continue;
    }
    for (int d = 0; d < 7; ++d) {
      if ((c.days & (1 << d)) == 0) continue;
      if (out.days[d].known) return std::nullopt;
      out.days[d].known = true;
      out.days[d].ranges = c.all_day ? std::vector<OpeningRange>{{0, kMinutesPerDay}} : c.ranges;
      set_size[d] = std::popcount(static_cast<unsigned>(c.days));
    }
  }
  for (int d = 0; d < 7; ++d) {
    if ((closed & (1 << d)) == 0) continue;
    if (out.days[d].known && set_size[d] == 1) return std::nullopt;
    out.days[d] = DayHours{true, {}};
  }
  if (every_other_day != nullptr) {
    for (int d = 0; d < 7; ++d) {
      if ((named & (1 << d)) != 0) continue;
      out.days[d].known = true;
      out.days[d].ranges = every_other_day->all_day ? std::vector<OpeningRange>{{0, kMinutesPerDay}}
                                                    : every_other_day->ranges;
    }
  }
  bool any = false;
  for (DayHours& day : out.days) {
    std::sort(day.ranges.begin(), day.ranges.end(),
              [](const OpeningRange& a, const OpeningRange& b) { return a.open < b.open; });
    any = any || day.known;
  }
  if (!any) return std::nullopt;
  return out;
}

}  // namespace

std::optional<OpeningHours> ParseOpeningHours(std::string_view text) {
  const std::optional<std::vector<Token>> tokens = hours::Tokenize(text);
  if (!tokens) return std::nullopt;
  const std::optional<std::vector<Clause>> clauses = Reader(*tokens).Read();
  if (!clauses) return std::nullopt;
  return Resolve(*clauses);
}

}  // namespace core
