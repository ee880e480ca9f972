// The main function of every GoogleTest program of the project: GoogleTest's own, except that
// a skipped test fails the program unless it is one of those that may skip
// (PROJECT_TESTS_THAT_MAY_SKIP, the list in cmake/ProjectTesting.cmake, each with its reason).
// A skip reports nothing to CTest, so a test that skips where it should run would otherwise
// pass unseen. Each refused skip gets a "[  FAILED  ]" line, which fails the run under Wine
// too (cmake/ProjectTesting.cmake, project_gtest_verdict), and the program exits with 1.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

// Whether NAME ("Suite.Test") is one of the ':'-separated entries of LIST: a whole name, or
// "Suite.*" for every test of a suite (a fixture whose SetUp skips).
bool MayBeSkipped(std::string_view list, const std::string& name) {
    while (!list.empty()) {
        const size_t end = list.find(':');
        const std::string_view entry = list.substr(0, end);
        if (entry == name)
            return true;
        if (entry.size() > 2 && entry.substr(entry.size() - 2) == ".*" &&
            name.compare(0, entry.size() - 1, entry.substr(0, entry.size() - 1)) == 0)
            return true;
        list = end == std::string_view::npos ? std::string_view{} : list.substr(end + 1);
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    int refused = 0;
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const testing::TestInfo& test = *suite.GetTestInfo(j);
            const std::string name = std::string(suite.name()) + "." + test.name();
            if (!test.should_run() || !test.result()->Skipped() ||
                MayBeSkipped(PROJECT_TESTS_THAT_MAY_SKIP, name))
                continue;
            std::printf("[  FAILED  ] %s was skipped, and is not among the tests that may skip "
                        "(cmake/ProjectTesting.cmake)\n",
                        name.c_str());
            ++refused;
        }
    }
    std::fflush(stdout);
    return refused ? 1 : status;
}
