#include "googletest.h"

namespace {

// The whole tst_util process runs with HOME and the XDG folders in a throw-away folder: the
// process-wide TFiles reads its folders once, and TUserPrefs writes its file when destroyed, so
// a temporary home per test would not be enough to keep the real one untouched.
class TTempHomeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { vHome = std::make_unique<tltest::TTempHome>(); }
    void TearDown() override { vHome.reset(); }

private:
    std::unique_ptr<tltest::TTempHome> vHome;
};

[[maybe_unused]] ::testing::Environment *const vEnvironment =
    ::testing::AddGlobalTestEnvironment(new TTempHomeEnvironment);

} // namespace
