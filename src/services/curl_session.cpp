#include "services/curl_session.h"

#include "services/curl_library.h"
#include "services/timeout_error.h"
#include "services/transport_error.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <coroutine>
#include <cstring>
#include <map>
#include <memory>
#include <set>

namespace quorvane {

namespace {

// Reached only once post() or warmUp() has found the library.
const CurlLibrary &curl()
{
    return *CurlLibrary::get();
}

class Session;

// One request's state, owned by the coroutine that awaits it.
struct Transfer
{
    QPointer<Session> session;
    CURL *easy = nullptr;
    curl_slist *headers = nullptr;
    QByteArray body;
    // A file sent after `body` and before `bodyTail`, and how much of it is
    // still to be sent.
    std::unique_ptr<QFile> file;
    qint64 fileSize = 0;
    qint64 fileLeft = 0;
    bool fileFailed = false;
    QByteArray bodyTail;
    qint64 bodyHandedOver = 0;
    QByteArray answer;
    qint64 maxAnswer = 0;
    bool tooLarge = false;
    bool refusedResend = false;
    // Runs until the answer starts when the limit covers only that wait.
    std::unique_ptr<QTimer> startLimit;
    bool timedOut = false;
    bool done = false;
    CURLcode code = CURLE_OK;
    char errorText[CURL_ERROR_SIZE]{};
    std::coroutine_handle<> waiter;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    Transfer() = default;
    Transfer(const Transfer &) = delete;
    Transfer &operator=(const Transfer &) = delete;
    ~Transfer();
};

struct TransferDone
{
    Transfer *transfer;
    bool await_ready() const noexcept { return transfer->done; }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { transfer->waiter = waiter; }
    void await_resume() const noexcept {}
};

// The multi handle of one thread and the notifiers and timer that drive it.
class Session final : public QObject
{
public:
    Session()
    {
        m_multi = curl().multi_init();
        curl().multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &Session::onSocketChange);
        curl().multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
        curl().multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &Session::onTimerChange);
        curl().multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
    }

    ~Session() override
    {
        // Taking the handles out makes curl re-arm the timer and drop the
        // sockets through these callbacks. The application thread's session
        // goes with the application object, after the event loop and its
        // dispatcher are gone, where a timer cannot be started: nothing is
        // followed any more, so curl is told to call nothing back.
        curl().multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, static_cast<curl_socket_callback>(nullptr));
        curl().multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, static_cast<curl_multi_timer_callback>(nullptr));
        for (CURL *easy : m_warmUps)
            curl().multi_remove_handle(m_multi, easy);
        for (Transfer *transfer : m_active) {
            curl().multi_remove_handle(m_multi, transfer->easy);
            transfer->session = nullptr;
        }
        m_active.clear();
        curl().multi_cleanup(m_multi);
        for (CURL *easy : m_warmUps)
            curl().easy_cleanup(easy);
    }

    Q_DISABLE_COPY_MOVE(Session)

    static Session &current()
    {
        thread_local QPointer<Session> session;
        if (!session) {
            QCoreApplication *app = QCoreApplication::instance();
            const bool appThread = app && app->thread() == QThread::currentThread();
            session = new Session;
            if (appThread)
                session->setParent(app);
            else
                QObject::connect(QThread::currentThread(), &QThread::finished, session.data(), &QObject::deleteLater);
        }
        return *session;
    }

    void start(Transfer *transfer)
    {
        transfer->session = this;
        m_active.insert(transfer);
        curl().multi_add_handle(m_multi, transfer->easy);
    }

    void cancel(Transfer *transfer)
    {
        if (m_active.erase(transfer) > 0)
            curl().multi_remove_handle(m_multi, transfer->easy);
    }

    // Ends a running transfer from outside curl (its time limit passed).
    void abandon(Transfer *transfer)
    {
        if (m_active.erase(transfer) == 0)
            return;
        curl().multi_remove_handle(m_multi, transfer->easy);
        complete(transfer, CURLE_OPERATION_TIMEDOUT);
    }

    void warmUp(const QUrl &endpoint)
    {
        CURL *easy = curl().easy_init();
        if (!easy)
            return;
        const QByteArray url = endpoint.toEncoded();
        curl().easy_setopt(easy, CURLOPT_URL, url.constData());
        curl().easy_setopt(easy, CURLOPT_CONNECT_ONLY, 1L);
        curl().easy_setopt(easy, CURLOPT_PROXY, "");
        curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, 15000L);
        m_warmUps.insert(easy);
        curl().multi_add_handle(m_multi, easy);
    }

