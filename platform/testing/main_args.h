#pragma once
// Arguments as main() gets them, for tests that hand a program's entry points a command line
// (QApplication keeps a reference to the count).
#include <string>
#include <utility>
#include <vector>

namespace platform::testing {

struct MainArgs {
    explicit MainArgs(std::vector<std::string> list) : strings(std::move(list)) {
        for (auto& s : strings) argv.push_back(s.data());
        argv.push_back(nullptr);
        argc = int(strings.size());
    }
    std::vector<std::string> strings;
    std::vector<char*> argv;
    int argc = 0;
};

}  // namespace platform::testing
