#pragma once

#include <QString>

class QWidget;

namespace quorvane::store {

// Opens an address the backend gave in the default browser, when it is an
// http or https address with a host; anything else does nothing.
void openBackendAddress(const QString &address);

// Copies the text to the clipboard and says so in a plain message bar over
// the widget's window.
void copyWithMessage(QWidget *anyWidgetInWindow, const QString &text, const QString &message);

} // namespace quorvane::store
