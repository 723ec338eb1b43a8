// Text typed by a person, checked by the field's type before it is stored.
#include "engine/TypedText.h"

#include <gtest/gtest.h>

#include "EngineTestSupport.h"

namespace corvane {
namespace {

using test::DefineField;

// These numbers serve both as the field indices given to DefineField and as the field argument of
// each check, so the order must match the fixture.
enum Slot : int { kText, kInteger, kFloat, kCheckbox, kUnique, kDate, kTime, kCalc, kNote };

// Each field type gets one field. The text field's length of 5 is the limit that the "abcdef"
// refusal reports.
class TypedTextTest : public ::testing::Test {
 protected:
  TypedTextTest() {
    db_.Init();
    DefineField(db_, kText, kFieldText, 5, "Name");
    DefineField(db_, kInteger, kFieldInteger, 0, "Count");
    DefineField(db_, kFloat, kFieldFloat, 2, "Price");
    DefineField(db_, kCheckbox, kFieldCheckbox, 0, "Done");
    DefineField(db_, kUnique, kFieldUnique, 0, "Member no");
    DefineField(db_, kDate, kFieldDate, 0, "When");
    DefineField(db_, kTime, kFieldTime, 0, "At");
    DefineField(db_, kCalc, kFieldCalculated, 0, "Total");
    DefineField(db_, kNote, kFieldNote, 0, "Notes");
  }
  // context_ is declared first so that it is built before db_, which is built from it. Tests
  // change context_.formats after construction and the later checks follow the change, so the
  // formats are read from context_ at check time.
  EngineContext context_;
  Database db_{context_};
};

TEST_F(TypedTextTest, AcceptedTextIsStoredInTheFieldsOwnForm) {
  context_.formats = DisplayFormats{1, 2, 0};  // MM/DD/YYYY, HH:MM:SS, decimal point
  struct Case {
    int field;
    const char* text;
    const char* stored;
  } const cases[] = {
      {kText, "abcde", "abcde"},
      {kInteger, " -42 ", "-42"},
      {kInteger, "2147483647", "2147483647"},
      {kInteger, "", "0"},
      {kFloat, "3.25", "3.25"},
      {kFloat, "-1e3", "-1e3"},
      {kFloat, "", ""},
      {kCheckbox, "Yes", "1"}, {kCheckbox, "on", "1"}, {kCheckbox, "TRUE", "1"}, {kCheckbox, "1", "1"},
      {kCheckbox, "no", "0"}, {kCheckbox, "Off", "0"}, {kCheckbox, "false", "0"}, {kCheckbox, "0", "0"},
      {kCheckbox, "", "0"},
      {kDate, "2/29/2024", "02/29/2024"},
      {kDate, "12/31/99", "12/31/1999"},
      {kDate, "", "NO DATE"},
      {kDate, "no date", "NO DATE"},
      {kTime, "9:05", "09:05:00"},
      {kTime, "2:30 pm", "14:30:00"},
      {kTime, "12:15 am", "00:15:00"},
      {kTime, "", "No Time"},
  };
  // Accepted text is rewritten into a stored form. Integers are trimmed, and an empty integer
  // becomes 0 while an empty float stays empty. Checkbox words match in any case and become 1 or
  // 0. A two-digit year 99 becomes 1999. An empty date becomes "NO DATE". Times written with am/pm
  // are stored in the 24-hour form of time format 2.
  for (const Case& c : cases) {
    std::string stored;
    // The normalized text is written to stored only so that it can be compared; each call starts
    // from a fresh string.
    const Result r = CheckTypedFieldText(db_, c.field, c.text, stored);
    EXPECT_TRUE(r.ok()) << c.text << ": " << r.message;
    EXPECT_EQ(stored, c.stored) << c.text;
  }
}

// Each refusal carries kFieldTextRefused and a message naming the text, the field and an example
// of the accepted form. 2147483648 is one past the largest 32-bit int. "1,5" fails under the
// decimal point. 17 digits exceed the 16-character limit. Unique and calculated fields refuse any
// text.
TEST_F(TypedTextTest, UnreadableTextIsRefusedShowingTheAcceptedForm) {
  context_.formats = DisplayFormats{1, 0, 0};  // MM/DD/YYYY, HH:MM:SS am/pm
  struct Case {
    int field;
    const char* text;
    const char* message;
  } const cases[] = {
      {kInteger, "abc", "'abc' is not a whole number; field 'Count' takes a whole number from -2147483648"},
      {kInteger, "2147483648", "is not a whole number"},
      {kInteger, "12abc", "is not a whole number"},
      {kFloat, "abc", "'abc' is not a number; field 'Price' takes a number such as 3.25"},
      {kFloat, "1,5", "is not a number"},
      {kFloat, "12345678901234567", "longer than the 16 characters"},
      {kDate, "02/30/2001", "'02/30/2001' is not a date; field 'When' takes a date as MM/DD/YYYY, such as 12/31/2026, or an empty value for no date"},
      {kDate, "hello", "is not a date"},
      {kDate, "13/01/2001", "is not a date"},
      {kDate, "2001-01-02", "is not a date"},
      {kTime, "25:00", "'25:00' is not a time; field 'At' takes a time as HH:MM:SS am/pm, such as 02:30:00 pm"},
      {kTime, "13:00 pm", "is not a time"},
      {kTime, "noon", "is not a time"},
      {kCheckbox, "maybe", "takes 1 or 0, yes or no, true or false, on or off"},
      {kUnique, "3", "field 'Member no' is numbered by the database; it cannot be set"},
      {kCalc, "3", "is calculated from other fields"},
      {kText, "abcdef", "the value is 6 characters long; field 'Name' holds at most 5 characters"},
  };
  for (const Case& c : cases) {
    std::string stored;
    const Result r = CheckTypedFieldText(db_, c.field, c.text, stored);
    EXPECT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.code, kFieldTextRefused);
    // Only part of each message is checked, so wording outside that part can change without
    // breaking the test.
    EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
  }
}

TEST_F(TypedTextTest, OtherFormatsReadAndWriteTheirOwnForms) {
  context_.formats = DisplayFormats{10, 4, 1};  // DD.MM.YY, HH:MM, decimal comma
  std::string stored;
  // The stored date keeps a four-digit year even though the display format writes two. A two-digit
  // 50 is placed in the 1900s.
  ASSERT_TRUE(CheckTypedFieldText(db_, kDate, "31.12.50", stored).ok());
  EXPECT_EQ(stored, "31.12.1950");
  // A year outside the two-digit century keeps its four digits.
  ASSERT_TRUE(CheckTypedFieldText(db_, kDate, "1.2.2050", stored).ok());
  EXPECT_EQ(stored, "01.02.2050");
  // Under the decimal comma, "3,25" is accepted; the point-based "1,5" refusal above depends on
  // the format.
  ASSERT_TRUE(CheckTypedFieldText(db_, kFloat, "3,25", stored).ok());
  const Result r = CheckTypedFieldText(db_, kDate, "12/31/2001", stored);
  // The example in the refusal follows the active format, not the one the rejected text was
  // written in.
  EXPECT_NE(r.message.find("takes a date as DD.MM.YY, such as 31.12.26"), std::string::npos) << r.message;
  EXPECT_EQ(DateFormWords(context_.formats), "DD.MM.YY");
}

}  // namespace
}  // namespace corvane
