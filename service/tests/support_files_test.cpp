// Tickets, generated files (with and without a length), fault injection and the configuration.
#include "service_harness.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#ifdef SERVICE_TEST_HAS_PDF
#include <QBuffer>
#include <QPdfDocument>
#include <QPdfSelection>
#endif

using namespace Qt::StringLiterals;

// All tests share one service, and some change it for good: settings posted to api/dev/config are
// not put back. Qt Test runs the slots in the order they are declared, so a new test placed after
// those sees the changed configuration.
class SupportFilesTest : public QObject
{
    Q_OBJECT

    ServiceUnderTest service;
    // Token of the demo student, set once in initTestCase and used by the ticket tests.
    QString token;

private slots:
    void initTestCase()
    {
        QVERIFY2(service.start(), qPrintable(service.output()));
        token = service.login(u"09120000000"_s, u"demo1234"_s);
    }

    // Takes one ticket through its life: "pending" when opened, "answered" after support replies,
    // "completed" when closed, after which the user can no longer write to it.
    void ticketConversation()
    {
        const ApiReply created =
            service.post(u"api/tickets"_s,
                         {{u"subject"_s, u" وجود اشکال در تست شماره 5"_s},
                          {u"message"_s, u"گزینه درست این تست <b>اشتباه</b> علامت خورده است"_s},
                          {u"testId"_s, u"5"_s}},
                         token);
        QCOMPARE(created.status, 200);
        const QJsonObject ticket = created.data();
        QCOMPARE(ticket.value(u"status"_s).toString(), u"pending"_s);
        // The id was sent as the text "5" and comes back as a number inside the test's object.
        QCOMPARE(ticket.value(u"test"_s).toObject().value(u"id"_s).toInt(), 5);
        // The request named only the test; the service found the product it belongs to.
        QCOMPARE(ticket.value(u"product"_s).toObject().value(u"slug"_s).toString(), u"civil-property"_s);
        const int id = ticket.value(u"id"_s).toInt();

        const ApiReply reply = service.put(u"api/tickets/%1"_s.arg(id),
                                           {{u"message"_s, u"یک توضیح دیگر هم اضافه می کنم."_s}}, token);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.data().value(u"fromSupport"_s).toBool(), false);
        // The dev endpoint plays the part of support, so no token is sent.
        QCOMPARE(
            service
                .post(u"api/dev/tickets/%1/reply"_s.arg(id), {{u"message"_s, u"<p>بررسی شد، ممنون.</p>"_s}})
                .status,
            200);

        const ApiReply conversation = service.get(u"api/tickets/%1"_s.arg(id), token);
        QCOMPARE(conversation.json.value(u"ticket"_s).toObject().value(u"status"_s).toString(),
                 u"answered"_s);
        const QJsonArray messages = conversation.items();
        // The opening text counts as a message: with the user's addition and the reply from
        // support that makes three. Index 0 is the reply and index 2 the opening text.
        QCOMPARE(messages.size(), 3);
        QVERIFY(messages.at(0).toObject().value(u"fromSupport"_s).toBool()); // newest first
        // What users write is shown as text, never as markup.
        QVERIFY(messages.at(2).toObject().value(u"message"_s).toString().contains(u"&lt;b&gt;"_s));

        QUrlQuery answered(u"status=answered"_s);
        bool listed = false;
        // The account may have other answered tickets, so the loop looks for this id instead of
        // expecting a list of one.
        for (const QJsonValue &t : service.get(u"api/tickets"_s, token, answered).items())
            listed |= t.toObject().value(u"id"_s).toInt() == id;
        QVERIFY(listed);

