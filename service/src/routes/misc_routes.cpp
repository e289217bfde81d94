// Server configuration, static pages, booklets, the daily ranking and the service's own
// landing and download pages.
#include "http_server.h"
#include "json_views.h"
#include "leitner.h"
#include "routes.h"
#include "service_context.h"

#include <QJsonDocument>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace service {

namespace {

// One name for the configuration, the page banner and both HTML pages, so each of them names the
// service in the same words.
const QString kServiceName = u"سرویس محلی نمایشی تاویرل"_s;

// Builds the path from the id and type alone: id 3 of type "pdf" gives
// files/booklets/booklet-3.pdf, or files/chunked/booklets/booklet-3.pdf when chunked. The files
// must be served under exactly these names.
QString bookletLink(ServiceContext &context, int id, const QString &type, bool chunked)
{
    // Every type other than "pdf" gets the wav extension, so a new booklet type needs its own case
    // here.
    const QString extension = type == u"pdf"_s ? u"pdf"_s : u"wav"_s;
    return context.fileUrl((chunked ? u"files/chunked/booklets/"_s : u"files/booklets/"_s) +
                           u"booklet-%1.%2"_s.arg(id).arg(extension));
}

// The title is escaped but the body is inserted as it stands, so callers must pass finished markup
// and escape any plain text themselves. Both callers here pass fixed text.
QString simplePage(const QString &title, const QString &body)
{
    return u"<!doctype html><html lang=\"fa\" dir=\"rtl\"><head><meta charset=\"utf-8\"><title>"_s +
           title.toHtmlEscaped() +
           u"</title></head><body style=\"font-family:Vazirmatn,Tahoma,sans-serif;max-width:640px;margin:40px auto;line-height:1.8\">"_s +
           body + u"</body></html>"_s;
}

} // namespace

