/*
 * Exercises pools that hand out reusable Sack copies and take them back. A PoolTemplate supplies
 * the name and the factory, and the registry maps the template's id to one shared pool, which the
 * tests open through GetOrCreatePool. A copy then travels from Get to the test and back through
 * Recycle, which resets it and stops its routines. The later tests cover the end of a pool: by
 * Clean, by its container's destruction, or by the loss of its last owner.
 */
#include "core/brindle/object_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/brindle/frame_loop.h"
#include "core/brindle/routine.h"
#include "core/brindle/simple_poolable_object.h"
#include "support/test_support.h"

namespace {

using brindle::ObjectPool;
using brindle::PoolTemplate;

struct Sack : brindle::PoolableComponent<Sack> {
  using PoolableComponent::PoolableComponent;
  int coins = 0;
  int resets = 0;
  void ResetObject() override {
    coins = 0;
    ++resets;
  }
};
using SackPool = ObjectPool<Sack>;

// Has no end of its own and adds one per frame, so a counter that stands still shows that the
// routine was stopped from outside.
brindle::Routine CountFrames(int* frames) {
  for (;;) {
    co_await brindle::NextFrame();
    ++*frames;
  }
}

class ObjectPoolTest : public ::testing::Test {
 protected:
  ~ObjectPoolTest() override {
    // Works on a copy of the map because Clean takes the pool's entry out of the registry, which
    // would upset a loop over the live map. Running in the destructor body means the loop and the
    // registry still exist.
    auto pools = registry.Pools();
    for (auto& [key, pool] : pools) pool->Clean();
  }
  std::shared_ptr<SackPool> Open(int starting, int max, const void* owner = nullptr) {
    return SackPool::GetOrCreatePool(registry, sack, starting, max, false, owner);
  }

  lido::testing::CapturedConsole console;
  brindle::FrameLoop loop;
  SackPool::Registry registry;
  int made = 0;
  // The factory counts the copies it builds in made, which lets tests tell a reused copy from a
  // new one.
  PoolTemplate<Sack> sack{"Coin", [this] {
                            ++made;
                            return std::make_shared<Sack>(loop);
                          }};
};

TEST_F(ObjectPoolTest, SameTemplateSharesOnePoolAndIgnoresLaterSizes) {
  auto first = Open(2, 0);
  // Finds the pool by template, so 10 and 20 have no effect: two copies stay idle and made stays
  // at 2.
  auto second = Open(10, 20);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->IdleCount(), 2u);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(first->Container().Name(), "Coin object pool");

  PoolTemplate<Sack> other{"Coin", [this] { return std::make_shared<Sack>(loop); }};
  EXPECT_NE(SackPool::GetOrCreatePool(registry, other, 0, 0, false, nullptr), first);  // same name, another template
}

TEST_F(ObjectPoolTest, SizesAreCheckedButNeverLimitGrowth) {
  struct Case {
    int starting, max;
    bool accepted;
  };
  // A start above the maximum (5/3) and a negative maximum are refused, while a maximum of 0 sets
  // no bound on the start (5/0). Equal values (3/3) pass.
  for (const Case& c : {Case{5, 3, false}, Case{1, -1, false}, Case{5, 0, true}, Case{3, 3, true}, Case{0, 1, true}}) {
    console.lines.clear();
    // A new template for each case, since a shared one would return the pool opened by an earlier
    // case and ignore the sizes under test.
    PoolTemplate<Sack> prefab{"P", [this] { return std::make_shared<Sack>(loop); }};
    auto pool = SackPool::GetOrCreatePool(registry, prefab, c.starting, c.max, false, nullptr);
    EXPECT_EQ(pool != nullptr, c.accepted) << c.starting << "/" << c.max;
    if (!c.accepted) {
      ASSERT_EQ(console.lines.size(), 1u);
      EXPECT_EQ(console.lines[0].text, "Invalid pool parameters.");
      EXPECT_EQ(registry.count(prefab.Id()), 0u);
    }
  }
  auto pool = Open(1, 1);
  std::vector<std::shared_ptr<Sack>> out;
  // Four copies come out of a pool with maximum 1: one was built on opening and three are built on
  // demand, hence made is 4.
  for (int i = 0; i < 4; ++i) out.push_back(pool->Get());
  EXPECT_EQ(pool->UsedInstanceCount(), 4);
  EXPECT_EQ(made, 4);
}

TEST_F(ObjectPoolTest, CopiesComeOutActiveAndGoBackResetWithTheirRoutinesStopped) {
  auto pool = Open(1, 0);
  auto copy = pool->Get();
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->IsActive());
  EXPECT_EQ(copy->OwnerPool(), pool);
  EXPECT_EQ(pool->UsedInstanceCount(), 1);

  int frames = 0;
  // The routine runs on the copy's own host, which is how Recycle can stop it: frames reaches 1 in
  // the first step and stays there in the step after the return.
  copy->Routines().Start(CountFrames(&frames));
  copy->coins = 9;
  loop.Step(0.1);
  EXPECT_EQ(frames, 1);

  copy->Recycle();
  EXPECT_FALSE(copy->IsActive());
  EXPECT_EQ(copy->coins, 0);
  EXPECT_EQ(copy->resets, 1);
  EXPECT_EQ(pool->UsedInstanceCount(), 0);
  loop.Step(0.1);
  EXPECT_EQ(frames, 1);

  EXPECT_EQ(pool->Get(), copy);  // reused, not rebuilt
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(console.lines.empty());
}

