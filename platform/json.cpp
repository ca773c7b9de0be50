#include "platform/json.hpp"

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

struct JsonDocument::Storage {
  dom::document document;
  json_tape::Tape tape;  // what the document's values point at
};

JsonDocument::JsonDocument() : storage_(std::make_unique<Storage>()) {}
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;
namespace {
// The buffers of the last document released, for the next parse on this thread: a reply
// otherwise allocates and faults in fresh buffers the size of its text.
thread_local std::unique_ptr<dom::document> spare_document;
// Only a small reply's buffers are kept: a large one's would stay resident, several times the
// size of its text, long after its records were read.
constexpr std::size_t kKeptCapacity = std::size_t{1} << 20;
}  // namespace

JsonDocument::~JsonDocument() {
  if (storage_ && !spare_document && storage_->document.capacity() <= kKeptCapacity) {
    spare_document = std::make_unique<dom::document>(std::move(storage_->document));
  }
}

JsonResult<JsonDocument> JsonDocument::Parse(std::string_view text) {
  // One parser per thread keeps its buffers between replies; each document keeps its own tape.
  thread_local dom::parser parser;
  JsonDocument document;
  if (spare_document) {
    document.storage_->document = std::move(*spare_document);
    spare_document.reset();
  }
  Storage& storage = *document.storage_;
  dom::element root;
  simdjson::error_code failed =
      parser
          .parse_into_document(storage.document, reinterpret_cast<const std::uint8_t*>(text.data()),
                               text.size())
          .get(root);
  if (parser.capacity() > kKeptCapacity) parser = dom::parser();  // it keeps a copy of the text
  if (failed != simdjson::SUCCESS) return JsonError::ParseError;
  // The parse may have grown the document's buffers, so the tape is taken only now.
  storage.tape = {storage.document.tape.get(), storage.document.string_buf.get(),
                  &storage.document};
  return document;
}

JsonValue JsonDocument::root() const {
  // The tape opens with a root word; the document's value follows it.
  return JsonAccess::Make(&storage_->tape, storage_->tape.words + 1);
}

}  // namespace platform
