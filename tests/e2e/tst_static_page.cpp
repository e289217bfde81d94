// The terms page, opened from the registration form and from the signed-in shell: its title and
// body show; links are tapped where a user taps them. In-application links go through the router
// and its guard, the web link reaches the desktop's opener (a stand-in xdg-open that records its
// arguments), and script and file links do nothing.
#include "driver.h"
#include "routing/router.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QString kTitle = u"قوانین و مقررات"_s;
const QString kWebLink = u"https://example.com/tavirel/terms"_s;
} // namespace

class StaticPage : public Journey
{
    Q_OBJECT

private:
    QTemporaryDir m_bin;

    QString openedFile() const { return m_bin.filePath(u"opened.txt"_s); }
    // What the stand-in opener was given, one call a line.
    QStringList opened() const
    {
        QFile file(openedFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    QQuickItem *body() const { return m_app->findNamed(u"htmlText"_s); }
    // Clicks the link to `href` in the page body at a point where the text reports that link.
    bool clickLink(const QString &href)
    {
        m_app->waitForPages();
        m_app->settle();
        QQuickItem *text = body();
        if (!text)
            return false;
        for (qreal y = 2; y < text->height(); y += 3) {
            for (qreal x = 2; x < text->width(); x += 3) {
                QString link;
                QMetaObject::invokeMethod(text, "linkAt", Q_RETURN_ARG(QString, link), Q_ARG(qreal, x),
                                          Q_ARG(qreal, y));
                if (link != href)
                    continue;
                const QPointF at = text->mapToScene(QPointF(x + 1, y + 1));
                if (at.y() >= m_app->window()->height())
                    return false; // below the fold
                QTest::mouseClick(m_app->window(), Qt::LeftButton, {}, at.toPoint());
                return true;
            }
        }
        return false;
    }
    bool showsTerms()
    {
        return m_app->waitForScreen(u"PageScreen"_s) && m_app->waitForText(kTitle) && QTest::qWaitFor([&] {
                   return body() && body()->property("text").toString().contains(u"<h1"_s);
               });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_bin.isValid());
        // The stand-in opener comes first on PATH, before the application looks for one.
        QFile opener(m_bin.filePath(u"xdg-open"_s));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + openedFile().toUtf8() + "'\n");
        opener.close();
        QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("PATH", m_bin.path().toUtf8() + ':' + qgetenv("PATH"));

        QVERIFY(startApp());
        m_app->resize(1400, 900);
        QVERIFY(m_app->skipToSignIn());
    }

    void termsOpenFromRegistration()
    {
        m_app->click(m_app->findNamed(u"registerLink"_s));
        QVERIFY(m_app->waitForScreen(u"RegisterScreen"_s));
        QTRY_VERIFY(m_app->findNamed(u"termsLink"_s));
        m_app->click(m_app->findNamed(u"termsLink"_s));
        QVERIFY(showsTerms());
        QCOMPARE(m_app->currentLocation(), u"/page/terms"_s);
        // The page names a local file as an image; the text handed to Qt has no image at all.
        QVERIFY(!body()->property("text").toString().contains(u"<img"_s));
        QTest::qWait(300);
        m_app->shootAll(u"static_page_terms"_s);
    }

    void hostileLinksDoNothing_data()
    {
        QTest::addColumn<QString>("href");
        QTest::newRow("script") << u"javascript:alert(1)"_s;
        QTest::newRow("file") << u"file:///etc/hostname"_s;
    }
    void hostileLinksDoNothing()
    {
        QFETCH(QString, href);
        QVERIFY(clickLink(href));
        QTest::qWait(700);
        QCOMPARE(m_app->currentLocation(), u"/page/terms"_s);
        QCOMPARE(m_app->currentScreenName(), u"PageScreen"_s);
        QVERIFY(opened().isEmpty());
    }

    void webLinkGoesToTheDesktopOpener()
    {
        QVERIFY(clickLink(kWebLink));
        QTRY_COMPARE(opened(), QStringList{kWebLink});
        QCOMPARE(m_app->currentLocation(), u"/page/terms"_s);
    }

    // Signed out, the support screen is guarded: the router sends the link to sign-in.
    void supportLinkMeetsTheGuardWhenSignedOut()
    {
        QVERIFY(clickLink(u"tavirel://support"_s));
        QVERIFY(m_app->waitForScreen(u"LoginScreen"_s));
        QCOMPARE(m_app->currentLocation(), u"/login"_s);
        QVERIFY(m_app->signIn(u"09120000000"_s, u"demo1234"_s));
    }

    void failedLoadShowsTheErrorViewAndRetryLoads()
    {
        m_service.post(
            u"dev/faults"_s,
            {{"path"_L1, u"api/pages/terms"_s}, {"count"_L1, 1}, {"status"_L1, 500}, {"delayMs"_L1, 1500}});
        Router::instance().push(u"/page/terms"_s);
        QVERIFY(m_app->waitForScreen(u"PageScreen"_s));
        QTRY_VERIFY(m_app->findNamed(u"pagePlaceholder"_s));
        m_app->waitForPages();
        m_app->screenshot(u"static_page_loading_light_1400"_s);
        QTRY_VERIFY_WITH_TIMEOUT(m_app->findNamed(u"pageError"_s), 8000);
        QVERIFY(!body());
        m_app->shootAll(u"static_page_error"_s);
        m_app->click(m_app->findNamed(u"retryButton"_s));
        QVERIFY(showsTerms());
        QVERIFY(!m_app->findNamed(u"pageError"_s));
        m_app->pressKey(Qt::Key_Escape);
        QVERIFY(m_app->waitForScreen(u"HomeScreen"_s));
    }

    void inAppLinksOpenTheirScreensWhenSignedIn_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("location");
        QTest::newRow("support") << u"tavirel://support"_s << u"/support"_s;
        QTest::newRow("leaderboard, three slashes") << u"tavirel:///leaderboard"_s << u"/leaderboard"_s;
    }
    void inAppLinksOpenTheirScreensWhenSignedIn()
    {
        QFETCH(QString, href);
        QFETCH(QString, location);
        Router::instance().push(u"/page/terms"_s); // as the profile hub's page card does
        QVERIFY(showsTerms());
        QVERIFY(clickLink(href));
        QTRY_COMPARE(m_app->currentLocation(), location);
        m_app->pressKey(Qt::Key_Escape); // back to the page
        QVERIFY(m_app->waitForScreen(u"PageScreen"_s));
        // The app bar's back arrow closes the page.
        m_app->click(m_app->findNamed(u"backButton"_s));
        QVERIFY(m_app->waitForScreen(u"HomeScreen"_s));
    }
};

QTEST_MAIN(StaticPage)
#include "tst_static_page.moc"
