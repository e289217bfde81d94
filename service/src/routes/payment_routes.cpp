// The stand-in payment gateway: a page that offers "pay" and "fail" for one order, and the
// return to this host with the query key "success".
#include "credentials.h"
#include "http_server.h"
#include "routes.h"
#include "service_context.h"

#include <QLocale>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace service {

namespace {

// Lets a browser settle one order without the app being signed in. The order page lists the items
// and, while the status is "paying", offers two forms; their POST handlers move the order to
// "success" or "fail" and redirect to a return page. Each handler that touches an order goes
// through requireOrder first, so the id in the path and the key in the query must travel together
// from page to form. The status column is the shared state: once it has left "paying", neither
// POST handler changes the order again. Paying also grants ownership of the products and empties
// them from the cart.
QString pageShell(const QString &title, const QString &body)
{
    // Only the title is escaped here. The body is inserted as markup, so callers must escape any
    // data they put into it, as the order page does for product titles and the key.
    return u"<!doctype html><html lang=\"fa\" dir=\"rtl\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>"_s +
           title.toHtmlEscaped() +
           u"</"
           u"title><style>body{font-family:Vazirmatn,Tahoma,sans-serif;background:#f5f7f9;margin:0;padding:"
           u"24px;color:#222}"
           ".card{max-width:520px;margin:24px "
           "auto;background:#fff;border-radius:12px;padding:24px;box-shadow:0 2px 8px #0002}"
           ".demo{background:#fff4d6;border:1px solid "
           "#e0b84c;border-radius:8px;padding:10px;margin-bottom:16px;font-size:14px}"
           "button,a.button{display:inline-block;border:0;border-radius:8px;padding:12px "
           "22px;font-size:16px;margin:6px;cursor:pointer;"
           "text-decoration:none;font-family:inherit}.pay{background:#1157fa;color:#fff}.fail{background:#"
           "b92121;color:#fff}"
           "table{width:100%;border-collapse:collapse}td{padding:6px 0;border-bottom:1px solid "
           "#eee}</style></head><body><div class=\"card\">"
           "<div class=\"demo\">این صفحه درگاه پرداخت آزمایشی سرویس محلی نمایشی تاویرل است؛ هیچ پولی جابه جا نمی شود.</div>"_s +
           body + u"</div></body></html>"_s;
}

// Formats with the Persian locale, so the amount appears in Persian digits with grouped thousands,
// followed by the currency word. The result is display text and can't be parsed back as a plain
// number.
QString money(qint64 value)
{
    QLocale locale(QLocale::Persian, QLocale::Iran);
    return locale.toString(value) + u" تومان"_s;
}

// requireOrder fills this by position, so the order of the fields is part of the contract: id,
// user, status, total. It is a snapshot; a later UPDATE doesn't change the status held here.
struct OrderAccess
{
    qint64 id = 0;
    qint64 userId = 0;
    QString status;
    qint64 total = 0;
};

// The payment pages are reached from a browser without the app's token: the random key
// handed out with the checkout answer is what proves the right to pay this order.
OrderAccess requireOrder(ServiceContext &context, const Request &request)
{
    // A path value that isn't a number becomes 0 and is then looked up like any other id.
    const qint64 orderId = request.param(u"id"_s).toLongLong();
    QSqlQuery q =
        context.db().exec(u"SELECT user_id, status, total, pay_key FROM orders WHERE id = ?"_s, {orderId});
    // A missing order and a wrong key give the same answer, so the reply doesn't tell which of the
    // two was the case. next() has to run first, because it places the query on the row that
    // value(3) reads.
    if (!q.next() || q.value(3).toString() != request.queryValue(u"key"_s))
        throw ApiError::notFound(u"سفارش مورد نظر یافت نشد"_s);
    return {orderId, q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong()};
}

// Encodes the outcome as 1 or 0 because the return page compares the text with "1". For order 42
// that failed, the query is "success=0&orderId=42".
QString returnUrl(ServiceContext &context, qint64 orderId, bool success)
{
    return context.baseUrl() + u"/payment/return?success=%1&orderId=%2"_s.arg(success ? 1 : 0).arg(orderId);
}

} // namespace

