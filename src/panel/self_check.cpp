/*
 * Holds a reference to the panel, which must outlive this object.
 */
#include "panel/self_check.h"

#include "panel/panel_app.h"

namespace quillet::panel {

SelfCheck::SelfCheck(PanelApp& app)
    : app_(app)
{
}

void SelfCheck::startup_self_check()
{
}

void SelfCheck::run_self_check_async()
{
}

}  // namespace quillet::panel
