/*
 * Checks how an object derived from MonoSingleton becomes, and stops being, the instance of its
 * type. Crane counts its init and destroy hooks; the tests drive cranes through Awake, Instance,
 * Destroy or loop notifications and compare those counters with what lookup reports. The instance
 * belongs to a FrameLoop, so every lookup names the loop, and the fixture captures console output
 * so that a test can also demand silence.
 */
#include "core/brindle/mono_singleton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/brindle/frame_loop.h"
#include "support/test_support.h"

namespace {

using brindle::FrameLoop;

class Crane : public brindle::MonoSingleton<Crane> {
 public:
  explicit Crane(FrameLoop& loop) : MonoSingleton(loop), loop_(loop) {}
  static constexpr std::string_view SingletonTypeName = "Crane";
  int inits = 0;
  int destroys = 0;
  Crane* seenDuringInit = nullptr;

 protected:
  void InternalInit() override {
    ++inits;
    seenDuringInit = Instance(loop_);  // reading the instance while initialising must not recurse
  }
  void InternalOnDestroy() override { ++destroys; }

 private:
  FrameLoop& loop_;
};

// Leaves out SingletonTypeName, so TypeName has to fall back to the C++ type name; no object of it
// is built.
class Plain : public brindle::MonoSingleton<Plain> {};

class MonoSingletonTest : public ::testing::Test {
 protected:
  FrameLoop loop;
  lido::testing::CapturedConsole console;
};

TEST_F(MonoSingletonTest, DuplicateLogsOnceDestroysItselfAndTheFirstStays) {
  Crane first(loop), second(loop);
  first.Awake();
  second.Awake();
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_EQ(console.lines[0].level, 'E');
  EXPECT_NE(console.lines[0].text.find("] Another instance of Crane already exist! Destroying self..."), std::string::npos);
  EXPECT_EQ(Crane::Instance(loop), &first);
  EXPECT_EQ(first.inits, 1);
  EXPECT_TRUE(first.isInitialized);
  EXPECT_TRUE(second.IsDestroyed());
  EXPECT_FALSE(second.isInitialized);
  EXPECT_EQ(second.inits, 0);
  // The destroy hook runs even though the init hook did not, so an InternalOnDestroy must cope
  // with an object that was never initialised.
  EXPECT_EQ(second.destroys, 1);
}

TEST_F(MonoSingletonTest, LookupRegistersAndInitialisesTheFirstLiveObjectOnce) {
  EXPECT_EQ(Crane::Instance(loop), nullptr);
  auto crane = std::make_unique<Crane>(loop);
  // Must come before the Instance call: HasInstance merely reports, while Instance registers the
  // object it finds.
  EXPECT_FALSE(Crane::HasInstance(loop));
  EXPECT_EQ(Crane::Instance(loop), crane.get());
  EXPECT_EQ(crane->inits, 1);
  EXPECT_EQ(crane->seenDuringInit, crane.get());
  crane->Awake();  // its own creation handler comes later: already the instance
  EXPECT_EQ(crane->inits, 1);
  EXPECT_TRUE(console.lines.empty());
  // Deleting the object without calling Destroy has to end the registration too.
  crane.reset();
  EXPECT_EQ(Crane::Instance(loop), nullptr);
}

TEST_F(MonoSingletonTest, DestructionRunsHandlerAndClearsRegistration) {
  Crane crane(loop);
  crane.Awake();
  crane.Destroy();
  crane.Destroy();
  EXPECT_EQ(crane.destroys, 1);
  EXPECT_FALSE(crane.isInitialized);
  EXPECT_EQ(Crane::Instance(loop), nullptr);  // a destroyed object is never found again
}

TEST_F(MonoSingletonTest, ApplicationQuitClearsTheInstance) {
  Crane crane(loop);
  crane.Awake();
  loop.NotifyApplicationQuit();
  EXPECT_FALSE(Crane::HasInstance(loop));
}

TEST_F(MonoSingletonTest, ActiveSceneChangeClearsOnlyWhatIsNotKept) {
  struct Case {
    const char* name;
    bool keep;
    // Scenes still loaded when scene 2 becomes active. The crane sits in scene 1, so {2} means its
    // scene is gone and {1, 2} means it is still there.
    std::vector<int> loaded;
    bool stays;
  };
  for (const auto& c : {Case{"scene unloaded", false, {2}, false}, Case{"kept across scenes", true, {2}, true},
                        Case{"scene still loaded", false, {1, 2}, true}}) {
    SCOPED_TRACE(c.name);
    Crane crane(loop);
    crane.scene = 1;
    crane.dontDestroyOnLoad = c.keep;
    crane.Awake();
    loop.NotifyActiveSceneChanged(2, c.loaded);  // before the end of the frame: not followed yet
    EXPECT_TRUE(Crane::HasInstance(loop));
    // Ends a frame without advancing time, after which the same notification takes effect.
    loop.Step(0.0);
    loop.NotifyActiveSceneChanged(2, c.loaded);
    EXPECT_EQ(Crane::HasInstance(loop), c.stays);
    crane.Destroy();
  }
}

TEST_F(MonoSingletonTest, EachFrameLoopHasItsOwnInstance) {
  FrameLoop other;
  Crane first(loop), second(other);
  first.Awake();
  second.Awake();
  EXPECT_TRUE(console.lines.empty());
  EXPECT_EQ(Crane::Instance(loop), &first);
  EXPECT_EQ(Crane::Instance(other), &second);
  EXPECT_FALSE(second.IsDestroyed());
}

TEST_F(MonoSingletonTest, TypeNameFallsBackToTheCppName) {
  EXPECT_EQ(Crane::TypeName(), "Crane");
  // Searches for the name because its exact spelling, namespace included, varies between
  // compilers.
  EXPECT_NE(Plain::TypeName().find("Plain"), std::string::npos);
}

}  // namespace
