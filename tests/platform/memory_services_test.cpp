/*
 * Holds the in-memory platform services to the behaviour that tests of higher layers lean on. The
 * preference store runs the shared contract through a factory, then has its own read, write and
 * flush counters checked. The clock, HTTP client and notification list are driven by hand: a test
 * starts something, decides its outcome, and reads the result back from the object or from the
 * handle it returned. Each test builds its own object, so no state passes from one to the next.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/preference_store_contract.h"
#include "platform/testing/manual_clock.h"
#include "platform/testing/memory_ad_mediation.h"
#include "platform/testing/memory_audio.h"
#include "platform/testing/memory_device_info.h"
#include "platform/testing/memory_http_client.h"
#include "platform/testing/memory_install_attribution.h"
#include "platform/testing/memory_mail_sender.h"
#include "platform/testing/memory_notifications.h"
#include "platform/testing/memory_preference_store.h"
#include "platform/testing/memory_remote_config.h"
#include "platform/testing/memory_url_opener.h"
#include "platform/testing/memory_vibration.h"

namespace lido::platform {
namespace {

struct MemoryStoreFactory {
  std::unique_ptr<IPreferenceStore> Make() { return std::make_unique<MemoryPreferenceStore>(); }
};
using MemoryStoreTypes = ::testing::Types<MemoryStoreFactory>;
// Runs every test registered in the contract header against the type Make() returns; another store
// would need its own factory and a line like this one.
INSTANTIATE_TYPED_TEST_SUITE_P(Memory, PreferenceStoreContract, MemoryStoreTypes);

TEST(MemoryPreferenceStore, CountsReadsAndWritesPerKey) {
  MemoryPreferenceStore store;
  store.SetString("PlayerProgress3", "{}");
  EXPECT_EQ(store.ReadCount("PlayerProgress3"), 0u);
  (void)store.HasKey("PlayerProgress3");
  (void)store.GetString("PlayerProgress3");
  (void)store.GetInt("Mute");  // a read of a missing key still counts
  // HasKey and GetString count one read each and the earlier SetString counts none, which gives 2.
  EXPECT_EQ(store.ReadCount("PlayerProgress3"), 2u);
  EXPECT_EQ(store.ReadCount("Mute"), 1u);
  EXPECT_EQ(store.WriteCount("PlayerProgress3"), 1u);
  store.Flush();
  EXPECT_EQ(store.FlushCount(), 1u);
  store.ResetCounts();
  EXPECT_EQ(store.ReadCount("PlayerProgress3"), 0u);
  EXPECT_EQ(store.GetString("PlayerProgress3"), "{}");  // counts reset, values kept
}

TEST(ManualClock, AdvancesAndKeepsUtcOffset) {
  // The first argument is local time and the second how far local time is ahead of UTC, so
  // 23:59:30 less 120 minutes reads as 21:59:30 UTC.
  ManualClock clock(ManualClock::At(2024, 2, 28, 23, 59, 30), std::chrono::minutes(120));
  EXPECT_EQ(clock.UtcNow(), ManualClock::At(2024, 2, 28, 21, 59, 30));
  clock.AdvanceSeconds(45.5);
  EXPECT_EQ(clock.Now(), ManualClock::At(2024, 2, 29, 0, 0, 15, 500));  // leap day
  clock.Advance(std::chrono::hours(24));
  EXPECT_EQ(clock.Now(), ManualClock::At(2024, 3, 1, 0, 0, 15, 500));
  // A negative step moves the clock back: 00:00:15.500 less 15.5 seconds is midnight exactly.
  clock.AdvanceSeconds(-15.5);
  EXPECT_EQ(clock.Now(), ManualClock::At(2024, 3, 1));
}

TEST(ManualClock, IgnoresStepsThatAreNotNumbersOrTooLarge) {
  ManualClock clock;
  const auto start = clock.Now();
  // 1e300 is finite but far more seconds than a 64-bit tick count can hold, so a check for NaN and
  // infinity alone would not be enough.
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), 1e300})
    clock.AdvanceSeconds(bad);
  EXPECT_EQ(clock.Now(), start);
}

TEST(MemoryHttpClient, RequestFollowsWhatTheTestDecides) {
  MemoryHttpClient http;
  auto answered = http.Post("https://example.test/op/events", "Ym9keQ==");
  auto failed = http.Post("https://example.test/op/events", "x", "text/plain");
  auto dropped = http.Post("https://example.test/op/events", "y");
  EXPECT_EQ(http.RunningCount(), 3u);
  EXPECT_FALSE(answered->IsDone());
  EXPECT_EQ(http.Exchanges()[0]->ContentType, kFormContentType);
  EXPECT_EQ(http.Exchanges()[1]->ContentType, "text/plain");

  http.Exchanges()[0]->Answer(200);
  http.Exchanges()[1]->Fail("HTTP/1.1 500 Internal Server Error", 500);
  // Letting go of the handle abandons the request. Its exchange stays in the list, marked Dropped,
  // so index 2 is still valid below.
  dropped.reset();

  EXPECT_TRUE(answered->IsDone());
  EXPECT_EQ(answered->Error(), "");
  EXPECT_EQ(answered->StatusCode(), 200);
  EXPECT_TRUE(failed->IsDone());
  EXPECT_EQ(failed->Error(), "HTTP/1.1 500 Internal Server Error");
  EXPECT_TRUE(http.Exchanges()[2]->Dropped);
  EXPECT_EQ(http.RunningCount(), 0u);
}

TEST(MemoryHttpClient, FailureWithoutTextStillReadsAsError) {
  MemoryHttpClient http;
  auto request = http.Post("u", "b");
  http.Last().Fail("");
  EXPECT_TRUE(request->IsDone());
  EXPECT_FALSE(request->Error().empty());
}

TEST(MemoryNotifications, RescheduleReplacesAndCancelRemoves) {
  MemoryNotifications n;
  n.Initialize();
  n.Schedule(1234, 43200, "first", "a");
  n.Schedule(7, -60, "negative delay kept as given", "b");
  n.Schedule(1234, 100, "second", "c");
  n.Cancel(99);  // not scheduled: nothing happens
  EXPECT_EQ(n.Pending().size(), 2u);
  EXPECT_EQ(n.PendingById(1234), (MemoryNotifications::Notification{1234, 100, "second", "c"}));
  EXPECT_EQ(n.PendingById(7)->DelaySeconds, -60);
  n.Cancel(1234);
  EXPECT_FALSE(n.PendingById(1234));
  // Three schedules and two cancels make five. Cancel(99) is recorded at index 3 although it
  // removed nothing, and Initialize is counted apart.
  ASSERT_EQ(n.Calls().size(), 5u);
  EXPECT_TRUE(n.Calls()[3].Cancelled);
  EXPECT_EQ(n.InitializeCount(), 1);
}

}  // namespace
}  // namespace lido::platform
