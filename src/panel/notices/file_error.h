// Messages of failed file operations with the cause first ("Permission denied"), then what was
// done to which file: a long path can no longer push the cause out of sight.
#pragma once

#include <filesystem>

#include <QString>

#include "common/atomic_file.h"

namespace quillet::panel {

// `lead` ("写入失败："), the cause, and on a line of its own the operation and its file.
QString file_error_message(const QString& lead, const IoError& error);
QString file_error_message(const QString& lead, const std::filesystem::filesystem_error& error);

}  // namespace quillet::panel
