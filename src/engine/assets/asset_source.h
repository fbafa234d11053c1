#pragma once
// Where packaged files come from: the asset folder next to the game (DirectorySource), or files
// put in memory by a test (MemorySource). Both keep an index of their file names, so finding the
// files of an asset path is a map lookup, never a directory scan.
//
// File names are relative to the asset root, use '/' and keep their extension
// ("Atlas/Item/金砖2.png"). A name that tries to leave the root is refused before any lookup.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// True when `path` stays inside the asset root: relative, '/'-separated, no "." or ".." step, no
// empty step, no backslash and no NUL. Otherwise false with the reason.
bool IsSafeAssetPath(std::string_view path, std::string& reason);

// The names of the packaged files, by path without extension and by folder.
class AssetIndex {
 public:
  void Add(const std::string& file);
  // Files whose name without extension is `stem`, in name order.
  const std::vector<std::string>* WithStem(std::string_view stem) const;
  // Files directly inside `folder`, in name order; null when the folder holds no file.
  const std::vector<std::string>* InFolder(std::string_view folder) const;

 private:
  std::map<std::string, std::vector<std::string>, std::less<>> byStem_;
  std::map<std::string, std::vector<std::string>, std::less<>> byFolder_;
};

class AssetSource {
 public:
  virtual ~AssetSource() = default;

  // Lookups run on the main thread. Each call counts as one lookup, found or not.
  std::vector<std::string> FilesWithStem(std::string_view stem);
  std::vector<std::string> FilesInFolder(std::string_view folder);
  // Reads one file named by a lookup; safe on a worker thread. Each call counts as one read.
  std::optional<std::vector<uint8_t>> Read(std::string_view file);
  // Reads at most the first `bytes` bytes of a file and tells its whole size; counts as a read.
  std::optional<std::vector<uint8_t>> ReadHead(std::string_view file, size_t bytes, uint64_t& fullSize);

  // How often the packaged files were looked up and read, so tests can see what was asked.
  int LookupCount() const { return lookups_; }
  int ReadCount() const { return reads_; }
  // Changes whenever a file is added or replaced, so what was found wrong with the files before
  // can be forgotten. Packaged files on disk never change while the game runs.
  int Revision() const { return revision_; }

 protected:
  virtual const AssetIndex& Index() = 0;
  virtual std::optional<std::vector<uint8_t>> ReadFile(std::string_view file) = 0;
  // A source that can read part of a file says so here; by default the whole file is read and cut.
  virtual std::optional<std::vector<uint8_t>> ReadFileHead(std::string_view file, size_t bytes, uint64_t& fullSize);
  void Changed() { ++revision_; }

 private:
  std::atomic<int> revision_ = 0;
  std::atomic<int> lookups_ = 0;
  std::atomic<int> reads_ = 0;
};

// The real packaged resources: a folder on disk, indexed on first lookup. Files added to the
// folder later are not seen; the game ships its assets before it starts.
class DirectorySource : public AssetSource {
 public:
  explicit DirectorySource(std::filesystem::path root) : root_(std::move(root)) {}
  const std::filesystem::path& Root() const { return root_; }

 protected:
  const AssetIndex& Index() override;
  std::optional<std::vector<uint8_t>> ReadFile(std::string_view file) override;
  std::optional<std::vector<uint8_t>> ReadFileHead(std::string_view file, size_t bytes, uint64_t& fullSize) override;

 private:
  std::filesystem::path root_;
  bool indexed_ = false;
  AssetIndex index_;
};

// Files held in memory, for tests.
class MemorySource : public AssetSource {
 public:
  // Adds or replaces a file; false (with the reason) when the name leaves the asset root.
  bool Add(const std::string& file, std::vector<uint8_t> bytes, std::string* error = nullptr);
  bool Add(const std::string& file, std::string_view text, std::string* error = nullptr);

 protected:
  const AssetIndex& Index() override { return index_; }
  std::optional<std::vector<uint8_t>> ReadFile(std::string_view file) override;

 private:
  AssetIndex index_;
  std::mutex mutex_;  // files_ is read by the loading worker
  std::map<std::string, std::vector<uint8_t>, std::less<>> files_;
};

}  // namespace engine
