// The generator of corvane-cli's manual pages and bash completion: what it
// reads from the command-line definition and how it writes roff and shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "BashCompletion.h"
#include "CommandTree.h"
#include "ManPages.h"
#include "Roff.h"
#include "cli/CliApp.h"
#include "cli/Command.h"

namespace corvane::clidocs {
namespace {

// corvane-cli's own definition, as the generator reads it.
class CliDocs : public ::testing::Test {
 protected:
  // Configures the app, lets every command from AllCommands register itself, and only then
  // describes the result, because DescribeProgram reads what the registrations added to app_.
  // "9.8.7" is the version the program's page is later checked to show.
  void SetUp() override {
    cli::ConfigureApp(app_);
    for (const auto& command : commands_) command->Register(app_);
    program_ = DescribeProgram(app_, cli::kProgramSummary, "9.8.7");
  }

  // Finds a described command by name, adding the name to the failure message when none matches.
  const CommandInfo& Command(const std::string& name) const {
    const auto found = std::find_if(program_.commands.begin(), program_.commands.end(),
                                    [&](const CommandInfo& c) { return c.name == name; });
    EXPECT_NE(found, program_.commands.end()) << name;
    return *found;
  }

  // Matches an option when any of its names equals name, so a short or a long form finds the same
  // option.
  static const OptionInfo& Option(const CommandInfo& command, const std::string& name) {
    const auto found = std::find_if(command.options.begin(), command.options.end(), [&](const OptionInfo& o) {
      return std::find(o.names.begin(), o.names.end(), name) != o.names.end();
    });
    EXPECT_NE(found, command.options.end()) << command.name << " " << name;
    return *found;
  }

