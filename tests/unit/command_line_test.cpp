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

}  // namespace
}  // namespace rvk::runtime
