#include "engine/assets/resources.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/app/log.h"
#include "engine/platform/worker_threads.h"

namespace engine {
namespace {

// One LoadAsync on its way: the main thread finds the files, the worker reads them, PollAsync
// decodes them.
struct Job {
  std::shared_ptr<AssetSource> source;
  std::string path;
  const detail::AssetKindInfo* kind = nullptr;
  std::vector<std::string> names;
  std::function<void(std::shared_ptr<Asset>)> done;
  // Filled by the worker: every file, or the name of the one that could not be read.
  std::vector<AssetFile> files;
  std::optional<std::string> unreadable;
};

// Reads the files, or only their heads for a kind that asks for heads; a head keeps the source, so
// the whole file can still be read after the source was replaced.
std::optional<std::string> ReadAll(const std::shared_ptr<AssetSource>& source, const std::vector<std::string>& names,
                                   const detail::AssetKindInfo& kind, std::vector<AssetFile>& files) {
  for (const std::string& name : names) {
    AssetFile file;
    file.name = name;
    if (kind.headBytes > 0) {
      std::optional<std::vector<uint8_t>> head = source->ReadHead(name, kind.headBytes, file.fullSize);
      if (!head) return name;
      file.bytes = std::move(*head);
      if (file.bytes.size() < file.fullSize)
        file.readFull = [source, name]() { return source->Read(name); };
    } else {
      std::optional<std::vector<uint8_t>> bytes = source->Read(name);
      if (!bytes) return name;
      file.bytes = std::move(*bytes);
    }
    files.push_back(std::move(file));
  }
  return std::nullopt;
}

// A single worker reads in request order, so loads complete in the order they were asked for.
class Reader {
 public:
  ~Reader() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void Submit(std::shared_ptr<Job> job) {
    if (WorkerThreads() == 0) {
      // No thread to hand it to: read now, and the next poll finds it finished, as before.
      job->unreadable = ReadAll(job->source, job->names, *job->kind, job->files);
      std::lock_guard lock(mutex_);
      finished_.push_back(std::move(job));
      ++outstanding_;
      return;
    }
    {
      std::lock_guard lock(mutex_);
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
      queued_.push_back(std::move(job));
      ++outstanding_;
    }
    wake_.notify_all();
  }

