#include "im_clients/read/recognition_outcome.h"

#include "im_clients/base.h"

namespace quillet::im {

std::vector<platform::TextObservation> recognised_or_raise(platform::TextRecognitionResult result)
{
    if (result.observations.empty() && result.error)
        throw UnsupportedClientAction(*result.error);
    return std::move(result.observations);
}

}  // namespace quillet::im
