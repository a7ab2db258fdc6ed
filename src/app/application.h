#pragma once

#include "config/app_export.h"

#include <QApplication>

namespace quorvane {

// The application object. It is the root guard: an exception that escapes an
// event handler to the event loop is discarded without output, so one failed
// handler never ends the process.
class QUORVANE_APP_EXPORT Application final : public QApplication
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Application)

public:
    Application(int &argc, char **argv);
    ~Application() override;

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace quorvane
