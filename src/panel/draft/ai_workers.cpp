/*
 * Wraps blocking chat and AI calls as background jobs. Each function moves its arguments into a
 * job, which makes the call and returns a closure that reports the result through the caller's
 * handlers. Exceptions from the call are turned into such closures too, so a failure reaches the
 * caller the same way as a success. Only generation also posts closures while its call is still
 * running.
 */
#include "panel/draft/ai_workers.h"

#include <exception>

#include "ai/ai_reply.h"
#include "ai/kb_entry_extraction.h"
#include "panel/shell/background.h"
#include "panel/shell/send_pipeline.h"
#include "runner/ai_errors.h"

namespace quillet::panel {

namespace {

QString error_text(const std::exception& error)
{
    // The QString holds its own copy, so the message outlives the exception when the handler runs
    // later.
    return QString::fromUtf8(error.what());
}

}  // namespace

// Ends in exactly one of two closures, messages or failure. An unsupported action shows its own
// text unprefixed, so its handler must stay ahead of the general one, which adds the 读取失败 prefix.
void read_chat_async(QObject* context, std::optional<im::DiscoveredClient> client, ReadHandlers handlers)
{
    run_in_background(context, [client = std::move(client), handlers = std::move(handlers)]() -> Delivery {
        try {
            auto messages = read_chat_with_client(client, READ_LIMIT);
            // The closure owns the messages and a copy of the handlers, since the job's own
            // captures may be gone by the time it runs.
            return [handlers, messages = std::move(messages)] { handlers.on_messages(messages); };
        } catch (const im::UnsupportedClientAction& e) {
            return [handlers, message = error_text(e)] { handlers.on_failed(message); };
        } catch (const std::exception& e) {
            return [handlers, message = QStringLiteral("读取失败: ") + error_text(e)] {
                handlers.on_failed(message);
            };
        } catch (...) {
            return [handlers] { handlers.on_failed(QStringLiteral("读取失败: 未知错误")); };
        }
    });
}

// The job shares ownership of the token, so the raw pointer handed to the call stays valid even if
// the caller lets go of its own.
void generate_async(QObject* context, std::vector<ChatMessage> messages, runner::AIReplyConfig settings,
    std::shared_ptr<runner::CancelToken> cancel, GenerateHandlers handlers)
{
    run_streaming_in_background(context,
        [messages = std::move(messages), settings = std::move(settings), cancel,
            handlers = std::move(handlers)](const Progress& progress) -> Delivery {
            // The pieces go the way of the outcome, so that they come before it.
            const auto on_chunk = [&progress, &handlers](const std::string& piece) {
                // Copies the handler and converts the piece at once: `piece` is only a reference,
                // and the posted closure runs later. `on_chunk` itself refers to the job's locals,
                // so it must not be called after the job has returned.
                progress.post(
                    [on_piece = handlers.on_piece, text = QString::fromStdString(piece)] { on_piece(text); });
            };
            try {
                // Filled by the call through the pointer and then moved into the closure, so
                // `on_done` gets the reply and its grounding together.
                ai::VaultGrounding grounding;
                const std::string reply
                    = ai::generate_reply_stream(messages, settings, on_chunk, cancel.get(), &grounding);
                return [handlers, text = QString::fromStdString(reply), grounding = std::move(grounding)] {
                    handlers.on_done(text, grounding);
                };
            } catch (const runner::AICancelledError&) {
                // A cancelled generation reports through `on_cancelled`, with no error text;
                // pieces already posted are not taken back.
                return [handlers] { handlers.on_cancelled(); };
            } catch (const runner::AIReplyError& e) {
                return [handlers, message = error_text(e)] { handlers.on_failed(message); };
            } catch (const std::exception& e) {
                return [handlers, message = QStringLiteral("AI 生成失败: ") + error_text(e)] {
                    handlers.on_failed(message);
                };
            } catch (...) {
                return [handlers] { handlers.on_failed(QStringLiteral("AI 生成失败: 未知错误")); };
            }
        });
}

// Each way out checks the token first, so a cancel outranks both a finished text and an error. The
// token is dereferenced without a test and must not be null.
void refine_async(QObject* context, std::vector<ChatMessage> messages, QString draft, QString instruction,
    runner::AIReplyConfig settings, std::shared_ptr<runner::CancelToken> cancel, RefineHandlers handlers)
{
    run_in_background(context,
        [messages = std::move(messages), draft = std::move(draft), instruction = std::move(instruction),
            settings = std::move(settings), cancel, handlers = std::move(handlers)]() -> Delivery {
            const auto cancelled = [&] { return cancel->cancelled(); };
            // Built once, ahead of the call, and shared by the success path and the three
            // handlers.
            const Delivery on_cancel = [handlers] { handlers.on_cancelled(); };
            try {
                const std::string text
                    = ai::refine_reply(messages, draft.toStdString(), instruction.toStdString(), settings);
                // The finished text is dropped here if the user cancelled while the call ran.
                if (cancelled())
                    return on_cancel;
                return [handlers, text = QString::fromStdString(text)] { handlers.on_done(text); };
            } catch (const runner::AIReplyError& e) {
                if (cancelled())
                    return on_cancel;
                return [handlers, message = error_text(e)] { handlers.on_failed(message); };
            } catch (const std::exception& e) {
                if (cancelled())
                    return on_cancel;
                return [handlers, message = QStringLiteral("改写失败: ") + error_text(e)] {
                    handlers.on_failed(message);
                };
            } catch (...) {
                if (cancelled())
                    return on_cancel;
                return [handlers] { handlers.on_failed(QStringLiteral("改写失败: 未知错误")); };
            }
        });
}

// Has no failure or cancel callback: `on_done` gets either the entry or an empty optional, and the
// reason for a failure is not passed on.
void extract_kb_entry_async(QObject* context, std::vector<ChatMessage> messages, QString reply,
    runner::AIReplyConfig settings, std::function<void(std::optional<Json>)> on_done)
{
    run_in_background(context,
        [messages = std::move(messages), reply = std::move(reply), settings = std::move(settings),
            on_done = std::move(on_done)]() -> Delivery {
            // Stays empty when the call throws, because the assignment is then never reached.
            std::optional<Json> entry;
            try {
                entry = ai::extract_kb_entry(messages, reply.toStdString(), settings);
            } catch (...) {
                // The form opens all the same, with the AI's fields empty.
            }
            return [on_done, entry = std::move(entry)] { on_done(entry); };
        });
}

}  // namespace quillet::panel
