/*
 * Asks the backend to send a password-reset e-mail to the address typed in. The screen owns a
 * PasswordNotifier: send validates and starts the request, and every `changed` from the notifier
 * runs refresh. refresh shows the error text, shows the green SentBox once the state says sent,
 * and keeps the button busy and disabled while sending. The screen never waits on the request
 * itself, so all feedback arrives through the notifier's state.
 */
#include "screens/auth/forgot_password_screen.h"

#include "navigation/navigator.h"
#include "components/app_bar.h"
#include "components/main_button.h"
#include "components/text_field.h"
#include "providers/password_notifier.h"
#include "screens/auth/form_column.h"
#include "screens/auth/form_parts.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// The green-tinted box that confirms a sent request.
class SentBox final : public QWidget
{
public:
    explicit SentBox(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("sentBox"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 16, 16, 16);
        // The text uses the theme's success colour, the same colour the box paints its fill and
        // border in at lower opacity.
        QLabel *text = formParts::centredText(ForgotPasswordScreen::sentMessage(), AppTheme::darkTheme().success, 14, this);
        text->setObjectName(QStringLiteral("sentText"));
        layout->addWidget(text);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = AppTheme::darkTheme().success;
        // Fill at 10% and border at 30% of the success colour make the box a tint over the dark
        // background.
        fill.setAlphaF(0.1f);
        QColor border = AppTheme::darkTheme().success;
        border.setAlphaF(0.3f);
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        // The half-pixel inset puts the 1-pixel pen on whole pixels inside the widget, so the
        // border is not clipped at its edges.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

} // namespace

ForgotPasswordScreen::ForgotPasswordScreen(QWidget *parent)
    : Screen(parent)
    , m_holder(PasswordNotifier::create())
{
    setObjectName(QStringLiteral("forgotPasswordScreen"));
    AppTheme::darkTheme().fillBackground(this);
    const AppTheme theme = AppTheme::darkTheme();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *appBar = new AppBar(QStringLiteral("Reset Password"), this);
    appBar->setBackButtonVisible(true);
    connect(appBar, &AppBar::backRequested, this, [this] { Navigator::popIfTop(this); });
    outer->addWidget(appBar);
    m_column = new FormColumn(true, FormColumn::Placement::Top, this);
    outer->addWidget(m_column, 1);
    QWidget *content = m_column->widget();
    QVBoxLayout *column = m_column->column();

    auto *symbol = new QLabel(content);
    symbol->setObjectName(QStringLiteral("lockResetSymbol"));
    // The pixmap is drawn once, for the device pixel ratio the widget has at construction.
    symbol->setPixmap(materialIconPixmap(QStringLiteral("lock_reset"), theme.primary, 80, devicePixelRatioF()));
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    column->addSpacing(24);
    column->addWidget(formParts::centredText(
        QStringLiteral("Enter your email address and we'll send you a link to reset your password."),
        theme.textSecondary, 15, content));
    column->addSpacing(32);

    m_email = formParts::field(QStringLiteral("emailField"), QStringLiteral("Email address"), content);
    formParts::setEmailKeyboard(m_email);
    // Only emptiness is checked here; the address goes to the backend exactly as typed.
    m_email->setValidator([](const QString &text) {
        return text.isEmpty() ? QStringLiteral("Please enter your email") : QString();
    });
    m_form.addField(m_email);
    // Enter in the field goes through the same send as the button, with the same guards.
    connect(m_email, &TextField::submitted, this, &ForgotPasswordScreen::send);
    column->addWidget(m_email);
    column->addSpacing(16);

    m_errorText = formParts::errorText(content);
    column->addWidget(m_errorText);
    m_sentBox = new SentBox(content);
    m_sentBox->hide();
    column->addWidget(m_sentBox);
    column->addSpacing(16);

    m_send = new MainButton(QStringLiteral("Send Reset Link"), content);
    m_send->setObjectName(QStringLiteral("sendButton"));
    connect(m_send, &MainButton::clicked, this, &ForgotPasswordScreen::send);
    column->addWidget(m_send);

    connect(m_holder.get(), &StateHolder::changed, this, &ForgotPasswordScreen::refresh);
    refresh();
}

ForgotPasswordScreen::~ForgotPasswordScreen() = default;

bool ForgotPasswordScreen::isSending() const
{
    return m_holder->state().sending;
}

bool ForgotPasswordScreen::isSent() const
{
    return m_holder->state().sent;
}

std::optional<QString> ForgotPasswordScreen::error() const
{
    return m_holder->state().error;
}

void ForgotPasswordScreen::send()
{
    // One request at a time: quick Enters must not send one reset e-mail each.
    if (isSending() || !m_form.validate())
        return;
    // The request is not awaited; its outcome reaches the screen only through the notifier's state
    // and refresh.
    m_holder->forgotPassword(m_email->text());
}

void ForgotPasswordScreen::refresh()
{
    const PasswordState &state = m_holder->state();
    formParts::showError(m_errorText, state.error.value_or(QString()));
    // The box follows the state's sent flag on every refresh, not the click.
    m_sentBox->setVisible(state.sent);
    m_send->setBusy(state.sending);
    if (state.sending)
        formParts::keepFocusInForm(m_email, {m_send});
    m_send->setEnabled(!state.sending);
}

} // namespace quorvane
