// TempHome: a fixture that points every file location of the program (data, config, seed,
// resources) at a fresh temporary folder and restores the previous locations afterwards.
#pragma once

#include <filesystem>
#include <string>

#include <QTemporaryDir>

#include "common/paths.h"

namespace quillet::testing {

class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    std::filesystem::path root() const;
    // Writes `bytes` to root()/relative, creating folders.
    std::filesystem::path write(const std::string& relative, const std::string& bytes) const;

private:
    QTemporaryDir dir_;
    paths::Locations previous_;
};

// The whole content of a file, or "" when it cannot be read.
std::string slurp(const std::filesystem::path& file);

// Path of a checked-in fixture under tests/data.
std::filesystem::path fixture(const std::string& relative);

}  // namespace quillet::testing
