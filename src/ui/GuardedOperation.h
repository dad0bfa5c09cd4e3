#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <type_traits>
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
    // `silenced`, when given, tells that no box may be shown any more (the window is closed).
    explicit ErrorBox(Dialogs& dialogs, std::function<bool()> silenced = {})
        : dialogs_(dialogs), silenced_(std::move(silenced)) {}
    void Report(const QString& location, int step, const QString& description) override;

private:
    Dialogs& dialogs_;
    std::function<bool()> silenced_;
};

// Description of any failure that a step can raise (reader errors, std exceptions).
QString FailureDescription(std::exception_ptr failure);

// An enum class: a step is named, never a bare number.
template <typename T>
concept StepEnumeration = std::is_enum_v<T> && !std::is_convertible_v<T, int>;

// Runs the steps of one operation, named by the enum class `StepEnum` whose values are the
// numbers the error box shows; a failing step is reported with its number and the next step
// runs.
template <StepEnumeration StepEnum> class GuardedOperation {
public:
    GuardedOperation(ErrorReporter& reporter, QString location)
        : reporter_(reporter), location_(std::move(location)) {}

    template <typename Body> bool Step(StepEnum step, Body&& body) {
        current_ = step;
        try {
            std::forward<Body>(body)();
            return true;
        } catch (...) {
            reporter_.Report(location_, static_cast<int>(current_),
                             FailureDescription(std::current_exception()));
            return false;
        }
    }

    // Work of its own inside a step's body (a loop within one call): a failure from here on
    // reports `step`, the work that was running, until the next step or part begins. Returns
    // what `body` returns.
    template <typename Body> decltype(auto) Within(StepEnum step, Body&& body) {
        current_ = step;
        return std::forward<Body>(body)();
    }

    StepEnum Current() const { return current_; }

private:
    ErrorReporter& reporter_;
    QString location_;
    StepEnum current_{};
};

} // namespace fennaway
