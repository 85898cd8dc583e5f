#include "gajim_scene.h"

#include "platform/sim/scene/scene_builder.h"

namespace quillet::im {

namespace {

using B = platform::SceneBuilder;

Json placed(Json node, double x, double y, double width, double height)
{
    node["position"] = { x, y };
    node["size"] = { width, height };
    return node;
}

}  // namespace

Json gajim_row(const std::string& text, const std::string& sender, double y, double text_x)
{
    const Json content = B::nest(3, placed(B::valued("AXStaticText", text), text_x, y + 3, 100, 17));
    const Json header
        = B::node("AXGroup", { B::valued("AXStaticText", sender), B::valued("AXStaticText", "12:16") });
    Json row = B::node("AXRow", { B::node("AXGroup", { content, header, B::node("AXImage") }) });
    row["position"] = { 421, y };
    row["size"] = { 480, 25 };
    return row;
}

void install_gajim(const std::vector<Json>& chat_rows)
{
    const Json sidebar
        = placed(B::node("AXList",
                     { B::node("AXRow",
                         { B::valued("AXStaticText", "customer"), B::valued("AXStaticText", "Just now"),
                             B::valued("AXStaticText", "😀👍") }) }),
            70, 164, 350, 5000);
    const Json title = placed(B::valued("AXStaticText", "customer"), 487, 61, 124, 28);
    const Json chat = placed(B::node("AXList", chat_rows), 421, 106, 480, 566);
    Json input = placed(Json { { "role", "AXTextArea" }, { "input", true } }, 490, 683, 309, 27);
    const Json window = B::node("AXWindow",
        { B::nest(4,
            B::node("AXSplitGroup",
                { B::nest(2, sidebar), B::node("AXGroup", { title, B::nest(3, chat), input }) })) });
    B scene;
    scene.virtual_time()
        .app("gajim", "org.gajim.Gajim", GAJIM_PID)
        .window(9300, "Gajim", { 0, 0, 902, 725 })
        .window_tree(window)
        .install();
}

}  // namespace quillet::im
