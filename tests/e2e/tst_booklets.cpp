// The booklets tab of the demo student: the grid in 1, 2 and 3 columns with its second page; a
// recording downloaded with the dialog, played in the player bar, its card green and pulsing, and
// opened again from the disk without a request; a download cancelled midway that leaves nothing;
// a PDF handed to the desktop's opener (a stand-in xdg-open that records its argument) and, when
// the opener fails, downloaded and shown in the app's own viewer.
#include "driver.h"
#include "modules/booklet/booklet.h"
#include "modules/download/download_manager.h"
#include "modules/player/player_provider.h"
#include "services/task_wait.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
constexpr int kWait = 20000;
const QString kRecording = u"پادکست مرور قانون مجازات اسلامی"_s;      // booklet 3, with a length
const QString kChunkedRecording = u"پادکست مرور آیین دادرسی کیفری"_s; // booklet 5, chunked
const QString kPdf = u"جزوه جامع قانون مدنی (جلد اول)"_s;             // booklet 1
const QString kOtherPdf = u"جزوه نکات کلیدی حقوق تجارت"_s;            // booklet 4
} // namespace

class BookletsJourney : public Journey
{
    Q_OBJECT

private:
    QTemporaryDir m_bin;

    QString openedFile() const { return m_bin.filePath(u"opened.txt"_s); }
    QString failMarker() const { return m_bin.filePath(u"fail"_s); }

