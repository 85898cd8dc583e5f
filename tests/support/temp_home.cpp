#include "support/temp_home.h"

#include <fstream>
#include <sstream>

namespace quillet::testing {

TempHome::TempHome()
    : previous_(paths::current())
{
    paths::Locations loc;
    loc.packaged = false;
    loc.program_dir = loc.resource_dir = root();
    loc.app_support_dir = root() / "support";
    paths::set_current(loc);
}

TempHome::~TempHome()
{
    paths::set_current(previous_);
}

std::filesystem::path TempHome::root() const
{
    return std::filesystem::path(dir_.path().toStdString());
}

std::filesystem::path TempHome::write(const std::string& relative, const std::string& bytes) const
{
    // An absolute `relative` would replace root() in this join.
    const std::filesystem::path file = root() / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

std::string slurp(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::filesystem::path fixture(const std::string& relative)
{
    return std::filesystem::path(QUILLET_TEST_DATA_DIR) / relative;
}

}  // namespace quillet::testing