private:
    struct Watch
    {
        QSocketNotifier *read = nullptr;
        QSocketNotifier *write = nullptr;
    };

    static int onSocketChange(CURL *, curl_socket_t fd, int what, void *userp, void *)
    {
        static_cast<Session *>(userp)->watch(fd, what);
        return 0;
    }

    static int onTimerChange(CURLM *, long timeoutMs, void *userp)
    {
        auto *self = static_cast<Session *>(userp);
        if (timeoutMs < 0)
            self->m_timer.stop();
        else
            self->m_timer.start(std::chrono::milliseconds(timeoutMs));
        return 0;
    }

    // A notifier may be the one whose signal is being handled right now, so
    // it is switched off and deleted later rather than at once.
    static void retire(QSocketNotifier *&notifier)
    {
        if (!notifier)
            return;
        notifier->setEnabled(false);
        notifier->deleteLater();
        notifier = nullptr;
    }

    void follow(QSocketNotifier *&notifier, curl_socket_t fd, QSocketNotifier::Type type, bool wanted)
    {
        if (!notifier && !wanted)
            return;
        if (!notifier) {
            notifier = new QSocketNotifier(static_cast<qintptr>(fd), type, this);
            const int event = type == QSocketNotifier::Read ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
            connect(notifier, &QSocketNotifier::activated, this, [this, fd, event] { act(fd, event); });
        }
        notifier->setEnabled(wanted);
    }

    void watch(curl_socket_t fd, int what)
    {
        Watch &watch = m_watches[fd];
        if (what == CURL_POLL_REMOVE) {
            retire(watch.read);
            retire(watch.write);
            m_watches.erase(fd);
            return;
        }
        follow(watch.read, fd, QSocketNotifier::Read, (what & CURL_POLL_IN) != 0);
        follow(watch.write, fd, QSocketNotifier::Write, (what & CURL_POLL_OUT) != 0);
    }

    void act(curl_socket_t fd, int events)
    {
        int running = 0;
        curl().multi_socket_action(m_multi, fd, events, &running);
        collectFinished();
    }

    void collectFinished()
    {
        int left = 0;
        while (CURLMsg *message = curl().multi_info_read(m_multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            CURL *easy = message->easy_handle;
            const CURLcode code = message->data.result;
            Transfer *transfer = nullptr;
            curl().easy_getinfo(easy, CURLINFO_PRIVATE, &transfer);
            curl().multi_remove_handle(m_multi, easy);
            if (m_warmUps.erase(easy) > 0) {
                // Its connection is of no further use (curl never lends a
                // connect-only one to a request); the look-up stays cached.
                curl().easy_cleanup(easy);
                continue;
            }
            if (!transfer || m_active.erase(transfer) == 0)
                continue;
            complete(transfer, code);
        }
    }

    void complete(Transfer *transfer, CURLcode code)
    {
        transfer->code = code;
        transfer->done = true;
        if (transfer->startLimit)
            transfer->startLimit->stop();
        // Resumed from the event loop, never from inside curl's processing,
        // so the waiting code may start the next request at once.
        if (transfer->waiter) {
            QMetaObject::invokeMethod(
                this,
                [waiter = transfer->waiter, alive = std::weak_ptr<bool>(transfer->alive)] {
                    if (!alive.expired())
                        waiter.resume();
                },
                Qt::QueuedConnection);
        }
    }

    CURLM *m_multi = nullptr;
    QTimer m_timer;
    std::map<curl_socket_t, Watch> m_watches;
    std::set<Transfer *> m_active;
    std::set<CURL *> m_warmUps;
};

Transfer::~Transfer()
{
    *alive = false;
    if (session && !done)
        session->cancel(this);
    if (easy)
        curl().easy_cleanup(easy);
    if (headers)
        curl().slist_free_all(headers);
}

size_t onAnswerBytes(char *data, size_t size, size_t count, void *userp)
{
    auto *transfer = static_cast<Transfer *>(userp);
    const size_t bytes = size * count;
    if (transfer->answer.size() + static_cast<qint64>(bytes) > transfer->maxAnswer) {
        // Returning less than was offered ends the transfer: nothing more is read.
        transfer->tooLarge = true;
        return 0;
    }
    transfer->answer.append(data, static_cast<qsizetype>(bytes));
    return bytes;
}

