// An index that reaches up into reply generation: the layer check must refuse it.
#include "ai/ai_reply.h"
