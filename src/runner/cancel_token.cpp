/*
 * Sets and reads one atomic flag, pairing a release store with an acquire load.
 */
#include "runner/cancel_token.h"

namespace quillet::runner {

void CancelToken::cancel()
{
    _flag.store(true, std::memory_order_release);
}

bool CancelToken::cancelled() const
{
    return _flag.load(std::memory_order_acquire);
}

}  // namespace quillet::runner
