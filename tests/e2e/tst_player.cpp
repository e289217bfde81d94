// A recording from the local service in the shell's player bar, played by the real mpv (silenced
// by a wrapper first on PATH): the time moves, speed, repeat, seeking and pause reach mpv, and
// closing the bar ends the mpv process. Without any mpv the installation dialog explains what to
// install and copies its command lines.
#include "driver.h"
#include "modules/player/mpv_backend.h"
#include "modules/player/player_provider.h"
#include "mpv_probe.h"
#include "routing/router.h"

#include <QAccessible>

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
constexpr int kWait = 20000;
const QString kTitle = u"پادکست مرور قانون مجازات اسلامی"_s;
} // namespace

class PlayerJourney : public Journey
{
    Q_OBJECT

private:
    QTemporaryDir m_bin;
    QTemporaryDir m_emptyBin;
    QByteArray m_path;

    PlayerProvider &player() const { return PlayerProvider::instance(); }
    MpvBackend *mpv() const { return qobject_cast<MpvBackend *>(player().player()); }
    QJsonValue mpvProperty(const QString &name) const
    {
        return mpv() ? mpv_probe::readProperty(mpv()->socketPath(), name) : QJsonValue();
    }
    // The third seeded booklet of the service is a one-minute recording.
    QString recording() const
    {
        return m_service.apiBase().resolved(QUrl(u"/files/booklets/booklet-3.wav"_s)).toString();
    }
    // The visible control whose accessible name is `name`, or null.
    QQuickItem *named(const QString &name, QQuickItem *within = nullptr) const
    {
        if (!within)
            within = m_app->window()->contentItem();
        for (QQuickItem *item : within->childItems()) {
            if (!item->isVisible())
                continue;
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
            if (accessible && accessible->text(QAccessible::Name) == name)
                return item;
            if (QQuickItem *found = named(name, item))
                return found;
        }
        return nullptr;
    }
    QString positionText() const
    {
        QQuickItem *label = m_app->findNamed(u"positionText"_s);
        return label ? label->property("text").toString() : QString();
    }

private slots:
    void initTestCase()
    {
        if (mpv_probe::installSilentWrapper(m_bin).isEmpty())
            QSKIP("mpv is not installed (./dev setup installs it)");
        m_path = qgetenv("PATH");
        QVERIFY(startApp());
        m_app->resize(1400, 900);
        QVERIFY(m_app->skipToSignIn());
        QVERIFY(m_app->signIn(u"09120000000"_s, u"demo1234"_s));
        QVERIFY(!m_app->findNamed(u"playerTitle"_s)); // no bar before anything plays
    }

    void recordingPlaysInTheBar()
    {
        player().add(recording(), 3, recording(), kTitle);
        QTRY_VERIFY(m_app->findNamed(u"playerTitle"_s));
        QTRY_VERIFY_WITH_TIMEOUT(m_app->findNamed(u"durationSlider"_s), kWait);
        QCOMPARE(player().durationText(), u"0:01:00"_s);
        // The time text moves with the recording.
        QTRY_VERIFY_WITH_TIMEOUT(player().positionMs() >= 1000, kWait);
        const QString first = positionText();
        QTRY_VERIFY_WITH_TIMEOUT(positionText() != first, kWait);
        QCOMPARE(mpvProperty(u"pause"_s).toBool(true), false);
        m_app->shootAll(u"player_bar"_s, {600, 1000, 1400});
    }

    void speedAndRepeatReachMpv()
    {
        m_app->click(m_app->findNamed(u"playerSpeed"_s));
        QTRY_VERIFY(m_app->findText(u"1.5x"_s));
        QTRY_COMPARE_WITH_TIMEOUT(mpvProperty(u"speed"_s).toDouble(), 1.5, kWait);

        m_app->click(m_app->findNamed(u"playerRepeat"_s));
        QTRY_VERIFY(player().looping());
        QTRY_COMPARE_WITH_TIMEOUT(mpvProperty(u"loop-file"_s).toString(), u"inf"_s, kWait);
        m_app->click(m_app->findNamed(u"playerRepeat"_s));
        QTRY_COMPARE_WITH_TIMEOUT(mpvProperty(u"loop-file"_s).toBool(true), false, kWait);
    }

    // The middle of the bar is the middle of the recording, in either direction.
    void clickOnTheBarSeeks()
    {
        QQuickItem *slider = m_app->findNamed(u"durationSlider"_s);
        QVERIFY(slider);
        m_app->click(slider);
        QTRY_VERIFY_WITH_TIMEOUT(mpvProperty(u"time-pos"_s).toDouble() >= 25, kWait);
        QVERIFY(player().positionMs() >= 25000);
    }

