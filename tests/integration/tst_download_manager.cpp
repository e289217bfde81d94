/*
 * Tests the download manager over real loopback connections, with a small server that sends
 * scripted and often broken answers. Each test scripts a path, downloads its link and then
 * compares three things: the returned record or error, the files in the folder and the registry
 * entry. init() gives each test a fresh store and folder, and cleanup() closes the manager before
 * the store it keeps its registry in. Nearly all failure tests share one rule: no file, no
 * temporary file and no entry may remain.
 */
#include "helpers/file_signature.h"
#include "modules/download/download_manager.h"
#include "services/app_exception.h"
#include "services/local_store.h"
#include "test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A loopback HTTP server that answers each path with exactly the bytes it is told to, so it can
// lie about the length, stall, cut the connection, compress or answer the wrong status.
class RawServer : public QObject
{
public:
    // One scripted reply, sent as it stands: nothing checks that head and body agree. With the
    // defaults the whole body goes out at once and the connection is then closed.
    struct Answer
    {
        // Each header line needs its own line ending, as respond() appends further headers and the
        // blank line directly to it.
        QByteArray head; // status line and headers, without the blank line
        QByteArray body;
        bool close = true;     // close after the body
        // -1 turns this off. If cutAfter is set as well, stallAfter wins.
        int stallAfter = -1;   // send this many body bytes, then nothing more
        int cutAfter = -1;     // send this many body bytes, then drop the connection
        bool chunked = false;  // send the body in chunked transfer encoding
        // 0 sends the body in one go. Do not combine this with stallAfter or cutAfter: the slow
        // path shortens the body to that limit but then finishes normally instead of stalling or
        // cutting.
        int throttleBytes = 0; // send the body this many bytes at a time
    };

    RawServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
        // Port 0 lets the system pick a free port, which url() then reads back.
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    QString url(const QString &path) const
    {
        return u"http://127.0.0.1:%1/%2"_s.arg(m_server.serverPort()).arg(path);
    }
    // Stored with a leading slash, the form in which the path stands in the request line. A path
    // that was not set is answered with a 404.
    void on(const QString &path, const Answer &answer) { m_answers.insert(u'/' + path, answer); }
    // The raw request heads in order of arrival, so tests can look at headers as well as count
    // requests.
    const QList<QByteArray> &requests() const { return m_requests; }

