#include "platform/ui/WebQuery.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace zefo {

WebQuery::WebQuery(QObject* parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        finish(false, QStringLiteral("no answer within %1 s").arg(m_timer->interval() / 1000.0, 0, 'g', 3));
    });
}

WebQuery::~WebQuery() { abort(); }

bool WebQuery::IsAllowedAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && IsLocalAddress(address);
}

bool WebQuery::NetworkTurnedOff()
{
    const QByteArray value = qgetenv("ZEFO_OFFLINE");
    return !value.isEmpty() && value != "0";
}

bool WebQuery::IsLocalAddress(const QString& address)
{
    const QString host = QUrl(address).host().toLower();
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost");
}

void WebQuery::start(const QString& address, int timeoutMs)
{
    abort();
    m_received.clear();
    QString refusal;
    if (!IsAllowedAddress(address))
        refusal = QStringLiteral("\"%1\" is not an https address").arg(address);
    else if (NetworkTurnedOff() && !IsLocalAddress(address))
        refusal = QStringLiteral("network access is turned off (ZEFO_OFFLINE is set)");
    if (!refusal.isEmpty()) {
        QTimer::singleShot(0, this, [this, refusal] { emit finished(false, refusal); });
        return;
    }
    QNetworkRequest request{QUrl(address)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    request.setTransferTimeout(timeoutMs);
    m_reply = m_network->get(request);
    QNetworkReply* reply = m_reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (reply != m_reply)
            return;
        m_received += reply->read(kMaxReplyBytes + 1 - m_received.size());
        if (m_received.size() > kMaxReplyBytes)
            finish(false, QStringLiteral("the answer is longer than %1 KB").arg(kMaxReplyBytes / 1024));
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply != m_reply)
            return;
        if (reply->error() != QNetworkReply::NoError) {
            finish(false, reply->errorString());
            return;
        }
        m_received += reply->read(kMaxReplyBytes + 1 - m_received.size());
        if (m_received.size() > kMaxReplyBytes)
            finish(false, QStringLiteral("the answer is longer than %1 KB").arg(kMaxReplyBytes / 1024));
        else
            finish(true, QString::fromUtf8(m_received));
    });
    m_timer->start(timeoutMs);
}

void WebQuery::abort()
{
    m_timer->stop();
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void WebQuery::finish(bool ok, const QString& text)
{
    abort();
    emit finished(ok, text);
}

} // namespace zefo
