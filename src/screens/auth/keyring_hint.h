#pragma once

#include <QLabel>

namespace quorvane {

// The line under a sign-in button that explains a wait on the system keyring
// (the desktop may be asking for a keyring password in a window of its own),
// and the red message bar when the keyring refuses to keep the sign-in.
class KeyringHint final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeyringHint)

public:
    explicit KeyringHint(QWidget *parent = nullptr);

    static QString waitingText()
    {
        return QStringLiteral("Waiting for the system keyring \u2014 check for a password prompt");
    }
    static QString saveFailedText() { return QStringLiteral("Could not save your sign-in to the system keyring"); }
};

} // namespace quorvane
