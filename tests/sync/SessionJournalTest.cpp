// What a session says and how it ends: the "OK" / "Error: " completion of
// a step's message, and which failures a cancel forgives.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "FixedClock.h"
#include "sync/SessionJournal.h"

namespace corvane {
namespace {

struct StatusLines : SyncObserver {
  void Status(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

struct JournalFixture {
  StatusLines observer;
  testing::FixedClock clock;
  std::atomic<bool> cancel{false};
  SessionJournal journal{observer, clock, SystemLogSink(), cancel};
};

TEST(SessionJournal, AStepsMessageEndsWithOkOrWithTheReasonItFailed) {
  JournalFixture f;
  f.journal.LogResult("Sending Stock...", true);
  EXPECT_FALSE(f.journal.AnyErrors());

  f.journal.SetFailure("No space left on device");
  f.journal.LogResult("Getting Stock...", false);
  EXPECT_TRUE(f.journal.AnyErrors());

  // The reason belongs to the step that failed: the next one does not repeat it.
  f.journal.LogResult("Getting Parts...", false);
  EXPECT_EQ(f.observer.lines,
            (std::vector<std::string>{"Sending Stock...OK", "Getting Stock...Error: No space left on device",
                                      "Getting Parts...Error: "}));
}

TEST(SessionJournal, ARefusalFromTheDeviceIsLoggedAsAnError) {
  JournalFixture f;
  DeviceSink& sink = f.journal;
  sink.Refused("Error: link.PDB is a link; it was not read");
  EXPECT_TRUE(f.journal.AnyErrors());
  EXPECT_EQ(f.observer.lines, std::vector<std::string>{"Error: link.PDB is a link; it was not read"});
}

// A transfer abandoned by the cancel fails, and that failure is the
// person's own choice: only the errors from before the cancel stay.
TEST(SessionJournal, ACancelForgivesOnlyTheFailuresAfterIt) {
  struct Case {
    const char* what;
    bool errorBefore;
    bool cancel;
    bool logAfterCancel;  // the cancel is first seen by a message, not at the end
    bool errorAfter;
    bool cancelled;
    bool anyErrors;
  };
  const Case cases[] = {
      {"no cancel: every error stays", true, false, true, true, false, true},
      {"failure after the cancel", false, true, true, true, true, false},
      {"failure before and after the cancel", true, true, true, true, true, true},
      {"cancel first seen at the end", true, true, false, false, true, true},
      {"the failure's own message is the first to see the cancel", false, true, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JournalFixture f;
    if (c.errorBefore) f.journal.NoteError();
    f.cancel = c.cancel;
    if (c.logAfterCancel) f.journal.Log("Getting Stock...");
    if (c.errorAfter) {
      f.journal.SetFailure("cancelled");
      f.journal.LogResult("Getting Stock...", false);
    }
    f.journal.SettleCancel();
    EXPECT_EQ(f.journal.WasCancelled(), c.cancelled);
    EXPECT_EQ(f.journal.AnyErrors(), c.anyErrors);
  }
}

}  // namespace
}  // namespace corvane
