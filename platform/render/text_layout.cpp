/*
 * Breaks text into measured lines, paragraph by paragraph, each helper appending to one shared
 * vector. Wrapping is greedy: words join the current line while it fits, and a word too wide by
 * itself is cut between characters. Widths come solely from the caller's measure function.
 */
#include "platform/render/text_layout.hpp"

namespace render {
namespace {

// Length of the UTF-8 sequence starting at text[i]; a stray byte counts as one.
std::size_t CharLength(std::string_view text, std::size_t i) {
  // Unsigned, so that bytes from 0x80 up do not turn negative before the shifts. 0xE2 >> 4 is 0xE,
  // giving 3.
  auto c = static_cast<unsigned char>(text[i]);
  std::size_t n = c < 0x80           ? 1
                  : (c >> 5) == 0x6  ? 2
                  : (c >> 4) == 0xE  ? 3
                  : (c >> 3) == 0x1E ? 4
                                     : 1;
  // A sequence cut off by the end of the text counts as one byte, so callers never step past the
  // end.
  return i + n <= text.size() ? n : 1;
}

// At 10 pixels a character and a limit of 35, "abcdefgh" becomes "abc", "def", "gh". A non-empty
// word yields at least one line, which WrapParagraph relies on when it takes the last one back.
void BreakLongWord(std::string_view word, int max_width, const MeasureText& measure,
                   std::vector<TextLine>& lines) {
  std::size_t start = 0;
  while (start < word.size()) {
    std::size_t end = start + CharLength(word, start);  // at least one character per line
    while (end < word.size()) {
      std::size_t next = end + CharLength(word, end);
      if (measure(word.substr(start, next - start)) > max_width) break;
      end = next;
    }
    std::string_view piece = word.substr(start, end - start);
    lines.push_back({std::string(piece), measure(piece)});
    start = end;
  }
}

void WrapParagraph(std::string_view paragraph, int max_width, const MeasureText& measure,
                   std::vector<TextLine>& lines) {
  std::string current;
  std::size_t i = 0;
  bool any = false;
  while (i < paragraph.size()) {
    // Runs of spaces shrink to the single one added on joining, and leading or trailing spaces
    // vanish.
    std::size_t word_start = paragraph.find_first_not_of(' ', i);
    if (word_start == std::string_view::npos) break;
    std::size_t word_end = paragraph.find(' ', word_start);
    if (word_end == std::string_view::npos) word_end = paragraph.size();
    std::string_view word = paragraph.substr(word_start, word_end - word_start);
    i = word_end;
    std::string candidate = current.empty() ? std::string(word) : current + " " + std::string(word);
    if (measure(candidate) <= max_width) {
      current = std::move(candidate);
      continue;
    }
    if (!current.empty()) {
      lines.push_back({current, measure(current)});
      any = true;
      current.clear();
    }
    if (measure(word) <= max_width) {
      current = std::string(word);
    } else {
      BreakLongWord(word, max_width, measure, lines);
      any = true;
      // The last piece of a broken word may still take the following words.
      current = lines.back().text;
      lines.pop_back();
    }
  }
  // A blank paragraph still adds one empty line, so "a\n\nb" keeps its gap.
  if (!current.empty() || !any) lines.push_back({current, measure(current)});
}

}  // namespace

std::vector<TextLine> LayOutText(std::string_view text, int max_width, bool wrap,
                                 const MeasureText& measure) {
  std::vector<TextLine> lines;
  if (text.empty()) return lines;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find('\n', start);
    std::string_view paragraph =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Without a positive width, lines break only at '\n' and their spaces stay untouched.
    if (wrap && max_width > 0) {
      WrapParagraph(paragraph, max_width, measure, lines);
    } else {
      lines.push_back({std::string(paragraph), measure(paragraph)});
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace render
