#include "im_clients/read/read_message_table.h"

#include "accessibility/ax_helpers.h"
#include "accessibility/ax_reads.h"
#include "im_clients/chat_program_adapter.h"

namespace quillet::im {

std::vector<ChatMessage> read_message_table(ChatProgramAdapter& program, int max_messages)
{
    const auto window = program.first_window();
    const std::optional<ElementProbe>& message = program.profile().message;
    if (!window || !message)
        return {};
    const int table_depth = message->exact_depth.value_or(ax::MSG_TABLE_MIN_DEPTH);
    const auto table
        = ax::bfs_find(*window, message->max_depth, [&](const platform::AXElement& element, int depth) {
              return depth == table_depth && ax::ax_role(element) == message->role;
          });
    if (!table)
        return {};
    return ax::read_messages_from_table(table->element, max_messages);
}

}  // namespace quillet::im