// Apart from the return page, the handlers hold the context by reference, so it must outlive the
// server that keeps them.
void registerPaymentRoutes(HttpServer &server, ServiceContext &context)
{
    // Registered before "payment/<id>" so that the literal path wins.
    server.route("GET", u"payment/return"_s, [](const Request &request) {
        // Anything but exactly "1", including a missing value, shows the failure text. The page
        // reads no order and changes nothing: the outcome was stored before the redirect.
        const bool success = request.queryValue(u"success"_s) == u"1"_s;
        const QString body =
            success
                ? u"<h2 style=\"color:#2e7d32\">پرداخت انجام شد</h2><p>خرید شما ثبت شد. به برنامه برگردید و روی «بررسی مجدد پرداخت» بزنید.</p>"_s
                : u"<h2 style=\"color:#b92121\">پرداخت ناموفق!</h2><p>مبلغی از حساب شما کم نشد. می توانید به برنامه برگردید و دوباره تلاش کنید.</p>"_s;
        // The link back only brings the application's window up: its waiting page, with the
        // re-check the text asks for, is still where the user left it.
        return Response::html(
            pageShell(success ? u"پرداخت انجام شد"_s : u"پرداخت ناموفق"_s,
                      body + u"<p><a class=\"button pay\" href=\"tavirel://\">بازگشت به برنامه</a></p>"_s));
    });

    server.route("GET", u"payment/<id>"_s, [&context](const Request &request) {
        const OrderAccess order = requireOrder(context, request);
        QString rows;
        // The price comes from the order line, not from the product, so the page shows what was
        // recorded with the order.
        QSqlQuery items = context.db().exec(
            u"SELECT p.title, i.price FROM order_items i JOIN products p ON p.id = i.product_id WHERE i.order_id = ?"_s,
            {order.id});
        while (items.next())
            rows += u"<tr><td>"_s + items.value(0).toString().toHtmlEscaped() + u"</td><td>"_s +
                    money(items.value(1).toLongLong()) + u"</td></tr>"_s;
        const QString key = request.queryValue(u"key"_s).toHtmlEscaped();
        // arg() applies to the heading literal alone, before the rows are appended, so a product
        // title containing "%1" stays as it is. The amount to pay is the order's stored total, not
        // a sum of the rows.
        QString body = u"<h2>پرداخت سفارش شماره %1</h2><table>"_s.arg(order.id) + rows +
                       u"<tr><td><b>مبلغ قابل پرداخت</b></td><td><b>"_s + money(order.total) +
                       u"</b></td></tr></table>"_s;
        if (order.status == u"paying"_s) {
            // Both forms repeat the key in the action's query, since requireOrder reads it from
            // there for POST requests too. The first arg() fills both %1 markers with the id, the
            // second both %2 markers with the key.
            body +=
                u"<form method=\"post\" action=\"/payment/%1/pay?key=%2\" style=\"display:inline\"><button "
                u"class=\"pay\" type=\"submit\">پرداخت</button></form>"
                "<form method=\"post\" action=\"/payment/%1/fail?key=%2\" style=\"display:inline\"><button class=\"fail\" type=\"submit\">انصراف و پرداخت ناموفق</button></form>"_s
                    .arg(order.id)
                    .arg(key);
        } else {
            body += u"<p>وضعیت این سفارش قبلا مشخص شده است.</p>"_s;
        }
        return Response::html(pageShell(u"درگاه پرداخت آزمایشی"_s, body));
    });

    server.route("POST", u"payment/<id>/pay"_s, [&context](const Request &request) {
        const OrderAccess order = requireOrder(context, request);
        // A settled order is not processed again: a second press of "pay" goes straight to the
        // return page with the stored outcome, which is 0 for an order already marked "fail".
        if (order.status != u"paying"_s)
            return Response::redirect(returnUrl(context, order.id, order.status == u"success"_s));
        Database &db = context.db();
        // The status, the ownership rows and the cart change in one transaction because they
        // describe one purchase; an order marked paid without its products would leave the buyer
        // with nothing.
        db.transaction([&]() {
            db.exec(
                u"UPDATE orders SET status = 'success', transaction_id = ?, reference_id = ? WHERE id = ?"_s,
                {QString(u"TX-"_s + credentials::randomKey(8)), credentials::newNumericCode(10), order.id});
            QSqlQuery items = db.exec(u"SELECT product_id FROM order_items WHERE order_id = ?"_s, {order.id});
            // The ids are collected first because they are needed twice: for granting ownership
            // and for clearing the cart.
            QList<int> ids;
            while (items.next())
                ids.append(items.value(0).toInt());
            for (int id : ids) {
                // IGNORE lets the purchase go through when the user already owns the product, for
                // instance as part of a collection bought earlier.
                db.exec(u"INSERT OR IGNORE INTO owned (user_id, product_id) VALUES (?, ?)"_s,
                        {order.userId, id});
                // A collection also grants its lessons: one with three children writes up to four
                // rows. If the catalogue has no such product, the bought id itself is still
                // recorded as owned.
                if (const ProductRow *product = context.catalogue().product(id)) {
                    for (int child : product->children)
                        db.exec(u"INSERT OR IGNORE INTO owned (user_id, product_id) VALUES (?, ?)"_s,
                                {order.userId, child});
                }
            }
            // Only what was paid for leaves the cart; a line added since stays.
            for (int id : ids)
                db.exec(u"DELETE FROM cart WHERE user_id = ? AND product_id = ?"_s, {order.userId, id});
        });
        return Response::redirect(returnUrl(context, order.id, true));
    });

    server.route("POST", u"payment/<id>/fail"_s, [&context](const Request &request) {
        const OrderAccess order = requireOrder(context, request);
        if (order.status == u"paying"_s)
            context.db().exec(u"UPDATE orders SET status = 'fail' WHERE id = ?"_s, {order.id});
        // The status here is the one read before the update. An order that was still "paying"
        // therefore returns 0, and one that had already been paid returns 1 and stays paid.
        return Response::redirect(returnUrl(context, order.id, order.status == u"success"_s));
    });
}

} // namespace service
