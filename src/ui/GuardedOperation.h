#pragma once

#include <QString>

#include <exception>
#include <utility>

namespace fennaway {

class Dialogs;

inline constexpr const char* kSupportEmail = "support@ardentine.example";

// The text of the "Application Error" box.
QString ErrorReportText(const QString& location, int step, const QString& description);

// Shows one failure of a guarded operation.
class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    virtual void Report(const QString& location, int step, const QString& description) = 0;
};

// The "Application Error" box through Dialogs: OK only, exclamation icon.
class ErrorBox final : public ErrorReporter {
public:
    explicit ErrorBox(Dialogs& dialogs) : dialogs_(dialogs) {}
    void Report(const QString& location, int step, const QString& description) override;

private:
    Dialogs& dialogs_;
};

// Description of any failure that a step can raise (reader errors, std exceptions).
QString FailureDescription(std::exception_ptr failure);

// Runs numbered steps; a failing step is reported with its number and the next step runs.
class GuardedOperation {
public:
    GuardedOperation(ErrorReporter& reporter, QString location)
        : reporter_(reporter), location_(std::move(location)) {}

    template <typename Body> bool Step(int number, Body&& body) {
        current_ = number;
        try {
            std::forward<Body>(body)();
            return true;
        } catch (...) {
            reporter_.Report(location_, current_, FailureDescription(std::current_exception()));
            return false;
        }
    }

    // A numbered step inside a step's body (a loop within one call) moves the number on, so
    // that a failure reports the step that was running.
    void SetCurrent(int number) { current_ = number; }
    int Current() const { return current_; }

private:
    ErrorReporter& reporter_;
    QString location_;
    int current_ = 100;
};

} // namespace fennaway
