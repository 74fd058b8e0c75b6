#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <functional>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// Test traffic stays on loopback whatever proxies the environment names.
inline void bypassProxies()
{
    // Both upper- and lower-case spellings are cleared, since programs differ in which they read;
    // no_proxy then exempts loopback.
    for (const char *name :
         {"http_proxy", "https_proxy", "ftp_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "FTP_PROXY", "ALL_PROXY"})
        qunsetenv(name);
    qputenv("no_proxy", "127.0.0.1,localhost");
    qputenv("NO_PROXY", "127.0.0.1,localhost");
}

// A small HTTP server on 127.0.0.1 for download tests. It runs in a thread of
// its own, since a download pumps the test's event loop while it waits, and
// serves one connection at a time, closing it after each answer.
class LoopbackHttp
{
public:
    class Connection
    {
    public:
        // m_stop is the server's own flag, held by reference, so a handler's waits end when the
        // server is destroyed.
        Connection(int fd, const std::atomic<bool> &stop)
            : m_fd(fd)
            , m_stop(stop)
        {
        }
        // False once the client has gone (or the server stops).
        bool send(QByteArrayView bytes)
        {
            // Loops because ::send may accept only part of the bytes.
            while (!bytes.isEmpty()) {
                if (m_stop)
                    return false;
                // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE.
                const ssize_t n = ::send(m_fd, bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL);
                // Timeouts from SO_SNDTIMEO land here, and the loop goes round to check m_stop
                // before trying again.
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                    continue;
                if (n <= 0)
                    return false;
                bytes = bytes.sliced(n);
            }
            return true;
        }
        // Says nothing more until the client gives up or the server stops.
        void hold()
        {
            // Polls in 20 ms steps and discards any data received; a recv of 0 or less means the
            // client closed the connection or failed.
            char buffer[4096];
            while (!m_stop) {
                pollfd p{m_fd, POLLIN, 0};
                if (::poll(&p, 1, 20) > 0 && ::recv(m_fd, buffer, sizeof buffer, 0) <= 0)
                    return;
            }
        }

    private:
        int m_fd;
        const std::atomic<bool> &m_stop;
    };
    using Handler = std::function<void(Connection &)>;

    LoopbackHttp()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // sin_port is left at 0, so the system picks a free port, which getsockname reads back; if
        // any step fails, m_port stays 0.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(m_listen, reinterpret_cast<sockaddr *>(&a), len) == 0 && ::listen(m_listen, 8) == 0
            && ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len) == 0)
            m_port = ntohs(a.sin_port);
        // The thread starts last, once m_listen and m_port are set.
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackHttp()
    {
        m_stop = true;
        // serve notices m_stop within one 20 ms poll. m_listen is closed only after the join, so
        // the thread never polls a closed socket.
        m_thread.join();
        ::close(m_listen);
    }
    LoopbackHttp(const LoopbackHttp &) = delete;
    LoopbackHttp &operator=(const LoopbackHttp &) = delete;

    void route(const QByteArray &path, Handler handler)
    {
        std::lock_guard lock(m_mutex);
        // A later route for the same path replaces the earlier one.
        m_routes[path] = std::move(handler);
    }
    // A route that answers with fixed bytes.
    void route(const QByteArray &path, const QByteArray &answer)
    {
        // The handler keeps its own copy of answer, and a failed send is ignored.
        route(path, [answer](Connection &c) { c.send(answer); });
    }
    QString url(const QByteArray &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QString::fromLatin1(path));
    }
    // A port where nobody listens: this one, once the server is gone.
    quint16 port() const { return m_port; }
    // Counts every accepted connection whose request was read, whether routed or not.
    int requests() const { return m_requests; }

    static QByteArray response(int status, const QByteArray &body, const QByteArray &headers = {})
    {
        // Example: response(200, "text") is "HTTP/1.1 200 X\r\nContent-Length: 4\r\nConnection:
        // close\r\n\r\ntext". The reason phrase is always X, and each extra header must end in
        // \r\n.
        return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " + QByteArray::number(body.size())
               + "\r\nConnection: close\r\n" + headers + "\r\n" + body;
    }
    static QByteArray redirect(const QByteArray &location)
    {
        return response(302, "moved", "Location: " + location + "\r\n");
    }

private:
    void serve()
    {
        // Serves one connection at a time: a handler runs to the end before the next accept.
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            // Short send waits, so that a stop is noticed while a client stalls.
            timeval tv{0, 50000};
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
            const QByteArray path = readRequestPath(fd);
            ++m_requests;
            Handler handler;
            {
                std::lock_guard lock(m_mutex);
                const auto it = m_routes.find(path);
                // The handler is copied out so it runs without the lock, letting route() be called
                // meanwhile.
                if (it != m_routes.end())
                    handler = it->second;
            }
            Connection c(fd, m_stop);
            // An unknown path gets a 404 with an empty body. Shutting down the write side before
            // closing tells the client the answer is complete.
            if (handler)
                handler(c);
            else
                c.send(response(404, QByteArray()));
            ::shutdown(fd, SHUT_WR);
            ::close(fd);
        }
    }

    QByteArray readRequestPath(int fd)
    {
        QByteArray request;
        char buffer[4096];
        // Reads until the blank line that ends the headers, the client closes, 64 KiB has arrived,
        // or the server stops.
        while (!m_stop && !request.contains("\r\n\r\n") && request.size() < 65536) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.append(buffer, n);
        }
        // The path is the second word of the request line, query string included, so a route must
        // match it exactly; a request line with fewer than two words gives an empty path.
        const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
        return words.size() >= 2 ? words.at(1) : QByteArray();
    }

    int m_listen = -1;
    quint16 m_port = 0;
    // Atomic because the test thread and serve both touch them.
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::mutex m_mutex;
    std::map<QByteArray, Handler> m_routes;
    std::thread m_thread;
};
