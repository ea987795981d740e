/*
 * Checks that the popup stays up on a first launch until it is closed, and that the stored flag
 * hides it on later ones. A later launch is imitated by writing the flag before the popup is
 * built.
 */
#include "game/ui/pp_popup.h"

#include <gtest/gtest.h>

#include "platform/testing/memory_preference_store.h"
#include "platform/testing/memory_url_opener.h"

namespace lido {
namespace {

class PPPopupTest : public ::testing::Test {
 protected:
  platform::MemoryPreferenceStore store;
  platform::MemoryUrlOpener links;
};

TEST_F(PPPopupTest, FirstLaunchShowsUntilClosedOnce) {
  PPPopup popup(store, &links);
  popup.Awake();
  popup.Start();
  EXPECT_TRUE(popup.IsActive());
  // Showing the popup writes nothing; the flag is stored on closing.
  EXPECT_FALSE(store.HasKey(PPPopup::FirstInitKey));

  popup.OnClickPolicy();
  popup.OnClickTerms();
  EXPECT_EQ(links.Opened, (std::vector<std::string>{popup.PolicyUrl, popup.TermsUrl}));
  EXPECT_TRUE(popup.IsActive());

  popup.CloseButton(0).Click();
  EXPECT_FALSE(popup.IsActive());
  EXPECT_EQ(store.GetInt(PPPopup::FirstInitKey), 1);
  EXPECT_GE(store.FlushCount(), 1u);
}

TEST_F(PPPopupTest, LaterLaunchNeverShows) {
  store.SetInt(PPPopup::FirstInitKey, 1);
  PPPopup popup(store, &links);
  popup.Awake();
  EXPECT_FALSE(popup.IsActive());
  EXPECT_EQ(store.GetInt(PPPopup::FirstInitKey), 1);
}

TEST_F(PPPopupTest, AnotherStoredValueCountsAsFirstLaunch) {
  // The text "1" is not the integer 1, so it does not count as a closed popup.
  store.SetString(PPPopup::FirstInitKey, "1");
  PPPopup popup(store);
  popup.Awake();
  EXPECT_TRUE(popup.IsActive());
}

}  // namespace
}  // namespace lido
