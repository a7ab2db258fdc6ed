// The floor for the start-up benchmark: a bare Qt Widgets program with one
// 480 × 820 window and a label, reporting its first painted frame the same way
// the application does.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <ctime>

namespace {

class Window final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *event) override
    {
        QWidget::paintEvent(event);
        if (m_fired)
            return;
        m_fired = true;
        QTimer::singleShot(0, qApp, [] {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("first-frame-ns %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            // Work started right after the first frame still counts towards peak memory.
            const int settleMs = qEnvironmentVariableIntValue("QUORVANE_EXIT_AFTER_FIRST_FRAME");
            QTimer::singleShot(settleMs, qApp, [] { QCoreApplication::exit(0); });
        });
    }

private:
    bool m_fired = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Window window;
    window.setFixedSize(480, 820);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Quorvane"), &window));
    window.show();
    return app.exec();
}