// The first header byte of the answer ends a limit that covers only the wait for it.
size_t onHeaderBytes(char *, size_t size, size_t count, void *userp)
{
    auto *transfer = static_cast<Transfer *>(userp);
    if (transfer->startLimit)
        transfer->startLimit->stop();
    return size * count;
}

// Hands curl the body in order: `body`, then the file as it is read, then
// `bodyTail`.
size_t onBodyWanted(char *buffer, size_t size, size_t count, void *userp)
{
    auto *transfer = static_cast<Transfer *>(userp);
    const qint64 room = static_cast<qint64>(size * count);
    const qint64 headSize = transfer->body.size();
    qint64 n = 0;
    if (transfer->bodyHandedOver < headSize) {
        n = std::min(room, headSize - transfer->bodyHandedOver);
        std::memcpy(buffer, transfer->body.constData() + transfer->bodyHandedOver, static_cast<size_t>(n));
    } else if (transfer->fileLeft > 0) {
        const qint64 read = transfer->file->read(buffer, std::min(room, transfer->fileLeft));
        if (read <= 0) {
            // The file shrank or became unreadable after its size was declared.
            transfer->fileFailed = true;
            return CURL_READFUNC_ABORT;
        }
        transfer->fileLeft -= read;
        n = read;
    } else {
        const qint64 tailSent = transfer->bodyHandedOver - headSize - transfer->fileSize;
        const qint64 tailLeft = std::max<qint64>(0, transfer->bodyTail.size() - tailSent);
        n = std::min(room, tailLeft);
        std::memcpy(buffer, transfer->bodyTail.constData() + tailSent, static_cast<size_t>(n));
    }
    transfer->bodyHandedOver += n;
    return static_cast<size_t>(n);
}

// curl rewinds the body only to send the request again (a kept-alive
// connection found closed, a retry on a fresh one): it cannot send the body a
// second time without this. That is allowed only while none of it has been
// handed over, so the backend cannot have acted on the first attempt; this
// is the one place a re-send is refused.
int onRewind(void *userp, curl_off_t offset, int origin)
{
    auto *transfer = static_cast<Transfer *>(userp);
    if (origin == SEEK_SET && offset == 0 && transfer->bodyHandedOver == 0)
        return CURL_SEEKFUNC_OK;
    transfer->refusedResend = true;
    return CURL_SEEKFUNC_FAIL;
}

bool isHeaderSafe(const QByteArray &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

} // namespace

QString CurlSession::tooLargeText()
{
    return QStringLiteral("The server's answer is too large (over 64 MiB)");
}

