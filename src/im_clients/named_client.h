// A client found by name: it counts as running under the first of its application names that a
// process carries (the exact localized name), and that name is what activation brings forward.
#pragma once

#include <optional>
#include <string>

#include "im_clients/base.h"

namespace quillet::im {

class NamedClientAdapter : public IMClientAdapter {
public:
    bool is_running() override;
    bool activate() override;

protected:
    using IMClientAdapter::IMClientAdapter;

    // The first of app_names that is running, or nothing.
    std::optional<std::string> _get_app_name() const;
};

}  // namespace quillet::im
