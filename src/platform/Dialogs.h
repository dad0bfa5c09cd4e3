#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace fennaway {

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Exclamation };
enum class MessageAnswer { Ok, Yes, No };

// Modal message and input boxes. Handlers pass the exact texts; tests script the answers.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual MessageAnswer Message(const QString& text, const QString& title, MessageButtons buttons,
                                  MessageIcon icon) = 0;
    // nullopt when cancelled.
    virtual std::optional<QString> InputText(const QString& prompt, const QString& title,
                                             const QString& initial) = 0;
};

// QMessageBox / QInputDialog over `parent`; "\r\n" and "\r" show as line breaks.
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent) : parent_(parent) {}
    MessageAnswer Message(const QString& text, const QString& title, MessageButtons buttons,
                          MessageIcon icon) override;
    std::optional<QString> InputText(const QString& prompt, const QString& title,
                                     const QString& initial) override;

private:
    QWidget* parent_;
};

// The width a window needs for `title` to show whole in decorations drawn by the toolkit.
int TitleWidth(const QWidget& window, const QString& title);

} // namespace fennaway
