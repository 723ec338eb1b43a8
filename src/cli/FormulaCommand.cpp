// corvane-cli formula FILE FIELD: a Calculated field's formula in infix
// form, or a Conditional field's rule in words.
#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/EditSupport.h"
#include "cli/ViewSupport.h"
#include "engine/Dependencies.h"
#include "engine/FormulaText.h"

namespace corvane::cli {
namespace {

// Run resolves the named field and turns it into text by field type: Calculated fields also get a
// result kind, Conditional fields only their rule text. Any other type is refused. The text is
// printed plain or as a JSON object.
class FormulaCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand(
        "formula",
        "Print a Calculated field's formula in infix form, e.g. (Price * Qty) + 5, with "
        "previous(Field) for a field of the previous record; or a Conditional field's rule, "
        "e.g. If Status = \"Yes\" then \"Paid\" else \"Open\"");
    cmd->add_option("FILE", path_, "Database file (.pdb)")->required();
    cmd->add_option("FIELD", field_, "A field by name or by number (as 'fields' lists them)")->required();
    AddFormatOption(*cmd, format_, false);
    AddPermissionPasswordOptions(*cmd, passwords_);
    return cmd;
  }

  int Run() override {
    auto doc = OpenDocument(context_, path_, passwords_);
    if (!doc) return kExitFailure;
    Database* db = &doc->database();
    std::string why;
    // A negative index means the name or number matched no field, and `why` already holds the
    // reason that Fail prints.
    const int field = ResolveField(*db, field_, why);
    if (field < 0) return Fail(path_, why);
    MasterRecord& m = db->GetMasterRecord();
    const int type = FieldType(field, m);
    std::string text, result;
    if (type == kFieldCalculated) {
      text = CalculatedFieldToText(field, m, db->Formats());
      // Only this branch fills `result`, so a Conditional field's JSON has no "result" key at all
      // rather than an empty one.
      result = CalcResultKindText(CalcResultKindOf(m.Fields[static_cast<std::size_t>(field)]));
    } else if (type == kFieldConditional) {
      text = ConditionalFieldToText(field, m);
    } else {
      // The message names the field and its type, so a user who picked the wrong field sees what
      // it actually is.
      return Fail(path_, "field '" + ToUtf8(FieldName(field, m)) + "' is a " + FieldTypeName(type) +
                             " field, not a Calculated or Conditional field");
    }
    if (format_ == Format::kJson) {
      nlohmann::json j{{"field", ToUtf8(FieldName(field, m))},
                       {"type", FieldTypeName(type)},
                       {"formula", ToUtf8(text)},
                       {"readsPreviousRecord", OperandReferencePreviousRecords(*db, field)}};
      if (!result.empty()) j["result"] = result;
      std::cout << j.dump(2) << "\n";
    } else {
      // Plain output is the formula or rule text alone, without the field name, type or result
      // kind, so it can be used directly by scripts.
      std::cout << ToUtf8(text) << "\n";
    }
    return kExitOK;
  }

 private:
  std::string path_, field_;
  Format format_ = Format::kText;
  PasswordOptions passwords_;
};

}  // namespace

std::unique_ptr<Command> MakeFormulaCommand() { return std::make_unique<FormulaCommand>(); }

}  // namespace corvane::cli
