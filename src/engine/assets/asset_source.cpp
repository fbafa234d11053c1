/*
 * Finds and reads packaged files by names relative to an asset root. The public AssetSource calls
 * count themselves, refuse unsafe names and only then reach the virtual Index, ReadFile or
 * ReadFileHead of the concrete source. AssetIndex files each name twice, by path without extension
 * and by folder, using the offsets from Split. DirectorySource fills its index by walking the disk
 * on the first lookup, while MemorySource fills it as files are added. Lookups answer an unknown
 * name with an empty list, reads with nullopt.
 */
#include "engine/assets/asset_source.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "engine/app/log.h"
#include "engine/assets/asset.h"

namespace engine {
namespace {

// Where the folder part of a file name ends and where its extension starts. A leading dot of the
// file name (".keep") is part of the name, not an extension.
struct NameParts {
  size_t nameStart = 0;  // first byte after the last '/'
  size_t extStart = 0;   // position of the extension's dot, or the length when there is none
};

NameParts Split(std::string_view file) {
  NameParts parts;
  size_t slash = file.rfind('/');
  parts.nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  // The last dot may belong to a folder: in "a.b/c" it is at 1, before nameStart 4, so the file
  // has no extension.
  size_t dot = file.rfind('.');
  parts.extStart = dot != std::string_view::npos && dot > parts.nameStart ? dot : file.size();
  return parts;
}

// Skips a name already present, so replacing a file leaves a single entry.
void InsertSorted(std::vector<std::string>& names, const std::string& name) {
  auto at = std::lower_bound(names.begin(), names.end(), name);
  if (at == names.end() || *at != name) names.insert(at, name);
}

}  // namespace

std::string_view AssetFile::Stem() const {
  NameParts parts = Split(name);
  return std::string_view(name).substr(parts.nameStart, parts.extStart - parts.nameStart);
}

// With no extension extStart equals the length, for which substr gives an empty view instead of
// throwing.
std::string_view FileExtension(std::string_view file) { return file.substr(Split(file).extStart); }

std::string_view AssetFile::Extension() const { return FileExtension(name); }

bool IsSafeAssetPath(std::string_view path, std::string& reason) {
  if (path.empty()) {
    reason = "the path is empty";
    return false;
  }
  if (path.find('\0') != std::string_view::npos) {
    reason = "the path holds a NUL byte";
    return false;
  }
  if (path.find('\\') != std::string_view::npos) {
    reason = "the path holds a backslash; asset paths use '/'";
    return false;
  }
  if (path.front() == '/') {
    reason = "the path is absolute; asset paths are relative to the asset folder";
    return false;
  }
  size_t start = 0;
  // The <= lets a trailing slash count as a last, empty step: for "a/" the second round starts at
  // 2, the size, and is refused. Only whole steps are compared, so "a..b" passes.
  while (start <= path.size()) {
    size_t end = std::min(path.find('/', start), path.size());
    std::string_view step = path.substr(start, end - start);
    if (step.empty() || step == "." || step == "..") {
      reason = step == ".." ? "the path leaves the asset folder" : "the path has an empty or '.' step";
      return false;
    }
    start = end + 1;
  }
  return true;
}

// "Sounds/merge.wav" is filed under stem "Sounds/merge" and folder "Sounds". Only the direct
// parent gets an entry, and a file at the root goes under the empty folder name.
void AssetIndex::Add(const std::string& file) {
  NameParts parts = Split(file);
  InsertSorted(byStem_[file.substr(0, parts.extStart)], file);
  std::string folder = parts.nameStart == 0 ? std::string() : file.substr(0, parts.nameStart - 1);
  InsertSorted(byFolder_[folder], file);
}

const std::vector<std::string>* AssetIndex::WithStem(std::string_view stem) const {
  auto it = byStem_.find(stem);
  return it == byStem_.end() ? nullptr : &it->second;
}

const std::vector<std::string>* AssetIndex::InFolder(std::string_view folder) const {
  auto it = byFolder_.find(folder);
  return it == byFolder_.end() ? nullptr : &it->second;
}

std::vector<std::string> AssetSource::FilesWithStem(std::string_view stem) {
  ++lookups_;
  std::string reason;
  if (!IsSafeAssetPath(stem, reason)) return {};
  const std::vector<std::string>* files = Index().WithStem(stem);
  // Hands out a copy, because adding a file to the index may move the strings in the list it
  // points to.
  return files ? *files : std::vector<std::string>{};
}

std::vector<std::string> AssetSource::FilesInFolder(std::string_view folder) {
  ++lookups_;
  std::string reason;
  if (!IsSafeAssetPath(folder, reason)) return {};
  const std::vector<std::string>* files = Index().InFolder(folder);
  return files ? *files : std::vector<std::string>{};
}

std::optional<std::vector<uint8_t>> AssetSource::Read(std::string_view file) {
  ++reads_;
  std::string reason;
  if (!IsSafeAssetPath(file, reason)) return std::nullopt;
  return ReadFile(file);
}

std::optional<std::vector<uint8_t>> AssetSource::ReadHead(std::string_view file, size_t bytes, uint64_t& fullSize) {
  ++reads_;
  std::string reason;
  if (!IsSafeAssetPath(file, reason)) return std::nullopt;
  return ReadFileHead(file, bytes, fullSize);
}

std::optional<std::vector<uint8_t>> AssetSource::ReadFileHead(std::string_view file, size_t bytes, uint64_t& fullSize) {
  std::optional<std::vector<uint8_t>> all = ReadFile(file);
  if (!all) return std::nullopt;
  // The size must be taken before the cut: a 10000-byte file asked for 4096 returns 4096 bytes and
  // a fullSize of 10000. When the read fails, fullSize is left untouched.
  fullSize = all->size();
  if (all->size() > bytes) all->resize(bytes);
  return all;
}

const AssetIndex& DirectorySource::Index() {
  if (indexed_) return index_;
  // Set before the walk, so a missing folder is tried, and warned about, only once.
  indexed_ = true;
  std::error_code ec;
  auto options = std::filesystem::directory_options::follow_directory_symlink |
                 std::filesystem::directory_options::skip_permission_denied;
  std::filesystem::recursive_directory_iterator it(root_, options, ec), end;
  if (ec) {
    // A missing asset folder makes every asset missing; say once why, since nothing else will.
    Log::Warning("no packaged resources at {}: {}", root_.string(), ec.message());
    return index_;
  }
  for (; it != end; it.increment(ec)) {
    // A failed step ends the walk and keeps the names found so far. An error from is_regular_file
    // below does not get this far: the entry is skipped and increment overwrites ec.
    if (ec) break;
    // generic_string writes '/' on every platform, which the index keys and the path check depend
    // on.
    if (it->is_regular_file(ec)) index_.Add(it->path().lexically_relative(root_).generic_string());
  }
  return index_;
}

std::optional<std::vector<uint8_t>> DirectorySource::ReadFile(std::string_view file) {
  // Opening at the end makes tellg the file size. An empty file gives an empty vector, which is
  // distinct from the nullopt of a failure.
  std::ifstream in(root_ / std::filesystem::path(file), std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  // One read of the whole file: the music is megabytes, and a byte-wise copy costs milliseconds.
  std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
  return bytes;
}

std::optional<std::vector<uint8_t>> DirectorySource::ReadFileHead(std::string_view file, size_t bytes,
                                                                   uint64_t& fullSize) {
  std::ifstream in(root_ / std::filesystem::path(file), std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  fullSize = static_cast<uint64_t>(size);
  // A file shorter than the request is returned whole: 1000 bytes when 4096 were asked for.
  std::vector<uint8_t> head(std::min(static_cast<size_t>(size), bytes));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()))) return std::nullopt;
  return head;
}

bool MemorySource::Add(const std::string& file, std::vector<uint8_t> bytes, std::string* error) {
  std::string reason;
  if (!IsSafeAssetPath(file, reason)) {
    if (error) *error = file + ": " + reason;
    return false;
  }
  // index_ is changed outside the lock, which covers only files_, so files must be added on the
  // thread that does the lookups.
  index_.Add(file);
  std::lock_guard lock(mutex_);
  files_[file] = std::move(bytes);
  Changed();
  return true;
}

bool MemorySource::Add(const std::string& file, std::string_view text, std::string* error) {
  return Add(file, std::vector<uint8_t>(text.begin(), text.end()), error);
}

std::optional<std::vector<uint8_t>> MemorySource::ReadFile(std::string_view file) {
  std::lock_guard lock(mutex_);
  auto it = files_.find(file);
  if (it == files_.end()) return std::nullopt;
  // The copy is made under the lock, so a later Add cannot change bytes a reader already has.
  return it->second;
}

}  // namespace engine
