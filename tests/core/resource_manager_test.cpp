/*
 * Checks the cache that ResourceManager keeps in front of Resources. The fixture installs an
 * in-memory source that counts lookups and reads; the tests note a counter, call Load and compare,
 * and an unchanged count means that the cache answered by itself. The source is set through a
 * static call, so it is put in place before each test and taken away after it.
 */
#include "core/resource_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/audio_clip.h"
#include "engine/assets/asset_files.h"
#include "engine/assets/basic_assets.h"

namespace {

using engine::AudioClip;
using engine::JsonAsset;
using engine::MemorySource;
using engine::Resources;
using engine::testing_files::MakeWav;
using plumora::ResourceManager;

class ResourceManagerTest : public ::testing::Test {
 protected:
  ResourceManagerTest() {
    source->Add("Sounds/merge.wav", MakeWav({.frames = 64}));
    source->Add("Sounds/drop.wav", MakeWav({.frames = 32}));
    Resources::SetSource(source);
  }
  ~ResourceManagerTest() override { Resources::SetSource(nullptr); }

  // Declared before resources, since Instance returns a component whose node needs a scene to live
  // in.
  engine::Scene scene;
  std::shared_ptr<MemorySource> source = std::make_shared<MemorySource>();
  ResourceManager& resources = ResourceManager::Instance();
};

TEST_F(ResourceManagerTest, LoadedAssetIsKeptAndServedAgainWithoutAskingTheResources) {
  // The returned shared_ptr is dropped at the end of this statement, so the clip would expire here
  // if the cache did not hold its own reference.
  std::weak_ptr<AudioClip> first = resources.Load<AudioClip>("Sounds/merge");
  ASSERT_FALSE(first.expired());  // only the cache holds it now
  int lookups = source->LookupCount();
  int reads = source->ReadCount();
  auto again = resources.Load<AudioClip>("Sounds/merge");
  EXPECT_EQ(again, first.lock());
  EXPECT_EQ(source->LookupCount(), lookups);
  EXPECT_EQ(source->ReadCount(), reads);
  EXPECT_TRUE(resources.Node().DontDestroyOnLoad());
  EXPECT_TRUE(resources.Node().HiddenInHierarchy());
}

TEST_F(ResourceManagerTest, CachedPathOfAnotherKindGivesNoneAndKeepsTheEntry) {
  auto clip = resources.Load<AudioClip>("Sounds/merge");
  ASSERT_TRUE(clip);
  int lookups = source->LookupCount();
  // The entry is an AudioClip, so asking for JSON gives null without a lookup, and the clip is
  // still served afterwards.
  EXPECT_EQ(resources.Load<JsonAsset>("Sounds/merge"), nullptr);
  EXPECT_EQ(source->LookupCount(), lookups);
  EXPECT_EQ(resources.Load<AudioClip>("Sounds/merge"), clip);
}

TEST_F(ResourceManagerTest, MissingAssetIsAskedForEveryTime) {
  int lookups = source->LookupCount();
  EXPECT_EQ(resources.Load<AudioClip>("Sounds/none"), nullptr);
  int afterFirst = source->LookupCount();
  EXPECT_GT(afterFirst, lookups);
  // A failed load leaves no entry behind, so the source is asked again, whereas the empty path
  // below is turned down before any lookup.
  EXPECT_EQ(resources.Load<AudioClip>("Sounds/none"), nullptr);
  EXPECT_GT(source->LookupCount(), afterFirst);

  lookups = source->LookupCount();
  EXPECT_EQ(resources.Load<AudioClip>(""), nullptr);
  EXPECT_EQ(source->LookupCount(), lookups);
}

TEST_F(ResourceManagerTest, DestroyedAssetIsLoadedAfresh) {
  auto clip = resources.Load<AudioClip>("Sounds/merge");
  int reads = source->ReadCount();
  // The local clip still owns the object, so its pointer stays non-null after unloading; the cache
  // has to notice that the asset is no longer alive. Holding it also means the fresh clip cannot
  // reuse its address.
  Resources::UnloadAsset(*clip);
  auto fresh = resources.Load<AudioClip>("Sounds/merge");
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh, clip);
  EXPECT_TRUE(fresh->IsAlive());
  EXPECT_GT(source->ReadCount(), reads);
}

TEST_F(ResourceManagerTest, PathWithExtensionIsCachedWithoutIt) {
  auto clip = resources.Load<AudioClip>("Sounds/drop.wav");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Path(), "Sounds/drop");
  int lookups = source->LookupCount();
  int reads = source->ReadCount();
  EXPECT_EQ(resources.Load<AudioClip>("Sounds/drop"), clip);
  // Both spellings lead to the one entry "Sounds/drop", so neither call touches the source.
  EXPECT_EQ(resources.Load<AudioClip>("Sounds/drop.wav"), clip);
  EXPECT_EQ(source->LookupCount(), lookups);
  EXPECT_EQ(source->ReadCount(), reads);
  // The extension text is taken out wherever it occurs.
  auto merge = resources.Load<AudioClip>("Sounds.wav/merge.wav");
  ASSERT_TRUE(merge);
  // Both ".wav" parts are removed from "Sounds.wav/merge.wav", which leaves the path of a clip the
  // fixture added.
  EXPECT_EQ(merge->Path(), "Sounds/merge");
}

}  // namespace
