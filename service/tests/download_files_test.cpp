// Files for download tests and benchmarks: a second page of booklets, a slow route, two links
// that end in the same segment, a long PDF, large bodies with and without a length, and an answer
// compressed against the client's wish.
#include "service_harness.h"

#include <QCryptographicHash>
#include <QTest>
#ifdef SERVICE_TEST_HAS_PDF
#include <QBuffer>
#include <QPdfDocument>
#endif

using namespace Qt::StringLiterals;

// Checks over HTTP which files the service hands out and how it frames their bodies. One service
// instance, started in initTestCase, answers every test, and the tests only read from it, so none
// depends on what another did before. Where two routes should deliver the same file, their bodies
// are compared with each other, so no expected bytes are kept here.
class DownloadFilesTest : public QObject
{
    Q_OBJECT

    ServiceUnderTest service;

private slots:
    // A failure here makes Qt Test skip the remaining test functions, and the service's own output
    // becomes the failure message.
    void initTestCase() { QVERIFY2(service.start(), qPrintable(service.output())); }

    void bookletsFillTwoPages()
    {
        // No page size is sent, so the default one decides the split: with 12 booklets and 2 left
        // for page 2, page 1 must hold 10.
        const ApiReply first = service.get(u"api/booklets"_s);
        QCOMPARE(first.json.value(u"total"_s).toInt(), 12);
        QVERIFY(first.json.value(u"hasMorePages"_s).toBool());
        QUrlQuery query;
        query.addQueryItem(u"page"_s, u"2"_s);
        const ApiReply second = service.get(u"api/booklets"_s, {}, query);
        QCOMPARE(second.items().size(), 2);
        QVERIFY(!second.json.value(u"hasMorePages"_s).toBool());
    }

    void slowRouteIsChunked()
    {
        const ApiReply slow = service.send("GET", u"files/slow/booklets/booklet-1.pdf"_s, {}, {});
        QCOMPARE(slow.status, 200);
        QCOMPARE(slow.header("Transfer-Encoding"), QByteArray("chunked"));
        QCOMPARE(slow.body, service.send("GET", u"files/booklets/booklet-1.pdf"_s, {}, {}).body);
    }

    void editionsShareTheirLastSegment()
    {
        const ApiReply one = service.send("GET", u"files/editions/1/booklet-1.pdf"_s, {}, {});
        const ApiReply two = service.send("GET", u"files/editions/2/booklet-1.pdf"_s, {}, {});
        QCOMPARE(one.status, 200);
        QCOMPARE(two.status, 200);
        QVERIFY(one.body.startsWith("%PDF") && two.body.startsWith("%PDF"));
        // Without this difference, a client that stores both files under their shared name and
        // mixes them up could not be caught.
        QVERIFY(one.body != two.body);
        QCOMPARE(service.send("GET", u"files/editions/0/booklet-1.pdf"_s, {}, {}).status, 404);
        QCOMPARE(service.send("GET", u"files/editions/1/booklet-3.wav"_s, {}, {}).status, 404);
    }

    void largeBodiesWithAndWithoutLength()
    {
        const ApiReply sized = service.send("GET", u"files/large/blob-2.bin"_s, {}, {});
        const ApiReply chunked = service.send("GET", u"files/large/chunked/blob-2.bin"_s, {}, {});
        // The number in the name is the size in MiB, so blob-2 has 2,097,152 bytes.
        QCOMPARE(sized.body.size(), 2 * 1024 * 1024);
        QCOMPARE(sized.header("Content-Length").toLongLong(), sized.body.size());
        QCOMPARE(chunked.header("Transfer-Encoding"), QByteArray("chunked"));
        QCOMPARE(chunked.body, sized.body);
        QCOMPARE(service.send("GET", u"files/large/blob-0.bin"_s, {}, {}).status, 404);
        QCOMPARE(service.send("GET", u"files/large/blob-201.bin"_s, {}, {}).status, 404);
    }

    void compressedOnlyWhenAskedTo()
    {
        const ApiReply plain = service.send("GET", u"files/booklets/booklet-1.pdf"_s, {}, {});
        // This first request shows that the encoding seen below comes from the compress parameter
        // and not from the file itself.
        QVERIFY(plain.header("Content-Encoding").isEmpty());
        const ApiReply deflated =
            service.send("GET", u"files/booklets/booklet-1.pdf?compress=deflate"_s, {}, {});
        QCOMPARE(deflated.header("Content-Encoding"), QByteArray("deflate"));
    }

#ifdef SERVICE_TEST_HAS_PDF
    void longDocumentHasItsPages()
    {
        const ApiReply reply = service.send("GET", u"files/large/document-300.pdf"_s, {}, {});
        QCOMPARE(reply.status, 200);
        QBuffer buffer;
        // The data must be set before open(), because QBuffer ignores setData() while it is open.
        // The buffer is also declared before the document, so it is destroyed after the document
        // that reads from it.
        buffer.setData(reply.body);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument document;
        document.load(&buffer);
        QCOMPARE(document.status(), QPdfDocument::Status::Ready);
        QCOMPARE(document.pageCount(), 300);
    }
#endif
};

QTEST_GUILESS_MAIN(DownloadFilesTest)
#include "download_files_test.moc"
