/*
 * Checks the tagged binary format from both sides: fields written with TaggedWriter must come back
 * unchanged from TaggedReader, and damaged bytes must stop the reader with an exact error. Each
 * field starts with a varint tag holding type × 65536 + index, and the rows of a list are field
 * sequences of their own, read by a second reader. The malformed cases run one shared test body
 * over a table of byte strings.
 */
#include "engine/tables/tagged_file.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Next() comes back empty both at the end of the bytes and on an error, so callers must ask
// Failed() to tell the two apart.
std::vector<TaggedField> ReadAll(TaggedReader& reader) {
  std::vector<TaggedField> fields;
  while (auto field = reader.Next()) fields.push_back(*field);
  return fields;
}

TEST(TaggedReader, ReadsWhatTheWriterWrote) {
  TaggedWriter row;
  row.Int32(0, -7);
  row.Text(2, "ß");
  TaggedWriter rows[2] = {row, TaggedWriter()};
  TaggedWriter content;
  content.Int32(3, 2147483647);
  content.List(1, rows);

  TaggedReader reader(content.Bytes());
  std::vector<TaggedField> fields = ReadAll(reader);
  ASSERT_FALSE(reader.Failed()) << reader.Error();
  ASSERT_EQ(fields.size(), 2u);
  // Spelling the number out pins the layout itself: type 1 in the upper half, index 3 in the
  // lower.
  EXPECT_EQ(fields[0].tag, 65536u + 3);
  EXPECT_EQ(fields[0].AsInt32(), 2147483647);
  EXPECT_EQ(fields[1].tag, MakeTag(TagType::List, 1));
  ASSERT_EQ(fields[1].rows.size(), 2u);
  EXPECT_TRUE(fields[1].rows[1].empty());
  TaggedReader inner(fields[1].rows[0]);
  std::vector<TaggedField> columns = ReadAll(inner);
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0].AsInt32(), -7);
  EXPECT_EQ(columns[1].Index(), 2u);
  EXPECT_EQ(columns[1].AsText(), "ß");
}

struct Malformed {
  const char* name;
  std::vector<uint8_t> bytes;
  size_t goodFields;
  const char* error;
  // Empty when the tag itself could not be decoded; otherwise the tag of the field whose type or
  // contents failed.
  std::optional<uint32_t> failedTag;
  friend void PrintTo(const Malformed& c, std::ostream* out) { *out << c.name; }
};

class TaggedReaderMalformed : public testing::TestWithParam<Malformed> {};

TEST_P(TaggedReaderMalformed, StopsWithoutReadingPastTheEnd) {
  const Malformed& m = GetParam();
  // A copy of exactly the bytes, so reading one past them would be caught by sanitizers.
  std::vector<uint8_t> exact(m.bytes);
  TaggedReader reader(exact);
  EXPECT_EQ(ReadAll(reader).size(), m.goodFields);
  EXPECT_TRUE(reader.Failed());
  EXPECT_EQ(reader.Error(), m.error);
  EXPECT_EQ(reader.FailedTag(), m.failedTag);
  EXPECT_FALSE(reader.Next()) << "a failed reader stays failed";
}

constexpr uint8_t kInt32Tag[] = {0x80, 0x80, 0x04};  // 1 × 65536 + 0
constexpr uint8_t kTextTag[] = {0x80, 0x80, 0x18};   // 6 × 65536 + 0
constexpr uint8_t kListTag[] = {0x80, 0x80, 0x28};   // 10 × 65536 + 0

std::vector<uint8_t> Bytes(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}
std::vector<uint8_t> Of(const uint8_t (&tag)[3]) { return {tag, tag + 3}; }

// Error offsets count from the first byte and point at the piece that failed: in ShortInt32 a
// whole field takes 3 + 4 bytes and the second tag 3 more, so the cut value starts at byte 10. The
// fifth byte of a 32-bit varint has room for 4 bits, hence 0x0f passes and 0x7f does not.
// MoreRowsThanBytes claims 4294967295 rows: its 0x00 makes row 0 empty, and the length of row 1 is
// missing at byte 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, TaggedReaderMalformed,
    testing::Values(
        Malformed{"ShortInt32", Bytes({Of(kInt32Tag), {1, 0, 0, 0}, Of(kInt32Tag), {1, 2}}), 1,
                  "at byte 10: the int32 (4 bytes) runs past the end (2 left)", 65536},
        Malformed{"TextPastTheEnd", Bytes({Of(kTextTag), {0x05, 'a', 'b'}}), 0,
                  "at byte 4: the text (5 bytes) runs past the end (2 left)", 6 * 65536},
        Malformed{"HugeTextLength", Bytes({Of(kTextTag), {0xff, 0xff, 0xff, 0xff, 0x0f}}), 0,
                  "at byte 8: the text (4294967295 bytes) runs past the end (0 left)", 6 * 65536},
        Malformed{"OverlongVarint",
                  {0xff, 0xff, 0xff, 0xff, 0x7f},
                  0,
                  "at byte 0: the tag is cut short or not a 32-bit varint",
                  std::nullopt},
        Malformed{"CutVarint", {0x80}, 0, "at byte 0: the tag is cut short or not a 32-bit varint", std::nullopt},
        Malformed{"UnknownType", {0x80, 0x80, 0x08, 0x00}, 0, "at byte 0: unknown field type 2 (tag 131072)", 131072},
        Malformed{"MoreRowsThanBytes", Bytes({Of(kListTag), {0xff, 0xff, 0xff, 0xff, 0x0f, 0x00}}), 0,
                  "at byte 9: the row length is cut short or not a 32-bit varint", 10 * 65536},
        Malformed{"RowPastTheEnd", Bytes({Of(kListTag), {0x01, 0x09, 0x00}}), 0,
                  "at byte 5: the row 0 (9 bytes) runs past the end (1 left)", 10 * 65536}),
    [](const testing::TestParamInfo<Malformed>& info) { return info.param.name; });

}  // namespace
}  // namespace engine
