// Reply generation, which the vault index must never reach.
#pragma once
