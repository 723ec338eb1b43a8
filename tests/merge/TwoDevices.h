// One database copied to a handheld (the first database of a merge) and to
// the desktop (the second), then changed on each side at chosen minutes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MergeTestSupport.h"
#include "engine/EngineContext.h"
#include "merge/Merge.h"

namespace corvane::mergetest {

inline constexpr std::uint32_t kBaseMinute = 1000;   // when the base copy was made
inline constexpr std::uint32_t kMergeMinute = 5000;  // when the copies are merged

enum class On { Handheld, Desktop };
enum class Do { Add, Rename, Remove, AddItem, RenameItem, RemoveItem, RenameField };

// One change: on which device, at which minute, what, to which record or
// item (by name), and the new name.
struct Step {
  On on;
  std::uint32_t minute;
  Do what;
  std::string target;
  std::string value = {};
};

class TwoDevices : public ::testing::Test {
 protected:
  // Records A B C and popup items red green blue, made on the desktop.
  void SetUp() override {
    ActAs(clock_.ids(), desktop_);
    auto base = NewDatabase(clock_.ids());
    for (const char* name : {"A", "B", "C"}) AddNamed(*base, name);
    for (const char* item : {"red", "green", "blue"}) AddItem(*base, item);
    basePath_ = dir_.Path("base.pdb");
    CopyThroughFile(*base, basePath_);
    handheld = OpenOn(clock_.ids(), basePath_, handheld_);
    desktop = OpenOn(clock_.ids(), basePath_, desktop_);
  }

  void Apply(const Step& step) {
    clock_.SetMinute(step.minute);
    Device& device = step.on == On::Handheld ? handheld_ : desktop_;
    CorvanePDB& db = step.on == On::Handheld ? *handheld : *desktop;
    ActAs(clock_.ids(), device);
    switch (step.what) {
      case Do::Add: AddNamed(db, step.target); break;
      case Do::Rename: Rename(db, step.target, step.value); break;
      case Do::Remove: Remove(db, step.target); break;
      case Do::AddItem: AddItem(db, step.target); break;
      case Do::RenameItem: RenameItem(db, step.target, step.value); break;
      case Do::RemoveItem: RemoveItem(db, step.target); break;
      case Do::RenameField: {
        MasterRecord& m = db.GetMasterRecord(1);
        SetFixedText(m.Fields[std::stoi(step.target)].fieldname, step.value);
        UpdateHeader(m.masterrecordheader, clock_);
        break;
      }
    }
  }
  void Apply(const std::vector<Step>& steps) {
    for (const Step& step : steps) Apply(step);
    clock_.SetMinute(kMergeMinute);
  }

  PinnedClock clock_{kBaseMinute};
  // For merges of whole files: the databases they open read clock_.
  EngineContext context_{clock_};
  TempDir dir_;
  Device desktop_{1, 0xD1};
  Device handheld_{2, 0x44};
  std::string basePath_;
  std::unique_ptr<CorvanePDB> handheld;  // first
  std::unique_ptr<CorvanePDB> desktop;   // second
};

}  // namespace corvane::mergetest
