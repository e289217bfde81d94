/*
 * Drives the shared interface code through its public calls and checks the state it exposes:
 * toasts, confirm dialogs, the loading cover, field rules, the scrolling text engine, image
 * sources with their disk cache, fonts and the status bar colour. Many checks are table driven: a
 * _data function fills the rows that the function of the same name fetches. Toasts, dialogs and
 * the cover live in process-wide instances, so init() resets the first two, while the overlay
 * tests have to leave the cover off themselves. Results that depend on timers or the network are
 * polled with the QTRY macros.
 */
#include "test_util.h"
#include "ui/dialogs.h"
#include "ui/images.h"
#include "ui/loading_overlay.h"
#include "ui/status_bar.h"
#include "ui/text_field_rules.h"
#include "ui/text_scroll_engine.h"
#include "ui/toasts.h"
#include "ui/typography.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <QtQml/QQmlExtensionPlugin>

#include <memory>

// The Tavirel QML module is linked in statically, so its plugin has to be referenced here; the
// last image test loads QML that imports Tavirel.
Q_IMPORT_QML_PLUGIN(TavirelPlugin)

using namespace Qt::StringLiterals;

namespace {
// The three ways to leave a confirm dialog. Dismiss is kept apart from Negative because it yields
// an empty optional, not false.
enum class Choice { Positive, Negative, Dismiss };

void choose(ConfirmDialogRequest *request, Choice choice)
{
    switch (choice) {
    case Choice::Positive:
        request->accept();
        break;
    case Choice::Negative:
        request->reject();
        break;
    case Choice::Dismiss:
        request->dismiss();
        break;
    }
}
} // namespace

Q_DECLARE_METATYPE(Choice)
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(TextFieldType::Value)

class TestSharedUi : public QObject
{
    Q_OBJECT

private slots:
    // Test mode moves the writable standard locations away from the user's real ones. It has to be
    // on before the cache directory is first used, since the image tests delete that directory
    // with its contents.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Runs before each test function and each data row. Toasts queue up and dialogs stack, so a
    // leftover from a test that stopped halfway would otherwise be the first toast or the current
    // dialog of the next one.
    void init()
    {
        Toasts::instance().clear();
        // toastGoesAwayByItself() shortens the time to 20 ms and does not restore it, so the
        // default is put back here.
        Toasts::instance().setDisplayTime(Toasts::kDefaultDisplayTime);
        Dialogs::instance().dismissAll();
    }

    // --- Toasts ---

