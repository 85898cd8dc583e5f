// quillet: prints the banner, loads the phrase library and the configuration, and reports
// what it loaded. The panel window takes over this entry point once it exists.
#include <cstdio>
#include <string>

#include "common/config.h"
#include "common/paths.h"
#include "phrases/phrase_store.h"
#include "platform/default_platform.h"

namespace {

void print_banner()
{
    const std::string rule(50, '=');
    std::printf("%s\n  Quillet — IM 快捷回复助手\n  请确保已授予辅助功能权限\n%s\n", rule.c_str(), rule.c_str());
}

void print_library(const quillet::phrases::Library& library)
{
    std::size_t count = 0;
    for (const auto& [group, items] : library.items())
        count += items.is_array() ? items.size() : 0;
    std::printf("话术库：%s（%zu 个分组，%zu 条话术）\n", quillet::paths::data_file().c_str(),
                library.size(), count);
    for (const auto& [group, items] : library.items())
        std::printf("  %s：%zu 条\n", group.c_str(), items.is_array() ? items.size() : 0);
    const auto damaged = quillet::phrases::damaged_file_marker();
    if (!damaged.empty())
        std::printf("话术文件损坏，已备份为 %s，当前使用默认话术\n", damaged.filename().c_str());
}

void print_config(const quillet::Json& config)
{
    std::printf("配置：%s\n", quillet::paths::config_file().c_str());
    for (const auto& [key, value] : config.items())
        std::printf("  %s = %s\n", key.c_str(), value.dump(-1, ' ', false).c_str());
}

}  // namespace

int main()
{
    try {
        quillet::platform::install_default_platform();
    } catch (const quillet::platform::SceneError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    print_banner();
    print_library(quillet::phrases::load_phrases());
    print_config(quillet::config::load_config());
    std::printf("面板窗口尚未包含在此版本中。\n");
    return 0;
}
