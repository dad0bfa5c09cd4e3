/*
 * Builds the text of the "Application Error" box and turns any caught failure into its
 * description. ErrorBox shows that text through Dialogs unless its silencing check says no box may
 * be shown any more.
 */
#include "ui/GuardedOperation.h"

#include "exif/ExifError.h"
#include "platform/Dialogs.h"

namespace fennaway {

QString ErrorReportText(const QString& location, int step, const QString& description) {
    // The location ends in its own blank, so "at line" follows it directly; "\r\r" separates the
    // step number from the request to email a screenshot.
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") +
           QString::number(step) + QStringLiteral("\r\r") +
           QStringLiteral("Please email screenshot of this message to ") +
           QString::fromLatin1(kSupportEmail);
}

void ErrorBox::Report(const QString& location, int step, const QString& description) {
    // When no silencing function is given, every report is shown.
    if (silenced_ && silenced_())
        return;
    dialogs_.Message(ErrorReportText(location, step, description),
                     QStringLiteral("Application Error"), MessageButtons::Ok,
                     MessageIcon::Exclamation);
}

QString FailureDescription(std::exception_ptr failure) {
    // A null failure gives an empty description.
    if (!failure) {
        return {};
    }
    try {
        std::rethrow_exception(failure);
    } catch (const exif::ExifError& error) {
        return QString::fromStdString(error.Description());
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace fennaway
