// Every unit test runs against a registry store of its own: engines read the protection setting at every run, and
// no test may read or write the user's real store. Fixtures that need contents point RVKRUN_REGISTRY elsewhere
// and put this value back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class IsolatedRegistry : public testing::Environment {
 public:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "rvk-unit-registry-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    setenv("RVKRUN_REGISTRY", (folder_ / "registry.reg").c_str(), 1);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

 private:
  std::filesystem::path folder_;
};

const testing::Environment* const kIsolatedRegistry = testing::AddGlobalTestEnvironment(new IsolatedRegistry);

}  // namespace