    // The paths of the file requests the service answered since the journal was last emptied.
    QStringList fileRequests()
    {
        QStringList paths;
        for (const QJsonValue &entry : m_service.get(u"dev/requests"_s).value("data"_L1).toArray()) {
            const QString path = entry.toObject().value("path"_L1).toString();
            if (path.startsWith(u"/files/"_s))
                paths << path;
        }
        return paths;
    }
    QStringList bookletRequests()
    {
        QStringList pages;
        for (const QJsonValue &entry : m_service.get(u"dev/requests"_s).value("data"_L1).toArray()) {
            const QJsonObject request = entry.toObject();
            if (request.value("path"_L1).toString() != "/api/booklets"_L1)
                continue;
            for (const QJsonValue &pair : request.value("query"_L1).toArray())
                if (pair[0].toString() == "page"_L1)
                    pages << pair[1].toString();
        }
        return pages;
    }
    // The card of a booklet (its title also shows in the player bar, so it is found through the grid).
    QQuickItem *cardOf(const QString &title)
    {
        QQuickItem *grid = m_app->findNamed(u"bookletGrid"_s);
        QQuickItem *content = grid ? grid->property("contentItem").value<QQuickItem *>() : nullptr;
        if (!content)
            return nullptr;
        for (QQuickItem *cell : content->childItems()) {
            if (cell->property("booklet").value<Booklet>().title != title)
                continue;
            for (QQuickItem *child : cell->childItems())
                if (child->objectName() == "bookletCard"_L1)
                    return child;
        }
        return nullptr;
    }
    QString stateIconOf(const QString &title)
    {
        QQuickItem *card = cardOf(title);
        const auto icons =
            card ? card->findChildren<QQuickItem *>(u"downloadState"_s) : QList<QQuickItem *>();
        return icons.isEmpty() ? QString() : icons.first()->property("text").toString();
    }
    bool pulsing(const QString &title)
    {
        QQuickItem *card = cardOf(title);
        const auto pulses =
            card ? card->findChildren<QQuickItem *>(u"bookletPulse"_s) : QList<QQuickItem *>();
        return !pulses.isEmpty() && pulses.first()->property("animate").toBool();
    }
    QStringList downloadedFiles() const
    {
        return QDir(DownloadManager::rootDir()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    // The pages of the viewer that show a drawn image. (A page taken from the image cache keeps the
    // status Null in Qt 6.4, so the painted size says whether it is there.)
    static int drawnPages(QQuickItem *item)
    {
        int drawn = 0;
        for (QQuickItem *child : item ? item->childItems() : QList<QQuickItem *>()) {
            if (child->inherits("QQuickImage") && child->isVisible() &&
                child->property("paintedWidth").toReal() > 0)
                ++drawn;
            drawn += drawnPages(child);
        }
        return drawn;
    }
    int drawnPages() { return drawnPages(m_app->findNamed(u"pdfView"_s)); }

    // Opens a PDF booklet in the app's own viewer, waits for a drawn page and goes back.
    void viewPdf(const QString &title, const QString &shot = {})
    {
        m_app->click(cardOf(title));
        QTRY_VERIFY_WITH_TIMEOUT(m_app->findNamed(u"pdfViewer"_s), kWait);
        QQuickItem *viewer = m_app->findNamed(u"pdfViewer"_s);
        QObject *document = viewer->property("document").value<QObject *>();
        QVERIFY(document);
        QTRY_VERIFY_WITH_TIMEOUT(document->property("pageCount").toInt() >= 1, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(drawnPages() > 0, kWait);
        QVERIFY(m_app->findText(title)); // the bar's title
        if (!shot.isEmpty()) {
            m_app->shootAll(shot);
            m_app->resize(1400, 900);
            QTRY_VERIFY_WITH_TIMEOUT(drawnPages() > 0, kWait);
        }
        QTest::qWait(500); // the view goes only once its pages have rendered
        m_app->pressKey(Qt::Key_Escape);
        QTRY_VERIFY(!m_app->findNamed(u"pdfViewer"_s));
        QTRY_COMPARE(stateIconOf(title), u"download_done"_s);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_bin.isValid());
        // The stand-in opener records its argument; it fails while the marker file exists.
        QFile opener(m_bin.filePath(u"xdg-open"_s));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + openedFile().toUtf8() + "'\n[ -e '" +
                     failMarker().toUtf8() + "' ] && exit 3\nexit 0\n");
        opener.close();
        QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // mpv without sound, so the journey runs anywhere.
        const QString mpv = QStandardPaths::findExecutable(u"mpv"_s);
        if (!mpv.isEmpty()) {
            QFile wrapper(m_bin.filePath(u"mpv"_s));
            QVERIFY(wrapper.open(QIODevice::WriteOnly));
            wrapper.write("#!/bin/sh\nexec '" + mpv.toUtf8() + "' --ao=null \"$@\"\n");
            wrapper.close();
            QVERIFY(wrapper.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        qputenv("PATH", m_bin.path().toUtf8() + ':' + qgetenv("PATH"));

        QVERIFY(startApp());
        m_app->resize(1400, 900);
        QVERIFY(m_app->skipToSignIn());
        QVERIFY(m_app->signIn(u"09120000000"_s, u"demo1234"_s));
        m_service.remove(u"dev/requests"_s);
    }

    void tabListsBothPages()
    {
        // Start-up toasts may still cover the rail for a moment.
        QTRY_VERIFY_WITH_TIMEOUT(
            (m_app->click(m_app->findNamed(u"railItem1"_s)), m_app->currentLocation() == u"/booklets"_s),
            kWait);
        QVERIFY(m_app->waitForText(kPdf));
        QQuickItem *grid = m_app->findNamed(u"bookletGrid"_s);
        QVERIFY(grid);
        // The grid asks for the second page itself while the first does not fill it.
        QTRY_COMPARE_WITH_TIMEOUT(grid->property("count").toInt(), 12, kWait);
        QCOMPARE(bookletRequests(), (QStringList{u"1"_s, u"2"_s}));
        QVERIFY(!m_app->findNamed(u"loadMoreButton"_s));
        QTRY_COMPARE(stateIconOf(kRecording), u"download"_s);
        m_app->shootAll(u"booklets"_s, {600, 1400, 1700});
        m_app->resize(1400, 900);
        for (int width : {719, 720, 1619, 1620}) {
            m_app->resize(width, 900);
            m_app->settle();
            QCOMPARE(grid->property("columns").toInt(), width < 720 ? 1 : width < 1620 ? 2 : 3);
        }
        m_app->resize(1400, 900);
    }

    void recordingIsDownloadedThenPlayed()
    {
        if (QStandardPaths::findExecutable(u"mpv"_s).isEmpty())
            QSKIP("mpv is not installed (./dev setup installs it)");
        // The answer waits a moment, so the dialog is seen while it waits.
        m_service.post(u"dev/faults"_s,
                       {{"path"_L1, u"files/booklets/booklet-3.wav"_s}, {"delayMs"_L1, 1500}});
        m_service.remove(u"dev/requests"_s);
        m_app->click(cardOf(kRecording));
        QVERIFY(m_app->waitForText(u"درحال دریافت فایل"_s));
        m_app->shootAll(u"booklets_downloading"_s);
        m_app->resize(1400, 900);
        QTRY_VERIFY_WITH_TIMEOUT(PlayerProvider::instance().loaded(), kWait);
        QTRY_VERIFY(!m_app->findText(u"درحال دریافت فایل"_s));
        QVERIFY(PlayerProvider::instance().currentOriginalUrl().endsWith(u"/files/booklets/booklet-3.wav"_s));
        QVERIFY(PlayerProvider::instance().currentUrl().startsWith(DownloadManager::rootDir() + u'/'));
        QTRY_COMPARE(stateIconOf(kRecording), u"download_done"_s);
        QTRY_VERIFY(pulsing(kRecording));
        QVERIFY(!pulsing(kChunkedRecording));
        QCOMPARE(fileRequests(), QStringList{u"/files/booklets/booklet-3.wav"_s});
        m_app->shootAll(u"booklets_playing"_s);
        m_app->resize(1400, 900);

        // Closing the player stops the pulse; opening again plays from the disk, with no request.
        PlayerProvider::instance().finish();
        QTRY_VERIFY(!pulsing(kRecording));
        m_service.remove(u"dev/requests"_s);
        m_app->click(cardOf(kRecording));
        QTRY_VERIFY_WITH_TIMEOUT(PlayerProvider::instance().loaded(), kWait);
        QVERIFY(!m_app->findText(u"درحال دریافت فایل"_s));
        QCOMPARE(fileRequests(), QStringList());
        PlayerProvider::instance().finish();
    }

    void cancelledDownloadLeavesNothing()
    {
        PlayerProvider::instance().finish();
        const QStringList before = downloadedFiles();
        m_service.post(u"dev/faults"_s,
                       {{"path"_L1, u"files/chunked/booklets/booklet-5.wav"_s}, {"delayMs"_L1, 3000}});
        m_app->click(cardOf(kChunkedRecording));
        QVERIFY(m_app->waitForText(u"درحال دریافت فایل"_s));
        QVERIFY(m_app->clickText(u"لغو"_s));
        QTRY_VERIFY(!m_app->findText(u"درحال دریافت فایل"_s));
        QTest::qWait(300);
        QVERIFY(!m_app->findText(u"دریافت فایل لغو شد"_s)); // the user's own choice: no failure toast
        QTest::qWait(3200);                                 // past the moment the answer would have come
        QCOMPARE(downloadedFiles(), before);
        QCOMPARE(stateIconOf(kChunkedRecording), u"download"_s);
        QVERIFY(!PlayerProvider::instance().loaded());
    }

    // A 200 whose body is not a recording (here a broken JSON answer under the ".wav" name) is
    // refused like a failed download: the failure toast, no file, no entry, nothing played.
    void aBodyThatIsNotTheRecordingIsRefused()
    {
        PlayerProvider::instance().finish();
        const QStringList before = downloadedFiles();
        m_service.remove(u"dev/faults"_s); // a fault an earlier journey left unused
        m_service.post(u"dev/faults"_s,
                       {{"path"_L1, u"files/chunked/booklets/booklet-5.wav"_s}, {"malformed"_L1, true}});
        m_app->click(cardOf(kChunkedRecording));
        QVERIFY(m_app->waitForText(u"دریافت فایل لغو شد"_s));
        QTRY_VERIFY(!m_app->findText(u"درحال دریافت فایل"_s));
        QCOMPARE(downloadedFiles(), before);
        QCOMPARE(stateIconOf(kChunkedRecording), u"download"_s);
        QVERIFY(!PlayerProvider::instance().loaded());
        // The toast goes by itself; the next journey taps where it was.
        QTRY_VERIFY_WITH_TIMEOUT(!m_app->findText(u"دریافت فایل لغو شد"_s), kWait);
    }

    void pdfGoesToTheDesktopOpener()
    {
        QFile::remove(openedFile());
        m_service.remove(u"dev/requests"_s);
        m_app->click(cardOf(kPdf));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(openedFile()), kWait);
        QFile opened(openedFile());
        QVERIFY(opened.open(QIODevice::ReadOnly));
        QVERIFY(opened.readAll().trimmed().endsWith("/files/booklets/booklet-1.pdf"));
        QVERIFY(!m_app->findText(u"درحال دریافت فایل"_s));
        QCOMPARE(fileRequests(), QStringList());
    }

    void pdfShownInTheAppWhenTheOpenerFails()
    {
        QFile marker(failMarker());
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        // Again from the kept file, then another document and the first once more: a page is
        // drawn each time.
        int opening = 0;
        for (const QString &title : {kOtherPdf, kOtherPdf, kPdf, kOtherPdf}) {
            viewPdf(title, opening++ == 0 ? u"pdf_viewer"_s : QString());
            if (QTest::currentTestFailed())
                return;
        }
        QFile::remove(failMarker());
    }
};

QTEST_MAIN(BookletsJourney)
#include "tst_booklets.moc"
