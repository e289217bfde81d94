#include "driver.h"

#include "app/app_setup.h"
#include "modules/account/user_bloc.h"
#include "modules/config/app_config.h"
#include "modules/outbox/test_outbox.h"
#include "routing/router.h"
#include "services/api_client.h"
#include "services/database_service.h"
#include "services/task_wait.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJSValue>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <utility>

#include <algorithm>

using namespace Qt::StringLiterals;

LocalService::LocalService()
{
    m_process.setProgram(QStringLiteral(TAVIREL_SERVICE_BIN));
    // Port 0 leaves the choice of a free port to the system; the loop below learns it from what
    // the service prints.
    m_process.setArguments({u"--dev"_s, u"--port"_s, u"0"_s, u"--data"_s, m_data.path()});
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    QByteArray out;
    const QRegularExpression listening(u"listening on http://127\\.0\\.0\\.1:(\\d+)/"_s);
    // Gives up after 200 waits of at most 50 ms, about ten seconds, or as soon as the process has
    // ended. Output is gathered across the turns because the line may arrive in pieces. Without a
    // match m_port stays 0, which isRunning() reports as false.
    for (int i = 0; i < 200 && m_port == 0 && m_process.state() != QProcess::NotRunning; ++i) {
        m_process.waitForReadyRead(50);
        out += m_process.readAllStandardOutput();
        const auto match = listening.match(QString::fromUtf8(out));
        if (match.hasMatch())
            m_port = quint16(match.captured(1).toUInt());
    }
}

LocalService::~LocalService()
{
    m_process.terminate();
    if (!m_process.waitForFinished(3000))
        m_process.kill();
}

void LocalService::stop()
{
    m_process.terminate();
    if (!m_process.waitForFinished(3000))
        m_process.kill();
    // Waits again after a kill, because QProcess refuses to start while the old process is still
    // running, and startAgain() reuses the same object.
    m_process.waitForFinished(3000);
}

bool LocalService::startAgain()
{
    // Asks for the earlier port rather than 0, since the application keeps using the address it
    // was given at its start.
    m_process.setArguments({u"--dev"_s, u"--port"_s, QString::number(m_port), u"--data"_s, m_data.path()});
    m_process.start();
    QByteArray out;
    for (int i = 0; i < 200 && m_process.state() != QProcess::NotRunning; ++i) {
        m_process.waitForReadyRead(50);
        out += m_process.readAllStandardOutput();
        if (out.contains("listening on"))
            return true;
    }
    return false;
}

QUrl LocalService::apiBase() const
{
    // The trailing slash matters to resolved(): "items" becomes /api/items, whereas "/items"
    // replaces the whole path and leaves /api out.
    return QUrl(u"http://127.0.0.1:%1/api/"_s.arg(m_port));
}

namespace {
// Waits with the event loop running, so the application in this same process goes on working
// meanwhile. An answer that is not a JSON object comes back as an empty object.
QJsonObject send(const QUrl &url, const QByteArray &verb, const QByteArray &body)
{
    QNetworkAccessManager nam;
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/json");
    QNetworkReply *reply = nam.sendCustomRequest(request, verb, body);
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 10000))
        qWarning("the service did not answer %s", qPrintable(url.toString()));
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    delete reply;
    return answer;
}
} // namespace

QJsonObject LocalService::get(const QString &path)
{
    return send(apiBase().resolved(QUrl(path)), "GET", {});
}

