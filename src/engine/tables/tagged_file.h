#pragma once
// The binary format of exported tables: a header, then tagged fields.
//
//   header   "TT", the format version (4 bytes, little-endian), the table set's build id (a text),
//            the SHA-256 digest of the content (32 bytes)
//   content  tagged fields, one after the other, until the data ends
//
// A field is its tag, a varint, followed by its value. The tag is the type code × 65536 + the
// field's index, so a field whose type changed reads as an unknown field and is passed over:
//
//   Int32 (1)  4 bytes, little-endian
//   Text (6)   a varint byte count, then UTF-8
//   List (10)  a varint row count, then per row a varint byte count and the row's own tagged fields
//
// Varints are unsigned LEB128 of at most 5 bytes. The reader never reads past its data: a count
// that runs past the end, an over-long varint or an unknown type code ends reading with an error.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TagType : uint32_t { Int32 = 1, Text = 6, List = 10 };

constexpr uint32_t MakeTag(TagType type, uint32_t index) { return static_cast<uint32_t>(type) * 65536 + index; }

// Builds the content of one table or one row.
class TaggedWriter {
 public:
  void Int32(uint32_t index, int32_t value);
  void Text(uint32_t index, std::string_view value);
  void List(uint32_t index, std::span<const TaggedWriter> rows);

  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  void Varint(uint32_t value);
  std::vector<uint8_t> bytes_;
};

// The whole file: header and content.
std::vector<uint8_t> WriteTaggedFile(uint32_t version, std::string_view buildId, const TaggedWriter& content);

// The content of a file whose marker, version, build id and digest all match; otherwise nothing,
// with the reason in `error`.
std::optional<std::span<const uint8_t>> OpenTaggedFile(std::span<const uint8_t> file, uint32_t version,
                                                       std::string_view buildId, std::string& error);

struct TaggedField {
  uint32_t tag = 0;
  std::span<const uint8_t> value;              // Int32: its 4 bytes; Text: its UTF-8 bytes
  std::vector<std::span<const uint8_t>> rows;  // List: the content of each row

  TagType Type() const { return static_cast<TagType>(tag >> 16); }
  uint32_t Index() const { return tag & 0xffff; }
  int32_t AsInt32() const;
  std::string_view AsText() const { return {reinterpret_cast<const char*>(value.data()), value.size()}; }
};

// Walks the fields of one table or one row.
class TaggedReader {
 public:
  explicit TaggedReader(std::span<const uint8_t> data) : data_(data) {}

  // The next field; nothing at the end of the data, and nothing when the data is malformed, in
  // which case Error() says what and at which byte, and every later call returns nothing too.
  std::optional<TaggedField> Next();

  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  // The tag of the field whose value could not be read; nothing when the tag itself could not.
  std::optional<uint32_t> FailedTag() const { return failedTag_; }

 private:
  std::optional<TaggedField> ReadValue(TaggedField field, size_t start);
  std::optional<uint32_t> Varint(std::string_view what);
  std::optional<std::span<const uint8_t>> Take(size_t count, std::string_view what);
  void Fail(size_t at, std::string message);

  std::span<const uint8_t> data_;
  size_t position_ = 0;
  std::string error_;
  std::optional<uint32_t> failedTag_;
};

}  // namespace engine