        // A status without a message closes the ticket; the user's next message must then get 400.
        service.post(u"api/dev/tickets/%1/reply"_s.arg(id), {{u"status"_s, u"completed"_s}});
        QCOMPARE(
            service
                .put(u"api/tickets/%1"_s.arg(id), {{u"message"_s, u"پیام پس از بسته شدن درخواست"_s}}, token)
                .status,
            400);
        // All three bad fields must be reported in one answer: the message is missing, the subject
        // empty and the test id no number. keys() is sorted, hence the alphabetical order of the
        // expected list.
        QCOMPARE(service.post(u"api/tickets"_s, {{u"subject"_s, u""_s}, {u"testId"_s, u"abc"_s}}, token)
                     .json.value(u"errors"_s)
                     .toObject()
                     .keys(),
                 (QStringList{u"message"_s, u"subject"_s, u"testId"_s}));
        const QString other = service.registerUser(u"09390000001"_s);
        QCOMPARE(service.get(u"api/tickets/%1"_s.arg(id), other).status, 404);
    }

    // Downloads each booklet on the first page and checks type, first bytes and length. Both ways
    // of sending a body must occur, since a client cannot show progress in the same way when the
    // length is unknown.
    void filesWithAndWithoutLength()
    {
        const QJsonArray booklets = service.get(u"api/booklets"_s).items();
        QCOMPARE(booklets.size(), 10); // the first page of twelve
        int chunked = 0;
        int sized = 0;
        for (const QJsonValue &value : booklets) {
            const QJsonObject booklet = value.toObject();
            const QUrl link(booklet.value(u"link"_s).toString());
            const ApiReply file = service.send("GET", link.path().mid(1), {}, {});
            QCOMPARE(file.status, 200);
            const bool pdf = booklet.value(u"type"_s).toString() == u"pdf"_s;
            QVERIFY(file.body.startsWith(pdf ? "%PDF" : "RIFF"));
            QCOMPARE(file.header("Content-Type"),
                     pdf ? QByteArray("application/pdf") : QByteArray("audio/wav"));
            // Without a length the body must come in chunks; with one, the number must match the
            // bytes received exactly.
            if (file.header("Content-Length").isEmpty()) {
                QCOMPARE(file.header("Transfer-Encoding"), QByteArray("chunked"));
                ++chunked;
            } else {
                QCOMPARE(file.header("Content-Length").toLongLong(), file.body.size());
                ++sized;
            }
            // 60 seconds * 2 bytes * 11025 samples make 1,323,000 bytes.
            if (!pdf) // at least a minute of 16-bit mono at 11025 Hz: long enough to seek in
                QVERIFY(file.body.size() >= 60 * 2 * 11025);
#ifdef SERVICE_TEST_HAS_PDF
            if (pdf) {
                // The document reads from the buffer, so the buffer is declared first and is
                // destroyed last.
                QBuffer buffer;
                buffer.setData(file.body);
                buffer.open(QIODevice::ReadOnly);
                QPdfDocument document;
                document.load(&buffer);
                QCOMPARE(document.status(), QPdfDocument::Status::Ready);
                QVERIFY(document.pageCount() >= 1);
                // Text taken from a PDF may hold the joined presentation forms of Arabic letters.
                // NFKC turns them back into the plain letters the search text is written in.
                const QString text = document.getAllText(0).text().normalized(QString::NormalizationForm_KC);
                QVERIFY2(text.contains(u"سرویس محلی"_s), qPrintable(text.left(200)));
            }
#endif
        }
        // Guards the loop: if all files were sent the same way, one branch would never have been
        // tested.
        QVERIFY(chunked > 0 && sized > 0);
        QCOMPARE(service.send("GET", u"files/booklets/booklet-99.pdf"_s, {}, {}).status, 404);
        QCOMPARE(service.send("GET", u"files/media/0000/media-49.pdf"_s, {}, {}).status,
                 404); // unsigned link
        const ApiReply cover = service.send("GET", u"files/images/product-1.png"_s, {}, {});
        // The escape ends after 89 because P is not a hex digit.
        QVERIFY(cover.body.startsWith("\x89PNG"));
    }

    // A fault is registered for a path and then spent by the requests that match it. Each block
    // uses a path of its own, so a leftover fault cannot disturb the next block.
    void injectedFaults()
    {
        // With a count of 2 the first two requests get 503 and the third is answered normally.
        QCOMPARE(service
                     .post(u"api/dev/faults"_s,
                           {{u"path"_s, u"api/config"_s}, {u"count"_s, 2}, {u"status"_s, 503}})
                     .status,
                 200);
        QCOMPARE(service.get(u"api/config"_s).status, 503);
        QCOMPARE(service.get(u"api/config"_s).status, 503);
        QCOMPARE(service.get(u"api/config"_s).status, 200);

        service.post(u"api/dev/faults"_s, {{u"path"_s, u"api/booklets"_s}, {u"malformed"_s, true}});
        const ApiReply malformed = service.get(u"api/booklets"_s);
        // The status stays 200, so only parsing the body shows that something is wrong.
        QCOMPARE(malformed.status, 200);
        QVERIFY(!malformed.jsonValid);

        service.post(u"api/dev/faults"_s, {{u"path"_s, u"api/categories"_s}, {u"cut"_s, true}});
        const ApiReply cut = service.get(u"api/categories"_s);
        QVERIFY(!cut.jsonValid);
        QVERIFY2(!cut.error.isEmpty(), "the connection was not dropped");

        // The star lets the fault match any page, here "about". A delay alone does not change the
        // answer, so the status is still 200.
        service.post(u"api/dev/faults"_s, {{u"path"_s, u"api/pages/*"_s}, {u"delayMs"_s, 300}});
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(service.get(u"api/pages/about"_s).status, 200);
        QVERIFY(timer.elapsed() >= 250); // the delay happened (a lower bound, not a speed goal)
    }

    // The values as started are checked first, because the end of this test overwrites one of
    // them.
    void configurationSaysItIsTheDemo()
    {
        const QJsonObject config = service.get(u"api/config"_s).json;
        QCOMPARE(config.value(u"buildNumber"_s).toInt(), 10);
        QVERIFY(config.value(u"obsoleteNumber"_s).toInt() < 10);
        QCOMPARE(config.value(u"algorithm"_s).toObject(), (QJsonObject{{u"groups"_s, 5},
                                                                       {u"g1Tog2"_s, 48},
                                                                       {u"g2Tog3"_s, 96},
                                                                       {u"g3Tog4"_s, 216},
                                                                       {u"g4Tog5"_s, 336}}));
        // The default of true makes a missing key fail the check instead of passing for false.
        QCOMPARE(config.value(u"service"_s).toObject().value(u"production"_s).toBool(true), false);
        QStringList slugs;
        for (const QJsonValue &page : config.value(u"pages"_s).toArray())
            slugs.append(page.toObject().value(u"slug"_s).toString());
        QCOMPARE(slugs, (QStringList{u"terms"_s, u"privacy"_s, u"about"_s}));
        QCOMPARE(config.value(u"intro"_s).toArray().size(), 3);
        for (const QString &slug : slugs)
            QVERIFY(service.get(u"api/pages/"_s + slug)
                        .data()
                        .value(u"description"_s)
                        .toString()
                        .contains(u"نمایشی"_s));

        // Raises the limit to the build number, 10, and checks that the next request already sees
        // it.
        service.post(u"api/dev/config"_s, {{u"obsoleteNumber"_s, 10}});
        QCOMPARE(service.get(u"api/config"_s).json.value(u"obsoleteNumber"_s).toInt(), 10);
    }

    // With autoReplyMs set, a new ticket must become "answered" without any call to the dev reply
    // endpoint.
    void automaticAnswerInDemoMode()
    {
        service.post(u"api/dev/config"_s, {{u"autoReplyMs"_s, 200}});
        const int id = service
                           .post(u"api/tickets"_s,
                                 {{u"subject"_s, u"سوال درباره خرید بسته"_s},
                                  {u"message"_s, u"آیا بسته ها تخفیف دارند؟"_s}},
                                 token)
                           .data()
                           .value(u"id"_s)
                           .toInt();
        QString status;
        // Asks up to 50 times, 100 ms apart, so it waits about 5 seconds at most and stops as soon
        // as the answer is there.
        for (int i = 0; i < 50 && status != u"answered"_s; ++i) {
            QThread::msleep(100);
            status = service.get(u"api/tickets/%1"_s.arg(id), token)
                         .json.value(u"ticket"_s)
                         .toObject()
                         .value(u"status"_s)
                         .toString();
        }
        QCOMPARE(status, u"answered"_s);
    }
};

// Unlike the guiless main, this one creates a GUI application when Qt Gui is linked in.
QTEST_MAIN(SupportFilesTest)
#include "support_files_test.moc"