    void toastColoursAndMessages_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::addColumn<QVariant>("message");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QColor>("color");
        const QColor red = QColor::fromRgba(0xFFF06263);
        const QColor blue = QColor::fromRgba(0xFF1157FA);
        QTest::newRow("failure") << true << QVariant(u"خطا در ارتباط"_s) << u"خطا در ارتباط"_s << red;
        QTest::newRow("success") << false << QVariant(u"ذخیره شد"_s) << u"ذخیره شد"_s << blue;
        // An invalid QVariant and one holding nullptr are different values, the second being how a
        // null from QML arrives. Both must still show the toast, with an empty message.
        QTest::newRow("failure without a message") << true << QVariant() << QString() << red;
        QTest::newRow("failure with a null message")
            << true << QVariant::fromValue(nullptr) << QString() << red;
        QTest::newRow("success without a message") << false << QVariant() << QString() << blue;
    }
    void toastColoursAndMessages()
    {
        QFETCH(bool, fail);
        QFETCH(QVariant, message);
        QFETCH(QString, shown);
        QFETCH(QColor, color);
        Toasts &toasts = Toasts::instance();
        if (fail)
            toasts.showToastFail(message);
        else
            toasts.showToastSuccess(message);
        QVERIFY(toasts.showing());
        QCOMPARE(toasts.message(), shown);
        QCOMPARE(toasts.color(), color);
    }

    // A toast shown while another is visible waits in a queue. With two requested, the first stays
    // up and pending() is 1, since the visible one is not counted.
    void toastsInARowAreShownOneAfterTheOther()
    {
        Toasts &toasts = Toasts::instance();
        toast::showToastFail(u"اول"_s);
        toast::showToastSuccess(u"دوم"_s);
        QCOMPARE(toasts.message(), u"اول"_s);
        QCOMPARE(toasts.pending(), 1);

        toasts.dismiss();
        QVERIFY(!toasts.showing());
        QCOMPARE(toasts.message(), u"اول"_s); // kept for the fade-out
        // The next toast is not up yet when dismiss() returns, so its arrival has to be polled.
        // Once visible it has left the queue, which brings pending() to 0.
        QTRY_VERIFY(toasts.showing());
        QCOMPARE(toasts.message(), u"دوم"_s);
        QCOMPARE(toasts.color(), QColor::fromRgba(Toasts::kSuccessColor));
        QCOMPARE(toasts.pending(), 0);
    }

    void toastGoesAwayByItself()
    {
        Toasts &toasts = Toasts::instance();
        toasts.setDisplayTime(20);
        toasts.showToastSuccess(u"ok"_s);
        QVERIFY(toasts.showing());
        QTRY_VERIFY(!toasts.showing());
        QCOMPARE(toasts.pending(), 0);
    }

    // --- Confirmation dialog ---

    void confirmDialogResults_data()
    {
        QTest::addColumn<Choice>("choice");
        QTest::addColumn<std::optional<bool>>("expected");
        QTest::newRow("positive") << Choice::Positive << std::optional<bool>(true);
        QTest::newRow("negative") << Choice::Negative << std::optional<bool>(false);
        QTest::newRow("dismissed") << Choice::Dismiss << std::optional<bool>();
    }
    // Checks the order in which an answer takes effect: the dialog closes, then onAccept runs,
    // then the awaiting caller gets the result. For the negative and dismissed rows onAccept must
    // not run.
    void confirmDialogResults()
    {
        QFETCH(Choice, choice);
        QFETCH(std::optional<bool>, expected);
        QStringList order;
        // Starts as true, so the check at the end passes only if onAccept ran and saw no open
        // dialog.
        bool openWhileAccepting = true;
        auto task = dialog::showAppConfirmDialog(u"حذف شود؟"_s, u"حذف"_s, u"انصراف"_s, [&] {
            order << u"onAccept"_s;
            openWhileAccepting = Dialogs::instance().current() != nullptr;
        });
        // The call has opened the dialog although its task is not awaited yet, so the request can
        // be fetched and answered here.
        ConfirmDialogRequest *request = Dialogs::instance().current();
        QVERIFY(request);
        QCOMPARE(request->title(), u"حذف شود؟"_s);
        QCOMPARE(request->positiveText(), u"حذف"_s);
        QCOMPARE(request->negativeText(), u"انصراف"_s);

        choose(request, choice);
        QCOMPARE(Dialogs::instance().current(), nullptr);
        const std::optional<bool> result = await(std::move(task));
        order << u"caller"_s;
        QCOMPARE(result, expected);
        if (expected == true) {
            QCOMPARE(order, QStringList({u"onAccept"_s, u"caller"_s}));
            QVERIFY(!openWhileAccepting);
        } else {
            QCOMPARE(order, QStringList({u"caller"_s}));
        }
    }

    // Leaves out the button texts to check the defaults, then opens a second dialog over the
    // first. Each task must receive the answer of its own request: true for the one on top, false
    // for the one below.
    void confirmDialogDefaultsAndStacking()
    {
        auto first = Dialogs::instance().showAppConfirmDialog(u"خروج؟"_s);
        ConfirmDialogRequest *below = Dialogs::instance().current();
        QCOMPARE(below->positiveText(), u"بله"_s);
        QCOMPARE(below->negativeText(), u"خیر"_s);

        auto second = Dialogs::instance().showAppConfirmDialog(u"مطمئنید؟"_s);
        ConfirmDialogRequest *top = Dialogs::instance().current();
        QVERIFY(top != below);
        top->accept();
        QCOMPARE(Dialogs::instance().current(), below); // the one below shows again
        QCOMPARE(await(std::move(second)), std::optional<bool>(true));
        below->reject();
        QCOMPARE(await(std::move(first)), std::optional<bool>(false));
    }

    // The first answer wins. The request has to stay valid after accept(), because it is called
    // twice more before control returns to the event loop.
    void confirmDialogAnswersOnlyOnce()
    {
        int accepted = 0;
        auto task = dialog::showAppConfirmDialog(u"?"_s, u"بله"_s, u"خیر"_s, [&] { ++accepted; });
        ConfirmDialogRequest *request = Dialogs::instance().current();
        request->accept();
        request->reject(); // a second tap during the close changes nothing
        request->accept();
        QCOMPARE(await(std::move(task)), std::optional<bool>(true));
        QCOMPARE(accepted, 1);
    }

    // --- Loading overlay ---

    void overlayIsASwitch()
    {
        LoadingCover &cover = LoadingCover::instance();
        LoadingOverlay overlay;
        QVERIFY(!cover.active());
        overlay.hide(); // hiding while hidden does nothing
        QVERIFY(!cover.active());
        // Showing twice needs only one hide: an overlay is on or off and does not count calls.
        overlay.show();
        overlay.show();
        QVERIFY(cover.active());
        overlay.hide();
        QVERIFY(!overlay.isShown());
        QVERIFY(!cover.active());
    }

    // The cover is shared by the overlays and goes off only when the last one showing it lets go,
    // be it through hide() or by being destroyed.
    void coverStaysWhileAnyOwnerShowsIt()
    {
        LoadingCover &cover = LoadingCover::instance();
        QSignalSpy changes(&cover, &LoadingCover::activeChanged);
        LoadingOverlay first;
        auto second = std::make_unique<LoadingOverlay>();
        first.show();
        second->show();
        first.hide();
        QVERIFY(cover.active());
        second.reset(); // a shown overlay that goes away takes its cover with it
        QVERIFY(!cover.active());
        // One change to on and one to off. The second show() and the first hide() leave active()
        // as it was, so they must not emit.
        QCOMPARE(changes.count(), 2);
    }

    // --- Text field rules ---

    void defaultValidation_data()
    {
        QTest::addColumn<TextFieldType::Value>("type");
        QTest::addColumn<QString>("text");
        // The exact message expected, or an empty string if the text is accepted.
        QTest::addColumn<QString>("failure");
        const QString required = u"This field is required"_s;
        using T = TextFieldType::Value;
        QTest::newRow("email empty") << T::EMAIL << QString() << required;
        // The text is trimmed before the check, so three spaces count as empty.
        QTest::newRow("email spaces only") << T::EMAIL << u"   "_s << required;
        QTest::newRow("email without domain") << T::EMAIL << u"ali@"_s << u"Email is invalid"_s;
        QTest::newRow("email without dot") << T::EMAIL << u"ali@mail"_s << u"Email is invalid"_s;
        QTest::newRow("email fine") << T::EMAIL << u"ali@mail.ir"_s << QString();
        QTest::newRow("email fine after trimming") << T::EMAIL << u" ali@mail.ir "_s << QString();
        QTest::newRow("password empty") << T::PASSWORD << QString() << required;
        QTest::newRow("password of five")
            << T::PASSWORD << u"12345"_s << u"Minimum password length should be 6"_s;
        // Seven characters as typed but five after trimming, so spaces at the ends do not help to
        // reach the minimum of six.
        QTest::newRow("password of five with spaces")
            << T::PASSWORD << u" 12345 "_s << u"Minimum password length should be 6"_s;
        QTest::newRow("password of six") << T::PASSWORD << u"123456"_s << QString();
        QTest::newRow("name empty") << T::NAME << u" "_s << required;
        QTest::newRow("name given") << T::NAME << u"زهرا"_s << QString();
        QTest::newRow("phone empty") << T::PHONE << QString() << required;
        QTest::newRow("phone given") << T::PHONE << u"09121234567"_s << QString();
        QTest::newRow("url empty") << T::URL << QString() << required;
        QTest::newRow("url words") << T::URL << u"not a site"_s << u"Invalid URL"_s;
        QTest::newRow("url without host") << T::URL << u"http://"_s << u"Invalid URL"_s;
        QTest::newRow("url one word") << T::URL << u"localhost"_s << u"Invalid URL"_s;
        QTest::newRow("url with scheme") << T::URL << u"https://tavirel.ir/shop?page=2"_s << QString();
        QTest::newRow("url without scheme") << T::URL << u"www.example.com"_s << QString();
        QTest::newRow("url with port") << T::URL << u"http://example.com:8080/a"_s << QString();
        QTest::newRow("username empty") << T::USERNAME << QString() << required;
        QTest::newRow("username with space")
            << T::USERNAME << u"ali reza"_s << u"Username should not contain space"_s;
        QTest::newRow("username trimmed") << T::USERNAME << u" alireza "_s << QString();
        QTest::newRow("multiline empty") << T::MULTILINE << QString() << QString();
        QTest::newRow("other empty") << T::OTHER << QString() << QString();
    }
    void defaultValidation()
    {
        QFETCH(TextFieldType::Value, type);
        QFETCH(QString, text);
        QFETCH(QString, failure);
        QCOMPARE(TextFieldRules::validate(type, text), failure);
    }

    // Return stays a line break in a multiline field even when another field follows. The other
    // rows expect Next if there is a field to go to and Done if there is none.
    void keyboardBehaviourByType_data()
    {
        QTest::addColumn<TextFieldType::Value>("type");
        QTest::addColumn<bool>("hasNext");
        QTest::addColumn<int>("enterKey");
        QTest::addColumn<bool>("autoCapitals");
        QTest::addColumn<bool>("hidden");
        using T = TextFieldType::Value;
        QTest::newRow("multiline") << T::MULTILINE << true << int(Qt::EnterKeyReturn) << true << false;
        QTest::newRow("name before another") << T::NAME << true << int(Qt::EnterKeyNext) << true << false;
        QTest::newRow("last phone") << T::PHONE << false << int(Qt::EnterKeyDone) << false << false;
        QTest::newRow("password") << T::PASSWORD << false << int(Qt::EnterKeyDone) << false << true;
        QTest::newRow("email before another") << T::EMAIL << true << int(Qt::EnterKeyNext) << false << false;
    }
    void keyboardBehaviourByType()
    {
        QFETCH(TextFieldType::Value, type);
        QFETCH(bool, hasNext);
        QFETCH(int, enterKey);
        QFETCH(bool, autoCapitals);
        QFETCH(bool, hidden);
        QCOMPARE(TextFieldRules::enterKeyType(type, hasNext), enterKey);
        const int hints = TextFieldRules::inputMethodHints(type, Qt::ImhDigitsOnly);
        QVERIFY(hints & Qt::ImhDigitsOnly); // the caller's keyboard is kept
        // The flag forbids automatic capitals while the column says they are wanted, hence the
        // negation.
        QCOMPARE(!(hints & Qt::ImhNoAutoUppercase), autoCapitals);
        QCOMPARE(bool(hints & Qt::ImhHiddenText), hidden);
    }

    // --- Marquee ---

    void runDurations_data()
    {
        // Runs move at 80 units per second in either direction, and the result is in whole
        // milliseconds. One unit takes 1000 / 80 = 12.5 ms, which has to come out as 13.
        QTest::addColumn<qreal>("distance");
        QTest::addColumn<int>("ms");
        QTest::newRow("nothing") << 0.0 << 0;
        QTest::newRow("one second") << 80.0 << 1000;
        QTest::newRow("half a second") << 40.0 << 500;
        QTest::newRow("rounded half up") << 1.0 << 13;
        QTest::newRow("backwards") << -80.0 << 1000;
    }
    void runDurations()
    {
        QFETCH(qreal, distance);
        QFETCH(int, ms);
        QCOMPARE(TextScrollEngine::runDuration(distance), ms);
    }

    // The test plays the part of the view and reports the laid-out width of the text. As long as
    // that is not larger than the view width, repeated checks must neither double the text nor
    // start a run.
    void marqueeThatFitsStaysStill()
    {
        TextScrollEngine engine;
        engine.setText(u"کوتاه"_s);
        engine.setViewWidth(200);
        engine.setContentWidth(120);
        for (int i = 0; i < 5; ++i)
            engine.check();
        QCOMPARE(engine.displayText(), u"کوتاه"_s);
        QVERIFY(!engine.running());
        QCOMPARE(engine.offset(), 0.0);

        engine.setContentWidth(200); // exactly as wide as the view still fits
        engine.check();
        QVERIFY(!engine.running());
        QCOMPARE(engine.displayText(), u"کوتاه"_s);
    }

    // An endless run takes two checks to begin. The first finds 500 wider than 200, keeps 500 as
    // the width of one copy and doubles the text, but starts nothing until the doubled text has
    // been measured. The second sees 1005 and starts the run. Its 505 units at 80 per second take
    // 6312.5 ms, rounded to 6313.
    void endlessMarqueeDoublesThenScrollsOneCopy()
    {
        TextScrollEngine engine;
        engine.setText(u"عنوان"_s);
        engine.setViewWidth(200);
        engine.setContentWidth(500); // W
        engine.check();
        QCOMPARE(engine.displayText(), u"عنوان عنوان"_s);
        QVERIFY(!engine.running());

        engine.setContentWidth(1005); // the view lays out both copies and the space
        engine.check();
        QVERIFY(engine.running());
        // From the start to the second copy: 1005 - 200 + 200 - 500 = 505 units at 80 per second.
        QCOMPARE(engine.currentRunDuration(), 6313);

        engine.check(); // a run in progress is left alone
        QCOMPARE(engine.currentRunDuration(), 6313);
    }

    // A run ends with the second copy where the first one began, so setting the offset back to 0
    // shows the same picture and the jump is not visible.
    void endlessRunJumpsBackToTheStart()
    {
        TextScrollEngine engine;
        engine.setText(u"عنوان"_s);
        engine.setViewWidth(200);
        engine.setContentWidth(210);
        engine.check();
        engine.setContentWidth(215); // a short run of 5 units
        // The furthest point is collected while the offset changes, because after the run it is
        // already back at 0 and could no longer be read.
        qreal furthest = 0;
        connect(&engine, &TextScrollEngine::offsetChanged, this,
                [&] { furthest = qMax(furthest, engine.offset()); });
        engine.check();
        QVERIFY(engine.running());
        QTRY_VERIFY(!engine.running());
        QCOMPARE(furthest, 5.0);
        QCOMPARE(engine.offset(), 0.0);
        QCOMPARE(engine.displayText(), u"عنوان عنوان"_s); // ready for the next run
    }

    // The width kept for one copy decides whether doubling is still needed: 300 fits into 400,
    // although the doubled text measures 605.
    void marqueeDropsTheCopyWhenTextOrRoomChanges()
    {
        TextScrollEngine engine;
        engine.setText(u"عنوان طولانی"_s);
        engine.setViewWidth(100);
        engine.setContentWidth(300);
        engine.check();
        QCOMPARE(engine.displayText(), u"عنوان طولانی عنوان طولانی"_s);

        engine.setViewWidth(400); // the window grew: one copy fits now
        engine.setContentWidth(605);
        engine.check();
        QCOMPARE(engine.displayText(), u"عنوان طولانی"_s);

        engine.setViewWidth(100);
        engine.setContentWidth(300);
        engine.check();
        engine.setContentWidth(605);
        engine.check();
        QVERIFY(engine.running());
        // New text arriving during a run stops it, drops the second copy and resets the offset at
        // once, without waiting for a check.
        engine.setText(u"دیگر"_s);
        QVERIFY(!engine.running());
        QCOMPARE(engine.displayText(), u"دیگر"_s);
        QCOMPARE(engine.offset(), 0.0);
    }

    void hiddenMarqueeDoesNotStart()
    {
        TextScrollEngine engine;
        engine.setText(u"عنوان"_s);
        engine.setViewWidth(100);
        engine.setContentWidth(300);
        engine.setActive(false);
        engine.check();
        QCOMPARE(engine.displayText(), u"عنوان"_s);
        QVERIFY(!engine.running());

        // Nor does its clock tick while hidden; shown again, it checks again.
        QSignalSpy checks(&engine, &TextScrollEngine::checked);
        engine.start();
        // Three intervals are enough for a working clock to have fired, so a count of 0 shows that
        // it stands still.
        QTest::qWait(3 * TextScrollEngine::kCheckInterval);
        QCOMPARE(checks.count(), 0);
        engine.setActive(true);
        QTRY_VERIFY(checks.count() > 0);
        QCOMPARE(engine.displayText(), u"عنوان عنوان"_s);
        // Being active and being started are separate conditions: becoming active again resumes
        // the checks only if stop() has not been called.
        engine.stop();
        engine.setActive(false);
        engine.setActive(true); // stopped stays stopped
        checks.clear();
        QTest::qWait(3 * TextScrollEngine::kCheckInterval);
        QCOMPARE(checks.count(), 0);
    }

    // The periodic checks wake the process only while a run may start: not for text that fits,
    // not while a run plays, not while hidden (which also halts a run where it is).
    void marqueeChecksOnlyWhileThereIsARunToStart()
    {
        TextScrollEngine engine;
        engine.setText(u"عنوان"_s);
        engine.setViewWidth(200);
        engine.setContentWidth(120);
        engine.start();
        QVERIFY(!engine.checking());

        engine.setContentWidth(500); // too wide now
        QVERIFY(engine.checking());
        QTRY_COMPARE(engine.displayText(), u"عنوان عنوان"_s);
        engine.setContentWidth(1005); // the view lays out both copies
        QTRY_VERIFY(engine.running());
        QVERIFY(!engine.checking());

        engine.setActive(false);
        QVERIFY(!engine.running());
        QVERIFY(!engine.checking());
        const qreal halted = engine.offset();
        QTest::qWait(2 * TextScrollEngine::kCheckInterval);
        QCOMPARE(engine.offset(), halted);

        // The engine was started and not stopped, so it goes back to checking, and it is a check
        // that starts the run again.
        engine.setActive(true);
        QVERIFY(engine.checking());
        QTRY_VERIFY(engine.running());

        engine.stop();
        QVERIFY(!engine.running());
        QVERIFY(!engine.checking());
    }

    // Bouncing needs no second copy. The run covers only what sticks out, 206 - 200 = 6 units,
    // which take 6 / 80 s = 75 ms. The engine counts as running on the way back too, until the
    // offset is 0 again.
    void bouncingMarqueeGoesToTheEndAndBack()
    {
        TextScrollEngine engine;
        engine.setMode(TextScrollEngine::Bouncing);
        engine.setText(u"عنوان"_s);
        engine.setViewWidth(200);
        engine.setContentWidth(206);
        qreal furthest = 0;
        connect(&engine, &TextScrollEngine::offsetChanged, this,
                [&] { furthest = qMax(furthest, engine.offset()); });
        engine.check();
        QCOMPARE(engine.displayText(), u"عنوان"_s); // never doubled
        QCOMPARE(engine.currentRunDuration(), 75);
        QTRY_VERIFY(!engine.running());
        QCOMPARE(furthest, 6.0);
        QCOMPARE(engine.offset(), 0.0);
    }

    // --- Images ---

    void imagePaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QUrl>("url");
        // Empty and blank paths have the kind Placeholder, but resolve() gives an empty URL for
        // them and not the one of the placeholder art.
        QTest::newRow("empty") << QString() << int(ImageSources::Placeholder) << QUrl();
        QTest::newRow("blank") << u"  "_s << int(ImageSources::Placeholder) << QUrl();
        QTest::newRow("https") << u"https://cdn.example.com/a.jpg"_s << int(ImageSources::Network)
                               << QUrl(u"https://cdn.example.com/a.jpg"_s);
        QTest::newRow("http") << u"http://127.0.0.1:8787/media/p.png"_s << int(ImageSources::Network)
                              << QUrl(u"http://127.0.0.1:8787/media/p.png"_s);
        // Paths name .png files while the artwork is bundled as .svg, so known names get the other
        // extension. Unknown ones keep theirs, as the last row shows.
        QTest::newRow("error art") << u"assets/images/error.png"_s << int(ImageSources::Asset)
                                   << QUrl(u"qrc:/assets/images/error.svg"_s);
        QTest::newRow("logo art") << u"assets/images/logo.png"_s << int(ImageSources::Asset)
                                  << QUrl(u"qrc:/assets/images/logo.svg"_s);
        QTest::newRow("leading slash") << u"/assets/images/box.png"_s << int(ImageSources::Asset)
                                       << QUrl(u"qrc:/assets/images/box.svg"_s);
        QTest::newRow("unknown asset") << u"assets/images/none.png"_s << int(ImageSources::Asset)
                                       << QUrl(u"qrc:/assets/images/none.png"_s);
    }
    void imagePaths()
    {
        QFETCH(QString, path);
        QFETCH(int, kind);
        QFETCH(QUrl, url);
        QCOMPARE(int(ImageSources::kind(path)), kind);
        QCOMPARE(ImageSources::resolve(path), url);
    }

    void everyArtworkNameIsBundled()
    {
        for (const char *name :
             {"logo", "error", "box", "task_done", "empty_cart", "placeholder", "bg_login"}) {
            const QUrl url = ImageSources::resolve(u"assets/images/"_s + QLatin1StringView(name) + u".png"_s);
            // QFile does not take a qrc: URL but wants the same path behind a colon, so
            // qrc:/assets/images/logo.svg is looked up as :/assets/images/logo.svg.
            QVERIFY2(QFile::exists(u':' + url.path()), name);
        }
        QCOMPARE(ImageSources::placeholder(), QUrl(u"qrc:/assets/images/placeholder.svg"_s));
        QCOMPARE(ImageSources::assetSize(u"assets/images/error.png"_s), QSize(400, 300));
        QCOMPARE(ImageSources::assetSize(u"assets/images/logo.png"_s), QSize(512, 512));
        // An unknown size is an invalid QSize, which differs from 0 x 0, since QSize counts that
        // as valid.
        QVERIFY(!ImageSources::assetSize(u"assets/images/none.png"_s).isValid());
        QVERIFY(!ImageSources::assetSize(u"https://cdn.example.com/a.png"_s).isValid());
    }

    void networkImagesComeFromTheDiskCacheTheSecondTime()
    {
        int served = 0;
        QHttpServer server;
        server.route(u"/picture.png"_s, [&served] {
            ++served;
            QHttpServerResponse response("image/png", QByteArray("not really a png"));
            // The lifetime of an hour keeps the first answer fresh, so the second request can be
            // served from the disk without asking the server again.
            response.setHeader("Cache-Control", "max-age=3600");
            return response;
        });
        const quint16 port = server.listen(QHostAddress::LocalHost, 0);
        QVERIFY(port != 0);
        // Entries left by an earlier run are removed before the manager is created, so that the
        // first reply has to come from the network.
        QDir(CachingNetworkAccessManagerFactory::cacheDirectory()).removeRecursively();

        CachingNetworkAccessManagerFactory factory;
        QObject owner;
        QNetworkAccessManager *manager = factory.create(&owner);
        const QUrl url(u"http://127.0.0.1:%1/picture.png"_s.arg(port));
        QList<bool> fromCache;
        for (int i = 0; i < 2; ++i) {
            QNetworkReply *reply = manager->get(QNetworkRequest(url));
            // The first reply has to be finished before the second request goes out, or there
            // would be nothing in the cache to answer it.
            QTRY_VERIFY(reply->isFinished());
            QCOMPARE(reply->error(), QNetworkReply::NoError);
            QCOMPARE(reply->readAll(), QByteArray("not really a png"));
            fromCache << reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool();
            reply->deleteLater();
        }
        QCOMPARE(fromCache, QList<bool>({false, true}));
        QCOMPARE(served, 1);
        // The cache has to sit below the standard cache location. With test mode on, this also
        // keeps the removal within the test directories.
        QVERIFY(CachingNetworkAccessManagerFactory::cacheDirectory().startsWith(
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
        QVERIFY(!QDir(CachingNetworkAccessManagerFactory::cacheDirectory()).isEmpty());
        QDir(CachingNetworkAccessManagerFactory::cacheDirectory()).removeRecursively();
    }

    void decodeSizes_data()
    {
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QSize>("decoded");
        // Each side is multiplied by the pixel ratio and rounded up to a multiple of 32: 100 and
        // 140 become 128 and 160. At a ratio of 1.25 they are first 125 and 175, then 128 and 192.
        // Small changes of the box thus keep the same decode.
        QTest::newRow("a cover") << QSizeF(100, 140) << 1.0 << QSize(128, 160);
        QTest::newRow("whole steps stay") << QSizeF(64, 96) << 1.0 << QSize(64, 96);
        QTest::newRow("one pixel more: one step more") << QSizeF(65, 97) << 1.0 << QSize(96, 128);
        // Rounding up strictly would take 64.004 to 96, a whole step for a difference nobody can
        // see.
        QTest::newRow("rounding noise of a scaled layout") << QSizeF(64.004, 96) << 1.0 << QSize(64, 96);
        QTest::newRow("twice as many pixels") << QSizeF(100, 140) << 2.0 << QSize(224, 288);
        QTest::newRow("a fractional ratio") << QSizeF(100, 140) << 1.25 << QSize(128, 192);
        QTest::newRow("no ratio counts as one") << QSizeF(100, 140) << 0.0 << QSize(128, 160);
        // A side of zero or less means there is no usable layout yet, and the invalid size tells
        // the caller not to decode.
        QTest::newRow("no width yet") << QSizeF(0, 140) << 1.0 << QSize();
        QTest::newRow("no height yet") << QSizeF(100, 0) << 1.0 << QSize();
        QTest::newRow("negative") << QSizeF(-5, 140) << 1.0 << QSize();
        // Each side is capped at 16384 on its own: the height of 10 still becomes 32.
        QTest::newRow("runaway layout") << QSizeF(1e9, 10) << 1.0 << QSize(16384, 32);
    }
    void decodeSizes()
    {
        QFETCH(QSizeF, box);
        QFETCH(qreal, ratio);
        QFETCH(QSize, decoded);
        QCOMPARE(ImageSources::decodeSize(box.width(), box.height(), ratio), decoded);
    }

    // A 640 x 400 cover shown small is decoded small; it is not asked for before its box has a
    // size; growing decodes it again at least as large as it is drawn, without the placeholder
    // in between; and every decode comes from the one download in the disk cache.
    void networkImagesAreDecodedAtTheirDrawnSize()
    {
        QImage cover(640, 400, QImage::Format_RGB32);
        cover.fill(Qt::darkCyan);
        QByteArray png;
        {
            // The scope closes the buffer before the bytes are served. The array itself is
            // declared before the server, so it outlives the handler that refers to it.
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(cover.save(&buffer, "PNG"));
        }
        int served = 0;
        QHttpServer server;
        server.route(u"/cover.png"_s, [&served, &png] {
            ++served;
            QHttpServerResponse response("image/png", png);
            response.setHeader("Cache-Control", "max-age=3600");
            return response;
        });
        const quint16 port = server.listen(QHostAddress::LocalHost, 0);
        QVERIFY(port != 0);
        QDir(CachingNetworkAccessManagerFactory::cacheDirectory()).removeRecursively();

        // The order of declaration matters at the end of the test: the items are destroyed first,
        // then the window, then the engine that created them.
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/"_s);
        image::installImageCache(engine);
        QQuickWindow window;
        const auto make = [&](const char *fillMode) {
            QQmlComponent component(&engine);
            component.setData("import QtQuick\nimport Tavirel\nCachedNetworkImage { fillMode: Image."_ba +
                                  fillMode + " }"_ba,
                              QUrl(u"qrc:/test/Cover.qml"_s));
            auto *item = qobject_cast<QQuickItem *>(component.create());
            if (!item)
                qWarning() << component.errors();
            else
                item->setParentItem(window.contentItem());
            // setParentItem() sets only the visual parent, so the returned pointer remains the
            // owner. If the component did not load it is null, and the caller's QVERIFY fails
            // after the errors have been printed.
            return std::unique_ptr<QQuickItem>(item);
        };
        const QString path = u"http://127.0.0.1:%1/cover.png"_s.arg(port);
        const auto inner = [](QQuickItem *item) { return item->findChild<QQuickItem *>(u"image"_s); };
        // The implicit size of an Image follows the decoded picture, while its width and height
        // are the drawn size, so the two can be compared.
        const auto decoded = [&](QQuickItem *item) {
            return QSize(inner(item)->implicitWidth(), inner(item)->implicitHeight());
        };

        std::unique_ptr<QQuickItem> crop = make("PreserveAspectCrop");
        QVERIFY(crop);
        crop->setSize({0, 0}); // as a layout leaves it before it has run
        crop->setProperty("path", path);
        QTest::qWait(100);
        QCOMPARE(served, 0); // no size, no decode
        crop->setSize({100, 140});
        QTRY_COMPARE(crop->property("status").toInt(), 1 /* Image.Ready */);
        // The picture is 1.6 times as wide as high, so a height of 160 gives 160 x 1.6 = 256, more
        // than the 128 needed.
        QCOMPARE(decoded(crop.get()), QSize(256, 160)); // covers the 128 x 160 step, not 640 x 400

        QSignalSpy placeholder(crop.get(), SIGNAL(showsPlaceholderChanged()));
        crop->setSize({300, 200});
        // A width of 320 would give a height of only 200, so the height of 224 decides: 224 x 1.6
        // = 358.4, decoded as 358.
        QTRY_COMPARE(decoded(crop.get()), QSize(358, 224)); // covers 320 x 224
        QCOMPARE(crop->property("status").toInt(), 1);
        QCOMPARE(placeholder.count(), 0);

        // Fitted into a wide box it is decoded to fit inside it, not to cover it.
        std::unique_ptr<QQuickItem> fit = make("PreserveAspectFit");
        QVERIFY(fit);
        // Fitting takes the smaller scale, here that of the height. 224 is already a multiple of
        // 32, so the decoded and the drawn size agree. The free width is split evenly, leaving
        // (1400 - 358) / 2 = 521 on the left.
        fit->setSize({1400, 224});
        fit->setProperty("path", path);
        QTRY_COMPARE(fit->property("status").toInt(), 1);
        QCOMPARE(decoded(fit.get()), QSize(358, 224));
        QCOMPARE(inner(fit.get())->size(), QSizeF(358, 224));
        QCOMPARE(inner(fit.get())->position(), QPointF((1400 - 358) / 2.0, 0));
        fit->setSize({200, 224}); // narrower than its own shape: fitted by width
        // The width of 200 is rounded up to 224, which gives 224 / 1.6 = 140. It is drawn at 200 x
        // 125, so it is scaled down a little and not up.
        QTRY_COMPARE(decoded(fit.get()), QSize(224, 140));
        QCOMPARE(inner(fit.get())->size(), QSizeF(200, 125));

        QCOMPARE(served, 1);
        QDir(CachingNetworkAccessManagerFactory::cacheDirectory()).removeRecursively();
    }

    // --- Text styles and status bar ---

    void textStyles_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<int>("weight");
        QTest::addColumn<QString>("family");
        // Checks the default size and family of each style, then that both can be replaced while
        // the weight stays. QFont::family() returns the family asked for, so the rows pass even
        // where the font is not installed.
        QTest::newRow("bold") << Typography::boldTypographyStyle() << 16 << int(QFont::Bold)
                              << u"Vazirmatn"_s;
        QTest::newRow("primary") << Typography::primaryTypographyStyle() << 16 << int(QFont::Normal)
                                 << u"Vazirmatn"_s;
        QTest::newRow("secondary") << Typography::secondaryTypographyStyle() << 14 << int(QFont::Normal)
                                   << u"Vazirmatn"_s;
        QTest::newRow("bold, other size and family") << Typography::boldTypographyStyle(20, u"DejaVu Sans"_s)
                                                     << 20 << int(QFont::Bold) << u"DejaVu Sans"_s;
    }
    void textStyles()
    {
        QFETCH(QFont, font);
        QFETCH(int, pixelSize);
        QFETCH(int, weight);
        QFETCH(QString, family);
        QCOMPARE(font.pixelSize(), pixelSize);
        QCOMPARE(int(font.weight()), weight);
        QCOMPARE(font.family(), family);
    }

    void statusBarRequestIsHarmless()
    {
        app_widgets::changeStatusColor(QColor::fromRgba(0xFFF5F7F9));
        QCOMPARE(StatusBar::instance().color(), QColor::fromRgba(0xFFF5F7F9));
        QVERIFY(!StatusBar::instance().lightIcons()); // light settings by default: dark icons
    }
};

// Creates an application object with GUI support, which the QQuickWindow and the fonts above need.
QTEST_MAIN(TestSharedUi)
#include "tst_shared_ui.moc"
