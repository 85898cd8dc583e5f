#include "panel/draft/primary_action.h"

#include "panel/look/palette.h"

namespace quillet::panel {

namespace {

constexpr Shade CANCEL_HOVER { "#d9363e", "#FF8A80" };

}  // namespace

PrimaryLook primary_look(const PrimaryState& state)
{
    if (state.sending)
        return { QStringLiteral("发送中…"), false, PRIMARY, PRIMARY_H, PrimaryAction::none };
    if (state.reading)
        return { QStringLiteral("读取中…"), false, PRIMARY, PRIMARY_H, PrimaryAction::none };
    // Tested before the draft: with generating and has_draft both set, the button cancels and does
    // not send.
    if (state.generating)
        return { QStringLiteral("取消生成"), true, DOT_ERR, CANCEL_HOVER, PrimaryAction::cancel };
    if (state.has_draft)
        return { QStringLiteral("发送"), true, PRIMARY, PRIMARY_H, PrimaryAction::send };
    // Reached when no flag is set: nothing is running and the draft is blank.
    return { QStringLiteral("读取并生成"), true, PRIMARY, PRIMARY_H, PrimaryAction::read_and_generate };
}

}  // namespace quillet::panel
