// The error family of an AI request. Each error carries the one Chinese sentence that the draft
// view shows unchanged.
#pragma once

#include <stdexcept>
#include <string_view>

namespace quillet::runner {

// Base of the family; only its kinds below are raised.
class AIReplyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The tool's executable cannot be found.
class AICommandNotFoundError : public AIReplyError {
public:
    using AIReplyError::AIReplyError;
};

// The time limit passed before the tool finished.
class AICommandTimeoutError : public AIReplyError {
public:
    using AIReplyError::AIReplyError;
};

// The tool ended with a non-zero status, or a check before running failed.
class AICommandFailedError : public AIReplyError {
public:
    using AIReplyError::AIReplyError;
};

// Nothing to send to the tool, or no usable text came back.
class AIEmptyResponseError : public AIReplyError {
public:
    using AIReplyError::AIReplyError;
};

// The agent cancelled a streaming request.
class AICancelledError : public AIReplyError {
public:
    using AIReplyError::AIReplyError;
};

// Not of the family: the one-shot run's output is not UTF-8. The view shows it behind its own
// prefix, like any unexpected failure.
class OutputNotUtf8Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Message texts of the runner; the command, status or vector follows the prefixes directly.
inline constexpr std::string_view NOT_FOUND_PREFIX = "未找到 AI 命令: ";
inline constexpr std::string_view TIMEOUT_MESSAGE = "AI 生成超时，请稍后重试";
inline constexpr std::string_view EXIT_STATUS_PREFIX = "AI 命令退出码: ";
// "AI 命令被信号 SIGKILL（9）终止": a status number of -9 would read as a code of the tool's.
inline constexpr std::string_view SIGNAL_PREFIX = "AI 命令被信号 ";
inline constexpr std::string_view SIGNAL_SUFFIX = "终止";
inline constexpr std::string_view EMPTY_ONE_SHOT_PREFIX = "AI 命令没有输出，请在终端确认可用：";
inline constexpr std::string_view EMPTY_STREAM_MESSAGE = "AI 命令没有输出，请确认命令可用";
inline constexpr std::string_view CANCELLED_MESSAGE = "已取消生成";
inline constexpr std::string_view NOT_UTF8_MESSAGE = "AI 命令的输出不是有效的 UTF-8 文本";

}  // namespace quillet::runner
