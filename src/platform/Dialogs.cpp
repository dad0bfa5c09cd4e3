#include "platform/Dialogs.h"

#include "platform/BoxLoop.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyle>

namespace fennaway {

namespace {

// Messages separate lines with CR LF or a lone CR; Qt breaks lines at LF only.
QString WithLineBreaks(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// QMessageBox sizes itself to its text and buttons. Where the toolkit draws the decorations
// itself (Wayland), a narrow box cuts its title short; so the box is made wide enough for it.
class TitledMessageBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent* event) override {
        const bool handled = QMessageBox::event(event);
        // The box sets its fixed size again whenever its layout changes.
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
            widenForTitle();
        return handled;
    }

private:
    void widenForTitle() {
        const int needed = TitleWidth(*this, windowTitle());
        if (width() < needed)
            setFixedWidth(needed);
    }
};

} // namespace

int TitleWidth(const QWidget& window, const QString& title) {
    // The title font of the decorations, and room for their three buttons and margins.
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    const int bar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return metrics.horizontalAdvance(title) + 4 * bar;
}

MessageAnswer QtDialogs::Message(const QString& text, const QString& title, MessageButtons buttons,
                                 MessageIcon icon) {
    TitledMessageBox box(parent_);
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(WithLineBreaks(text));
    box.setIcon(icon == MessageIcon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon);
    if (buttons == MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    ExecBox(box);
    if (buttons == MessageButtons::YesNo) {
        // Closing the box without a button counts as No.
        return box.standardButton(box.clickedButton()) == QMessageBox::Yes ? MessageAnswer::Yes
                                                                           : MessageAnswer::No;
    }
    return MessageAnswer::Ok;
}

std::optional<QString> QtDialogs::InputText(const QString& prompt, const QString& title,
                                            const QString& initial) {
    QInputDialog box(parent_);
    box.setWindowTitle(title);
    box.setLabelText(WithLineBreaks(prompt));
    box.setTextEchoMode(QLineEdit::Normal);
    box.setTextValue(initial);
    if (ExecBox(box) != QDialog::Accepted) {
        return std::nullopt;
    }
    return box.textValue();
}

} // namespace fennaway
