#pragma once

#include "navigation/screen.h"
#include "components/form_validator.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <memory>
#include <optional>

class QLabel;

namespace quorvane {

class AppBar;
class FormColumn;
class MainButton;
class PasswordNotifier;
class TextField;

// Changes the signed-in user's password and switches the session to the new
// token the backend issues with it. While the change runs the button shows
// it and another submission (Enter included) is ignored.
class ChangePasswordScreen final : public Screen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChangePasswordScreen)

public:
    static constexpr int minimumPasswordLength = 6;
    static QString successMessage() { return QStringLiteral("Password changed successfully"); }

    explicit ChangePasswordScreen(QWidget *parent = nullptr);
    ~ChangePasswordScreen() override;

    // The bar's actions sit at its right; the notification bell goes there.
    AppBar *appBar() const { return m_appBar; }

    // Validates the form and, when it is valid, changes the password;
    // nothing while a change runs.
    void change();

    bool isSaving() const;
    std::optional<QString> error() const;

private:
    static QCoro::Task<void> request(QPointer<ChangePasswordScreen> screen, QString current, QString next);
    void refresh();

    std::unique_ptr<PasswordNotifier> m_holder;
    FormValidator m_form;
    AppBar *m_appBar;
    FormColumn *m_column;
    TextField *m_current;
    TextField *m_new;
    TextField *m_confirm;
    QLabel *m_errorText;
    MainButton *m_change;
};

} // namespace quorvane