    void pauseAndPlayAgain()
    {
        m_app->click(m_app->findNamed(u"playerPlayPause"_s));
        QTRY_COMPARE_WITH_TIMEOUT(mpvProperty(u"pause"_s).toBool(), true, kWait);
        QVERIFY(!player().playing());
        m_app->shootAll(u"player_bar_paused"_s, {600});
        m_app->click(m_app->findNamed(u"playerPlayPause"_s));
        QTRY_COMPARE_WITH_TIMEOUT(mpvProperty(u"pause"_s).toBool(true), false, kWait);
    }

    void closingEndsMpv()
    {
        QVERIFY(mpv());
        const qint64 pid = mpv()->processId();
        QVERIFY(!mpv_probe::processGone(pid));
        m_app->click(m_app->findNamed(u"playerClose"_s));
        QTRY_VERIFY(!m_app->findNamed(u"playerTitle"_s));
        QTRY_VERIFY_WITH_TIMEOUT(mpv_probe::processGone(pid), kWait);
    }

    // From a product's contents page: the recording downloads, plays in the window's one bar, and
    // stops from there.
    void audioFromAContentsPageStopsFromTheBar()
    {
        QAccessible::setActive(true);
        Router::instance().push(u"/content/civil-collection"_s);
        m_app->waitForPages();
        const QString open = u"باز کردن مرور صوتی اقسام اموال"_s;
        QQuickItem *list = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(list = m_app->findNamed(u"contentList"_s), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(list->property("count").toInt() > 0, kWait);
        // Scrolled to as a user would, one screenful at a time.
        for (int i = 0; i < 30 && !named(open); ++i) {
            list->setProperty("contentY", list->property("contentY").toReal() + list->height() / 2);
            m_app->settle();
        }
        QQuickItem *button = named(open);
        QVERIFY(button);
        m_app->click(button);
        QTRY_VERIFY_WITH_TIMEOUT(player().loaded(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(mpv() && mpvProperty(u"pause"_s).toBool(true) == false, kWait);
        QCOMPARE(player().title(), u"مرور صوتی اقسام اموال"_s);
        QQuickItem *bar = m_app->findNamed(u"playerBar"_s);
        QVERIFY(bar && bar->isVisible() && bar->height() > 0);
        m_app->settle();
        m_app->shootAll(u"player_contents_page"_s);

        // A conversation shows the bar from the moment it opens, while its messages load.
        Router::instance().push(u"/support/1"_s);
        QVERIFY(m_app->waitForScreen(u"TicketViewScreen"_s));
        QVERIFY(bar->isVisible() && bar->height() > 0);
        Router::instance().back();
        QVERIFY(m_app->waitForScreen(u"ProductDetailsScreen"_s));
        // So does the empty cart.
        Router::instance().push(u"/shop/cart"_s);
        QVERIFY(m_app->waitForScreen(u"CartScreen"_s));
        QVERIFY(m_app->waitForText(u"سبد خرید خالی می باشد"_s));
        QVERIFY(bar->isVisible() && bar->height() > 0);
        m_app->shootAll(u"player_empty_cart"_s);
        Router::instance().back();
        QVERIFY(m_app->waitForScreen(u"ProductDetailsScreen"_s));

        QQuickItem *pause = named(u"توقف"_s, bar);
        QVERIFY(pause);
        m_app->click(pause);
        QTRY_COMPARE_WITH_TIMEOUT(mpvProperty(u"pause"_s).toBool(), true, kWait);
        const qint64 pid = mpv()->processId();
        QQuickItem *close = named(u"بستن"_s, bar);
        QVERIFY(close);
        m_app->click(close);
        QTRY_VERIFY(!player().loaded());
        QTRY_VERIFY_WITH_TIMEOUT(mpv_probe::processGone(pid), kWait);
        QTRY_COMPARE(bar->height(), 0.0);
        Router::instance().back();
        m_app->waitForPages();
    }

    void withoutMpvTheInstallationDialogExplains()
    {
        // Only an empty folder on PATH: no mpv anywhere.
        qputenv("PATH", m_emptyBin.path().toUtf8());
        player().add(recording(), 3, recording(), kTitle);
        QVERIFY(m_app->waitForText(u"پکیج MPV یافت نشد!"_s));
        QVERIFY(!m_app->findNamed(u"playerTitle"_s)); // nothing to play: no bar
        m_app->settle();
        m_app->shootAll(u"player_install_dialog"_s);

        QVERIFY(m_app->clickText(u"sudo apt install mpv"_s));
        QVERIFY(m_app->waitForText(u"کپی شد"_s));
        QCOMPARE(QGuiApplication::clipboard()->text(), u"sudo apt install mpv"_s);
        QVERIFY(m_app->answerDialog(u"تایید"_s));
        QVERIFY(!m_app->findText(u"پکیج MPV یافت نشد!"_s));
        qputenv("PATH", m_path);
    }
};

QTEST_MAIN(PlayerJourney)
#include "tst_player.moc"
