// The new-version dialog against a small web server on this computer (127.0.0.1): what each answer
// shows, what a refused or silent server shows, and that the program goes on meanwhile.
#include "settings/ui/TNewVersionDlg.h"

#include "app/dialog_registrations.h"
#include "options/Options.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/WebQuery.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/patience.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace zefo;

namespace {

// Answers every request with one text, or (silent) takes the connection and never answers.
class StubServer {
public:
    explicit StubServer(QByteArray body, bool silent = false) : m_body(std::move(body)), m_silent(silent)
    {
        if (!m_server.listen(QHostAddress::LocalHost))
            ADD_FAILURE() << "the stub server cannot listen";
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                m_sockets.push_back(socket);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_request += socket->readAll();
                    if (m_silent || !m_request.contains("\r\n\r\n"))
                        return;
                    socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                  QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_server.serverPort()) + "/"; }
    const QByteArray& request() const { return m_request; }
    // Whether every connection the server took has been closed by the other side.
    bool allClosedByClient()
    {
        QCoreApplication::processEvents();
        for (QTcpSocket* s : m_sockets)
            if (s->state() == QAbstractSocket::ConnectedState)
                return false;
        return !m_sockets.empty();
    }

private:
    QTcpServer m_server;
    QByteArray m_body;
    bool m_silent;
    QByteArray m_request;
    std::vector<QPointer<QTcpSocket>> m_sockets;
};

// A window that counts its paints: the program repaints while a query waits.
class PaintCounter : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;
protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// A port on which nothing listens.
std::string closedBase()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const auto port = probe.serverPort();
    probe.close();
    return "http://127.0.0.1:" + std::to_string(port) + "/";
}

struct DialogFixture {
    Options options;
    QWidget mainWindow;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    QPointer<TNewVersionDlg> dialog;

    TNewVersionDlg& open(bool automatic, const std::string& base, int timeoutMs = WebQuery::kTimeoutMs)
    {
        mainWindow.resize(300, 200);
        mainWindow.show();
        dialog = new TNewVersionDlg(&mainWindow, options, automatic);
        dialog->versionBases = {base, base, base};
        dialog->timeoutMs = timeoutMs;
        dialog->today = [] { return ParseDate("04-01-2018"); };
        dialog->Create();
        return *dialog;
    }
    // Waits until the query ended (or the dialog closed itself), at most ms.
    bool waitForAnswer(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            QTest::qWait(20);
            if (dialog.isNull() || (!dialog->queryRunning() && !dialog->statusText().startsWith("Asking")))
                return true;
        }
        return false;
    }
};

QLabel* label(TNewVersionDlg& d, int id) { return d.control<QLabel>(id); }

// A choice in a list as the user makes it.
void choose(QComboBox* list, int index)
{
    list->setCurrentIndex(index);
    emit list->activated(index);
}

} // namespace

TEST(TNewVersionDlg, ShowsTheProgramsVersionAndEachAnswer)
{
    struct Row {
        const char* reply;
        const char* latest;
        const char* note;
        bool newer;
    };
    const Row rows[] = {
        {"10.1.71\r\n04-JAN-2018", "10.1.71", "04-JAN-2018", false},   // this very version
        {"10.2.0\r\nnew fission model", "10.2.0", "new fission model", true},
        {"10.1.8\r\n01-FEB-2017", "10.1.8", "01-FEB-2017", false},     // build 8 < 71, though later as text
        {"11\r\n", "11", "", true},                                     // major only: minor and build 0
        {"<html>no such page</html>", "", "", false},                   // no CR: not a version document
        {"10.3.1\r\n<img src=\"x.png\">", "10.3.1", "<img src=\"x.png\">", true},   // shown, never rendered
    };
    for (const Row& row : rows) {
        for (const bool automatic : {false, true}) {
            SCOPED_TRACE(testing::Message() << row.reply << (automatic ? " automatic" : " manual"));
            StubServer server(row.reply);
            DialogFixture f;
            TNewVersionDlg& d = f.open(automatic, server.base());
            EXPECT_EQ(CellText(&d, TNewVersionDlg::kOwnVersion), "10.1.71");
            EXPECT_EQ(CellText(&d, TNewVersionDlg::kOwnDate), "04-JAN-2018");
            EXPECT_FALSE(label(d, TNewVersionDlg::kNewPicture)->isVisible());
            d.CheckNow();
            ASSERT_TRUE(f.waitForAnswer(test::kPatience_ms));
            EXPECT_TRUE(server.request().startsWith("GET /version "));
            if (automatic && !row.newer) {   // nothing new: the automatic dialog closes itself, silently
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                EXPECT_TRUE(f.dialog.isNull());
                EXPECT_TRUE(f.hooks.messages.empty());
                continue;
            }
            ASSERT_FALSE(f.dialog.isNull());
            EXPECT_EQ(CellText(&d, TNewVersionDlg::kLatestVersion), row.latest);
            EXPECT_EQ(CellText(&d, TNewVersionDlg::kNote), row.note);
            EXPECT_EQ(label(d, TNewVersionDlg::kNote)->textFormat(), Qt::PlainText);
            EXPECT_EQ(d.newerVersion(), row.newer);
            EXPECT_EQ(label(d, TNewVersionDlg::kNewPicture)->isVisible(), row.newer);
            if (row.newer && automatic) {
                const QImage shot = test::Screenshot(d, "new-version-newer");
                const QRect picture = label(d, TNewVersionDlg::kNewPicture)->geometry();
                const int red = test::PixelsIn(shot, picture, [](const QColor& c) {
                    return c.red() > 150 && c.green() < 60 && c.blue() < 60;
                });
                EXPECT_GT(red, 100);   // the announcement is drawn, in red letters
                EXPECT_GT(test::InkIn(shot, label(d, TNewVersionDlg::kLatestVersion)->geometry(),
                                      shot.pixelColor(2, 2)), 10);
            }
            d.reject();
        }
    }
}

