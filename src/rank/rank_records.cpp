/*
 * Turns a JSON reply into a record by walking the record's Fields() table. ParseRankReply parses
 * the text and passes the document to ReadRecord, which calls ReadValue for the fields it finds;
 * the overloads recurse through nested records and arrays down to text. The first mismatch ends
 * the walk, and each level puts its field name or index before the message on the way out.
 */
#include "rank/rank_records.h"

#include <nlohmann/json.hpp>

namespace plumora {
namespace {

using nlohmann::json;

template <class T>
concept RankRecord = requires {
  T::Fields();
};

// Declared ahead because ReadRecord and the record overload of ReadValue call each other.
template <RankRecord Record>
bool ReadRecord(const json& value, Record& record, std::string& error);

bool ReadValue(const json& value, std::string& out, std::string& error) {
  if (!value.is_string()) {
    error = "expected text, found " + std::string(value.type_name());
    return false;
  }
  out = value.get<std::string>();
  return true;
}

template <RankRecord Record>
bool ReadValue(const json& value, Record& out, std::string& error) {
  return ReadRecord(value, out, error);
}

template <class Row>
bool ReadValue(const json& value, std::vector<Row>& out, std::string& error) {
  if (!value.is_array()) {
    error = "expected an array, found " + std::string(value.type_name());
    return false;
  }
  out.resize(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    if (!ReadValue(value[i], out[i], error)) {
      // The message grows into a path: a number as Day_Score in the third row ends as "Rank: [2]:
      // Day_Score: expected text, found number".
      error = "[" + std::to_string(i) + "]: " + error;
      return false;
    }
  }
  return true;
}

template <RankRecord Record>
bool ReadRecord(const json& value, Record& record, std::string& error) {
  if (!value.is_object()) {
    error = "expected an object, found " + std::string(value.type_name());
    return false;
  }
  return std::apply(
      [&](const auto&... fields) {
        auto readOne = [&](const auto& field) {
          auto found = value.find(field.name);
          // A missing or null field counts as read and leaves the optional empty.
          if (found == value.end() || found->is_null()) return true;
          auto& slot = record.*(field.member);
          // ReadValue writes through a reference, so the optional must hold a value first. A
          // failure can leave it half filled, which is why ParseRankReply drops the whole record.
          slot.emplace();
          if (ReadValue(*found, *slot, error)) return true;
          error = std::string(field.name) + ": " + error;
          return false;
        };
        return (readOne(fields) && ...);
      },
      Record::Fields());
}

}  // namespace

template <class Record>
std::shared_ptr<Record> ParseRankReply(std::string_view text, std::string& error) {
  // With exceptions turned off, malformed text comes back as a discarded value instead of
  // throwing.
  json document = json::parse(text, nullptr, false);
  if (document.is_discarded()) {
    error = "the reply is not JSON";
    return nullptr;
  }
  auto record = std::make_shared<Record>();
  if (!ReadRecord(document, *record, error)) return nullptr;
  return record;
}

// The template's body is in this file, so a record type parsed elsewhere needs its own line here
// or the program does not link.
template std::shared_ptr<Parent_ServerPostScoreResult> ParseRankReply(std::string_view, std::string&);
template std::shared_ptr<ServerAllRankData_Daily> ParseRankReply(std::string_view, std::string&);
template std::shared_ptr<ServerCountryRankData_Daily> ParseRankReply(std::string_view, std::string&);
template std::shared_ptr<ServerAllRankData_Month> ParseRankReply(std::string_view, std::string&);
template std::shared_ptr<ServerCountryRankData_Month> ParseRankReply(std::string_view, std::string&);
template std::shared_ptr<ServerAllRankData_HistoryBest> ParseRankReply(std::string_view, std::string&);
template std::shared_ptr<PersonalAllRankData> ParseRankReply(std::string_view, std::string&);
template std::shared_ptr<PersonalNeighborRankData> ParseRankReply(std::string_view, std::string&);

// ParseRankReply does not call this, so the counts stay absent until someone does. A missing or
// empty array leaves its count unchanged.
void PersonalNeighborRankData::ProcessTotalNumber() {
  if (RankDay && !RankDay->empty()) RankDayNumber = RankDay->front().RankDay_User;
  if (RankMonth && !RankMonth->empty()) RankMonthNumber = RankMonth->front().RankMon_User;
  if (RankHis && !RankHis->empty()) RankHisNumber = RankHis->front().RankHis_User;
}

}  // namespace plumora