  // Every job submitted so far, read, in submission order.
  std::vector<std::shared_ptr<Job>> TakeAll() {
    std::unique_lock lock(mutex_);
    finishedWake_.wait(lock, [this] { return outstanding_ == finished_.size(); });
    std::vector<std::shared_ptr<Job>> jobs = std::move(finished_);
    finished_.clear();
    outstanding_ = 0;
    return jobs;
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
      if (stopping_) return;
      std::shared_ptr<Job> job = std::move(queued_.front());
      queued_.pop_front();
      lock.unlock();
      job->unreadable = ReadAll(job->source, job->names, *job->kind, job->files);
      lock.lock();
      finished_.push_back(std::move(job));
      finishedWake_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, finishedWake_;
  std::deque<std::shared_ptr<Job>> queued_;
  std::vector<std::shared_ptr<Job>> finished_;
  size_t outstanding_ = 0;  // submitted and not yet taken
  bool stopping_ = false;
  std::thread thread_;
};

using AssetKey = std::pair<std::type_index, std::string>;

struct State {
  std::shared_ptr<AssetSource> source;
  std::map<AssetKey, std::weak_ptr<Asset>, std::less<>> cache;
  // Files that were found but could not be read or decoded, with the reason. A broken file stays
  // broken for the run: reading and decoding it again on every request would only repeat the error.
  std::map<AssetKey, std::string, std::less<>> failures;
  int failuresRevision = 0;  // of the source the failures were found in
  uint64_t sourceGeneration = 0;
  Resources::FailureListener failureListener;
  // Declared last so it stops, and drops its jobs, before the rest goes.
  Reader reader;
};

State& GetState() {
  static State state;
  return state;
}

std::shared_ptr<AssetSource>& CurrentSource() {
  State& s = GetState();
  if (!s.source) s.source = std::make_shared<DirectorySource>(Resources::Root());
  return s.source;
}

std::shared_ptr<Asset> Cached(const detail::AssetKindInfo& kind, std::string_view path) {
  auto& cache = GetState().cache;
  auto it = cache.find(std::pair(std::type_index(kind.type), std::string(path)));
  if (it == cache.end()) return nullptr;
  std::shared_ptr<Asset> asset = it->second.lock();
  return asset && asset->IsAlive() ? asset : nullptr;
}

// The failures found in the files as they are now.
std::map<AssetKey, std::string, std::less<>>& CurrentFailures() {
  State& s = GetState();
  if (int revision = CurrentSource()->Revision(); revision != s.failuresRevision) {
    s.failures.clear();
    s.failuresRevision = revision;
  }
  return s.failures;
}

const std::string* RememberedFailure(const detail::AssetKindInfo& kind, std::string_view path) {
  auto& failures = CurrentFailures();
  auto it = failures.find(AssetKey(std::type_index(kind.type), std::string(path)));
  return it == failures.end() ? nullptr : &it->second;
}

void Fail(const detail::AssetKindInfo& kind, std::string_view path, std::string reason) {
  State& s = GetState();
  Log::Error(reason);
  CurrentFailures().insert_or_assign(AssetKey(std::type_index(kind.type), std::string(path)), reason);
  if (s.failureListener) s.failureListener(reason);
}

bool Matches(std::string_view name, std::string_view extension) {
  return extension == kAnyExtension || FileExtension(name) == extension;
}

// The files an asset is made of: the preferred file of the path, or the folder's files of the
// kind's extensions. Empty when the asset is missing.
std::vector<std::string> FindFiles(AssetSource& source, std::string_view path, const detail::AssetKindInfo& kind) {
  if (kind.folder) {
    std::vector<std::string> names = source.FilesInFolder(path);
    std::erase_if(names, [&](const std::string& name) {
      return std::none_of(kind.extensions.begin(), kind.extensions.end(),
                          [&](std::string_view ext) { return Matches(name, ext); });
    });
    return names;
  }
  std::vector<std::string> candidates = source.FilesWithStem(path);
  for (std::string_view ext : kind.extensions)
    for (const std::string& name : candidates)
      if (Matches(name, ext)) return {name};
  return {};
}

bool CheckPath(std::string_view path) {
  std::string reason;
  if (IsSafeAssetPath(path, reason)) return true;
  // The path may hold a NUL; cut it there so the log line stays one readable line.
  Log::Error("refusing asset path '{}': {}", path.substr(0, path.find('\0')), reason);
  return false;
}

}  // namespace

std::shared_ptr<Asset> Resources::Load(std::string_view path, const detail::AssetKindInfo& kind) {
  if (!CheckPath(path)) return nullptr;
  if (std::shared_ptr<Asset> asset = Cached(kind, path)) return asset;
  if (RememberedFailure(kind, path)) return nullptr;
  std::shared_ptr<AssetSource> shared = CurrentSource();
  AssetSource& source = *shared;
  std::vector<std::string> names = FindFiles(source, path, kind);
  if (names.empty()) return nullptr;
  std::vector<AssetFile> files;
  if (std::optional<std::string> unreadable = ReadAll(shared, names, kind, files)) {
    Fail(kind, path, fmt::format("cannot read asset file {}", *unreadable));
    return nullptr;
  }
  return Finish(path, kind, files, source);
}

std::optional<std::string> Resources::Failure(std::string_view path, const detail::AssetKindInfo& kind) {
  const std::string* reason = RememberedFailure(kind, path);
  return reason ? std::optional(*reason) : std::nullopt;
}

Resources::FailureListener Resources::SetFailureListener(FailureListener listener) {
  return std::exchange(GetState().failureListener, std::move(listener));
}

std::shared_ptr<Asset> Resources::Finish(std::string_view path, const detail::AssetKindInfo& kind,
                                         std::span<AssetFile> files, const AssetSource& source) {
  // Named before decoding, which may take the files over. A folder kind's reason names the file
  // itself.
  std::string failing = kind.folder ? std::string(path) : files.front().name;
  std::string error;
  std::shared_ptr<Asset> asset = kind.decode(files, error);
  if (!asset) {
    // Most decoders name the file themselves.
    std::string reason = error.starts_with(failing + ": ") ? "cannot load " + error
                                                           : fmt::format("cannot load {}: {}", failing, error);
    // A load under way when the source changed failed in the old source, not in the new one.
    if (&source == CurrentSource().get())
      Fail(kind, path, std::move(reason));
    else
      Log::Error(reason);
    return nullptr;
  }
  asset->path_ = path;
  // A load that was under way when the source changed does not belong in the new source's cache.
  if (&source == CurrentSource().get())
    GetState().cache[std::pair(std::type_index(kind.type), std::string(path))] = asset;
  return asset;
}

void Resources::LoadAsync(std::string_view path, const detail::AssetKindInfo& kind,
                          std::function<void(std::shared_ptr<Asset>)> done) {
  if (!CheckPath(path)) return done(nullptr);
  if (std::shared_ptr<Asset> asset = Cached(kind, path)) return done(std::move(asset));
  if (RememberedFailure(kind, path)) return done(nullptr);
  auto job = std::make_shared<Job>();
  job->source = CurrentSource();
  job->names = FindFiles(*job->source, path, kind);
  if (job->names.empty()) return done(nullptr);
  job->path = path;
  job->kind = &kind;
  job->done = std::move(done);
  GetState().reader.Submit(std::move(job));
}

void Resources::PollAsync() {
  for (const std::shared_ptr<Job>& job : GetState().reader.TakeAll()) {
    std::shared_ptr<Asset> asset = Cached(*job->kind, job->path);
    if (!asset && RememberedFailure(*job->kind, job->path)) {
      // Two requests for one broken file: the first one found out why.
    } else if (!asset && job->unreadable) {
      std::string reason = fmt::format("cannot read asset file {}", *job->unreadable);
      if (job->source == CurrentSource())
        Fail(*job->kind, job->path, std::move(reason));
      else
        Log::Error(reason);
    } else if (!asset) {
      asset = Finish(job->path, *job->kind, job->files, *job->source);
    }
    job->done(std::move(asset));
  }
}

void Resources::UnloadAsset(Asset& asset) { asset.MarkDestroyed(); }

void Resources::SetSource(std::shared_ptr<AssetSource> source) {
  State& s = GetState();
  // Whoever still keeps an asset of the old source (an atlas shared for the run, a manager's own
  // cache) sees it unloaded, and its next request reads the new source instead of showing the old.
  for (auto& [key, cached] : s.cache)
    if (std::shared_ptr<Asset> asset = cached.lock()) asset->MarkDestroyed();
  s.source = std::move(source);
  ++s.sourceGeneration;
  s.cache.clear();
  s.failures.clear();
  s.failuresRevision = s.source ? s.source->Revision() : 0;
}

AssetSource& Resources::Source() { return *CurrentSource(); }

uint64_t Resources::SourceGeneration() { return GetState().sourceGeneration; }

std::filesystem::path Resources::Root() {
  if (const char* env = std::getenv("PLUMORA_ASSETS"); env && *env) return env;
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    std::filesystem::path beside = exe.parent_path() / "assets";
    if (std::filesystem::is_directory(beside, ec)) return beside;
  }
  return PLUMORA_BUILD_ASSET_DIR;
}

}  // namespace engine
