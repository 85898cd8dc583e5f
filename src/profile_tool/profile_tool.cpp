#include "profile_tool/profile_tool.h"

#include <charconv>
#include <iostream>

#include "common/json.h"
#include "common/version.h"
#include "im_clients/chat_program_adapter.h"
#include "platform/platform.h"
#include "profile_tool/pointer_measure.h"
#include "profile_tool/profile_proposal.h"
#include "profile_tool/program_list.h"
#include "profile_tool/readers_preview.h"
#include "profile_tool/tree_dump.h"

namespace quillet::profile_tool {

namespace {

std::string usage_text()
{
    const std::string tool = PROFILE_TOOL_NAME;
    return "用法: " + tool + " [windows]          列出正在运行的程序的窗口\n" + "      " + tool
        + " tree 程序 [--depth N]  显示程序的辅助功能树、各读取方式读到的内容和建议的配置\n" + "      " + tool
        + " point 程序          量出指针处的点击位置（x 与 bottom）\n" + "      " + tool
        + " region 程序         量出两次回车时指针围出的区域\n" + "程序: 进程号、进程名或窗口类\n";
}

Request refused(const std::string& why)
{
    std::cerr << PROFILE_TOOL_NAME << ": " << why << '\n' << usage_text() << std::flush;
    return { {}, {}, 0, 2 };
}

std::optional<int> depth_of(const std::string& text)
{
    int depth = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), depth);
    if (error != std::errc() || end != text.data() + text.size() || depth < 1 || depth > TREE_MAX_DEPTH)
        return std::nullopt;
    return depth;
}

platform::PointF point_after_enter(const std::string& prompt, std::istream& in, std::ostream& out)
{
    out << prompt << std::flush;
    std::string line;
    std::getline(in, line);
    return pointer_position();
}

Json identity_json(const ProgramWindow& window)
{
    return Json { { "pid", window.pid }, { "process", window.process_name },
        { "class", window.window_class } };
}

int show_tree(const ProgramWindow& window, int depth, std::ostream& out)
{
    im::ChatProgramProfile finder;
    finder.id = "profile";
    finder.process_names = { window.process_name };
    im::ChatProgramAdapter program(finder);
    const auto application = program.app_element();
    const std::vector<TreeNode> tree
        = application ? dump_tree(*application, depth) : std::vector<TreeNode> {};
    out << "程序: " << identity_json(window).dump() << "\n\n辅助功能树（" << tree.size() << " 个元素）:\n"
        << format_tree(tree);
    if (tree.size() <= 1)
        out << "（没有辅助功能树：程序没有开启辅助功能，或辅助功能总线不可用）\n";
    const Json entry = propose_profile({ window.process_name, window.window_class }, tree);
    out << "\n按建议的配置:\n"
        << preview_readers(entry) << "\n建议的配置（放进 client_profiles.json 的 programs）:\n"
        << dump_pretty(entry) << '\n';
    return 0;
}

}  // namespace

std::string help_text()
{
    return usage_text() + "\n选项:\n" + HELP_AND_VERSION_OPTIONS
        + "  --depth N      tree 显示的最大深度（1 到 40，默认 40）\n";
}

Request read_arguments(const std::vector<std::string>& args)
{
    Request request { "windows", {}, TREE_MAX_DEPTH, std::nullopt };
    std::vector<std::string> words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << help_text() << std::flush;
            return { {}, {}, 0, 0 };
        }
        if (arg == "--version") {
            std::cout << PROFILE_TOOL_NAME << ' ' << VERSION << std::endl;
            return { {}, {}, 0, 0 };
        }
        if (arg == "--depth") {
            const auto depth = i + 1 < args.size() ? depth_of(args[i + 1]) : std::nullopt;
            if (!depth)
                return refused("--depth 需要 1 到 40 的整数");
            request.depth = *depth;
            ++i;
        } else if (arg.starts_with('-')) {
            return refused("未知选项 " + arg);
        } else {
            words.push_back(arg);
        }
    }
    if (!words.empty())
        request.command = words.front();
    if (request.command == "windows" ? words.size() > 1 : words.size() != 2)
        return refused("参数不对");
    if (request.command != "windows" && request.command != "tree" && request.command != "point"
        && request.command != "region")
        return refused("未知命令 " + request.command);
    if (words.size() == 2)
        request.program = words[1];
    return request;
}

int run(const Request& request, std::istream& in, std::ostream& out)
{
    if (request.command == "windows") {
        out << format_windows(list_program_windows());
        return 0;
    }
    const std::optional<ProgramWindow> window = find_program(request.program);
    if (!window) {
        std::cerr << PROFILE_TOOL_NAME << ": 没有找到 " << request.program << " 的窗口\n";
        return 1;
    }
    if (request.command == "tree")
        return show_tree(*window, request.depth, out);
    if (request.command == "point") {
        const ClickPoint point = click_point(window->frame, pointer_position());
        out << Json { { "focus", "click" }, { "x", point.x }, { "bottom", point.bottom } }.dump() << '\n';
        return 0;
    }
    const platform::PointF first = point_after_enter("把指针移到区域的左上角，按回车\n", in, out);
    const platform::PointF second = point_after_enter("把指针移到区域的右下角，按回车\n", in, out);
    const auto region = region_between(window->frame, first, second);
    out << Json { { "region", region } }.dump() << '\n';
    return 0;
}

}  // namespace quillet::profile_tool