QJsonObject LocalService::post(const QString &path, const QJsonObject &body)
{
    return send(apiBase().resolved(QUrl(path)), "POST", QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QJsonObject LocalService::remove(const QString &path)
{
    return send(apiBase().resolved(QUrl(path)), "DELETE", {});
}

AppDriver::AppDriver(const QUrl &apiBase)
{
    // Set before the application starts, so that lookups of the XDG folders lead to this driver's
    // temporary folder and not to the user's own data.
    qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
    qputenv("XDG_CACHE_HOME", (m_home.path() + u"/cache"_s).toUtf8());
    ApiClient::instance().setBaseUrl(apiBase);
    start();
}

void AppDriver::restart()
{
    delete m_engine;
    m_engine = nullptr;
    // The window is destroyed along with the engine that made it, and start() sets this pointer
    // again only on success.
    m_window = nullptr;
    // The outbox lets go of its box before the store closes, and takes it up again from the
    // reopened store, as a new process would.
    TestOutbox::instance().setUser({});
    // What a new process would not have: the open store, the loaded configuration.
    database_service::closeDatabase();
    app_config::setApp(AppConfig::initial());
    start();
    // A new process starts its account controller afresh.
    UserBloc::instance().started();
    TestOutbox::instance().setUser(UserBloc::instance().state().user.username);
}

void AppDriver::start()
{
    m_engine = new QQmlApplicationEngine;
    // m_window stays null when the start fails or the first root object is not a window, and
    // Journey::startApp() turns that into false.
    if (startApp(*qGuiApp, *m_engine))
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
    if (m_window) {
        m_window->resize(1400, 900);
        // Window shortcuts (Esc for back) only reach the active window.
        m_window->requestActivate();
        if (!QTest::qWaitForWindowActive(m_window))
            qWarning("the window was not shown");
    }
}

AppDriver::~AppDriver()
{
    delete m_engine;
}

QQuickItem *AppDriver::currentScreen() const
{
    QQuickItem *navigator = findNamed(u"navigator"_s);
    return navigator ? navigator->property("currentItem").value<QQuickItem *>() : nullptr;
}

QString AppDriver::currentScreenName() const
{
    QQuickItem *screen = currentScreen();
    // QML types are named like "LoginScreen_QMLTYPE_12".
    return screen ? QString::fromUtf8(screen->metaObject()->className()).section(u'_', 0, 0) : QString();
}

bool AppDriver::waitForScreen(const QString &screen, int timeoutMs)
{
    if (!QTest::qWaitFor([&] { return currentScreenName() == screen; }, timeoutMs))
        return false;
    // A page still fading in is not yet there for a user (nor for findNamed, which skips what
    // cannot be seen).
    waitForPages();
    // Asked a second time because the application may have moved on to another screen during the
    // transition.
    return currentScreenName() == screen;
}

QString AppDriver::currentLocation() const
{
    QQuickItem *screen = currentScreen();
    if (!screen)
        return {};
    const QVariant route = screen->property("route");
    // The screen may hold its route as the C++ type or as a JavaScript object, and each needs its
    // own way of reading the location.
    if (route.metaType() == QMetaType::fromType<ResolvedRoute>())
        return route.value<ResolvedRoute>().location;
    return route.value<QJSValue>().property(u"location"_s).toString();
}

namespace {
// Lists a parent before its children. isVisible() already reflects the ancestors, but opacity() is
// the item's own value, so a transparent item has to cut off its whole subtree here. Items
// scrolled away or covered by others are still listed.
void collect(QQuickItem *item, QList<QQuickItem *> &out)
{
    if (!item->isVisible() || item->opacity() == 0)
        return;
    out.append(item);
    for (QQuickItem *child : item->childItems())
        collect(child, out);
}
} // namespace

QQuickItem *AppDriver::findText(const QString &text) const
{
    QList<QQuickItem *> items;
    collect(m_window->contentItem(), items);
    // Going backwards meets children before their parent: for a button with the text "Save" that
    // holds a label "Save", the label is returned. Of two equal texts elsewhere, the one listed
    // later wins.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const QVariant value = (*it)->property("text");
        if (value.isValid() && value.toString() == text)
            return *it;
    }
    return nullptr;
}

bool AppDriver::waitForText(const QString &text, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return findText(text) != nullptr; }, timeoutMs);
}

QQuickItem *AppDriver::findNamed(const QString &objectName) const
{
    QList<QQuickItem *> items;
    collect(m_window->contentItem(), items);
    for (QQuickItem *item : items)
        if (item->objectName() == objectName)
            return item;
    return nullptr;
}

void AppDriver::waitForPages()
{
    QQuickItem *navigator = findNamed(u"navigator"_s);
    if (!QTest::qWaitFor([&] { return !navigator || !navigator->property("busy").toBool(); }, 3000))
        qWarning("the pages are still moving");
}

