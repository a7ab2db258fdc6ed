#pragma once

#include "navigation/screen.h"
#include "components/form_validator.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <optional>

class QLabel;

namespace quorvane {

class AppBar;
class FormColumn;
class MainButton;
class TextField;

// Changes the signed-in user's password and switches the session to the new
// token the backend issues with it.
class ChangePasswordScreen final : public Screen
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChangePasswordScreen)

public:
    static constexpr int minimumPasswordLength = 6;
    static QString successMessage() { return QStringLiteral("Password changed successfully"); }

    explicit ChangePasswordScreen(QWidget *parent = nullptr);

    // The bar's actions sit at its right; the notification bell goes there.
    AppBar *appBar() const { return m_appBar; }

    // Validates the form and, when it is valid, changes the password.
    void change();

    bool isSaving() const { return m_saving; }
    std::optional<QString> error() const { return m_error; }

private:
    static QCoro::Task<void> request(QPointer<ChangePasswordScreen> screen, QString current, QString next);
    void refresh();

    FormValidator m_form;
    AppBar *m_appBar;
    FormColumn *m_column;
    TextField *m_current;
    TextField *m_new;
    TextField *m_confirm;
    QLabel *m_errorText;
    MainButton *m_change;
    bool m_saving = false;
    std::optional<QString> m_error;
};

} // namespace quorvane
