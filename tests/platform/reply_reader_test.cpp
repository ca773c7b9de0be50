// Replies parsed on the reading thread: what the waiter finds once a reading is done, on every
// path, and that no reading is left undone.

#include "platform/reply_reader.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::ReplyReader;
using platform::ReplyReading;

void AwaitDone(const ReplyReading& r) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!r.done() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(r.done());
}

struct Case {
  const char* name;
  std::string body;
  bool parses;
  bool step_runs;
  bool step_throws;
};

class ReadingTest : public ::testing::TestWithParam<Case> {};

TEST_P(ReadingTest, WaiterFindsTheBodyTheDocumentAndWhatTheStepDid) {
  const Case& c = GetParam();
  ReplyReader reader;
  std::thread::id step_thread;
  std::int64_t read_value = -1;
  auto reading = reader.Read(c.body, [&](const platform::JsonValue& root) {
    step_thread = std::this_thread::get_id();
    if (c.step_throws) throw std::runtime_error("bad member");
    read_value = root["A"].int64().value_or(-2);
  });
  AwaitDone(*reading);
  EXPECT_EQ(reading->text(), c.body) << "the body stays for the log";
  EXPECT_EQ(reading->document().ok(), c.parses);
  EXPECT_EQ(step_thread != std::thread::id(), c.step_runs);
  if (c.step_runs) {
    EXPECT_NE(step_thread, std::this_thread::get_id()) << "off the caller's thread";
  }
  EXPECT_EQ(reading->step_error() != nullptr, c.step_throws);
  if (c.step_runs && !c.step_throws) {
    EXPECT_EQ(read_value, 7);
  }
  if (c.parses) {
    EXPECT_EQ(reading->document()->root()["A"].int64().value_or(-1), 7);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, ReadingTest,
    ::testing::Values(Case{"Object", R"({"A": 7})", true, true, false},
                      Case{"StepThrows", R"({"A": 7})", true, true, true},
                      Case{"NotJson", "<html>busy</html>", false, false, false},
                      Case{"Empty", "", false, false, false},
                      // Longer than a short string's inline room, and with no spare capacity.
                      Case{"Truncated", R"({"A": 7, "B": [1, 2, 3, 4, 5, 6, 7, 8)", false, false,
                           false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReplyReaderTest, ManyReadingsOnSeveralWorkersEachGetTheirOwnDocument) {
  ReplyReader reader(3);
  std::vector<std::shared_ptr<ReplyReading>> readings;
  for (int i = 0; i < 200; ++i) {
    std::string body =
        "{\"A\": " + std::to_string(i) + ", \"pad\": \"" + std::string(i * 37, 'x') + "\"}";
    readings.push_back(reader.Read(std::move(body)));
  }
  reader.WaitIdle(std::chrono::seconds(10));
  EXPECT_EQ(reader.pending(), 0u);
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(readings[i]->done());
    ASSERT_TRUE(readings[i]->document().ok());
    EXPECT_EQ(readings[i]->document()->root()["A"].int64().value_or(-1), i);
  }
}

// A reply's document is as large as several times its text: once the reader is idle, the waiter
// holds the only reference, so letting go of it frees the document at once.
TEST(ReplyReaderTest, AnIdleReaderKeepsNoReadingAlive) {
  ReplyReader reader;
  for (int i = 0; i < 200; ++i) {
    std::weak_ptr<ReplyReading> weak;
    {
      auto reading = reader.Read(R"({"A": [1, 2, 3]})", [](const platform::JsonValue&) {});
      reader.WaitIdle(std::chrono::seconds(10));
      ASSERT_TRUE(reading->done());
      weak = reading;
    }
    ASSERT_TRUE(weak.expired()) << "reading " << i << " is still held by the worker";
  }
}

TEST(ReplyReaderTest, ReadingsStillQueuedAreFinishedBeforeTheReaderGoes) {
  std::vector<std::shared_ptr<ReplyReading>> readings;
  {
    ReplyReader reader;
    for (int i = 0; i < 50; ++i) readings.push_back(reader.Read(R"([1, 2, 3])"));
  }
  for (const auto& r : readings) {
    ASSERT_TRUE(r->done());
    EXPECT_TRUE(r->document().ok());
  }
}

TEST(ReplyReaderTest, DocumentOutlivesItsReaderAndItsParser) {
  std::shared_ptr<ReplyReading> reading;
  {
    ReplyReader reader;
    reading = reader.Read(R"({"A": 7, "S": "kept"})");
  }
  ASSERT_TRUE(reading->document().ok());
  EXPECT_EQ(reading->document()->root()["S"].string().value_or(""), "kept");
}

// The same text parsed where it lies (padding in its spare capacity) and copied first.
TEST(JsonParserTest, ParsedInPlaceOrCopiedTheValuesAreTheSame) {
  platform::JsonParser parser(0);
  std::string padded = R"({"name": "Caf\u00e9", "n": [1, 2.5, true, null]})";
  const std::string plain = padded;
  padded.reserve(padded.size() + platform::kJsonPadding);
  ASSERT_GE(padded.capacity() - padded.size(), platform::kJsonPadding);
  for (int round = 0; round < 2; ++round) {  // the second reuses whatever the first kept
    auto in_place = parser.Parse(padded);
    auto copied = parser.Parse(std::string_view(plain));
    ASSERT_TRUE(in_place.ok());
    ASSERT_TRUE(copied.ok());
    EXPECT_EQ(in_place->root().text(), copied->root().text());
    EXPECT_EQ(in_place->root()["name"].string().value_or(""), "Caf\xc3\xa9");
  }
  // Garbage past the end of the text is not read as part of it.
  std::string tail = R"({"a": 1})";
  tail.reserve(tail.size() + platform::kJsonPadding);
  std::fill(tail.data() + tail.size(), tail.data() + tail.capacity(), ',');
  auto parsed = parser.Parse(tail);
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed->root().text(), R"({"a":1})");
}

// A text beyond the kept capacity is parsed into buffers made for it (asked for huge pages);
// its values are the same as a small text's, again once the first large document is gone.
TEST(JsonParserTest, AReplyLargerThanTheKeptBuffersReadsTheSame) {
  platform::JsonParser parser;
  std::string text = "[";
  for (int i = 0; text.size() < 3 * platform::JsonParser::kDefaultKeptCapacity; ++i)
    text += (i ? ",{\"i\":" : "{\"i\":") + std::to_string(i) + ",\"s\":\"place " +
            std::to_string(i) + "\"}";
  text += "]";
  text.reserve(text.size() + platform::kJsonPadding);
  for (int round = 0; round < 2; ++round) {
    auto parsed = parser.Parse(text);
    ASSERT_TRUE(parsed.ok());
    const platform::JsonValue root = parsed->root();
    const std::size_t n = root.size();
    ASSERT_GT(n, 10000u);
    EXPECT_EQ(root.at(0)["s"].string().value_or(""), "place 0");
    EXPECT_EQ(root.at(n - 1)["i"].int64().value_or(-1), static_cast<std::int64_t>(n - 1));
    EXPECT_EQ(root.at(n - 1)["s"].string().value_or(""), "place " + std::to_string(n - 1));
  }
  // A small text after the large ones is read in the parser's own buffers again.
  auto small = parser.Parse(std::string_view(R"({"a": [1, 2]})"));
  ASSERT_TRUE(small.ok());
  EXPECT_EQ(small->root().text(), R"({"a":[1,2]})");
}

}  // namespace