TEST_F(ObjectPoolTest, ReturningACopyTwiceKeepsItOnceOnTheStack) {
  auto pool = Open(0, 0);
  auto copy = pool->Get();
  copy->Recycle();
  copy->Recycle();
  // This is the third return of one copy, through the pool this time. The used count must stop at
  // 0 instead of going negative, and a second entry on the stack would make the two Gets below
  // yield the same object.
  pool->Recycle(copy);
  EXPECT_EQ(pool->IdleCount(), 1u);
  EXPECT_EQ(pool->UsedInstanceCount(), 0);
  auto a = pool->Get();
  auto b = pool->Get();
  EXPECT_NE(a, b);
}

TEST_F(ObjectPoolTest, CleanedPoolHandsOutNothingAndIgnoresReturns) {
  auto pool = Open(2, 0);
  auto out = pool->Get();
  // Two copies are taken and one is returned, so Clean meets one idle copy and one still out.
  auto idleBefore = pool->Get();
  idleBefore->Recycle();
  pool->Clean();

  EXPECT_TRUE(pool->IsCleaned());
  EXPECT_TRUE(idleBefore->IsDestroyed());  // idle copies go with the pool
  EXPECT_FALSE(out->IsDestroyed());        // copies still out are left alone
  EXPECT_TRUE(pool->Container().IsDestroyed());
  EXPECT_EQ(registry.count(sack.Id()), 0u);

  EXPECT_EQ(pool->Get(), nullptr);
  out->Recycle();
  EXPECT_EQ(pool->IdleCount(), 0u);
  // The late return is ignored entirely, so the count stays at 1 as it was when the pool was
  // cleaned.
  EXPECT_EQ(pool->UsedInstanceCount(), 1);
  EXPECT_TRUE(console.lines.empty());

  auto fresh = Open(0, 0);
  EXPECT_NE(fresh, pool);
  EXPECT_TRUE(fresh->Get());
}

TEST_F(ObjectPoolTest, PoolEndsWithItsContainerOrItsLastOwner) {
  // Owners are told apart by address; the values of these integers are not used.
  int ownerA = 0, ownerB = 0;
  auto pool = Open(1, 0, &ownerA);
  // The returned pointer is dropped on purpose: the call adds a second owner to the existing pool.
  Open(0, 0, &ownerB);
  pool->RemoveOwner(&ownerA);
  EXPECT_FALSE(pool->IsCleaned());
  pool->RemoveOwner(&ownerB);
  EXPECT_TRUE(pool->IsCleaned());
  EXPECT_EQ(registry.count(sack.Id()), 0u);

  auto next = Open(1, 0);
  std::weak_ptr<SackPool> weak = next;
  auto copy = next->Get();
  // Leaves the registry with the last strong reference, so the weak pointer expires as soon as the
  // container's destruction removes the entry. The copy's link to its pool does not keep the pool
  // alive either.
  next.reset();
  registry.at(sack.Id())->Container().Destroy();  // the scene goes
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(copy->OwnerPool(), nullptr);
  copy->Recycle();  // its pool is gone: nothing to do, nothing to report
  EXPECT_FALSE(copy->IsDestroyed());
  EXPECT_TRUE(console.lines.empty());
}

TEST_F(ObjectPoolTest, MissingCopyIsReportedWithTheContainerName) {
  PoolTemplate<Sack> broken{"Ghost", [] { return std::shared_ptr<Sack>(); }};
  auto pool = SackPool::GetOrCreatePool(registry, broken, 2, 0, true, nullptr);
  ASSERT_TRUE(pool);
  // Filling the pool in advance skips the two null results without a message; the one line checked
  // below comes from Get.
  EXPECT_EQ(pool->IdleCount(), 0u);
  EXPECT_EQ(pool->Get(), nullptr);
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_EQ(console.lines[0].text,
            "Tried to Get instace for pooled object, but it doesn't exist, container name: Ghost object pool");
  EXPECT_EQ(pool->UsedInstanceCount(), 0);
}

TEST_F(ObjectPoolTest, CopyWithoutAPoolIsDestroyedInstead) {
  auto loose = std::make_shared<brindle::SimplePoolableObject>(loop);
  // This object never had a pool, so it is destroyed with a warning, unlike a copy whose pool has
  // gone, which is left alone.
  loose->Recycle();
  EXPECT_TRUE(loose->IsDestroyed());
  EXPECT_FALSE(loose->IsActive());
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_EQ(console.lines[0].level, 'W');
  EXPECT_EQ(console.lines[0].text, "No owner pool found, destroying instead");
}

}  // namespace
