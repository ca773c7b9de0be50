#pragma once
// The words of an hours text: the first step of ParseOpeningHours. Letters are folded to lower
// case without accents, filler words are dropped, and what the reader does not know makes the
// whole text unreadable.

#include <optional>
#include <string_view>
#include <vector>

namespace core::hours {

enum class TokenKind {
  Number,     // hour, with minutes when written ("9", "9:30", "9.30", "9h30")
  Days,       // one day ("lun", "Monday") or a group ("fines de semana", "daily")
  Meridiem,   // "am", "p.m."
  Noon,       // "mediodía", "noon"
  Midnight,   // "medianoche", "midnight"
  RangeMark,  // "-", "a", "al", "hasta", "to"
  ListMark,   // ",", ";", "&", "y", "and"
  Slash,      // "/": a list mark between days, the "/" of "24/7", or a separator
  Separator,  // ".", ":", brackets, a line break
  Closed,     // "cerrado", "closed"
  AllDay,     // "todo el día", "all day"
  HoursWord,  // "horas", "hrs", "h", "hours": after a time, or in "24 horas"
};

struct Token {
  TokenKind kind;
  int hour = 0;              // Number
  int minute = 0;            // Number
  bool has_minutes = false;  // Number
  int days = 0;              // Days: bit d for weekday d, 0 = Sunday
  bool single_day = false;   // Days: one day named, so it can open or close a range
  bool pm = false;           // Meridiem
};

constexpr int kAllDays = 0x7f;

std::optional<std::vector<Token>> Tokenize(std::string_view text);

}  // namespace core::hours
