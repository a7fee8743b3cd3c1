#pragma once
// Asks a web address for a short text document without ever blocking the user interface: the answer
// arrives through finished() while the program goes on. Only https is asked (certificates checked, no
// redirect to a less safe address), and plain http only on this computer (127.0.0.1, localhost). The
// answer is text: at most kMaxReplyBytes are taken, and nothing received is ever run or saved.
// With the environment variable ZEFO_OFFLINE set (not "0") nothing but this computer is asked: for
// machines that must not reach the network, and for the tests of the whole program.
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace zefo {

class WebQuery : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 10000;
    static constexpr qint64 kMaxReplyBytes = 64 * 1024;

    explicit WebQuery(QObject* parent = nullptr);
    ~WebQuery() override;

    // Starts asking address (a query still running is abandoned first). A refused address finishes at once
    // (from the event loop, like every other answer).
    void start(const QString& address, int timeoutMs = kTimeoutMs);
    // Abandons the running query; finished() is not emitted for it.
    void abort();
    bool running() const { return !m_reply.isNull(); }

    // Whether this class asks an address at all: https, or http on this computer.
    static bool IsAllowedAddress(const QString& address);
    // 127.0.0.1 or localhost.
    static bool IsLocalAddress(const QString& address);
    // ZEFO_OFFLINE is set.
    static bool NetworkTurnedOff();

signals:
    // ok: text is the document (decoded as UTF-8). Otherwise text is the reason, e.g. "Connection refused".
    void finished(bool ok, const QString& text);

private:
    void finish(bool ok, const QString& text);
    QNetworkAccessManager* m_network;   // child
    QTimer* m_timer;                    // child: the whole query's time limit
    QPointer<QNetworkReply> m_reply;
    QByteArray m_received;
};

} // namespace zefo