QCoro::Task<QByteArray> CurlSession::post(CurlPost request)
{
    const QByteArray url = request.url.toEncoded();
    if (request.url.scheme() != u"http" && request.url.scheme() != u"https")
        throw TransportError(QStringLiteral("Could not reach the server: unsupported address"));

    if (!CurlLibrary::get())
        throw TransportError(QStringLiteral("Could not reach the server: the network library (libcurl) cannot be loaded"));

    Transfer transfer;
    transfer.body = std::move(request.body);
    transfer.bodyTail = std::move(request.bodyTail);
    qint64 bodySize = transfer.body.size() + transfer.bodyTail.size();
    if (!request.bodyFile.isEmpty()) {
        transfer.file = std::make_unique<QFile>(request.bodyFile);
        if (!transfer.file->open(QIODevice::ReadOnly))
            throw TransportError(QStringLiteral("Could not read the file %1").arg(QFileInfo(request.bodyFile).fileName()));
        transfer.fileSize = transfer.file->size();
        transfer.fileLeft = transfer.fileSize;
        bodySize += transfer.fileSize;
    }
    transfer.maxAnswer = request.maxAnswerBytes;
    transfer.easy = curl().easy_init();
    if (!transfer.easy)
        throw TransportError(QStringLiteral("Could not reach the server: out of resources"));
    for (const auto &[name, value] : request.headers) {
        if (!isHeaderSafe(name) || !isHeaderSafe(value))
            throw TransportError(QStringLiteral("Refused to send a header that is not a single line of plain text"));
        transfer.headers = curl().slist_append(transfer.headers, QByteArray(name + ": " + value).constData());
    }
    // No "Expect: 100-continue" round trip for larger forms.
    transfer.headers = curl().slist_append(transfer.headers, "Expect:");

    Session &session = Session::current();
    CURL *easy = transfer.easy;
    curl().easy_setopt(easy, CURLOPT_URL, url.constData());
    curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Like the rest of the application: no proxy unless one is configured
    // here, no redirects followed (a redirect is no envelope), no cookies.
    curl().easy_setopt(easy, CURLOPT_PROXY, "");
    curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl().easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl().easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
    curl().easy_setopt(easy, CURLOPT_POST, 1L);
    curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bodySize));
    curl().easy_setopt(easy, CURLOPT_READFUNCTION, &onBodyWanted);
    curl().easy_setopt(easy, CURLOPT_READDATA, &transfer);
    curl().easy_setopt(easy, CURLOPT_SEEKFUNCTION, &onRewind);
    curl().easy_setopt(easy, CURLOPT_SEEKDATA, &transfer);
    curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onAnswerBytes);
    curl().easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxAnswerBytes));
    curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl().easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    const bool wholeExchange = request.limitCovers == CurlPost::Limit::wholeExchange;
    if (wholeExchange) {
        curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.limit.count()));
    } else {
        // curl's own limits cover whole transfers; this one stops at the answer's first byte.
        curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeaderBytes);
        curl().easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
        transfer.startLimit = std::make_unique<QTimer>();
        transfer.startLimit->setSingleShot(true);
        Transfer *running = &transfer;
        QObject::connect(transfer.startLimit.get(), &QTimer::timeout, &session, [running] {
            running->timedOut = true;
            if (running->session)
                running->session->abandon(running);
        });
        transfer.startLimit->start(request.limit);
    }

    session.start(&transfer);
    co_await TransferDone{&transfer};

    if (transfer.tooLarge || transfer.code == CURLE_FILESIZE_EXCEEDED)
        throw TransportError(tooLargeText());
    if (transfer.timedOut)
        throw TimeoutError(QStringLiteral("The server took too long to accept the upload"));
    if (transfer.code == CURLE_OPERATION_TIMEDOUT)
        throw TimeoutError(QStringLiteral("The server took too long to respond"));
    if (transfer.fileFailed)
        throw TransportError(QStringLiteral("Could not read the file %1").arg(QFileInfo(request.bodyFile).fileName()));
    if (transfer.refusedResend)
        throw TransportError(QStringLiteral("Could not reach the server: the connection closed before the answer"));
    if (transfer.code != CURLE_OK) {
        const QString detail = transfer.errorText[0] ? QString::fromUtf8(transfer.errorText)
                                                     : QString::fromUtf8(curl().easy_strerror(transfer.code));
        throw TransportError(QStringLiteral("Could not reach the server: %1").arg(detail));
    }
    co_return std::move(transfer.answer);
}

void CurlSession::warmUp(const QUrl &endpoint)
{
    if (!endpoint.isValid() || endpoint.host().isEmpty()
        || (endpoint.scheme() != u"http" && endpoint.scheme() != u"https"))
        return;
    // curl (7.88) neither reuses a connect-only connection for a request
    // nor takes over one opened elsewhere, so the warm-up pays what it can
    // ahead of time: the name look-up (cached per session) and, for https,
    // the TLS handshake whose session the first request resumes.
    QPointer<QThread> thread(QThread::currentThread());
    if (CurlLibrary::loaded() || !thread) {
        if (CurlLibrary::get())
            Session::current().warmUp(endpoint);
        return;
    }
    // Opening libcurl and binding its libraries takes this thread a good ten
    // milliseconds that the screen being built can use: it is opened on a
    // worker, and the warm-up follows here once it is. A request made in the
    // meantime waits for the opening to finish (CurlLibrary::get).
    QObject *context = QAbstractEventDispatcher::instance(thread);
    QThreadPool::globalInstance()->start([endpoint, context = QPointer<QObject>(context)] {
        if (!CurlLibrary::get() || !context)
            return;
        QMetaObject::invokeMethod(context, [endpoint] { Session::current().warmUp(endpoint); }, Qt::QueuedConnection);
    });
}

} // namespace quorvane
