#include "services/error_text.h"

namespace quorvane {

QString errorText(const std::exception &error)
{
    // Every error type of the client carries its text as UTF-8 in what().
    return QString::fromUtf8(error.what());
}

QString errorText(const std::exception_ptr &error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        return somethingWentWrong();
    }
}

QString somethingWentWrong()
{
    return QStringLiteral("Something went wrong");
}

} // namespace quorvane
