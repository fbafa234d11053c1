/*
 * Sends eight threads into the first Instance call together and checks that one object is built
 * and initialised once.
 */
#include "core/singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

class ExcelTables : public plumora::Singleton<ExcelTables> {
 public:
  // Atomic, so that several constructions at once would be counted correctly.
  static inline std::atomic<int> constructed{0};
  static inline std::atomic<int> initialised{0};

 private:
  // The constructor is private, so the base template needs friendship to create the object.
  friend class plumora::Singleton<ExcelTables>;
  ExcelTables() {
    ++constructed;
    // Widen the window in which a second thread could slip past the first check.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  void OnInit() override { ++initialised; }
};

TEST(SingletonTest, ManyThreadsAtOnceCreateOneInstance) {
  std::atomic<bool> go{false};
  std::vector<ExcelTables*> seen(8);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      // Each thread writes its own slot of a vector sized beforehand, so no lock is needed; the
      // results are read after the joins.
      seen[i] = &ExcelTables::Instance();
    });
  go = true;
  for (auto& t : threads) t.join();
  for (ExcelTables* p : seen) EXPECT_EQ(p, seen[0]);
  EXPECT_EQ(ExcelTables::constructed, 1);
  EXPECT_EQ(ExcelTables::initialised, 1);
  ExcelTables::Instance().Init();
  EXPECT_EQ(ExcelTables::initialised, 1);
  EXPECT_EQ(ExcelTables::InstanceNotAutoCreate(), seen[0]);
}

}  // namespace
