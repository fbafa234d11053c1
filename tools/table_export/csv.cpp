/*
 * Splits CSV text into rows of cells in one pass over its bytes. Text gathers in the current cell,
 * a comma moves it into the row, and a line feed or the end of the text closes the row through
 * endRow. The first quoting mistake stops the parse with its line in the error.
 */
#include "csv.h"

namespace table_export {

std::optional<std::vector<CsvRow>> ParseCsv(std::string_view text, std::string_view file, std::string& error) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<CsvRow> rows;
  CsvRow row{1, {}};
  std::string cell;
  int line = 1;
  size_t i = 0;
  auto fail = [&](int at, std::string_view problem) {
    error = std::string(file) + ":" + std::to_string(at) + ": " + std::string(problem);
    return std::nullopt;
  };
  auto endRow = [&] {
    row.cells.push_back(std::move(cell));
    cell.clear();
    // Only a single empty cell counts as blank; a row of bare commas is kept.
    bool blank = row.cells.size() == 1 && row.cells[0].empty();
    if (!blank) rows.push_back(std::move(row));
    row = CsvRow{line, {}};
  };
  while (i < text.size()) {
    char c = text[i];
    if (c == '"' && cell.empty()) {
      // A quoted cell runs to the quote that is not doubled.
      int start = line;
      ++i;
      for (;;) {
        if (i >= text.size()) return fail(start, "a quoted cell is never closed");
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            cell += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        if (text[i] == '\n') ++line;
        cell += text[i++];
      }
      if (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r')
        return fail(line, "text after the closing quote of a cell");
      continue;
    }
    if (c == '"') return fail(line, "a quote inside a cell that does not start with one");
    if (c == ',') {
      row.cells.push_back(std::move(cell));
      cell.clear();
      ++i;
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
    } else if (c == '\n') {
      // Counted before endRow, which stamps the next row with the current line.
      ++line;
      ++i;
      endRow();
    } else {
      cell += c;
      ++i;
    }
  }
  // A last row without a line end is still open here; after "a," its empty second cell is kept
  // too.
  if (!cell.empty() || !row.cells.empty()) endRow();
  return rows;
}

}  // namespace table_export