    // Announces the true length of the body. Extra headers must each end with their line break.
    static Answer ok(const QByteArray &body, const QByteArray &extra = {})
    {
        return {"HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extra,
                body};
    }

private:
    void serve(QTcpSocket *socket)
    {
        socket->setParent(this);
        // Outlives this call because a request may arrive in several pieces; it is deleted
        // together with its socket.
        auto *buffer = new QByteArray;
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // Nothing is answered until the blank line that ends the request head has arrived.
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray request = buffer->left(end);
            buffer->clear();
            m_requests.append(request);
            // "GET /files/a.pdf HTTP/1.1" split at spaces gives "/files/a.pdf" as its second part.
            const QByteArray path = request.split(' ').value(1);
            respond(socket,
                    m_answers.value(QString::fromLatin1(path),
                                    Answer{"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n", "not found"}));
        });
        connect(socket, &QObject::destroyed, socket, [buffer] { delete buffer; });
    }

    void respond(QTcpSocket *socket, const Answer &answer)
    {
        QByteArray head = answer.head;
        if (answer.chunked)
            head += "Transfer-Encoding: chunked\r\n";
        if (answer.close)
            head += "Connection: close\r\n";
        socket->write(head + "\r\n");
        QByteArray body = answer.body;
        const int limit = answer.stallAfter >= 0 ? answer.stallAfter : answer.cutAfter;
        if (limit >= 0)
            body = body.left(limit);
        // In chunked form each part is preceded by its length in hexadecimal: 4000 bytes are sent
        // as "fa0", a line break, the bytes and another line break. The answer is captured by
        // value because the timer below calls this after respond() has returned.
        const auto send = [answer](QTcpSocket *s, const QByteArray &part) {
            if (answer.chunked)
                s->write(QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n");
            else
                s->write(part);
        };
        if (answer.throttleBytes > 0) {
            // A slow answer: one slice every 20 ms, so a client can stop it midway.
            auto *timer = new QTimer(socket);
            // Shared, because the lambda holds copies of what it captures and the position has to
            // survive from one tick to the next.
            auto offset = std::make_shared<qsizetype>(0);
            connect(timer, &QTimer::timeout, socket, [=] {
                // The client may have hung up meanwhile, as the cancel test does.
                if (socket->state() != QAbstractSocket::ConnectedState) {
                    timer->stop();
                    return;
                }
                send(socket, body.mid(*offset, answer.throttleBytes));
                *offset += answer.throttleBytes;
                // The last slice may be shorter than the others; mid() stops at the end of the
                // body.
                if (*offset >= body.size()) {
                    timer->stop();
                    finish(socket, answer);
                }
            });
            timer->start(20);
            return;
        }
        // An empty part must not be sent in chunked form, since a chunk of length zero marks the
        // end of the body.
        if (!body.isEmpty())
            send(socket, body);
        // The connection stays open and silent, so it is up to the client to give up.
        if (answer.stallAfter >= 0)
            return;
        if (answer.cutAfter >= 0) {
            // abort() throws away what is still waiting to be written, so the bytes are pushed out
            // first.
            socket->flush();
            socket->abort();
            return;
        }
        finish(socket, answer);
    }

    // Ends the answer properly: the empty chunk closes a chunked body, and disconnectFromHost()
    // still sends what is pending before it closes. A cut or stalled answer does not get here.
    static void finish(QTcpSocket *socket, const Answer &answer)
    {
        if (answer.chunked)
            socket->write("0\r\n\r\n");
        if (answer.close)
            socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QList<QByteArray> m_requests;
};

// The alphabet over and over, so the same size gives the same bytes and a test can compare a whole
// file with what was sent.
QByteArray bodyOf(int size)
{
    QByteArray body(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        body[i] = char('a' + i % 26);
    return body;
}

// A body of `size` bytes that reads as a PDF: the header, filler and the end-of-file marker.
QByteArray pdfOf(int size, const QByteArray &text = {})
{
    const QByteArray head = "%PDF-1.4\n" + text + '\n';
    const QByteArray end = "\n%%EOF\n";
    // Header and marker take 17 bytes without extra text, so pdfOf(1000) has 983 bytes of filler.
    // A size below that gives no filler, not a shorter file: pdfOf(0) is 17 bytes long.
    return head + bodyOf(std::max<int>(0, size - int(head.size() + end.size()))) + end;
}

// A WAV recording of `size` bytes whose RIFF header announces exactly that size.
QByteArray wavOf(int size)
{
    // Never shorter than 44 bytes, the length of a plain WAV header.
    QByteArray body = bodyOf(std::max(size, 44));
    // Writes the number with its lowest byte first, as RIFF files do.
    const auto put32 = [&body](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            body[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    body.replace(0, 4, "RIFF");
    // The RIFF length leaves out its own first 8 bytes: a file of 70000 bytes announces 69992.
    put32(4, quint32(body.size() - 8));
    body.replace(8, 8, "WAVEfmt ");
    return body;
}

} // namespace

// Lets an Answer be a column of test data. The macro has to stand at global scope, hence after the
// unnamed namespace.
Q_DECLARE_METATYPE(RawServer::Answer)

class TestDownloadManager : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    // Replaced in init(), which removes the folder of the test before along with everything in it.
    std::unique_ptr<QTemporaryDir> m_store;
    QString m_folder;

    // Hidden entries are listed so that a temporary file left behind is seen, and system entries
    // so that a broken link is. Folders are not listed.
    QStringList filesInFolder() const
    {
        return QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

private slots:
    void init()
    {
        m_store = std::make_unique<QTemporaryDir>();
        // The store is shared by the whole process, so it is closed before it opens in the new
        // folder.
        LocalStore::instance().reset();
        LocalStore::instance().init(m_store->path());
        m_folder = m_store->filePath(u"downloads"_s);
        await(DownloadManager::create(m_folder));
        // Puts the long limit back after the test that shortens it to 300 ms.
        DownloadManager::setTransferTimeout(30000);
    }
    void cleanup()
    {
        DownloadManager::reset();
        LocalStore::instance().reset();
    }

    void folderIsPrivateAndFileComplete()
    {
        RawServer server;
        const QByteArray body = pdfOf(300000);
        server.on(u"files/a.pdf"_s, RawServer::ok(body));
        QList<QPair<qint64, qint64>> progress;
        const QString link = server.url(u"files/a.pdf"_s);
        const FileMedia media = await(DownloadManager::downloadFile(
            link,
            [&](qint64 received, qint64 total) {
                progress.append({received, total});
            },
            u"جزوه"_s));

        // These are Qt's permission flags in hexadecimal, not octal modes. The mask keeps the
        // user, group and other digits and drops the separate owner digit; 0x0700 means that the
        // user alone may read, write and enter.
        QCOMPARE(QFileInfo(m_folder).permissions() & 0x0777, QFileDevice::Permissions(0x0700));
        QCOMPARE(media.url, link);
        QCOMPARE(media.title, u"جزوه"_s);
        QCOMPARE(media.directory, QDir(m_folder).absolutePath());
        QFile file(media.fullPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), body);
        // Read and write for the user, nothing for anyone else.
        QCOMPARE(file.permissions() & 0x0777, QFileDevice::Permissions(0x0600));
        // Exactly one entry also means that no temporary file stayed behind.
        QCOMPARE(filesInFolder(), QStringList{media.fileName});
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last(), (QPair<qint64, qint64>(body.size(), body.size())));
        QCOMPARE(media.mimeType(), u"application/pdf"_s);
        // Asks for the plain bytes, so the announced length fits what is saved. The user's token
        // must not go to the host of the file.
        QVERIFY(server.requests().first().contains("Accept-Encoding: identity"));
        QVERIFY(!server.requests().first().contains("Authorization"));

        // Opened again from the registry: no second request.
        QVERIFY(await(DownloadManager::checkFileExists(link)));
        const FileMedia again = await(DownloadManager::downloadFile(link, {}, u"x"_s));
        QCOMPARE(again.fullPath(), media.fullPath());
        // Still one request after two downloads of the same link: the second call was answered
        // from the registry.
        QCOMPARE(server.requests().size(), 1);
        const auto entry = await(DownloadManager::getFile(link));
        QVERIFY(entry.has_value());
        QCOMPARE(*entry, media);
    }

    // Three valid ways to mark the end of a body: closing the connection, chunks, or a length with
    // an encoding that changes nothing.
    void bodiesWithoutLengthOrChunked_data()
    {
        QTest::addColumn<RawServer::Answer>("answer");
        const QByteArray body = wavOf(70000);
        RawServer::Answer closeDelimited{"HTTP/1.1 200 OK\r\n", body};
        RawServer::Answer chunked{"HTTP/1.1 200 OK\r\n", body};
        chunked.chunked = true;
        RawServer::Answer identity = RawServer::ok(body, "Content-Encoding: identity\r\n");
        QTest::newRow("no length, closed") << closeDelimited;
        QTest::newRow("chunked") << chunked;
        QTest::newRow("identity encoding") << identity;
    }
    void bodiesWithoutLengthOrChunked()
    {
        QFETCH(RawServer::Answer, answer);
        RawServer server;
        server.on(u"b.wav"_s, answer);
        // -1 tells a callback that was not called from one that reported 0.
        qint64 lastTotal = -1;
        const FileMedia media = await(DownloadManager::downloadFile(
            server.url(u"b.wav"_s), [&](qint64, qint64 total) { lastTotal = total; }, u"t"_s));
        QFile file(media.fullPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), answer.body);
        // Without an announced length the total is reported as 0, for closed and chunked answers
        // alike.
        if (!answer.head.contains("Content-Length"))
            QCOMPARE(lastTotal, 0);
    }

    // None of these may leave a file (not even a partial one) or a registry entry.
    void badAnswersLeaveNothing_data()
    {
        QTest::addColumn<RawServer::Answer>("answer");
        const QByteArray body = pdfOf(50000);
        // Announces 90000 bytes and closes after 50000.
        RawServer::Answer shortBody{"HTTP/1.1 200 OK\r\nContent-Length: 90000\r\n", body};
        RawServer::Answer cut = RawServer::ok(body);
        // The length says 50000, but the connection drops after 20000.
        cut.cutAfter = 20000;
        QTest::newRow("shorter than announced") << shortBody;
        QTest::newRow("cut midway") << cut;
        // The body is a plain PDF; the encoding header alone has to be enough to refuse it.
        QTest::newRow("compressed") << RawServer::ok(body, "Content-Encoding: gzip\r\n");
        QTest::newRow("partial content") << RawServer::Answer{
            "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-49999/90000\r\nContent-Length: 50000\r\n",
            body};
        // The body is a complete PDF of the right length here and in the next row, so nothing but
        // the status can make the download fail.
        QTest::newRow("not found with a body")
            << RawServer::Answer{"HTTP/1.1 404 Not Found\r\nContent-Length: 50000\r\n", body};
        QTest::newRow("server error")
            << RawServer::Answer{"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 50000\r\n", body};
    }
    void badAnswersLeaveNothing()
    {
        QFETCH(RawServer::Answer, answer);
        RawServer server;
        server.on(u"c.pdf"_s, answer);
        const QString link = server.url(u"c.pdf"_s);
        // Expects an AppException from the download; the checks after it look for leftovers in the
        // folder and in the registry.
        awaitFailure<AppException>(DownloadManager::downloadFile(link, {}, u"t"_s));
        QCOMPARE(filesInFolder(), QStringList());
        QVERIFY(!await(DownloadManager::checkFileExists(link)));
        QVERIFY(!await(DownloadManager::getFile(link)).has_value());
    }

    // A 200 whose bytes are not the file its name says, or that the server ended early without a
    // length that would have told: never registered, no file left, no temporary either.
    void wrongOrUnfinishedFilesLeaveNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<RawServer::Answer>("answer");
        // What a network's sign-in page looks like to a client: status 200 and a correct length,
        // but not the file.
        const QByteArray portal = "<!DOCTYPE html><html><body>Sign in to the network</body></html>";
        const QByteArray pdf = pdfOf(60000);
        const QByteArray wav = wavOf(60000);
        // Half the file is gone and no length tells so; what gives it away is the missing
        // end-of-file marker.
        RawServer::Answer pdfClosedEarly{"HTTP/1.1 200 OK\r\n", pdf.left(30000)};
        // The header announces a file of 60000 bytes but 30000 arrive, so the recording
        // contradicts itself.
        RawServer::Answer wavClosedEarly{"HTTP/1.1 200 OK\r\n", wav.left(30000)};
        RawServer::Answer chunkedCut{"HTTP/1.1 200 OK\r\n", wav};
        chunkedCut.chunked = true;
        // Sends one full chunk of 30000 bytes and drops the connection without the closing empty
        // chunk.
        chunkedCut.cutAfter = 30000;
        RawServer::Answer lengthlessCut{"HTTP/1.1 200 OK\r\n", pdf};
        lengthlessCut.cutAfter = 30000;
        QTest::newRow("HTML page as .wav")
            << u"x.wav"_s << RawServer::ok(portal, "Content-Type: text/html\r\n");
        QTest::newRow("HTML page as .pdf") << u"x.pdf"_s << RawServer::ok(portal);
        QTest::newRow("HTML page as .mp3") << u"x.mp3"_s << RawServer::ok(portal);
        QTest::newRow("playlist as .mp3")
            << u"x.mp3"_s << RawServer::ok("#EXTM3U\nhttp://127.0.0.1:1/other.mp3\n/etc/passwd\n");
        // Here the length of 0 is correct, so the transfer itself succeeds and the check of the
        // content has to refuse the file.
        QTest::newRow("0 bytes as .wav") << u"x.wav"_s << RawServer::ok({});
        QTest::newRow("0 bytes as .pdf") << u"x.pdf"_s << RawServer::ok({});
        QTest::newRow("PDF closed early, no length") << u"x.pdf"_s << pdfClosedEarly;
        QTest::newRow("WAV closed early, no length") << u"x.wav"_s << wavClosedEarly;
        QTest::newRow("chunked, cut midway") << u"x.wav"_s << chunkedCut;
        QTest::newRow("no length, cut midway") << u"x.pdf"_s << lengthlessCut;
    }
    void wrongOrUnfinishedFilesLeaveNothing()
    {
        QFETCH(QString, name);
        QFETCH(RawServer::Answer, answer);
        RawServer server;
        server.on(name, answer);
        const QString link = server.url(name);
        awaitFailure<AppException>(DownloadManager::downloadFile(link, {}, u"t"_s));
        QCOMPARE(filesInFolder(), QStringList());
        QVERIFY(!await(DownloadManager::checkFileExists(link)));
        QVERIFY(!await(DownloadManager::getFile(link)).has_value());
    }

    // The kinds that are checked pass when they are what they say; an MP3 may start with its tag
    // or straight with a frame, and a kind that is not checked may be empty.
    void rightFilesPass_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("body");
        // "ID3", a version byte and six zero bytes make up the ten bytes of a tag header.
        QTest::newRow("mp3 with a tag")
            << u"y.mp3"_s << QByteArray("ID3\x04", 4) + QByteArray(6, 0) + bodyOf(500);
        // FF FB is the start of an MPEG audio frame, with no tag before it.
        QTest::newRow("mp3 frame") << u"y.mp3"_s << QByteArray("\xFF\xFB\x90\x64" + bodyOf(500));
        // A length of FFFFFFFF means that the writer did not know it. The file must pass although
        // it has just 116 bytes.
        QTest::newRow("wav of unknown length")
            << u"y.wav"_s << QByteArray("RIFF\xFF\xFF\xFF\xFFWAVEfmt " + bodyOf(100));
        QTest::newRow("empty text file") << u"y.txt"_s << QByteArray();
    }
    void rightFilesPass()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, body);
        RawServer server;
        server.on(name, RawServer::ok(body));
        const FileMedia media = await(DownloadManager::downloadFile(server.url(name), {}, u"t"_s));
        QFile file(media.fullPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), body);
        QCOMPARE(filesInFolder(), QStringList{media.fileName});
    }

    // A link planted at the file's name (to an existing file, or to where a new one would appear)
    // is replaced by the downloaded file; nothing is written through it.
    void plantedLinkIsNeverWrittenThrough_data()
    {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("to an existing file") << true;
        QTest::newRow("to a missing file") << false;
    }
    void plantedLinkIsNeverWrittenThrough()
    {
        QFETCH(bool, targetExists);
        RawServer server;
        const QByteArray body = pdfOf(20000);
        server.on(u"p.pdf"_s, RawServer::ok(body));
        const QString link = server.url(u"p.pdf"_s);
        QTemporaryDir outside;
        // Lies outside the download folder, so any change to it would have come through the link.
        const QString victim = outside.filePath(u"victim.txt"_s);
        if (targetExists) {
            QFile file(victim);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep me");
        }
        // The name is worked out from the link beforehand, which puts the planted link exactly
        // where the download will land.
        const QString target = QDir(m_folder).filePath(DownloadManager::fileNameFor(link));
        QVERIFY(QFile::link(victim, target));

        const FileMedia media = await(DownloadManager::downloadFile(link, {}, u"t"_s));
        QCOMPARE(media.fullPath(), target);
        const QFileInfo info(target);
        // isSymLink() looks at the entry itself, so this shows that the link was replaced, not
        // followed.
        QVERIFY(!info.isSymLink());
        QVERIFY(info.isFile());
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), body);
        if (targetExists) {
            QFile kept(victim);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("keep me"));
        } else {
            // Writing through the broken link would have created this file.
            QVERIFY(!QFileInfo::exists(victim));
        }
        QCOMPARE(filesInFolder(), QStringList{media.fileName});
    }

    // Something that is neither a file nor a link at the name is left as it is; the download fails.
    void folderAtTheNameFails()
    {
        RawServer server;
        server.on(u"q.pdf"_s, RawServer::ok(pdfOf(1000)));
        const QString link = server.url(u"q.pdf"_s);
        // Takes the exact name the download would use.
        QVERIFY(QDir(m_folder).mkdir(DownloadManager::fileNameFor(link)));
        awaitFailure<AppException>(DownloadManager::downloadFile(link, {}, u"t"_s));
        QVERIFY(QFileInfo(QDir(m_folder).filePath(DownloadManager::fileNameFor(link))).isDir());
        // Lists files alone, so the folder itself does not count here while a leftover temporary
        // file would.
        QCOMPARE(filesInFolder(), QStringList());
        QVERIFY(!await(DownloadManager::checkFileExists(link)));
    }

    // The disk refuses the bytes (a file-size limit stands in for a full disk): the download
    // fails and leaves neither a file nor an entry.
    void fullDiskFailsAndLeavesNothing()
    {
        RawServer server;
        server.on(u"full.pdf"_s, RawServer::ok(pdfOf(600000)));
        const QString link = server.url(u"full.pdf"_s);
        rlimit before{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &before) == 0);
        // By default this signal ends the process. The old handler is kept and put back below.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead
        rlimit small = before;
        // 256 KiB is 262144 bytes, so a body of 600000 fails partway. The hard limit stays as it
        // was, which is what allows the soft one to be raised again.
        small.rlim_cur = 256 * 1024;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        QString error;
        // The error is caught, not checked on the spot: the limit holds for the whole process, and
        // a failing check would leave the function before it was lifted.
        try {
            waitForTask(DownloadManager::downloadFile(link, {}, u"t"_s));
        } catch (const AppException &failure) {
            error = failure.toString();
        }
        // Restored before the first check, for the store and later tests write files too.
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY2(error.startsWith(u"cannot write"_s), qPrintable(error));
        QCOMPARE(filesInFolder(), QStringList());
        QVERIFY(!await(DownloadManager::checkFileExists(link)));
    }

    void stalledAnswerTimesOut()
    {
        DownloadManager::setTransferTimeout(300);
        RawServer server;
        RawServer::Answer stall = RawServer::ok(pdfOf(40000));
        // 10000 of 40000 bytes arrive and the connection stays open, so the 300 ms limit is what
        // ends the download.
        stall.stallAfter = 10000;
        server.on(u"d.pdf"_s, stall);
        awaitFailure<AppException>(DownloadManager::downloadFile(server.url(u"d.pdf"_s), {}, u"t"_s));
        QCOMPARE(filesInFolder(), QStringList());
    }

    void cancelMidwayLeavesNothing()
    {
        RawServer server;
        RawServer::Answer slow = RawServer::ok(wavOf(400000));
        // 400000 bytes in slices of 4000 every 20 ms take 100 slices, about two seconds, which
        // leaves time to cancel.
        slow.throttleBytes = 4000;
        server.on(u"e.wav"_s, slow);
        const QString link = server.url(u"e.wav"_s);
        bool cancelled = false;
        const AppException error = awaitFailure<AppException>(DownloadManager::downloadFile(
            link,
            [&](qint64 received, qint64) {
                // Progress may be reported again after the limit is passed; exchange() lets
                // cancel() be called once.
                if (received > 20000 && !std::exchange(cancelled, true))
                    DownloadManager::cancel();
            },
            u"t"_s));
        QVERIFY(cancelled);
        QCOMPARE(error.toString(), u"download cancelled"_s);
        QCOMPARE(filesInFolder(), QStringList());
        QVERIFY(!await(DownloadManager::checkFileExists(link)));
        DownloadManager::cancel(); // nothing runs: does nothing
    }

    void namesAreSafeAndDistinct()
    {
        // Both links end in the same name, so the difference has to come from the rest of the
        // link.
        const QString a = DownloadManager::fileNameFor(u"http://h/one/booklet.pdf"_s);
        const QString b = DownloadManager::fileNameFor(u"http://h/two/booklet.pdf"_s);
        QVERIFY(a != b);
        QVERIFY(a.startsWith(u"booklet-"_s) && a.endsWith(u".pdf"_s));
        // Decodes to "../../etc/passwd". The result must hold no slash and must not begin with a
        // dot, so it stays a plain name inside the folder.
        const QString hostile = DownloadManager::fileNameFor(u"http://h/%2E%2E%2F..%2Fetc%2Fpasswd"_s);
        QVERIFY(!hostile.contains(u'/'));
        QVERIFY(!hostile.startsWith(u'.'));
        // The extension has to survive an encoded name and a query, because the kind of file is
        // told from it.
        const QString persian = DownloadManager::fileNameFor(u"http://h/%D8%AC%D8%B2%D9%88%D9%87.mp3?x=1"_s);
        QVERIFY(persian.endsWith(u".mp3"_s));
        QVERIFY(!persian.contains(u'?'));
    }

    void twoLinksWithOneLastSegmentGetTwoFiles()
    {
        RawServer server;
        // Tiny files that differ in their text, so that a mix-up shows in the content.
        server.on(u"one/same.pdf"_s, RawServer::ok(pdfOf(0, "first")));
        server.on(u"two/same.pdf"_s, RawServer::ok(pdfOf(0, "second")));
        const FileMedia first =
            await(DownloadManager::downloadFile(server.url(u"one/same.pdf"_s), {}, u"1"_s));
        // The first download must not make the second link count as present.
        QVERIFY(!await(DownloadManager::checkFileExists(server.url(u"two/same.pdf"_s))));
        const FileMedia second =
            await(DownloadManager::downloadFile(server.url(u"two/same.pdf"_s), {}, u"2"_s));
        QVERIFY(first.fullPath() != second.fullPath());
        QFile file(second.fullPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), pdfOf(0, "second"));
    }

    // None of these is an http link with a host: the scheme is another one, or the scheme, the
    // host or the whole link is missing.
    void refusesWhatItMustNotFetch_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("empty") << QString();
        QTest::newRow("file") << u"file:///etc/passwd"_s;
        QTest::newRow("ftp") << u"ftp://127.0.0.1/a.pdf"_s;
        QTest::newRow("no host") << u"http:///a.pdf"_s;
        QTest::newRow("relative") << u"a.pdf"_s;
    }
    void refusesWhatItMustNotFetch()
    {
        QFETCH(QString, link);
        awaitFailure<AppException>(DownloadManager::downloadFile(link, {}, u"t"_s));
        QVERIFY(!await(DownloadManager::checkFileExists(link)));
        QCOMPARE(filesInFolder(), QStringList());
    }

    void fileGoneMeansDownloadAgain()
    {
        RawServer server;
        server.on(u"f.pdf"_s, RawServer::ok(pdfOf(0)));
        const QString link = server.url(u"f.pdf"_s);
        const FileMedia media = await(DownloadManager::downloadFile(link, {}, u"t"_s));
        // Removed without the manager knowing, so its registry entry is still there. The entry
        // alone must not count as downloaded.
        QVERIFY(QFile::remove(media.fullPath()));
        QVERIFY(!await(DownloadManager::checkFileExists(link)));
        await(DownloadManager::downloadFile(link, {}, u"t"_s));
        // One request for each download, so the second one really fetched the file again.
        QCOMPARE(server.requests().size(), 2);
        QVERIFY(await(DownloadManager::checkFileExists(link)));
    }

    // A file in the folder without its registry entry is not "downloaded".
    void strayFileCountsOnlyWithItsEntry()
    {
        const QString link = u"http://127.0.0.1:1/g.pdf"_s;
        // Has the very name the manager would give this link. Nothing is fetched in this test.
        QFile stray(QDir(m_folder).filePath(DownloadManager::fileNameFor(link)));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.write("old");
        stray.close();
        QVERIFY(!await(DownloadManager::checkFileExists(link)));
    }

    void notOpenFailsWithItsText()
    {
        // Closes the manager that init() opened. getFile() then fails with a text, while
        // checkFileExists() simply answers no.
        DownloadManager::reset();
        const AppException error =
            awaitFailure<AppException>(DownloadManager::getFile(u"http://127.0.0.1/a.pdf"_s));
        QCOMPARE(error.toString(), u"File or root directory not exists"_s);
        QVERIFY(!await(DownloadManager::checkFileExists(u"http://127.0.0.1/a.pdf"_s)));
    }

    void clearRemovesOnlyRegularFilesInside()
    {
        RawServer server;
        server.on(u"h.pdf"_s, RawServer::ok(pdfOf(0)));
        const QString link = server.url(u"h.pdf"_s);
        await(DownloadManager::downloadFile(link, {}, u"t"_s));
        QTemporaryDir outside;
        const QString victim = outside.filePath(u"keep.txt"_s);
        QFile keep(victim);
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.close();
        // Clearing must neither follow this link nor remove it.
        QVERIFY(QFile::link(victim, QDir(m_folder).filePath(u"link.pdf"_s)));
        QVERIFY(QDir(m_folder).mkdir(u"sub"_s));
        // Files in a folder below are not the manager's own, so clearing stays on the top level.
        QFile inner(QDir(m_folder).filePath(u"sub/inner.pdf"_s));
        QVERIFY(inner.open(QIODevice::WriteOnly));
        inner.close();

        await(DownloadManager::clear());
        QVERIFY(!await(DownloadManager::checkFileExists(link)));
        QVERIFY(QFile::exists(victim));
        QVERIFY(QFileInfo(QDir(m_folder).filePath(u"link.pdf"_s)).isSymLink());
        QVERIFY(QFile::exists(QDir(m_folder).filePath(u"sub/inner.pdf"_s)));
    }

    // A file that cannot be removed makes the clearing fail, so nobody is told "cleared".
    void clearReportsAFileItCouldNotRemove()
    {
        RawServer server;
        server.on(u"h.pdf"_s, RawServer::ok(pdfOf(64)));
        await(DownloadManager::downloadFile(server.url(u"h.pdf"_s), {}, u"t"_s));
        const QStringList files = filesInFolder();
        QVERIFY(!files.isEmpty());
        const QString stuck = QDir(m_folder).filePath(files.first());
        // Root removes files from a read-only folder; an immutable file stops even root.
        const bool asRoot = geteuid() == 0;
        // Kept so that the folder can be given its rights back.
        const QFile::Permissions folder = QFile::permissions(m_folder);
        if (asRoot && QProcess::execute(u"chattr"_s, {u"+i"_s, stuck}) != 0)
            QSKIP("chattr cannot keep a file from root on this file system");
        // Removing a file needs write permission on its folder, not on the file, so the folder is
        // what gets locked.
        if (!asRoot)
            QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner);
        QString failure;
        // Caught here so that the lock is undone before any check can end the test; otherwise the
        // temporary folder could not be removed.
        try {
            await(DownloadManager::clear());
        } catch (const AppException &error) {
            failure = error.toString();
        }
        if (asRoot)
            QProcess::execute(u"chattr"_s, {u"-i"_s, stuck});
        else
            QFile::setPermissions(m_folder, folder);
        // The text gives the number of files that stayed, here the one locked file.
        QCOMPARE(failure, u"1 فایل از حافظه پنهان پاک نشد"_s);
        QVERIFY(QFile::exists(stuck));
        await(DownloadManager::clear()); // removable again: no failure
        QVERIFY(!QFile::exists(stuck));
    }

    void registryRecordsRoundTrip()
    {
        const FileMedia media{u"/d"_s, u"a-1.pdf"_s, u"http://h/a.pdf"_s, u"عنوان"_s};
        // Writes and reads the record in memory, in the binary form of the store, without a box.
        BinaryWriter writer;
        writer.write(QVariant::fromValue(media));
        BinaryReader reader(writer.bytes());
        QCOMPARE(reader.read().value<FileMedia>(), media);
        // Cut short: the store's own range error.
        BinaryReader shortReader(QByteArrayView(writer.bytes()).first(writer.bytes().size() - 3));
        // With the last three bytes gone the final part of the record is incomplete, and reading
        // has to throw instead of returning half a record.
        QVERIFY_THROWS_EXCEPTION(std::exception, shortReader.read());
        QCOMPARE(mimeTypeOfName(u"x.wav"_s), u"audio/x-wav"_s);
        // The query after the name is ignored when the type is looked up; an unknown extension
        // gives an empty type.
        QCOMPARE(mimeTypeOfName(u"http://h/x.mp3?sig=1"_s), u"audio/mpeg"_s);
        QCOMPARE(mimeTypeOfName(u"x.unknownext"_s), QString());
    }
};

// Needs no display: the tests run with a plain core application.
QTEST_GUILESS_MAIN(TestDownloadManager)
#include "tst_download_manager.moc"
