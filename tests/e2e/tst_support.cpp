// Support tickets of the demo student against the local service: the tabs (opening on the
// answered tickets, paging a long one), a ticket created from a question's report, its
// conversation with the staff's answer and a reply (the 20-character rule), older messages loaded
// at the top of a long conversation, and a closed ticket without a reply row.
#include "driver.h"
#include "routing/router.h"
#include "screens/support/support_controllers.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {
const QString kReportSubject = u"وجود اشکال در تست شماره 5"_s;
const QString kReportMessage = u"گزینه درست این تست اشتباه علامت خورده است"_s;
const QString kLongTicket = u"درخواست توضیح بیشتر درباره تست های عقود معین"_s;
} // namespace

class Support : public Journey
{
    Q_OBJECT

private:
    QObject *screenModel() const { return m_app->currentScreen()->property("model").value<QObject *>(); }
    // The bodies of the conversation's messages, newest first.
    QStringList messageBodies() const
    {
        QStringList bodies;
        if (auto *model = qobject_cast<TicketViewModel *>(screenModel()))
            for (const TicketMessage &message : model->items())
                bodies << message.message;
        return bodies;
    }
    // Whether a message body of the conversation is drawn inside the window.
    bool bodyInView(const QString &text) const
    {
        QList<QQuickItem *> shown;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item->isVisible())
                return;
            if (item->objectName() == u"messageBody"_s && item->property("text").toString().contains(text))
                shown << item;
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(m_app->window()->contentItem());
        for (QQuickItem *item : shown) {
            const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            if (box.intersects(QRectF(0, 0, m_app->window()->width(), m_app->window()->height())))
                return true;
        }
        return false;
    }
    QQuickItem *visibleGrid() const { return m_app->findNamed(u"ticketGrid"_s); }
    bool openSupport()
    {
        Router::instance().go(u"/dashboard"_s);
        if (!m_app->waitForScreen(u"HomeScreen"_s))
            return false;
        Router::instance().push(u"/support"_s);
        return m_app->waitForScreen(u"SupportScreen"_s);
    }
    // Tabs by place: their labels are also the status chips of the cards.
    bool openTab(int index, const QString &ticketSubject)
    {
        QQuickItem *tab = waitNamed(u"supportTab"_s + QString::number(index));
        if (!tab)
            return false;
        m_app->click(tab);
        return m_app->waitForText(ticketSubject);
    }
    bool openTicket(const QString &subject)
    {
        m_app->waitForPages();
        return m_app->clickText(subject) && m_app->waitForScreen(u"TicketViewScreen"_s) &&
               QTest::qWaitFor([&] { return m_app->findNamed(u"conversation"_s) != nullptr; }, 8000);
    }
    QQuickItem *waitNamed(const QString &name) const
    {
        QQuickItem *item = nullptr;
        (void)QTest::qWaitFor([&] { return (item = m_app->findNamed(name)) != nullptr; }, 8000);
        return item;
    }
    // Clicks into a field and types, as a user would.
    void typeInto(const QString &field, const QString &text)
    {
        QQuickItem *item = waitNamed(field);
        QVERIFY(item);
        m_app->click(item);
        m_app->clearFocusedField();
        m_app->typeText(text);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startApp());
        m_app->resize(1400, 900);
        QVERIFY(m_app->skipToSignIn());
        QVERIFY(m_app->signIn(u"09120000000"_s, u"demo1234"_s));
    }

    void opensOnTheAnsweredTickets()
    {
        QVERIFY(openSupport());
        QVERIFY(m_app->waitForText(u"سوال درباره دسترسی به فایل های صوتی"_s));
        QCOMPARE(waitNamed(u"supportTabs"_s)->property("currentIndex").toInt(), 1);
        QVERIFY(m_app->waitForText(u"پکیج مرور صوتی قوانین مادر"_s));
        QTest::qWait(400);
        m_app->shootAll(u"support_tabs"_s, {600, 1000, 1400});
    }

    void pendingTabPages()
    {
        m_service.post(u"dev/tickets"_s, {{"status"_L1, u"pending"_s}, {"count"_L1, 12}});
        QVERIFY(openTab(0, u"درخواست آزمایشی شماره 12"_s));
        QQuickItem *grid = nullptr;
        QTRY_VERIFY((grid = visibleGrid()) && grid->property("count").toInt() >= 10);
        for (int i = 0; i < 20 && grid->property("count").toInt() < 16; ++i) {
            grid->setProperty("contentY", grid->property("contentHeight").toReal() - grid->height());
            QTest::qWait(150);
        }
        QCOMPARE(grid->property("count").toInt(), 16);
        QTest::qWait(300);
        m_app->shootAll(u"support_pending"_s, {600, 1400});
    }

    // The practice screen's report action opens the form with the question and a subject.
    void ticketFromAReport()
    {
        Router::instance().push(u"/support-create?testId=5&s="_s +
                                QString::fromUtf8(QUrl::toPercentEncoding(kReportSubject)));
        QVERIFY(m_app->waitForScreen(u"CreateTicketScreen"_s));
        QQuickItem *subject = waitNamed(u"subjectField"_s);
        QVERIFY(subject);
        QTRY_COMPARE(subject->property("text").toString(), kReportSubject);

        // Too short a message is refused under its field.
        typeInto(u"ticketMessageField"_s, u"کوتاه"_s);
        QVERIFY(m_app->clickText(u"ثبت درخواست"_s));
        QVERIFY(m_app->waitForText(u"متن پیام نمی تواند کمتر از ۱۰ کاراکتر باشد"_s));
        typeInto(u"ticketMessageField"_s, kReportMessage);
        QTest::qWait(300);
        m_app->shootAll(u"support_create"_s, {600, 1000, 1400});

        QVERIFY(m_app->clickText(u"ثبت درخواست"_s));
        QVERIFY(m_app->waitForText(u"درخواست شما باموفقیت ایجاد شد"_s));
        QVERIFY(m_app->waitForScreen(u"SupportScreen"_s));
        // The open tabs reload: the new ticket waits in the pending tab, about the question's package.
        QVERIFY(openTab(0, kReportSubject));
    }

    void conversationAndReply()
    {
        QVERIFY(openTicket(kReportSubject));
        const QString location = m_app->currentLocation();
        QVERIFY(location.startsWith(u"/support/"_s));
        const QString id = location.mid(9);
        QVERIFY(m_app->waitForText(kReportSubject));

        // The staff answers; a refresh (F5) shows it under the question.
        m_service.post(u"dev/tickets/%1/reply"_s.arg(id),
                       {{"message"_L1, u"<p>سلام، تست بررسی و اصلاح شد.</p>"_s}});
        m_app->waitForPages();
        m_app->pressKey(Qt::Key_F5);
        QObject *model = screenModel();
        if (!QTest::qWaitFor([&] { return model->property("count").toInt() == 2; }, 3000)) {
            for (const QJsonValue &entry : m_service.get(u"dev/requests"_s).value("data"_L1).toArray())
                qWarning() << entry.toObject().value("path"_L1).toString();
        }
        QTRY_COMPARE(model->property("count").toInt(), 2);
        QVERIFY(m_app->waitForText(u"پشتیبان"_s));

        // 19 characters are refused with the toast; nothing is sent.
        typeInto(u"messageField"_s, QString(19, u'م'));
        QVERIFY(m_app->clickText(u"ارسال"_s));
        QVERIFY(m_app->waitForText(u"متن پیام باید حداقل ۲۰ کاراکتر داشته باشد"_s));
        QCOMPARE(model->property("count").toInt(), 2);

        // 20 go out and show at once at the bottom, and the field empties.
        const QString reply = u"ممنون از پاسخ، مشکل حل شد."_s;
        QVERIFY(reply.size() >= 20);
        typeInto(u"messageField"_s, reply);
        QVERIFY(m_app->clickText(u"ارسال"_s));
        QTRY_COMPARE(model->property("count").toInt(), 3);
        QTRY_COMPARE(waitNamed(u"messageField"_s)->property("text").toString(), QString());
        QQuickItem *list = waitNamed(u"conversation"_s);
        QTRY_VERIFY(list->property("atYEnd").toBool() || list->property("atYBeginning").toBool());
        QTest::qWait(400);
        m_app->shootAll(u"support_ticket"_s, {600, 1000, 1400});
    }

    void olderMessagesComeInAtTheTop()
    {
        QVERIFY(openSupport());
        QVERIFY(openTab(1, kLongTicket));
        QVERIFY(openTicket(kLongTicket));
        QObject *model = screenModel();
        QTRY_COMPARE(model->property("count").toInt(), 20);
        QVERIFY(model->property("hasMorePages").toBool());
        // The newest message is at the bottom, in view.
        QTRY_VERIFY(bodyInView(u"پاسخ های تشریحی فصل سیزدهم"_s));

        // Scrolling up to the top brings the older page in above.
        QQuickItem *list = waitNamed(u"conversation"_s);
        QVERIFY(list);
        for (int i = 0; i < 30 && model->property("count").toInt() < 26; ++i) {
            list->setProperty("contentY", list->property("originY").toReal());
            QTest::qWait(150);
        }
        QCOMPARE(model->property("count").toInt(), 26);
        QVERIFY(!model->property("hasMorePages").toBool());
        for (int i = 0; i < 10; ++i) {
            list->setProperty("contentY", list->property("originY").toReal());
            QTest::qWait(100);
        }
        QVERIFY(messageBodies().last().contains(u"فصل اول"_s));
        QTRY_VERIFY(bodyInView(u"درباره تست های فصل اول"_s));
        m_app->shootAll(u"support_ticket_older"_s, {600, 1400});
    }

    void closedTicketHasNoReplyRow()
    {
        QVERIFY(openSupport());
        QVERIFY(openTab(2, u"مشکل در پرداخت قبلی"_s));
        QVERIFY(openTicket(u"مشکل در پرداخت قبلی"_s));
        QTRY_VERIFY(bodyInView(u"سفارش شما بررسی و بسته فعال شد"_s));
        QVERIFY(!m_app->findNamed(u"messageInputRow"_s));
        QVERIFY(!m_app->findNamed(u"messageField"_s));
        m_app->shootAll(u"support_ticket_closed"_s, {600, 1400});
    }

    // A ticket id in a location is only ever a positive number.
    void foreignIdShowsTheErrorView()
    {
        m_service.remove(u"dev/requests"_s);
        Router::instance().push(u"/support/abc"_s);
        QVERIFY(m_app->waitForScreen(u"TicketViewScreen"_s));
        QVERIFY(m_app->waitForText(u"اتصال به سرور مقدور نمی باشد"_s));
        for (const QJsonValue &entry : m_service.get(u"dev/requests"_s).value("data"_L1).toArray())
            QVERIFY(!entry.toObject().value("path"_L1).toString().startsWith(u"/api/tickets/"_s));
    }
};

QTEST_MAIN(Support)
#include "tst_support.moc"
