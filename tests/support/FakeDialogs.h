#pragma once

// Scripted stand-in for the message and input boxes: answers come from queues, every call is
// recorded in order.

#include "platform/Dialogs.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace fennaway::testing {

struct MessageCall {
    int sequence; // position among all calls, messages and inputs together
    QString text;
    QString title;
    MessageButtons buttons;
    MessageIcon icon;
};

struct InputCall {
    int sequence;
    QString prompt;
    QString title;
    QString initial;
};

class FakeDialogs final : public Dialogs {
public:
    // Answers for Message, used in turn; when none is queued: Ok, or No for Yes/No boxes.
    std::deque<MessageAnswer> answers;
    // Answers for InputText (nullopt = Cancel); when none is queued: Cancel.
    std::deque<std::optional<QString>> inputs;
    // Runs while a box is "open", e.g. to look at the window's state at that moment.
    std::function<void(const MessageCall&)> onMessage;
    std::function<void(const InputCall&)> onInput;

    std::vector<MessageCall> messages;
    std::vector<InputCall> inputCalls;

    FakeDialogs& Answer(MessageAnswer answer) {
        answers.push_back(answer);
        return *this;
    }
    FakeDialogs& Input(std::optional<QString> answer) {
        inputs.push_back(std::move(answer));
        return *this;
    }

    MessageAnswer Message(const QString& text, const QString& title, MessageButtons buttons,
                          MessageIcon icon) override {
        messages.push_back({calls_++, text, title, buttons, icon});
        if (onMessage) {
            onMessage(messages.back());
        }
        if (answers.empty()) {
            return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
        }
        const MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::optional<QString> InputText(const QString& prompt, const QString& title,
                                     const QString& initial) override {
        inputCalls.push_back({calls_++, prompt, title, initial});
        if (onInput) {
            onInput(inputCalls.back());
        }
        if (inputs.empty()) {
            return std::nullopt;
        }
        const bool cancelled = !inputs.front().has_value();
        const QString text = inputs.front().value_or(QString());
        inputs.pop_front();
        if (cancelled) {
            return std::nullopt;
        }
        return text;
    }

private:
    int calls_ = 0;
};

} // namespace fennaway::testing
