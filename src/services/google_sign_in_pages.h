#pragma once

#include <QByteArray>
#include <QString>

namespace quorvane {

// The HTML pages the loopback server shows in the browser during a Google
// sign-in. All share one frame: dark page, white text, the platform's logo.
// They are fixed text: nothing from a request is ever written into them.
class GoogleSignInPages final
{
public:
    // "Completing sign-in...": its script moves the identity token from the
    // address's fragment (which browsers never send) into "/callback?id_token=".
    static QByteArray completionPage(const QString &logoUrl);
    // "Sign-in successful!": its script closes the tab after two seconds.
    static QByteArray successPage(const QString &logoUrl);
    // "Sign-in failed": the token was not taken; the user goes back to Quorvane.
    static QByteArray failurePage(const QString &logoUrl);
    // The token was taken but the account asks for its two-factor code, which
    // is entered in Quorvane.
    static QByteArray codeRequiredPage(const QString &logoUrl);
};

} // namespace quorvane