TEST(TNewVersionDlg, TheAutomaticCheckAsksOnceTwoSecondsAfterItShows)
{
    StubServer server("10.2.0\r\n01-MAR-2018");
    DialogFixture f;
    QElapsedTimer clock;
    clock.start();
    TNewVersionDlg& d = f.open(true, server.base());
    EXPECT_TRUE(d.windowTimerActive(TNewVersionDlg::kCheckTimer));
    QTest::qWait(1500);
    EXPECT_TRUE(server.request().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return CellText(&d, TNewVersionDlg::kLatestVersion) == "10.2.0"; },
                                test::kPatience_ms));
    EXPECT_GE(clock.elapsed(), 1900);   // Qt's coarse timers may fire up to 5 % early
    EXPECT_FALSE(d.windowTimerActive(TNewVersionDlg::kCheckTimer));   // once only
    d.reject();
}

TEST(TNewVersionDlg, NoAnswerIsShownInsideWhileTheProgramGoesOn)
{
    struct Case { const char* what; bool silent; };
    for (const Case c : {Case{"closed port", false}, Case{"silent server", true}}) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<StubServer> server;
        std::string base = closedBase();
        if (c.silent) {
            server = std::make_unique<StubServer>("", true);
            base = server->base();
        }
        DialogFixture f;
        auto* button = new QPushButton("work", &f.mainWindow);
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
        auto* view = new PaintCounter(&f.mainWindow);
        view->setGeometry(0, 40, 200, 100);
        const int timeoutMs = 1200;
        TNewVersionDlg& d = f.open(true, base, timeoutMs);
        QElapsedTimer clock;
        clock.start();
        d.CheckNow();
        // The user works on in the main window while the dialog waits; the query ends by itself (the
        // silent server's by the query's time limit, which is what ends it within the tests' patience).
        int made = 0;
        while (d.queryRunning() && clock.elapsed() < test::kPatience_ms) {
            QTest::mouseClick(button, Qt::LeftButton);
            ++made;
            view->update();
            QTest::qWait(50);
        }
        EXPECT_FALSE(d.queryRunning()) << "the query did not end";
        EXPECT_EQ(clicks, made);   // the main window took every click all the while
        if (c.silent) {
            EXPECT_GT(made, 0);
            EXPECT_GT(view->paints, 0);
        }
        ASSERT_FALSE(f.dialog.isNull());   // the automatic dialog stays open to show it
        const std::string expected = "No answer from " + base + "version: ";
        EXPECT_EQ(d.statusText().toStdString().rfind(expected, 0), 0u) << d.statusText().toStdString();
        EXPECT_TRUE(d.statusText().endsWith(". Check the network connection."));
        // The red text is shown whole: the dialog grew for its lines.
        const auto* status = d.findChild<QLabel*>("status");
        ASSERT_NE(status, nullptr);
        QCoreApplication::processEvents();
        EXPECT_GE(status->height(), status->heightForWidth(status->width())) << "the error text is cut";
        EXPECT_TRUE(f.hooks.messages.empty());                 // nothing modal
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(CellText(&d, TNewVersionDlg::kLatestVersion), "");
        d.reject();
    }
}

TEST(TNewVersionDlg, QuitAbandonsTheQueryAndRefusedAddressesAreNotAsked)
{
    StubServer silent("", true);
    DialogFixture f;
    TNewVersionDlg& d = f.open(false, silent.base());
    d.CheckNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !silent.request().isEmpty(); }, test::kPatience_ms));
    d.reject();
    EXPECT_TRUE(QTest::qWaitFor([&] { return silent.allClosedByClient(); }, test::kPatience_ms));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.dialog.isNull());

    // Plain http to another computer is never asked; the dialog says why.
    DialogFixture g;
    TNewVersionDlg& e = g.open(false, "http://zefo.test/zefo/");
    e.CheckNow();
    ASSERT_TRUE(g.waitForAnswer(test::kPatience_ms));
    EXPECT_NE(e.statusText().indexOf("is not an https address"), -1) << e.statusText().toStdString();
    e.reject();
}

