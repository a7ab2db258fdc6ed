#pragma once

#include <QUrl>

#include <chrono>

namespace quorvane {

// Where the backend's AJAX endpoint is and how long each kind of request may
// take. Tests point it at a local server and shorten the limits.
struct BackendConfig
{
    QUrl endpoint;
    // Signed-in actions: the complete answer.
    std::chrono::milliseconds actionTimeout{20000};
    // Logo upload: until the answer starts.
    std::chrono::milliseconds uploadTimeout{60000};
    // The sign-in family: the complete answer.
    std::chrono::milliseconds signInTimeout{15000};
    // Storing a new session's token: a keyring that waits on an unlock
    // prompt must not hold the sign-in forever.
    std::chrono::milliseconds keyringTimeout{60000};

    // panelBaseUrl + "/wp-admin/admin-ajax.php" with the standard limits.
    static BackendConfig fromBuildSettings();
};

} // namespace quorvane
