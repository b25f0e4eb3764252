// The process command line: options, the "/run " form, the program file and its arguments.
#include <gtest/gtest.h>

#include "runtime/command_line.h"

namespace rvk::runtime {
namespace {

TEST(CommandLineTest, ReadsOptionsFileAndProgramArguments) {
  CommandLine line = ParseCommandLine({"--console", "--strict", "prog.rvk", "a b", "--gui"});
  EXPECT_EQ(line.display, DisplayMode::kConsole);
  EXPECT_TRUE(line.strict);
  EXPECT_EQ(line.programFile, "prog.rvk");
  EXPECT_EQ(line.programArguments, (std::vector<std::string>{"a b", "--gui"}));  // after the file: the program's
  EXPECT_EQ(JoinProgramArguments(line.programArguments), "\"a b\" --gui");

  EXPECT_EQ(ParseCommandLine({"/RUN", "x.rvk", "1"}).programFile, "x.rvk");
  EXPECT_EQ(ParseCommandLine({"/runx.rvk"}).programFile, "/runx.rvk");  // no blank after the switch: a file
  EXPECT_FALSE(ParseCommandLine({}).programFile.has_value());
  EXPECT_TRUE(ParseCommandLine({"--dialogs=console", "--gui", "p"}).consoleDialogs);
  EXPECT_EQ(ParseCommandLine({"--", "--odd-name.rvk"}).programFile, "--odd-name.rvk");
}

TEST(CommandLineTest, UsageErrors) {
  EXPECT_FALSE(ParseCommandLine({"--bogus", "p.rvk"}).error.empty());
  EXPECT_FALSE(ParseCommandLine({"/run"}).error.empty());
  EXPECT_TRUE(ParseCommandLine({"--help"}).help);
}

TEST(CommandLineTest, ProtectionShowsOrTakesCheckedDigits) {
  const struct {
    std::vector<std::string> arguments;
    std::optional<std::string> digits;  // what is stored; none: shown
    bool error;
  } cases[] = {
      {{"--protection"}, std::nullopt, false},
      {{"--protection", "--console"}, std::nullopt, false},  // an option is no value
      {{"--protection", "115"}, "115", false},
      {{"--protection=1145"}, "1145", false},
      {{"--protection", ""}, "", false},                     // clears the setting
      {{"--protection="}, "", false},
      {{"--protection", "015"}, "015", true},                // not intact
      {{"--protection", "1 1 5"}, "1 1 5", true},
      {{"--protection", "１１５"}, "１１５", true},            // full-width digits are no digits
      {{"--protection", "x.rvk"}, "x.rvk", true},
      {{"--protection", "115", "x.rvk"}, "115", true},       // does not run a program
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.arguments);
    const std::string label = c.arguments.size() > 1 ? c.arguments[1] : c.arguments[0];
    EXPECT_TRUE(line.protection) << label;
    EXPECT_EQ(line.protectionDigits, c.digits) << label;
    EXPECT_EQ(!line.error.empty(), c.error) << label;
  }
  EXPECT_FALSE(ParseCommandLine({"p.rvk"}).protection);
}

}  // namespace
}  // namespace rvk::runtime