void AppDriver::settle()
{
    // Layouts are brought up to date just before a frame is drawn.
    QSignalSpy drawn(m_window, &QQuickWindow::frameSwapped);
    // An idle window draws no frames, so one is requested; otherwise the wait could run out with
    // nothing wrong.
    m_window->update();
    if (!drawn.wait(1000))
        qWarning("no frame was drawn");
}

namespace {
// Scrolls every list or flickable around the item so that the item is in view, as a user scrolls
// to a control before tapping it (a tap at a place scrolled away would land on whatever is there).
void scrollIntoView(QQuickItem *item)
{
    for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (!up->inherits("QQuickFlickable"))
            continue;
        const QQuickItem *content = up->property("contentItem").value<QQuickItem *>();
        if (!content)
            continue;
        // Measured in the content's coordinates, the ones contentY uses. Inner lists are moved
        // before outer ones, so each outer list sees the item where the inner scroll has put it.
        const QRectF box = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
        const qreal top = up->property("contentY").toReal();
        const qreal origin = up->property("originY").toReal();
        if (box.top() >= top && box.bottom() <= top + up->height())
            continue;
        // Centres the item but stays within the scroll range. In a view 900 high over content of
        // 2000 with origin 0, an item centred at 1900 wants 1450 and gets 1100, the last full
        // view. The lower bound of 0 keeps the range valid for std::clamp when the content is
        // shorter than the view.
        const qreal most = origin + std::max<qreal>(0, up->property("contentHeight").toReal() - up->height());
        const qreal wanted = box.center().y() - up->height() / 2;
        up->setProperty("contentY", std::clamp(wanted, origin, most));
    }
}
} // namespace

void AppDriver::click(QQuickItem *item)
{
    // Pages take no input while they are sliding in or out; a user waits for them too.
    waitForPages();
    // A control made a moment ago has its place only once the next frame is drawn.
    const QPointer<QQuickItem> target = item;
    settle();
    // settle() runs the event loop, where the item may be destroyed. The QPointer turns null then,
    // while the raw pointer would give no sign.
    if (!target)
        return;
    scrollIntoView(item);
    settle();
    if (!target)
        return;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
}

bool AppDriver::clickText(const QString &text)
{
    if (!waitForText(text))
        return false;
    click(findText(text));
    return true;
}

bool AppDriver::answerDialog(const QString &option)
{
    const QPointer<QQuickItem> title = findNamed(u"dialogTitle"_s);
    const QString asked = title ? title->property("text").toString() : QString();
    if (!title || !clickText(option))
        return false;
    // A closing dialog still holds the input until its exit transition ends; a question that
    // follows at once takes the same place with its own title.
    return QTest::qWaitFor([&] {
        if (!title || !title->isVisible())
            return true;
        const QString now = title->property("text").toString();
        return !now.isEmpty() && now != asked;
    });
}

bool AppDriver::waitUntilStill(QQuickItem *item)
{
    const QPointer<QQuickItem> watched = item;
    QRectF last;
    return QTest::qWaitFor([&] {
        if (!watched)
            return false;
        const QRectF now = watched->mapRectToScene(watched->boundingRect());
        settle();
        return std::exchange(last, now) == now;
    });
}

void AppDriver::typeText(const QString &text)
{
    // Each character travels as the event's text with no key code, so letters that have no Qt::Key
    // value to look up can be typed too.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, m_window, Qt::Key_unknown, QString(c), {});
}

void AppDriver::clearFocusedField()
{
    QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_window, Qt::Key_Backspace);
}

void AppDriver::pressKey(Qt::Key key)
{
    QTest::keyClick(m_window, key);
}

void AppDriver::resize(int width, int height)
{
    m_window->resize(width, height);
    if (!QTest::qWaitFor([&] { return m_window->width() == width && m_window->height() == height; }, 3000))
        qWarning("the window did not take the size %dx%d", width, height);
    QTest::qWait(400); // let layouts and animations settle
}

QString AppDriver::screenshot(const QString &name)
{
    waitForPages(); // a page still moving in would be caught half drawn
    settle();
    const QString path = QStringLiteral(TAVIREL_SHOTS_DIR) + u'/' + name + u".png"_s;
    QDir().mkpath(QFileInfo(path).path());
    m_window->grabWindow().save(path);
    return path;
}

