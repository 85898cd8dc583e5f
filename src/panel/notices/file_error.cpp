/*
 * Both overloads split an error into its cause and what it happened to, and cause_first joins them
 * behind the lead.
 */
#include "panel/notices/file_error.h"

namespace quillet::panel {

namespace {

QString cause_first(const QString& lead, const QString& cause, const QString& operation)
{
    // With no operation the line break is left out too, so the message does not end in an empty
    // line.
    return operation.isEmpty() ? lead + cause : lead + cause + QLatin1Char('\n') + operation;
}

}  // namespace

QString file_error_message(const QString& lead, const IoError& error)
{
    // An IoError reads "<operation> <file>: <cause>".
    const QString what = QString::fromUtf8(error.what());
    // Searches from the end because a file name may contain the separator: "write a: b.txt: disk
    // full" gives the cause "disk full" and the operation "write a: b.txt".
    const qsizetype split = what.lastIndexOf(QStringLiteral(": "));
    if (split < 0)
        return lead + what;
    return cause_first(lead, what.mid(split + 2), what.left(split));
}

QString file_error_message(const QString& lead, const std::filesystem::filesystem_error& error)
{
    const QString cause = QString::fromStdString(error.code().message());
    const QString file = QString::fromStdString(error.path1().string());
    return cause_first(lead, cause, file);
}

}  // namespace quillet::panel