  // Declared before app_ and program_, so it is built first. It holds the command objects whose
  // Register calls fill app_ in SetUp.
  std::vector<std::unique_ptr<cli::Command>> commands_ = cli::AllCommands();
  CLI::App app_;
  ProgramInfo program_;
};

TEST_F(CliDocs, ReadsEveryCommandInHelpOrder) {
  std::vector<std::string> names;
  for (const auto& command : program_.commands) names.push_back(command.name);
  // The expected list is the help order, so adding, removing or moving a command changes it.
  const std::vector<std::string> expected{"info",    "fields", "dump",  "views", "find",  "sort",
                                          "recalc",  "add",     "set",    "delete", "formula", "field", "view",
                                          "quick-field", "protect", "check", "forms",
                                          "copy",    "merge",  "diff", "backups", "restore", "export", "import", "create", "new",
                                          "device",  "users",   "settings", "sync", "log",  "install", "help"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(program_.name, "corvane-cli");
  for (const auto& command : program_.commands) {
    EXPECT_FALSE(command.description.empty()) << command.name;
    EXPECT_NO_FATAL_FAILURE(Option(command, "--help"));
  }
  // The program's own options belong to no CommandInfo, so they are wrapped in a temporary one to
  // reuse Option. --version takes no value.
  CommandInfo top;
  top.options = program_.options;
  EXPECT_EQ(Option(top, "--version").kind, ValueKind::kNone);
}

// How each kind of option and argument is read; the kinds decide what the
// completion offers.
TEST_F(CliDocs, ReadsOptionValuesAndArguments) {
  // Each case gives a command, one of its options, and the value kind and choice list the
  // generator should read for it.
  struct Case {
    const char* command;
    const char* option;
    ValueKind kind;
    std::vector<std::string> choices;
  };
  const std::vector<Case> cases{
      {"dump", "--format", ValueKind::kWord, {"text", "json", "csv", "tsv"}},
      {"info", "--format", ValueKind::kWord, {"text", "json"}},
      {"dump", "--decimal", ValueKind::kWord, {".", ","}},
      {"dump", "--time-format", ValueKind::kWord, {"%I:%M:%S %p", "%H:%M:%S", "%I:%M %p", "%H:%M"}},
      {"dump", "--view", ValueKind::kNumber, {}},
      {"dump", "--quick", ValueKind::kText, {}},
      {"dump", "--password-file", ValueKind::kFile, {}},
      {"create", "--from", ValueKind::kFile, {}},
      {"forms", "--db", ValueKind::kFile, {}},
      {"find", "-f", ValueKind::kText, {}},
      {"find", "--case-sensitive", ValueKind::kNone, {}},
      {"merge", "--one-way", ValueKind::kNone, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.option);
    const auto& option = Option(Command(c.command), c.option);
    EXPECT_EQ(option.kind, c.kind);
    EXPECT_EQ(option.choices, c.choices);
    // An option has a value placeholder exactly when its kind is not kNone.
    EXPECT_EQ(option.value.empty(), c.kind == ValueKind::kNone);
  }
  EXPECT_EQ(Option(Command("dump"), "--format").defaultValue, "text");
  EXPECT_TRUE(Option(Command("create"), "--from").required);
  EXPECT_TRUE(Option(Command("sort"), "--key").repeatable);
  // excludes lists the options that cannot be given together with this one.
  EXPECT_EQ(Option(Command("import"), "--append").excludes, std::vector<std::string>{"--replace"});

  // set takes four arguments: FILE read as a file, a required RECORD, and a fourth that does not
  // repeat. check takes a single argument that does.
  const auto& set = Command("set").arguments;
  ASSERT_EQ(set.size(), 4u);
  EXPECT_EQ(set[0].name, "FILE");
  EXPECT_EQ(set[0].kind, ValueKind::kFile);
  EXPECT_EQ(set[1].name, "RECORD");
  EXPECT_TRUE(set[1].required);
  EXPECT_FALSE(set[3].repeats);
  ASSERT_EQ(Command("check").arguments.size(), 1u);
  EXPECT_TRUE(Command("check").arguments[0].repeats);
}

TEST_F(CliDocs, WritesAPagePerCommandWithEveryOption) {
  // The program's page comes first, then one page per command in program_.commands order; the loop
  // below relies on this by pairing commands[i] with pages[i + 1].
  const auto pages = ManPages(program_);
  ASSERT_EQ(pages.size(), program_.commands.size() + 1);
  EXPECT_EQ(pages[0].fileName, "corvane-cli.1");
  // The program's page must refer to each command page in bold with section 1, the name run
  // through RoffText so its hyphens are escaped as they are on the page.
  for (const auto& command : program_.commands)
    EXPECT_NE(pages[0].text.find("\\fBcorvane\\-cli\\-" + RoffText(command.name) + "\\fR(1)"), std::string::npos)
        << command.name;
  EXPECT_NE(pages[0].text.find("corvane\\-cli 9.8.7"), std::string::npos);

  for (std::size_t i = 0; i < program_.commands.size(); ++i) {
    const auto& command = program_.commands[i];
    const auto& page = pages[i + 1];
    SCOPED_TRACE(page.fileName);
    EXPECT_EQ(page.fileName, "corvane-cli-" + command.name + ".1");
    // rfind from position 0 tests only for a prefix: the page must begin with its .TH header.
    EXPECT_EQ(page.text.rfind(".TH CORVANE\\-CLI\\-", 0), 0u);
    for (const auto& option : command.options)
      for (const auto& name : option.names) EXPECT_NE(page.text.find(Bold(name)), std::string::npos) << name;
    for (const auto& argument : command.arguments)
      EXPECT_NE(page.text.find(Italic(argument.name)), std::string::npos) << argument.name;
    // No line may start a request by accident: every line that starts with
    // a dot is one of the requests the writer uses.
    std::istringstream lines(page.text);
    for (std::string line; std::getline(lines, line);) {
      // Lines starting with a dot or an apostrophe are read by roff as requests. Every such line
      // must be one the writer emits; text that starts that way is escaped with \& by RoffText, so
      // it never reaches this check.
      if (line.empty() || (line[0] != '.' && line[0] != '\'')) continue;
      EXPECT_TRUE(line.rfind(".TH ", 0) == 0 || line.rfind(".SH ", 0) == 0 || line.rfind(".SS ", 0) == 0 ||
                  line == ".TP" || line == ".PP" ||
                  line == ".br" || line == ".nh" || line == ".ad l" || line.rfind(".B ", 0) == 0)
          << line;
    }
  }
}

// Commands with commands of their own (field add, view filter, users
// add-device, ...): read from the parser the program runs, each appears in
// its command's page with its arguments and every option, in the program's
// page, and in the completion with its own options.
TEST_F(CliDocs, EveryCommandOfACommandIsDescribedAndCompleted) {
  const auto pages = ManPages(program_);
  const std::string completion = BashCompletionScript(program_);
  int described = 0;
  // Walks the parser's own subcommands, with a filter that accepts all of them, rather than
  // program_, so the description is checked against what the program runs. Counts must match, and
  // the loop pairs entries by position.
  for (const CLI::App* command : app_.get_subcommands([](const CLI::App*) { return true; })) {
    const auto subs = command->get_subcommands([](const CLI::App*) { return true; });
    const CommandInfo& info = Command(command->get_name());
    ASSERT_EQ(info.subcommands.size(), subs.size()) << info.name;
    if (subs.empty()) continue;
    const auto page = std::find_if(pages.begin(), pages.end(),
                                   [&](const ManPage& p) { return p.fileName == "corvane-cli-" + info.name + ".1"; });
    ASSERT_NE(page, pages.end());
    for (std::size_t i = 0; i < subs.size(); ++i) {
      const CommandInfo& sub = info.subcommands[i];
      SCOPED_TRACE(info.name + " " + sub.name);
      EXPECT_EQ(sub.name, subs[i]->get_name());
      EXPECT_FALSE(sub.description.empty());
      const std::string words = info.name + " " + sub.name;
      EXPECT_NE(page->text.find(".SS " + RoffText(words) + "\n"), std::string::npos);
      EXPECT_NE(page->text.find(".B " + RoffText("corvane-cli " + words) + "\n"), std::string::npos);
      // own is the subcommand's section, from its .SS line to the next .SS or .SH. When neither
      // follows, min gives npos and substr takes the rest of the page. Its arguments, option names
      // and choices must appear inside it, not just anywhere on the page.
      const std::size_t section = page->text.find(".SS " + RoffText(words) + "\n");
      const std::size_t end = std::min(page->text.find("\n.SS ", section + 1), page->text.find("\n.SH ", section + 1));
      const std::string own = page->text.substr(section, end - section);
      for (const auto& argument : sub.arguments) EXPECT_NE(own.find(Italic(argument.name)), std::string::npos) << argument.name;
      for (const auto& option : sub.options) {
        for (const auto& name : option.names) EXPECT_NE(own.find(Bold(name)), std::string::npos) << name;
        for (const auto& choice : option.choices) EXPECT_NE(own.find(Bold(choice)), std::string::npos) << choice;
      }
      EXPECT_NE(pages[0].text.find(Bold(sub.name)), std::string::npos);
      // The completion's branch for it offers its options.
      const std::size_t branch = completion.find("        " + ShellWord(words) + ")\n");
      ASSERT_NE(branch, std::string::npos);
      // 9 is the length of "options=(", so offered starts at the first option name. The spaces
      // padded around it let each name match only as a whole word.
      const std::size_t optionsAt = completion.find("options=(", branch) + 9;
      const std::string offered = " " + completion.substr(optionsAt, completion.find(")\n", optionsAt) - optionsAt) + " ";
      for (const auto& option : sub.options)
        for (const auto& name : option.names) EXPECT_NE(offered.find(" " + name + " "), std::string::npos) << name;
      ++described;
    }
  }
  // At least 20 subcommands are described across the commands that have them.
  EXPECT_GE(described, 20);  // field, view, protect, device and users
  const auto& field = Command("field").subcommands;
  const auto add = std::find_if(field.begin(), field.end(), [](const CommandInfo& c) { return c.name == "add"; });
  ASSERT_NE(add, field.end());
  // --linked-field shows FIELD as its value, and --database is read as free text, not as a file.
  EXPECT_EQ(Option(*add, "--linked-field").value, "FIELD");
  EXPECT_EQ(Option(*add, "--database").kind, ValueKind::kText);
}

TEST_F(CliDocs, PageNamesTheChoicesAndTheDefault) {
  const auto pages = ManPages(program_);
  const auto dump = std::find_if(pages.begin(), pages.end(), [](const ManPage& p) { return p.fileName == "corvane-cli-dump.1"; });
  ASSERT_NE(dump, pages.end());
  // The NAME line is the command followed by the first clause of its description, as FirstClause
  // produces it.
  EXPECT_NE(dump->text.find(".SH NAME\ncorvane\\-cli\\-dump \\- print every record\n"), std::string::npos) << dump->text;
  EXPECT_NE(dump->text.find("is one of \\fBtext\\fR, \\fBjson\\fR, \\fBcsv\\fR, \\fBtsv\\fR.\nThe default is \\fBtext\\fR."),
            std::string::npos);
  EXPECT_NE(dump->text.find("\\fB%I:%M:%S %p\\fR"), std::string::npos);
  // The synopsis puts the command in bold and OPTIONS and FILE in italics. For create, the
  // required --from appears in the synopsis itself with its FILE value.
  EXPECT_NE(dump->text.find(".SH SYNOPSIS\n.B corvane\\-cli dump\n[\\fIOPTIONS\\fR] \\fIFILE\\fR\n"), std::string::npos);
  const auto create = std::find_if(pages.begin(), pages.end(), [](const ManPage& p) { return p.fileName == "corvane-cli-create.1"; });
  ASSERT_NE(create, pages.end());
  EXPECT_NE(create->text.find(".B corvane\\-cli create\n\\fB\\-\\-from\\fR \\fIFILE\\fR\n"), std::string::npos) << create->text;
}

// Hyphens become \- and backslashes \e. A dot or apostrophe that starts the text or a line gets \&
// in front, so roff does not take it as a request; a dot inside a line is left alone.
TEST(Roff, EscapesWhatRoffWouldInterpret) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"plain words", "plain words"},
      {"--view N", "\\-\\-view N"},
      {"'\\t' stands for a tab", "\\&'\\et' stands for a tab"},
      {".pdb files", "\\&.pdb files"},
      {"a.b\n.c", "a.b\n\\&.c"},
      {"Windows-1252", "Windows\\-1252"},
  };
  for (const auto& [text, roff] : cases) EXPECT_EQ(RoffText(text), roff) << text;
  EXPECT_EQ(Bold("-h"), "\\fB\\-h\\fR");
  // Each input line becomes a paragraph, split by .PP. The first line gains a full stop, and
  // "Second line." keeps the one it has.
  EXPECT_EQ(RoffParagraphs("First line\nSecond line."), "First line.\n.PP\nSecond line.\n");
}

