// The two scans discovery starts from: application bundles installed in the usual folders, and
// the processes running now.
#pragma once

#include <string>
#include <vector>

#include "im_clients/base.h"

namespace quillet::im {

// Bundles ("*.app", case-sensitive) directly inside each folder, in listing order; by default
// "/Applications" then "~/Applications" (the simulated desktop's scenes describe them), and none on
// the X11 desktop. Folders that cannot be listed are skipped.
std::vector<ApplicationInfo> scan_installed_applications(const std::vector<std::string>& roots = {});

// One entry per running application, in platform order.
std::vector<ApplicationInfo> scan_running_applications();

}  // namespace quillet::im
