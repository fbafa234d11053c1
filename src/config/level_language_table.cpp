/*
 * Decodes the tagged table file into level rows and language rows. ReadTableFile opens the
 * container and walks its top-level fields; each row of a known list is a tagged record of its
 * own, decoded by the row function for that list. Fields with an unknown tag are passed over.
 * Errors are built from the inside out, the row function naming the column and ReadTableFile
 * adding the row, and the first one ends the read with no table returned.
 */
#include "config/level_language_table.h"

#include <fmt/format.h>

#include "engine/tables/tagged_file.h"

namespace plumora {
namespace {

using engine::MakeTag;
using engine::TaggedField;
using engine::TaggedReader;
using engine::TagType;

// Serves error messages only; an index with no known column is shown as a number.
std::string LevelColumnName(uint32_t index) {
  switch (index) {
    case LevelDataDefine::kList: return "List";
    case LevelDataDefine::kID: return "ID";
    case LevelDataDefine::kSuccess_condition: return "Success_condition";
    case LevelDataDefine::kLevel_map: return "Level_map";
    case LevelDataDefine::kLevel_step: return "Level_step";
  }
  return fmt::format("index {}", index);
}

std::string LanguageColumnName(uint32_t index) {
  if (index == languageDefine::kID) return "ID";
  // Language columns count from 1, so index 1 is the first entry of kLanguageColumnOrder.
  if (index >= 1 && index <= kLanguageColumnOrder.size()) return std::string(NameOf(kLanguageColumnOrder[index - 1]));
  return fmt::format("index {}", index);
}

// The reader's error, led by the field it was reading when its tag was readable ("column Level_step").
template <class FieldName>
std::string FieldError(const TaggedReader& reader, std::string_view kind, FieldName fieldName) {
  // The low 16 bits of a tag are the field's index; the type is masked off before the name is
  // looked up.
  if (auto tag = reader.FailedTag()) return fmt::format("{} {}: {}", kind, fieldName(*tag & 0xffff), reader.Error());
  return reader.Error();
}

bool ReadLevelRow(std::span<const uint8_t> data, LevelDataDefine& row, std::string& error) {
  TaggedReader reader(data);
  // Next() gives nothing both at the end of the data and on an error, so Failed() must be asked
  // after the loop.
  while (std::optional<TaggedField> field = reader.Next()) {
    // A tag holds type and index together, so a known column stored with another type matches no
    // case and is skipped. A column absent from the data leaves the row's member as it was.
    switch (field->tag) {
      case MakeTag(TagType::Int32, LevelDataDefine::kList): row.List = field->AsInt32(); break;
      case MakeTag(TagType::Int32, LevelDataDefine::kID): row.ID = field->AsInt32(); break;
      case MakeTag(TagType::Text, LevelDataDefine::kSuccess_condition): row.Success_condition = field->AsText(); break;
      case MakeTag(TagType::Int32, LevelDataDefine::kLevel_map): row.Level_map = field->AsInt32(); break;
      case MakeTag(TagType::Int32, LevelDataDefine::kLevel_step): row.Level_step = field->AsInt32(); break;
      default: break;  // a column of a newer sheet
    }
  }
  if (!reader.Failed()) return true;
  error = FieldError(reader, "column", LevelColumnName);
  return false;
}

bool ReadLanguageRow(std::span<const uint8_t> data, languageDefine& row, std::string& error) {
  TaggedReader reader(data);
  while (std::optional<TaggedField> field = reader.Next()) {
    // Values that are not text are skipped before their index is looked at, so only text can reach
    // the row.
    if (field->Type() != TagType::Text) continue;
    uint32_t index = field->Index();
    if (index == languageDefine::kID)
      row.ID = field->AsText();
    else if (index >= 1 && index <= kLanguageColumnOrder.size())
      row.Text(kLanguageColumnOrder[index - 1]) = field->AsText();
  }
  if (!reader.Failed()) return true;
  error = FieldError(reader, "column", LanguageColumnName);
  return false;
}

}  // namespace

std::optional<Table> ReadTableFile(std::span<const uint8_t> file, std::string& error) {
  std::optional<std::span<const uint8_t>> content =
      engine::OpenTaggedFile(file, kTableFormatVersion, kTableBuildId, error);
  if (!content) return std::nullopt;
  // Filled locally and returned only at the end, so a caller never gets a partly read table.
  Table table;
  TaggedReader reader(*content);
  while (std::optional<TaggedField> field = reader.Next()) {
    // Rows are appended, so a list that occurs twice in the file contributes both sets of rows.
    if (field->tag == MakeTag(TagType::List, kLanguageListIndex)) {
      for (size_t i = 0; i < field->rows.size(); ++i) {
        languageDefine& row = table.language.emplace_back();
        if (!ReadLanguageRow(field->rows[i], row, error)) {
          // The ID is added when it was read before the failure, which makes the row easier to
          // find in the sheet than its index alone.
          error = row.ID.empty() ? fmt::format("language row [{}], {}", i, error)
                                 : fmt::format("language row [{}] (ID \"{}\"), {}", i, row.ID, error);
          return std::nullopt;
        }
      }
    } else if (field->tag == MakeTag(TagType::List, kLevelListIndex)) {
      for (size_t i = 0; i < field->rows.size(); ++i) {
        LevelDataDefine& row = table.LevelData.emplace_back();
        if (!ReadLevelRow(field->rows[i], row, error)) {
          // With the column from ReadLevelRow, a failure in the third row reads "level row [2],
          // column Level_step: ...".
          error = fmt::format("level row [{}], {}", i, error);
          return std::nullopt;
        }
      }
    }
  }
  // Catches a failure between or in the top-level fields themselves; those inside a row have
  // already returned above.
  if (reader.Failed()) {
    error = FieldError(reader, "list", [](uint32_t index) {
      return index == kLanguageListIndex ? std::string("language")
             : index == kLevelListIndex  ? std::string("LevelData")
                                         : fmt::format("index {}", index);
    });
    return std::nullopt;
  }
  return table;
}

}  // namespace plumora
