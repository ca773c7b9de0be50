#include "platform/json.hpp"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>

#include "platform/json_access.hpp"

namespace platform {

std::string_view JsonErrorName(JsonError error) {
  switch (error) {
    case JsonError::ParseError:
      return "not valid JSON";
    case JsonError::NotAnObject:
      return "not an object";
    case JsonError::NotAnArray:
      return "not an array";
    case JsonError::MissingMember:
      return "missing member";
    case JsonError::OutOfRange:
      return "index out of range";
    case JsonError::WrongType:
      return "wrong type";
  }
  return "unknown JSON error";
}

std::string JsonValue::text() const {
  if (!ok()) return {};
  return simdjson::minify(JsonAccess::Element(*this));
}

static_assert(kJsonPadding >= simdjson::SIMDJSON_PADDING);

// The buffers of the last document released, for its parser's next parse: a reply otherwise
// allocates and faults in fresh buffers the size of its text. Documents may go on another
// thread than their parser's, hence the lock.
struct JsonDocument::Spare {
  std::mutex lock;
  std::unique_ptr<dom::document> document;
  std::size_t kept_capacity;
};

struct JsonDocument::Storage {
  dom::document document;
  json_tape::Tape tape;  // what the document's values point at
  std::weak_ptr<Spare> spare;  // where its buffers go back to
};

JsonDocument::JsonDocument() : storage_(std::make_unique<Storage>()) {}
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

JsonDocument::~JsonDocument() {
  if (!storage_) return;
  std::shared_ptr<Spare> spare = storage_->spare.lock();
  if (!spare || storage_->document.capacity() > spare->kept_capacity) return;
  std::lock_guard<std::mutex> hold(spare->lock);
  if (!spare->document)
    spare->document = std::make_unique<dom::document>(std::move(storage_->document));
}

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Asks the kernel to back the whole 2 MiB pages inside a buffer with huge pages: a fresh buffer
// is then mapped a huge page at a time instead of faulting in 4 KiB pages one by one, which
// otherwise costs a large reply more than its parse. Only a hint; nothing changes if refused.
void AskForHugePages(const void* buffer, std::size_t bytes) {
  const auto start = reinterpret_cast<std::uintptr_t>(buffer);
  const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (start + bytes) & ~(kHugePage - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// A text too large for the kept buffers gets fresh ones anyway: made here, before the parse
// touches them, so that they can be asked for huge pages. The sizes are the parser's own (its
// structural indexes, the document's tape and strings); a failure is left for the parse to
// report.
void MakeLargeBuffers(dom::parser& parser, dom::document& document, std::size_t size) {
  if (parser.allocate(size) != simdjson::SUCCESS || document.allocate(size) != simdjson::SUCCESS)
    return;
  AskForHugePages(parser.implementation->structural_indexes.get(), size * sizeof(std::uint32_t));
  AskForHugePages(document.tape.get(), size * sizeof(std::uint64_t));
  AskForHugePages(document.string_buf.get(), 5 * size / 3);
}

}  // namespace

struct JsonParser::State {
  dom::parser parser;
};

JsonParser::JsonParser(std::size_t kept_capacity)
    : state_(std::make_unique<State>()), spare_(std::make_shared<JsonDocument::Spare>()) {
  spare_->kept_capacity = kept_capacity;
}

JsonParser::~JsonParser() = default;

JsonResult<JsonDocument> JsonParser::Parse(std::string_view text, std::size_t readable_past_end) {
  JsonDocument document;
  JsonDocument::Storage& storage = *document.storage_;
  storage.spare = spare_;
  {
    std::lock_guard<std::mutex> hold(spare_->lock);
    if (spare_->document) {
      storage.document = std::move(*spare_->document);
      spare_->document.reset();
    }
  }
  dom::parser& parser = state_->parser;
  // Never past the parser's own limit, which its capacity check would otherwise no longer apply.
  if (text.size() > spare_->kept_capacity && text.size() >= kHugePage &&
      parser.capacity() < text.size() && text.size() <= parser.max_capacity())
    MakeLargeBuffers(parser, storage.document, text.size());
  // Without the padding the parser copies the text into a padded buffer of its own.
  const bool in_place = readable_past_end >= simdjson::SIMDJSON_PADDING;
  dom::element root;
  simdjson::error_code failed =
      parser
          .parse_into_document(storage.document, reinterpret_cast<const std::uint8_t*>(text.data()),
                               text.size(), !in_place)
          .get(root);
  if (parser.capacity() > spare_->kept_capacity) parser = dom::parser();
  if (failed != simdjson::SUCCESS) return JsonError::ParseError;
  // The parse may have grown the document's buffers, so the tape is taken only now.
  storage.tape = {storage.document.tape.get(), storage.document.string_buf.get(),
                  &storage.document};
  return document;
}

JsonResult<JsonDocument> JsonDocument::Parse(std::string_view text) {
  thread_local JsonParser parser;
  return parser.Parse(text);
}

JsonValue JsonDocument::root() const {
  // The tape opens with a root word; the document's value follows it.
  return JsonAccess::Make(&storage_->tape, storage_->tape.words + 1);
}

}  // namespace platform