void AppDriver::setDark(bool dark)
{
    if (UserBloc::instance().isDarkMode() != dark)
        UserBloc::instance().toggleDarkMode();
    if (!QTest::qWaitFor([&] { return UserBloc::instance().isDarkMode() == dark; }))
        qWarning("the theme did not switch");
}

QList<AppDriver::VariantFinding> AppDriver::lintAll(const QString &name, const QList<int> &widths)
{
    const bool shoot = qEnvironmentVariableIntValue("TAVIREL_LINT_SHOTS") == 1;
    const QSize before = m_window->size();
    const bool wasDark = UserBloc::instance().isDarkMode();
    QList<VariantFinding> out;
    // The window has settled once two lints a poll apart agree, polled as QTRY_* polls: the theme
    // fades between the palettes and sizes may still be animating after a switch.
    const auto lintSettled = [&] {
        waitForPages();
        const auto keys = [](const QList<LayoutFinding> &findings) {
            QStringList list;
            for (const LayoutFinding &finding : findings)
                list << finding.kind + finding.item + finding.detail;
            return list;
        };
        QList<LayoutFinding> last = lintWindow(m_window);
        for (int poll = 0; poll < 40; ++poll) {
            QTest::qWait(50);
            settle();
            QList<LayoutFinding> now = lintWindow(m_window);
            if (keys(now) == keys(last))
                return now;
            last = now;
        }
        qWarning("the window kept changing while it was linted");
        return last;
    };
    const auto fit = [&](int width) {
        m_window->resize(width, before.height());
        if (!QTest::qWaitFor([&] { return m_window->width() == width; }, 3000))
            qWarning("the window did not take the width %d", width);
        settle();
    };
    // The pointer out of the way: what it hovers is drawn otherwise, and what lies under it
    // changes with the width.
    QTest::mouseMove(m_window, QPoint(-20, -20));
    QList<int> order = widths;
    for (const bool dark : {false, true}) {
        setDark(dark);
        for (const int width : std::as_const(order)) {
            fit(width);
            const QString variant = u"%1-%2"_s.arg(dark ? u"dark"_s : u"light"_s).arg(width);
            for (const LayoutFinding &finding : lintSettled())
                out.append({variant, finding});
            if (shoot)
                screenshot(u"lint/%1_%2"_s.arg(name, variant));
        }
        std::reverse(order.begin(), order.end()); // dark starts at the width light ended at
    }
    setDark(wasDark);
    fit(before.width());
    waitForPages();
    return out;
}

void AppDriver::shootAll(const QString &name, const QList<int> &widths)
{
    for (const bool dark : {false, true}) {
        setDark(dark);
        for (const int width : widths) {
            resize(width, 900);
            screenshot(u"%1_%2_%3"_s.arg(name, dark ? u"dark"_s : u"light"_s).arg(width));
        }
    }
    setDark(false);
}

bool AppDriver::skipToSignIn()
{
    if (!waitForScreen(u"IntroScreen"_s) || !clickText(u"رد کردن"_s))
        return false;
    return waitForScreen(u"LoginScreen"_s);
}

bool AppDriver::signIn(const QString &number, const QString &password)
{
    // The number field has the focus when the screen opens; Enter moves on, then submits.
    const bool ready = QTest::qWaitFor([&] {
        // Keys go to whatever has the focus, so typing too early would lose digits. The focus may
        // sit on an input inside the named field, hence the ancestor test.
        QQuickItem *field = findNamed(u"phoneField"_s);
        return currentScreenName() == u"LoginScreen"_s && field &&
               field->isAncestorOf(m_window->activeFocusItem());
    });
    if (!ready)
        return false;
    typeText(number);
    pressKey(Qt::Key_Return);
    typeText(password);
    pressKey(Qt::Key_Return);
    return waitForScreen(u"HomeScreen"_s);
}

Journey::~Journey()
{
    // Members are destroyed after this body, so the application is gone before m_service stops the
    // process it talks to.
    delete m_app;
}

bool Journey::startApp()
{
    if (!m_service.isRunning()) {
        qWarning("the local service did not start");
        return false;
    }
    m_app = new AppDriver(m_service.apiBase());
    return m_app->window() != nullptr;
}
