/*
 * Turns a free-form Spanish or English hours text into the token list that the clause reader works
 * through. Tokenize runs the stages in order: Fold reduces the bytes to plain lower-case ASCII,
 * Split cuts them into numbers, marks and raw words, and the words are then matched against
 * phrases, fillers and single words. A failure at any stage gives up the whole text, so a caller
 * never gets a partial list. The word and phrase tables are built on first use and only read
 * afterwards.
 */
#include "core/hours_words.hpp"

#include <array>
#include <initializer_list>
#include <string>

namespace core::hours {
namespace {

// Lower-case ASCII with the accents of Spanish letters taken off, the dashes as "-" and a
// no-break space as a blank; any other character outside ASCII makes the text unreadable.
std::optional<std::string> Fold(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
      continue;
    }
    // Gives 0 past the end, which matches no continuation byte, so a character cut off at the end
    // of the text is refused rather than read out of bounds.
    const auto next = [&](std::size_t k) {
      return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
    };
    if (c == 0xc3 && next(1) >= 0x80 && next(1) <= 0xbf) {
      // À to ÿ with the case bit cleared: 0xa0 à ... 0xbc ü.
      static constexpr std::string_view kLatin = "aaaaaa?ceeeeiiii?nooooo??uuuu???";
      // "Ñ" is 0xc3 0x91: setting 0x20 gives 0xb1, index 17, "n". The range check above keeps the
      // index within the 32 entries; "?" marks characters that have no plain letter here.
      const char folded = kLatin[(next(1) | 0x20) - 0xa0];
      if (folded == '?') return std::nullopt;
      out += folded;
      // Skips the continuation byte; the loop's own step skips the lead byte.
      i += 1;
    } else if (c == 0xc2 && next(1) == 0xa0) {
      out += ' ';
      i += 1;
    } else if (c == 0xe2 && next(1) == 0x80 && (next(2) == 0x93 || next(2) == 0x94)) {
      out += '-';
      i += 2;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

struct Word {
  std::string_view text;
  Token token;
};

// The single flag must go with a mask of exactly one bit, because ReadDays takes the position of
// the lowest bit as the end of a day range.
Token DaysToken(int mask, bool single) {
  Token t{TokenKind::Days};
  t.days = mask;
  t.single_day = single;
  return t;
}

constexpr int Day(int d) {
  return 1 << d;
}
constexpr int kWeekdays = 0x3e;  // Monday to Friday
constexpr int kWeekend = Day(0) | Day(6);

// Single words. A word not here, and not the start of a phrase below, is not understood. "m"
// alone is left out on purpose: it is both "martes" and "miércoles".
const std::vector<Word>& Words() {
  // Entries must be spelled as Fold and Split leave them: lower case, no accents, no dots. An
  // entry "miércoles" or "p.m." would never match.
  static const std::vector<Word> words = [] {
    std::vector<Word> w;
    const auto day = [&w](int d, std::initializer_list<std::string_view> names) {
      for (std::string_view n : names) w.push_back({n, DaysToken(Day(d), true)});
    };
    day(1, {"lunes", "lun", "lu", "l", "monday", "mondays", "mon", "mo"});
    day(2, {"martes", "mar", "ma", "tuesday", "tuesdays", "tue", "tues", "tu"});
    day(3, {"miercoles", "mie", "mier", "mi", "x", "wednesday", "wednesdays", "wed", "we"});
    day(4, {"jueves", "jue", "ju", "j", "thursday", "thursdays", "thu", "thur", "thurs", "th"});
    day(5, {"viernes", "vie", "vi", "v", "friday", "fridays", "fri", "fr"});
    day(6, {"sabado", "sabados", "sab", "sa", "s", "saturday", "saturdays", "sat"});
    day(0, {"domingo", "domingos", "dom", "do", "d", "sunday", "sundays", "sun", "su"});
    const auto kind = [&w](TokenKind k, std::initializer_list<std::string_view> names) {
      for (std::string_view n : names) w.push_back({n, Token{k}});
    };
    for (std::string_view n : {"diario", "diariamente", "daily", "everyday"})
      w.push_back({n, DaysToken(kAllDays, false)});
    for (std::string_view n : {"weekdays"}) w.push_back({n, DaysToken(kWeekdays, false)});
    for (std::string_view n : {"weekend", "weekends"}) w.push_back({n, DaysToken(kWeekend, false)});
    kind(TokenKind::RangeMark, {"a", "al", "hasta", "to", "till", "until", "through", "thru"});
    kind(TokenKind::ListMark, {"y", "e", "and"});
    kind(TokenKind::Closed, {"cerrado", "cerrada", "cerrados", "closed", "descanso"});
    kind(TokenKind::HoursWord, {"horas", "hrs", "hr", "h", "hs", "hours"});
    kind(TokenKind::Noon, {"mediodia", "noon"});
    kind(TokenKind::Midnight, {"medianoche", "midnight"});
    Token am{TokenKind::Meridiem};
    Token pm{TokenKind::Meridiem};
    pm.pm = true;
    w.push_back({"am", am});
    w.push_back({"pm", pm});
    return w;
  }();
  return words;
}

// Words that carry nothing the reader needs ("Horario: de lunes a viernes ...").
constexpr std::array<std::string_view, 20> kFillers = {
    "horario", "horarios", "atencion", "abierto", "abierta", "abre", "de",
    "del",     "desde",    "los",      "las",     "el",      "la",   "open",
    "opens",   "opening",  "from",     "the",     "on",      "every"};

// A phrase of two words leaves the last place empty, which ends the comparison in Tokenize.
struct Phrase {
  std::array<std::string_view, 3> words;
  Token token;
};

const std::vector<Phrase>& Phrases() {
  static const std::vector<Phrase> phrases = {
      {{"todos", "los", "dias"}, DaysToken(kAllDays, false)},
      {{"every", "day", ""}, DaysToken(kAllDays, false)},
      {{"fin", "de", "semana"}, DaysToken(kWeekend, false)},
      {{"fines", "de", "semana"}, DaysToken(kWeekend, false)},
      {{"entre", "semana", ""}, DaysToken(kWeekdays, false)},
      {{"todo", "el", "dia"}, Token{TokenKind::AllDay}},
      {{"all", "day", ""}, Token{TokenKind::AllDay}},
      // "9 a. m.": the "a" is not "to" here.
      {{"a", "m", ""}, Token{TokenKind::Meridiem}},
      {{"p", "m", ""},
       [] {
         Token t{TokenKind::Meridiem};
         t.pm = true;
         return t;
       }()},
  };
  return phrases;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
  return c >= 'a' && c <= 'z';
}

// A piece of the folded text before words are looked up.
struct Piece {
  std::string word;  // empty for a token read directly
  Token token{TokenKind::Separator};
};

// Numbers and marks become finished tokens here; words stay as text, since their meaning can
// depend on the words after them.
std::optional<std::vector<Piece>> Split(const std::string& s) {
  std::vector<Piece> pieces;
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (IsDigit(c)) {
      std::size_t j = i;
      while (j < s.size() && IsDigit(s[j])) ++j;
      // Longer runs such as "0900" or a telephone number are refused, which also keeps stoi far
      // from overflow.
      if (j - i > 2) return std::nullopt;
      Token t{TokenKind::Number};
      t.hour = std::stoi(s.substr(i, j - i));
      // Minutes after ":", "." or "h": exactly two digits.
      if (j + 2 < s.size() && (s[j] == ':' || s[j] == '.' || s[j] == 'h') && IsDigit(s[j + 1]) &&
          IsDigit(s[j + 2]) && (j + 3 == s.size() || !IsDigit(s[j + 3]))) {
        // "9.30" gives hour 9, minute 30. The value is not checked here: "9:75" passes with minute
        // 75 and ReadTime refuses it.
        t.minute = (s[j + 1] - '0') * 10 + (s[j + 2] - '0');
        t.has_minutes = true;
        j += 3;
      }
      pieces.push_back({"", t});
      i = j;
    } else if (IsLetter(c)) {
      std::string word;
      while (i < s.size() && (IsLetter(s[i]) || s[i] == '.')) {
        // Dots inside or after a word vanish, so "p.m." becomes "pm" and "Lun." becomes "lun". The
        // first character is a letter, so the word is never empty and cannot be mistaken for a
        // finished token.
        if (s[i] != '.') word += s[i];
        ++i;
      }
      pieces.push_back({word, {}});
    } else {
      TokenKind kind;
      switch (c) {
        case '-':
          kind = TokenKind::RangeMark;
          break;
        case ',':
        case ';':
        case '&':
          kind = TokenKind::ListMark;
          break;
        case '/':
          kind = TokenKind::Slash;
          break;
        case '.':
        case ':':
        case '(':
        case ')':
        case '|':
        case '\n':
          kind = TokenKind::Separator;
          break;
        default:
          return std::nullopt;
      }
      pieces.push_back({"", Token{kind}});
      ++i;
    }
  }
  return pieces;
}

}  // namespace

// "Lun. a Vie. 9:00-18:00" yields Days 0x02, RangeMark, Days 0x20, Number 9:00, RangeMark, Number
// 18:00. A text that is empty or holds only fillers yields an empty list, not an absent one;
// ParseOpeningHours still ends with no result, as no day becomes known.
std::optional<std::vector<Token>> Tokenize(std::string_view text) {
  const std::optional<std::string> folded = Fold(text);
  if (!folded) return std::nullopt;
  std::optional<std::vector<Piece>> pieces = Split(*folded);
  if (!pieces) return std::nullopt;

  std::vector<Token> tokens;
  const std::vector<Piece>& p = *pieces;
  for (std::size_t i = 0; i < p.size();) {
    if (p[i].word.empty()) {
      tokens.push_back(p[i].token);
      ++i;
      continue;
    }
    const auto word_at = [&p](std::size_t k) -> std::string_view {
      return k < p.size() ? std::string_view(p[k].word) : std::string_view();
    };
    const Phrase* phrase = nullptr;
    std::size_t length = 0;
    // Phrases go before fillers and single words. Otherwise "every" would be dropped from "every
    // day", leaving the unknown "day", and the "a" of "a. m." would become a RangeMark.
    for (const Phrase& ph : Phrases()) {
      std::size_t n = 0;
      while (n < ph.words.size() && !ph.words[n].empty() && word_at(i + n) == ph.words[n]) ++n;
      // Reaching the third word's end or an empty place means all words matched; the size test
      // must come first to keep the index in range.
      if (n == ph.words.size() || ph.words[n].empty()) {
        phrase = &ph;
        length = n;
        break;
      }
    }
    if (phrase != nullptr) {
      tokens.push_back(phrase->token);
      i += length;
      continue;
    }
    const std::string_view word = p[i].word;
    ++i;
    bool filler = false;
    for (std::string_view f : kFillers) filler = filler || f == word;
    if (filler) continue;
    const Word* found = nullptr;
    for (const Word& w : Words())
      if (w.text == word) found = &w;
    // One unknown word refuses the whole text, since skipping it could change the meaning of the
    // hours around it.
    if (found == nullptr) return std::nullopt;
    tokens.push_back(found->token);
  }
  return tokens;
}

}  // namespace core::hours
