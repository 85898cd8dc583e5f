// The draft view's main button: its label, colours and action follow the view's state, the
// first matching row of the table winning.
#pragma once

#include <QLatin1StringView>
#include <QString>

namespace quillet::panel {

enum class PrimaryAction { none, cancel, send, read_and_generate };

struct PrimaryState {
    bool sending = false;
    bool reading = false;
    bool generating = false;
    bool has_draft = false;  // the draft box holds non-blank text
};

struct PrimaryLook {
    QString label;
    bool enabled = true;
    QLatin1StringView face;
    QLatin1StringView hover;
    PrimaryAction action = PrimaryAction::none;
};

PrimaryLook primary_look(const PrimaryState& state);

}  // namespace quillet::panel
