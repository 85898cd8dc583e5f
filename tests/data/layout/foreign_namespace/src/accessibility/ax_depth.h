// An accessibility helper that still opens the client model's namespace.
#pragma once

namespace quillet::im {

int depth();

}  // namespace quillet::im