// The clause ends at a colon, a semicolon, a newline, or a full stop followed by a space and more
// text; "e.g." and the dot inside "a.b"-like text do not end it. "Print" becomes "print", while
// "CSV" keeps its capitals.
TEST(FirstClause, IsTheOneLineSummary) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"Print every record: the used fields", "print every record"},
      {"Merge two copies of one database; FIRST receives", "merge two copies of one database"},
      {"Validate a file (offsets).\nExits 0 when sound", "validate a file (offsets)"},
      {"Print a formula in infix form, e.g. (Price * Qty) + 5. More", "print a formula in infix form, e.g. (Price * Qty) + 5"},
      {"Sort the records. The keys become", "sort the records"},
      {"List the fields of a database in display order", "list the fields of a database in display order"},
      {"CSV text of the records", "CSV text of the records"},
  };
  for (const auto& [description, clause] : cases) EXPECT_EQ(FirstClause(description), clause) << description;
}

// Words made only of letters and characters such as %, / and , stay bare; anything with a space, a
// quote or a $ is put in single quotes. An inner quote is written as '\'' to close, escape and
// reopen the quoting. The empty string becomes '', so it still counts as one word.
TEST(ShellWord, QuotesOnlyWhatTheShellWouldSplitOrExpand) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"text", "text"},
      {"%m/%d/%Y", "%m/%d/%Y"},
      {",", ","},
      {"%I:%M:%S %p", "'%I:%M:%S %p'"},
      {"it's", "'it'\\''s'"},
      {"$HOME", "'$HOME'"},
      {"", "''"},
  };
  for (const auto& [text, word] : cases) EXPECT_EQ(ShellWord(text), word) << text;
}

}  // namespace
}  // namespace corvane::clidocs
