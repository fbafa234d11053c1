#pragma once
// The designers' sheets are CSV as spreadsheets write it: cells separated by commas, rows by line
// ends (LF or CRLF), a cell in double quotes may hold commas, line ends and doubled quotes ("").
// A byte-order mark at the start is dropped.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace table_export {

struct CsvRow {
  int line = 0;  // where the row starts, from 1
  std::vector<std::string> cells;
};

// The rows of `text`, skipping rows with no text at all; on malformed quoting nothing, with
// "<file>:<line>: <problem>" in `error`.
std::optional<std::vector<CsvRow>> ParseCsv(std::string_view text, std::string_view file, std::string& error);

}  // namespace table_export