void registerMiscRoutes(HttpServer &server, ServiceContext &context)
{
    // Asks for no user, so a client can read it before signing in. The version fields are read
    // from the context on each request, so a change made through api/dev/config shows in the next
    // answer.
    server.route("GET", u"api/config"_s, [&context](const Request &) {
        QJsonArray pages;
        QSqlQuery q = context.db().exec(u"SELECT slug, title FROM pages ORDER BY position"_s);
        while (q.next())
            pages.append(QJsonObject{{u"slug"_s, q.value(0).toString()},
                                     {u"title"_s, q.value(1).toString()},
                                     {u"description"_s, QJsonValue::Null}});
        QJsonArray intro;
        // The query object is reused only after the page rows have been read to the end, because
        // the assignment discards the earlier result.
        q = context.db().exec(u"SELECT image_path, title, subtitle FROM intro_slides ORDER BY id"_s);
        while (q.next())
            intro.append(QJsonObject{{u"imagePath"_s, q.value(0).toString()},
                                     {u"title"_s, q.value(1).toString()},
                                     {u"subtitle"_s, q.value(2).toString()}});
        // Leads to the download page registered further down, not to a package file; "apkUrl"
        // therefore stays null while links.apk carries this address.
        const QString download = context.fileUrl(u"download"_s);
        return Response::json(QJsonObject{
            {u"version"_s, context.version},
            {u"buildNumber"_s, context.buildNumber},
            {u"obsoleteNumber"_s, context.obsoleteNumber},
            {u"status"_s, true},
            {u"pages"_s, pages},
            {u"intro"_s, intro},
            {u"algorithm"_s, context.configuredDefaultMethod().toJson()},
            {u"budgeting"_s, QJsonValue::Null},
            {u"apkUrl"_s, QJsonValue::Null},
            {u"links"_s, QJsonObject{{u"apk"_s, download},
                                     {u"cafebazaar"_s, QJsonValue::Null},
                                     {u"google_playstore"_s, QJsonValue::Null},
                                     {u"apple_store"_s, QJsonValue::Null},
                                     {u"sibapp"_s, QJsonValue::Null},
                                     {u"iapps"_s, QJsonValue::Null}}},
            // Says plainly what answers: the local demo stand-in, never the production service.
            {u"service"_s,
             QJsonObject{{u"name"_s, kServiceName},
                         {u"kind"_s, u"local-demo"_s},
                         {u"production"_s, false},
                         {u"description"_s,
                          u"این پاسخ از سرویس محلی نمایشی روی همین رایانه می آید؛ داده ها نمونه اند."_s}}},
        });
    });

    server.route("GET", u"api/pages/<slug>"_s, [&context](const Request &request) {
        QSqlQuery q = context.db().exec(u"SELECT slug, title, description FROM pages WHERE slug = ?"_s,
                                        {request.param(u"slug"_s)});
        // The slug is the only filter, so a result without a row means an unknown page and becomes
        // a 404.
        if (!q.next())
            throw ApiError::notFound(u"صفحه مورد نظر یافت نشد"_s);
        // The banner is put in front when the page is read, so the stored text stays as it is and
        // every page answered here says that it is sample text.
        const QString banner = u"<p style=\"color:#8a5a00\"><strong>"_s + kServiceName +
                               u":</strong> این متن نمونه است و از سرویس اصلی تاویرل نمی آید.</p>"_s;
        return Response::json(QJsonObject{
            {u"data"_s, QJsonObject{{u"slug"_s, q.value(0).toString()},
                                    {u"title"_s, q.value(1).toString()},
                                    {u"description"_s, QString(banner + q.value(2).toString())}}}});
    });

    server.route("GET", u"api/booklets"_s, [&context](const Request &request) {
        const int total = context.db().scalar(u"SELECT COUNT(*) FROM booklets"_s).toInt();
        const PageWindow window = pageWindow(request, 10, total);
        // The id breaks ties between equal positions; without it such booklets could change places
        // between pages and be shown twice or not at all.
        QSqlQuery q = context.db().exec(
            u"SELECT id, title, type, chunked FROM booklets ORDER BY position, id LIMIT ? OFFSET ?"_s,
            {window.perPage, window.offset()});
        QJsonArray data;
        while (q.next()) {
            const int id = q.value(0).toInt();
            const QString type = q.value(2).toString();
            data.append(QJsonObject{{u"id"_s, id},
                                    {u"title"_s, q.value(1).toString()},
                                    {u"type"_s, type},
                                    {u"link"_s, bookletLink(context, id, type, q.value(3).toBool())}});
        }
        return Response::json(window.envelope(data));
    });

    // Ranks the users by today's right answers. The list stops at ten, while the caller's own rank
    // and count are reported wherever the caller stands.
    server.route("GET", u"api/ranks"_s, [&context](const Request &request) {
        const qint64 userId = context.requireUser(request);
        // Must come before the query, so that the demo activity of the current day is already in
        // the table when the answers are counted.
        context.refreshDemoActivity();
        // More right answers rank first. On a tie the user whose last right answer came earlier
        // wins, so of two users with 5, one done at 10:00 stands above one done at 10:05. The user
        // id settles what is still equal and keeps the order stable.
        QSqlQuery q = context.db().exec(
            u"SELECT a.user_id, COUNT(*) AS right_answers, MAX(a.answered_at) AS last_at, u.name, "
            u"u.last_name, u.settings "
            "FROM answers a JOIN users u ON u.id = a.user_id WHERE a.day = ? AND a.correct = 1 "
            "GROUP BY a.user_id ORDER BY right_answers DESC, last_at ASC, a.user_id ASC"_s,
            {context.todayKey()});
        QJsonArray ranks;
        // Stays null, with a success count of 0, when the caller has no right answer today,
        // because the query returns rows only for users who have one.
        QJsonValue userRank = QJsonValue::Null;
        int todaySuccess = 0;
        int rank = 0;
        while (q.next()) {
            // Counts rows, so users with equal scores still get different ranks.
            ++rank;
            const qint64 id = q.value(0).toLongLong();
            if (id == userId) {
                userRank = rank;
                todaySuccess = q.value(1).toInt();
            }
            // Skips the entry but goes on reading, since the caller may stand lower: a caller in
            // place 14 still gets userRank 14 beside a list of ten. Leaving the loop here would
            // report null.
            if (rank > 10)
                continue;
            // Text that is not valid JSON parses to an empty object, so such a user is still
            // listed, with a null algorithm and "plan" false.
            const QJsonObject settings = QJsonDocument::fromJson(q.value(5).toString().toUtf8()).object();
            const QJsonValue algorithm = settings.value(u"algorithm"_s);
            ranks.append(QJsonObject{
                {u"name"_s, QString(q.value(3).toString() + u' ' + q.value(4).toString())},
                {u"rank"_s, rank},
                // Normalised: one malformed stored method must not break every student's ranking.
                {u"algorithm"_s,
                 algorithm.isObject()
                     ? QJsonValue(
                           leitner::methodFromJson(algorithm, context.configuredDefaultMethod()).toJson())
                     : QJsonValue(QJsonValue::Null)},
                {u"plan"_s, settings.value(u"userMode"_s).toString() == u"plan"_s},
                {u"todaySuccess"_s, q.value(1).toInt()},
                {u"runtimeType"_s, u"app"_s},
            });
        }
        return Response::json(QJsonObject{{u"data"_s, QJsonObject{{u"userRank"_s, userRank},
                                                                  {u"todaySuccess"_s, todaySuccess},
                                                                  {u"ranks"_s, ranks},
                                                                  {u"runtimeType"_s, u"app"_s}}}});
    });

    // The page that links.apk in the configuration points to. It only explains that there is
    // nothing to download, so following the link does not end in a 404.
    server.route("GET", u"download"_s, [](const Request &) {
        return Response::html(simplePage(
            u"دریافت نسخه جدید"_s,
            u"<h2>"_s + kServiceName +
                u"</h2><p>این سرویس فقط برای توسعه و نمایش روی همین رایانه اجرا می شود و نسخه ای برای دانلود "
                u"ندارد.</p>"
                "<p>برای ساخت نسخه تازه برنامه در مخزن پروژه <code>./dev build</code> را اجرا کنید.</p>"_s));
    });

    // The empty pattern is the root address, which answers a person who opens the service in a
    // browser and points to the API path.
    server.route("GET", u""_s, [](const Request &) {
        return Response::html(simplePage(
            kServiceName, u"<h2>"_s + kServiceName +
                              u"</h2><p>جایگزین محلی سرویس تاویرل برای توسعه، نمایش و آزمون های سرتاسری. "
                              "نشانی رابط برنامه نویسی: <code>/api/</code></p>"_s));
    });
}

} // namespace service
