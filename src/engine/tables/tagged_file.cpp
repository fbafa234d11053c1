/*
 * Encodes and decodes tagged table files in both directions. Writing runs from the inside out:
 * rows are built as TaggedWriter objects, List copies their bytes into the parent, and
 * WriteTaggedFile puts the header and digest in front. Reading runs the other way: OpenTaggedFile
 * checks the header and returns the content, TaggedReader::Next walks its fields, and a list's
 * rows are handed out as raw spans, each for a reader of its own. Spans on the reading side point
 * into the caller's buffer, which must outlive them.
 */
#include "engine/tables/tagged_file.h"

#include <fmt/format.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>

namespace engine {
namespace {

constexpr std::string_view kMarker = "TT";
constexpr size_t kDigestSize = 32;

using Digest = std::array<uint8_t, kDigestSize>;

Digest Sha256(std::span<const uint8_t> data) {
  Digest digest{};
  unsigned int size = 0;
  EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha256(), nullptr);
  return digest;
}

void PutVarint(std::vector<uint8_t>& out, uint32_t value) {
  while (value >= 0x80) {
    // The cast keeps the low eight bits and the top one of them marks that more follows: 300 is
    // written as 0xAC (its low seven bits, 0x2C, plus 0x80) and then 0x02.
    out.push_back(static_cast<uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<uint8_t>(value));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Needs at least four bytes; the callers check the size first.
uint32_t GetU32(std::span<const uint8_t> bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// An unsigned LEB128 value of at most 5 bytes that fits 32 bits; nothing when it is cut short or
// longer. `position` moves past what was read.
std::optional<uint32_t> ReadVarint(std::span<const uint8_t> data, size_t& position) {
  uint32_t value = 0;
  for (int i = 0; i < 5 && position < data.size(); ++i) {
    uint8_t byte = data[position++];
    // The fifth byte holds the top 4 bits of a 32-bit value; anything above them is not ours.
    if (i == 4 && byte > 0x0f) return std::nullopt;
    // Lower groups come first, so 0xAC 0x02 gives 0x2C + (2 << 7) = 44 + 256 = 300.
    value |= static_cast<uint32_t>(byte & 0x7f) << (7 * i);
    if (!(byte & 0x80)) return value;
  }
  return std::nullopt;
}

}  // namespace

void TaggedWriter::Varint(uint32_t value) { PutVarint(bytes_, value); }

void TaggedWriter::Int32(uint32_t index, int32_t value) {
  // Index 3 gives the tag 1 * 65536 + 3 = 65539, which takes three bytes as a varint.
  Varint(MakeTag(TagType::Int32, index));
  PutU32(bytes_, static_cast<uint32_t>(value));
}

void TaggedWriter::Text(uint32_t index, std::string_view value) {
  Varint(MakeTag(TagType::Text, index));
  Varint(static_cast<uint32_t>(value.size()));
  bytes_.insert(bytes_.end(), value.begin(), value.end());
}

void TaggedWriter::List(uint32_t index, std::span<const TaggedWriter> rows) {
  Varint(MakeTag(TagType::List, index));
  Varint(static_cast<uint32_t>(rows.size()));
  for (const TaggedWriter& row : rows) {
    // The byte count lets a reader cut a row out without understanding the fields in it.
    Varint(static_cast<uint32_t>(row.bytes_.size()));
    bytes_.insert(bytes_.end(), row.bytes_.begin(), row.bytes_.end());
  }
}

std::vector<uint8_t> WriteTaggedFile(uint32_t version, std::string_view buildId, const TaggedWriter& content) {
  std::vector<uint8_t> file(kMarker.begin(), kMarker.end());
  PutU32(file, version);
  PutVarint(file, static_cast<uint32_t>(buildId.size()));
  file.insert(file.end(), buildId.begin(), buildId.end());
  // The digest covers the content alone; version and build id are compared directly when the file
  // is opened.
  Digest digest = Sha256(content.Bytes());
  file.insert(file.end(), digest.begin(), digest.end());
  file.insert(file.end(), content.Bytes().begin(), content.Bytes().end());
  return file;
}

std::optional<std::span<const uint8_t>> OpenTaggedFile(std::span<const uint8_t> file, uint32_t version,
                                                       std::string_view buildId, std::string& error) {
  // The size test must come first, because std::equal reads as many bytes of the file as the
  // marker has.
  if (file.size() < kMarker.size() || !std::equal(kMarker.begin(), kMarker.end(), file.begin())) {
    error = "not a table file (no \"TT\" marker)";
    return std::nullopt;
  }
  if (file.size() < kMarker.size() + 4) {
    error = "the header is cut short";
    return std::nullopt;
  }
  uint32_t fileVersion = GetU32(file.subspan(kMarker.size(), 4));
  if (fileVersion != version) {
    error = fmt::format("format version {}, expected {}", fileVersion, version);
    return std::nullopt;
  }
  std::span<const uint8_t> rest = file.subspan(kMarker.size() + 4);
  size_t position = 0;
  std::optional<uint32_t> idLength = ReadVarint(rest, position);
  // ReadVarint never moves `position` past the end, so the subtraction cannot wrap. The digest is
  // counted in here, which makes the subspan calls below valid; the content itself may be empty.
  if (!idLength || rest.size() - position < static_cast<size_t>(*idLength) + kDigestSize) {
    error = "the header is cut short";
    return std::nullopt;
  }
  std::string_view fileId(reinterpret_cast<const char*>(rest.data() + position), *idLength);
  // Compared before the digest, so a file from another build is reported as that, whatever state
  // its content is in.
  if (fileId != buildId) {
    // A damaged id may be long and unprintable; the cover shows only what helps.
    error = fileId.size() <= buildId.size() * 2
                ? fmt::format("build id \"{}\", expected \"{}\"", fileId, buildId)
                : fmt::format("a build id of {} bytes, expected \"{}\"", fileId.size(), buildId);
    return std::nullopt;
  }
  std::span<const uint8_t> stored = rest.subspan(position + *idLength, kDigestSize);
  std::span<const uint8_t> content = rest.subspan(position + *idLength + kDigestSize);
  Digest actual = Sha256(content);
  if (!std::equal(actual.begin(), actual.end(), stored.begin())) {
    error = "the content does not match its digest (the file is damaged)";
    return std::nullopt;
  }
  return content;
}

// Size is the only test: a list gives 0, but a Text of four bytes would be read as a number, so
// Type() has to be checked first.
int32_t TaggedField::AsInt32() const { return value.size() == 4 ? static_cast<int32_t>(GetU32(value)) : 0; }

// The "at byte" prefix keeps error_ from being empty, which is what Failed() tests. Positions
// count from the start of this reader's own data, so for a row they are relative to the row.
void TaggedReader::Fail(size_t at, std::string message) { error_ = fmt::format("at byte {}: {}", at, message); }

std::optional<uint32_t> TaggedReader::Varint(std::string_view what) {
  // Kept because ReadVarint moves position_ even when it fails, and the message should name where
  // the value began.
  size_t start = position_;
  std::optional<uint32_t> value = ReadVarint(data_, position_);
  if (!value) Fail(start, fmt::format("the {} is cut short or not a 32-bit varint", what));
  return value;
}

std::optional<std::span<const uint8_t>> TaggedReader::Take(size_t count, std::string_view what) {
  // Compared with what is left rather than by adding to position_, so a huge count cannot overflow
  // the sum.
  if (count > data_.size() - position_) {
    Fail(position_,
         fmt::format("the {} ({} bytes) runs past the end ({} left)", what, count, data_.size() - position_));
    return std::nullopt;
  }
  std::span<const uint8_t> taken = data_.subspan(position_, count);
  position_ += count;
  return taken;
}

std::optional<TaggedField> TaggedReader::Next() {
  if (Failed() || position_ >= data_.size()) return std::nullopt;
  size_t start = position_;
  std::optional<uint32_t> tag = Varint("tag");
  if (!tag) return std::nullopt;
  TaggedField field;
  field.tag = *tag;
  std::optional<TaggedField> read = ReadValue(std::move(field), start);
  // Also set for an unknown type, so a caller can tell which field stopped the reading.
  if (!read) failedTag_ = *tag;
  return read;
}

std::optional<TaggedField> TaggedReader::ReadValue(TaggedField field, size_t start) {
  // The type comes straight from the data and may match no case; such a value leaves the switch
  // and fails below.
  switch (field.Type()) {
    case TagType::Int32: {
      auto value = Take(4, "int32");
      if (!value) return std::nullopt;
      field.value = *value;
      return field;
    }
    case TagType::Text: {
      auto length = Varint("text length");
      if (!length) return std::nullopt;
      auto value = Take(*length, "text");
      if (!value) return std::nullopt;
      field.value = *value;
      return field;
    }
    case TagType::List: {
      auto count = Varint("row count");
      if (!count) return std::nullopt;
      // Nothing is reserved from the count, which is unverified input. Even an empty row takes one
      // byte for its length, so a count that is too large fails once the data runs out.
      for (uint32_t i = 0; i < *count; ++i) {
        auto length = Varint("row length");
        if (!length) return std::nullopt;
        auto row = Take(*length, fmt::format("row {}", i));
        if (!row) return std::nullopt;
        field.rows.push_back(*row);
      }
      return field;
    }
  }
  // Without knowing a type we cannot tell how long its value is, so nothing after it can be read.
  Fail(start, fmt::format("unknown field type {} (tag {})", field.tag >> 16, field.tag));
  return std::nullopt;
}

}  // namespace engine
