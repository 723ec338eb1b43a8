// A small database builder for the calculation, default value and link
// tests: fields, formulas and conditions, and records added and edited the
// way the record form does.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "EngineTestSupport.h"
#include "TempDir.h"
#include "engine/Database.h"
#include "engine/FieldText.h"
#include "engine/Formula.h"
#include "engine/RecordEdit.h"
#include "storage/CorvanePDB.h"

namespace corvane::test {

using FieldTexts = std::vector<std::pair<int, std::string>>;

using TempDirForTest = testing::TempDir;

// A formula from its items in postfix order.
inline CalcDefType Formula(std::initializer_list<CalcFormulaItemType> items) {
  CalcDefType def;
  for (const auto& item : items) def.items[static_cast<std::size_t>(def.count++)] = item;
  return def;
}

// A database in the test's own context (whose formats and clock it reads).
class CalcDb {
 public:
  explicit CalcDb(EngineContext& context) : db(context) {
    context.identities.Seed(7);
    db.Init();
  }

  MasterRecord& Master() { return db.GetMasterRecord(); }

  void Define(int field, int type, const char* name, int size = 40) {
    DefineField(db, field, type, size, name);
  }
  // A Calculated field with a formula and a result kind.
  void DefineCalc(int field, const char* name, const CalcDefType& formula, int kind) {
    Define(field, kFieldCalculated, name);
    SetCalcResultKind(Master().Fields[static_cast<std::size_t>(field)], kind);
    ASSERT_EQ(SetFormulaToMasterRecord(formula, field, Master(), db.Formats()), 1);
  }
  // A Conditional field: field a compared (op) with field b or, for 255,
  // the constant; then/else from a field or, for 255, a constant.
  void DefineConditional(int field, const char* name, int a, int op, int b, const char* constant,
                         int thenField, const char* thenText, int elseField, const char* elseText) {
    Define(field, kFieldConditional, name);
    FieldDefType& f = Master().Fields[static_cast<std::size_t>(field)];
    f.operations[0] = static_cast<std::uint8_t>(op);
    f.operatefieldnums = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b),
                          static_cast<std::uint8_t>(thenField), static_cast<std::uint8_t>(elseField)};
    f.dbname.fill('\0');
    auto put = [&](std::size_t at, const char* text) {
      for (std::size_t k = 0; text && text[k]; ++k) f.dbname[at + k] = text[k];
    };
    put(0, constant);
    put(9, thenText);
    put(20, elseText);
  }

  // A record added as the record form adds one: initial values, the texts,
  // then the save sequence. Its number.
  int Add(const FieldTexts& texts) {
    auto working = LoadRecordForForm(db, kNewRecord, true);
    EXPECT_TRUE(working.has_value());
    for (const auto& [field, text] : texts) EXPECT_EQ(SetFieldStr(db, field, text, Master(), *working), 1);
    int index = kNewRecord;
    EXPECT_EQ(SaveRecordToPDB(db, *working, &index, true), 1);
    return index;
  }
  // An existing record edited in the form.
  int Edit(int record, const FieldTexts& texts) {
    auto working = LoadRecordForForm(db, record, false);
    EXPECT_TRUE(working.has_value());
    for (const auto& [field, text] : texts) {
      EXPECT_EQ(SetFieldStr(db, field, text, Master(), *working), 1);
      db.View().SetFieldChanged(field);
    }
    EXPECT_EQ(SaveRecordToPDB(db, *working, &record, false), 1);
    return record;
  }
  // A record stored as given, without initial values or calculation.
  int AddPlain(const FieldTexts& texts) {
    WorkingRecord working = InitWorkingRecordHandle(Master());
    for (const auto& [field, text] : texts) EXPECT_EQ(SetFieldStr(db, field, text, Master(), working), 1);
    int index = kNewRecord;
    EXPECT_EQ(db.SaveRecord(&index, working, false, false), 1);
    db.CreateFilterTable();
    return index;
  }

  std::string Text(int record, int field) {
    std::string out;
    GetFieldOfPtrStr(db, db.GetRawRecord(record), field, out, kUnbounded, 1);
    return out;
  }
  // The stored text of a field (for Calculated fields the result as stored).
  std::string Stored(int record, int field) {
    const ByteView slot = RecordSlot(field, db.GetRawRecord(record));
    std::string out;
    for (std::uint8_t c : slot) {
      if (!c) break;
      out.push_back(static_cast<char>(c));
    }
    return out;
  }
  std::vector<std::string> Column(int field) {
    std::vector<std::string> out;
    for (int i = 0; i < db.GetNumRecords(); ++i) out.push_back(Text(i, field));
    return out;
  }

  Database db;
};

}  // namespace corvane::test
