// table_export <levels.csv> <language.csv> <output>: builds the game's level and language table
// file. The output is written beside its place and renamed into it, so a failed or interrupted
// export never leaves a half-written file for the game to find.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "export_tables.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: table_export <levels.csv> <language.csv> <output>\n");
    return 2;
  }
  std::string error;
  auto bytes = table_export::ExportTables(argv[1], argv[2], error);
  if (!bytes) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return 1;
  }
  std::filesystem::path output = argv[3];
  std::filesystem::path partial = output;
  partial += ".partial";
  std::error_code ec;
  std::filesystem::create_directories(output.parent_path(), ec);
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    if (!out.flush()) {
      std::fprintf(stderr, "error: %s: cannot be written\n", partial.c_str());
      return 1;
    }
  }
  std::filesystem::rename(partial, output, ec);
  if (ec) {
    std::fprintf(stderr, "error: %s: %s\n", output.c_str(), ec.message().c_str());
    return 1;
  }
  return 0;
}