TEST(TNewVersionDlg, PeriodsStoreTheNextDateAndMakeDefaultMarksTheGroup)
{
    DialogFixture f;
    f.options.values.Internet_periodicity = 2;
    f.options.values.Internet_CheckingDate = "05-03-2017";
    TNewVersionDlg& d = f.open(false, closedBase());
    EXPECT_EQ(CellText(&d, TNewVersionDlg::kNextDate), "05-MAR-2017");
    auto* periods = d.control<QComboBox>(TNewVersionDlg::kPeriodList);
    ASSERT_EQ(periods->count(), 8);
    EXPECT_EQ(periods->currentIndex(), 2);

    struct Row { int index; const char* stored; const char* shown; };
    const Row rows[] = {
        {7, "04-01-2019", "04-JAN-2019"},   // yearly: 365 days on, 2018 is no leap year
        {1, "05-01-2018", "05-JAN-2018"},   // daily
        {0, "03-01-2018", " "},             // never: yesterday, and no date shown
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        choose(periods, row.index);
        EXPECT_EQ(f.options.values.Internet_periodicity, row.index);
        EXPECT_EQ(f.options.values.Internet_CheckingDate, row.stored);
        EXPECT_EQ(CellText(&d, TNewVersionDlg::kNextDate), row.shown);
    }
    choose(d.control<QComboBox>(TNewVersionDlg::kServerList), 2);
    EXPECT_EQ(f.options.values.Internet_ZEFO_version_web_site, 2);

    EXPECT_FALSE(f.options.OptionGroupMask & (1u << 10));
    QTest::mouseClick(d.control<QPushButton>(TNewVersionDlg::kMakeDefault), Qt::LeftButton);
    EXPECT_TRUE(f.options.OptionGroupMask & (1u << 10));
    // The project has no pages of its own: the two buttons say so and open nothing.
    f.hooks.messages.clear();
    QTest::mouseClick(d.control<QPushButton>(TNewVersionDlg::kReleaseNotes), Qt::LeftButton);
    QTest::mouseClick(d.control<QPushButton>(TNewVersionDlg::kGetCode), Qt::LeftButton);
    EXPECT_TRUE(f.hooks.openedDocuments.empty());
    ASSERT_EQ(f.hooks.messages.size(), 2u);
    EXPECT_NE(f.hooks.messages[0].text.find("the description of the versions"), std::string::npos);
    EXPECT_NE(f.hooks.messages[1].text.find("the download of the program"), std::string::npos);
    d.reject();
}

TEST(TNewVersionDlg, TheAutomaticCheckThroughTheRegistryShowsNothingModal)
{
    Session session;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed(hooks);
    QWidget mainWindow;
    mainWindow.show();
    DialogRegistry registry;
    RegisterProgramDialogs(registry);
    EXPECT_EQ(registry.Open(TNewVersionDlg::kResource, {&mainWindow, session, 1}), IDOK);
    auto* d = qobject_cast<TNewVersionDlg*>(registry.OpenDialog(TNewVersionDlg::kResource));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->automaticMode());
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(hooks.messages.empty());
    d->reject();   // before its timer asks anything
}

TEST(WebQuery, OfflineAsksOnlyThisComputerAndLongAnswersAreRefused)
{
    struct Result { bool done = false, ok = false; QString text; };
    const auto ask = [](const QString& address) {
        WebQuery query;
        Result r;
        QObject::connect(&query, &WebQuery::finished, [&r](bool ok, const QString& text) { r = {true, ok, text}; });
        query.start(address, 3000);
        EXPECT_TRUE(QTest::qWaitFor([&r] { return r.done; }, test::kPatience_ms));
        return r;
    };
    qputenv("ZEFO_OFFLINE", "1");
    const Result outside = ask("https://zefopp.zefo.test/version");
    EXPECT_TRUE(outside.done);
    EXPECT_FALSE(outside.ok);
    EXPECT_NE(outside.text.indexOf("ZEFO_OFFLINE"), -1);
    StubServer server("10.2.0\r\nnote");
    const Result local = ask(QString::fromStdString(server.base() + "version"));
    EXPECT_TRUE(local.ok) << local.text.toStdString();
    EXPECT_EQ(local.text, "10.2.0\r\nnote");
    qunsetenv("ZEFO_OFFLINE");

    // An answer above 64 KB is not taken: it is no version document, and nothing of it is kept.
    StubServer flood(QByteArray(WebQuery::kMaxReplyBytes + 10, 'x'));
    const Result big = ask(QString::fromStdString(flood.base() + "version"));
    EXPECT_FALSE(big.ok);
    EXPECT_EQ(big.text, "the answer is longer than 64 KB");
}
