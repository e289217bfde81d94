// Accounts: registration, sign-in, sign-out, the user record, recovery codes and the list of
// purchased packages for the planner.
#include "credentials.h"
#include "http_server.h"
#include "json_views.h"
#include "routes.h"
#include "service_context.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace service {

namespace {

// The recovery route's log line and reply state 10 minutes in fixed text, so a change here must be
// made there too.
constexpr qint64 kCodeLifetimeSecs = 10 * 60;
// Wrong entries one recovery code can take: the fifth deletes the code.
constexpr int kCodeAttempts = 5;
constexpr int kLoginFailuresAllowed = 5;
constexpr qint64 kLoginLockSecs = 15 * 60;

// Persian and Arabic-Indic digits to Latin ones, then trimmed.
QString latinDigits(QString text)
{
    // Both digit blocks are contiguous, so the distance from the block's zero is the digit's
    // value: U+06F5 minus U+06F0 is 5. Other characters stay as they are.
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x06F0 && u <= 0x06F9)
            c = QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669)
            c = QChar(u'0' + (u - 0x0660));
    }
    return text.trimmed();
}

// The mobile number in its stored form: eleven digits beginning with "09".
QString normaliseMobile(const QString &raw)
{
    // "+98" and ten digits become "0" and those ten digits; ten digits beginning with 9 gain the
    // leading 0. Any other form is returned unchanged apart from its digits and outer spaces, so
    // callers still have to check the result with isMobile().
    QString mobile = latinDigits(raw);
    if (mobile.startsWith(u"+98"_s))
        mobile = u"0"_s + mobile.mid(3);
    if (mobile.size() == 10 && mobile.startsWith(u'9'))
        mobile.prepend(u'0');
    return mobile;
}

// Expects the output of normaliseMobile(): the pattern's \d matches Latin digits alone, so a
// number in Persian digits would fail here.
bool isMobile(const QString &mobile)
{
    static const QRegularExpression pattern(u"^09\\d{9}$"_s);
    return pattern.match(mobile).hasMatch();
}

// Accepts a JSON number as well as a string. A mobile number sent as a number has lost its leading
// 0, and normaliseMobile() puts it back. Absent keys and other types give an empty string, which
// the callers treat as a field left blank.
QString stringField(const QJsonObject &body, const QString &key)
{
    const QJsonValue value = body.value(key);
    if (value.isString())
        return value.toString().trimmed();
    if (value.isDouble())
        return QString::number(value.toInteger());
    return {};
}

// Of eleven digits the first four and the last four stay readable; anything shorter is hidden
// completely.
QString maskedMobile(const QString &mobile)
{
    return mobile.size() >= 11 ? mobile.left(4) + u"***"_s + mobile.right(4) : u"***"_s;
}

// Creates a new token row for the user and builds the reply shared by registration and sign-in.
// The table receives the token's digest while the token itself goes out in the reply, so it cannot
// be read back from the table later. Existing rows are left alone, so earlier sign-ins keep
// working.
QJsonObject signedIn(ServiceContext &context, qint64 userId)
{
    const QString token = credentials::newToken();
    context.db().exec(u"INSERT INTO tokens (token_hash, user_id, created_at) VALUES (?, ?, ?)"_s,
                      {credentials::tokenDigest(token), userId, context.clock().nowSecs()});
    return QJsonObject{
        {u"accessToken"_s, token}, {u"tokenType"_s, u"Bearer"_s}, {u"user"_s, context.userJson(userId)}};
}

// Adds at most one error and leaves the throwing to the caller, so that a password error is
// reported with those of other fields. Sign-in does not use it: there an empty password is
// refused, but a short one is simply compared.
void validatePassword(Validation &validation, const QString &password)
{
    if (password.isEmpty())
        validation.add(u"password"_s, u"رمز عبور را وارد کنید"_s);
    else if (password.size() < 6)
        validation.add(u"password"_s, u"رمز عبور باید حداقل ۶ کاراکتر باشد"_s);
}

// Failed sign-ins per mobile number, kept in memory: a few tries, then a pause.
struct LoginThrottle
{
    struct Entry
    {
        int failures = 0;
        // In seconds of the context's clock; 0 or a time already reached means not locked.
        qint64 lockedUntil = 0;
    };
    // Keyed by the normalised number, so different spellings of one number share a count.
    QHash<QString, Entry> entries;
};

// A learning method as stored: none (null or absent), or 1 to 5 repetitions and waits of one
// hour to one year, each a whole number or absent.
bool isValidMethod(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isObject())
        return false;
    const QJsonObject method = value.toObject();
    const QJsonValue groups = method.value(u"groups"_s);
    if (!groups.isDouble() || groups.toDouble() != groups.toInt() || groups.toInt() < 1 || groups.toInt() > 5)
        return false;
    for (const QString &key : {u"g1Tog2"_s, u"g2Tog3"_s, u"g3Tog4"_s, u"g4Tog5"_s}) {
        const QJsonValue hours = method.value(key);
        // A wait left out is valid because methodFromJson() takes it from the fallback when the
        // method is read.
        if (hours.isUndefined() || hours.isNull())
            continue;
        if (!hours.isDouble() || hours.toDouble() != hours.toInt() || hours.toInt() < 1 ||
            hours.toInt() > 365 * 24)
            return false;
    }
    return true;
}

// Completes the stored settings to a full method with all its keys. Comparing two such results
// compares what the student really gets: no algorithm at all equals one that spells out the
// configured default.
QJsonObject effectiveAlgorithm(ServiceContext &context, const QJsonObject &settings)
{
    return leitner::methodFromJson(settings.value(u"algorithm"_s), context.configuredDefaultMethod())
        .toJson();
}

} // namespace

void registerAuthRoutes(HttpServer &server, ServiceContext &context)
{
    // This function returns long before a sign-in arrives, so the handler holds the shared pointer
    // to keep the counts alive between requests. The context is captured by reference instead and
    // must outlive the server.
    auto throttle = std::make_shared<LoginThrottle>();

    server.route("POST", u"api/auth/register"_s, [&context](const Request &request) {
        const QJsonObject &body = request.json();
        const QString name = stringField(body, u"name"_s);
        const QString lastName = stringField(body, u"lastName"_s);
        const QString mobile = normaliseMobile(stringField(body, u"username"_s));
        // Digits are made Latin and outer spaces removed before hashing. Registration, sign-in and
        // recovery do the same, so a password typed on a Persian keyboard matches one typed on a
        // Latin keyboard; a change in one of the three must be made in the others.
        const QString password = latinDigits(body.value(u"password"_s).toString());
        Validation validation;
        if (name.isEmpty())
            validation.add(u"name"_s, u"نام را وارد کنید"_s);
        if (lastName.isEmpty())
            validation.add(u"lastName"_s, u"نام خانوادگی را وارد کنید"_s);
        if (!isMobile(mobile))
            validation.add(u"username"_s, u"شماره موبایل معتبر نیست"_s);
        else if (context.db().scalar(u"SELECT COUNT(*) FROM users WHERE mobile = ?"_s, {mobile}).toInt() > 0)
            validation.add(u"username"_s, u"این شماره موبایل قبلا ثبت شده است"_s);
        validatePassword(validation, password);
        // Errors are gathered first so that one reply can name several fields. Nothing has been
        // written up to this point.
        validation.throwIfAny();

        const qint64 userId = context.db().insert(
            u"INSERT INTO users (mobile, name, last_name, password_hash, created_at) VALUES (?, ?, ?, ?, ?)"_s,
            {mobile, name, lastName, credentials::hashPassword(password), context.clock().nowSecs()});
        return Response::json(signedIn(context, userId));
    });

    server.route("POST", u"api/auth/login"_s, [&context, throttle](const Request &request) {
        const QJsonObject &body = request.json();
        const QString mobile = normaliseMobile(stringField(body, u"username"_s));
        const QString password = latinDigits(body.value(u"password"_s).toString());
        Validation validation;
        if (!isMobile(mobile))
            validation.add(u"username"_s, u"شماره موبایل معتبر نیست"_s);
        if (password.isEmpty())
            validation.add(u"password"_s, u"رمز عبور را وارد کنید"_s);
        validation.throwIfAny();

        const qint64 now = context.clock().nowSecs();
        // This creates an entry for a number seen for the first time. The reference points into
        // the hash, so it must not be used after the remove() further down.
        LoginThrottle::Entry &entry = throttle->entries[mobile];
        // Checked before the password, so the right password is refused too while the lock lasts.
        // Attempts made in that time are not counted and do not extend it.
        if (entry.lockedUntil > now)
            throw ApiError::badRequest(
                u"تعداد تلاش های ناموفق زیاد بوده است. چند دقیقه دیگر دوباره تلاش کنید"_s);

        QSqlQuery q = context.db().exec(u"SELECT id, password_hash FROM users WHERE mobile = ?"_s, {mobile});
        const bool found = q.next();
        // Hash even for unknown numbers, so the answer time does not reveal which numbers exist.
        const bool valid = credentials::verifyPassword(
            password, found ? q.value(1).toString() : u"pbkdf2-sha256$60000$AAAAAAAAAAAAAAAAAAAAAA==$AAAA"_s);
        if (!found || !valid) {
            // The fifth failure in a row sets the lock for 900 seconds and puts the count back to
            // 0, so five new tries follow the pause. Its own reply is still the wrong-password
            // message; the lock message starts with the next attempt. Unknown numbers are counted
            // in the same way.
            if (++entry.failures >= kLoginFailuresAllowed) {
                entry.failures = 0;
                entry.lockedUntil = now + kLoginLockSecs;
            }
            throw ApiError::badRequest(u"شماره موبایل یا رمز عبور اشتباه است"_s);
        }
        // A successful sign-in forgets the earlier failures, so four mistakes before it do not
        // count towards the next lock.
        throttle->entries.remove(mobile);
        return Response::json(signedIn(context, q.value(0).toLongLong()));
    });

    server.route("GET", u"api/auth/logout"_s, [&context](const Request &request) {
        context.requireUser(request);
        // Deletes the row of the token sent with this request; the user's other tokens stay valid.
        context.db().exec(u"DELETE FROM tokens WHERE token_hash = ?"_s,
                          {credentials::tokenDigest(request.bearerToken())});
        return Response::json(QJsonObject{{u"message"_s, u"از حساب کاربری خارج شدید"_s}});
    });

    server.route("GET", u"api/auth/user"_s, [&context](const Request &request) {
        const qint64 userId = context.requireUser(request);
        return Response::json(QJsonObject{{u"data"_s, context.userJson(userId)}});
    });

    // Name and last name are required each time. An email, national code or avatar left out is
    // cleared, whereas a missing number or missing settings keep the stored value. All checks come
    // before the first write.
    server.route("POST", u"api/auth/user"_s, [&context](const Request &request) {
        const qint64 userId = context.requireUser(request);
        const QJsonObject &body = request.json();
        const QString name = stringField(body, u"name"_s);
        const QString lastName = stringField(body, u"lastName"_s);
        const QString email = stringField(body, u"email"_s);
        const QString nationalCode = latinDigits(stringField(body, u"nationalCode"_s));
        const QString mobile = normaliseMobile(stringField(body, u"username"_s));
        Validation validation;
        if (name.isEmpty())
            validation.add(u"name"_s, u"نام را وارد کنید"_s);
        if (lastName.isEmpty())
            validation.add(u"lastName"_s, u"نام خانوادگی را وارد کنید"_s);
        static const QRegularExpression emailPattern(u"^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"_s);
        if (!email.isEmpty() && !emailPattern.match(email).hasMatch())
            validation.add(u"email"_s, u"ایمیل وارد شده معتبر نیست"_s);
        static const QRegularExpression codePattern(u"^\\d{10}$"_s);
        if (!nationalCode.isEmpty() && !codePattern.match(nationalCode).hasMatch())
            validation.add(u"nationalCode"_s, u"کد ملی باید ۱۰ رقم باشد"_s);
        const QString currentMobile =
            context.db().scalar(u"SELECT mobile FROM users WHERE id = ?"_s, {userId}).toString();
        // The user's own number is skipped here, because the lookup below would count their row
        // and report the number as taken.
        if (!mobile.isEmpty() && mobile != currentMobile) {
            if (!isMobile(mobile))
                validation.add(u"username"_s, u"شماره موبایل معتبر نیست"_s);
            else if (context.db().scalar(u"SELECT COUNT(*) FROM users WHERE mobile = ?"_s, {mobile}).toInt() >
                     0)
                validation.add(u"username"_s, u"این شماره موبایل قبلا ثبت شده است"_s);
        }
        // Absent and null both mean that the settings stay as they are. An object replaces the
        // stored settings as a whole and is not merged with them, so keys it leaves out are gone.
        const QJsonValue settingsValue = body.value(u"settings"_s);
        if (!settingsValue.isUndefined() && !settingsValue.isNull() && !settingsValue.isObject())
            validation.add(u"settings"_s, u"تنظیمات معتبر نیست"_s);
        else if (settingsValue.isObject() && !isValidMethod(settingsValue.toObject().value(u"algorithm"_s)))
            validation.add(u"settings.algorithm"_s, u"شیوه یادگیری معتبر نیست"_s);
        validation.throwIfAny();

        // Read before the update, which overwrites the settings the comparison needs.
        const QJsonObject oldSettings = context.userSettings(userId);
        const QJsonObject newSettings = settingsValue.isObject() ? settingsValue.toObject() : oldSettings;
        const bool methodChanged =
            effectiveAlgorithm(context, oldSettings) != effectiveAlgorithm(context, newSettings);
        // An invalid QVariant is bound as NULL, so an empty field is stored as no value and not as
        // an empty string.
        auto optionalText = [](const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); };
        // The settings and the boxes change together: if the delete failed on its own, boxes
        // filled under the old method would remain beside the new one.
        context.db().transaction([&]() {
            context.db().exec(
                u"UPDATE users SET name = ?, last_name = ?, email = ?, national_code = ?, avatar = ?, settings = ?, mobile = ? WHERE id = ?"_s,
                {name, lastName, optionalText(email), optionalText(nationalCode),
                 optionalText(stringField(body, u"avatar"_s)),
                 QString::fromUtf8(QJsonDocument(newSettings).toJson(QJsonDocument::Compact)),
                 mobile.isEmpty() ? currentMobile : mobile, userId});
            // A new learning method starts the repetition boxes over.
            if (methodChanged)
                context.db().exec(u"DELETE FROM boxes WHERE user_id = ?"_s, {userId});
        });
        return Response::json(QJsonObject{{u"data"_s, context.userJson(userId)}});
    });

    server.route("POST", u"api/auth/recovery"_s, [&context](const Request &request) {
        const QString mobile = normaliseMobile(stringField(request.json(), u"username"_s));
        if (!isMobile(mobile))
            throw ApiError::invalid(u"username"_s, u"شماره موبایل معتبر نیست"_s);
        // No matching row reads as 0, which the check below takes as an unknown number.
        const qint64 userId =
            context.db().scalar(u"SELECT id FROM users WHERE mobile = ?"_s, {mobile}).toLongLong();
        // Registration already tells which numbers are taken, so hiding them here would protect
        // nothing and leave the student waiting for a text that never comes.
        if (userId <= 0)
            throw ApiError::notFound(u"شماره موبایل وارد شده وجود ندارد"_s);
        const QString code = credentials::newNumericCode();
        // Replacing the user's row makes an earlier code useless and starts the attempts at 0
        // again; this relies on user_id being unique in the table. The row holds a digest made
        // from the code and the user id, so the confirm route has to compute it from the same two
        // values.
        context.db().exec(
            u"INSERT OR REPLACE INTO recovery_codes (user_id, code_hash, expires_at, attempts) VALUES (?, ?, ?, 0)"_s,
            {userId, credentials::codeDigest(code, userId), context.clock().nowSecs() + kCodeLifetimeSecs});
        // Demo mode has no SMS gateway: the code goes to this service's own log instead.
        QTextStream(stdout) << "recovery code for " << maskedMobile(mobile) << ": " << code
                            << " (valid for 10 minutes)\n";
        // The table has just the digest, so the plain code is kept here. The next recovery request
        // overwrites both fields, whoever it is for.
        context.lastRecoveryCode = code;
        context.lastRecoveryUser = mobile;
        return Response::json(QJsonObject{
            {u"message"_s, u"کد بازیابی به شماره موبایل وارد شده پیامک شد. این کد تا ۱۰ دقیقه معتبر است"_s}});
    });

    server.route("POST", u"api/auth/recovery/confirm"_s, [&context](const Request &request) {
        const QJsonObject &body = request.json();
        const QString mobile = normaliseMobile(stringField(body, u"username"_s));
        const QString code = latinDigits(stringField(body, u"code"_s));
        const QString password = latinDigits(body.value(u"password"_s).toString());
        Validation validation;
        if (!isMobile(mobile))
            validation.add(u"username"_s, u"شماره موبایل معتبر نیست"_s);
        if (code.isEmpty())
            validation.add(u"code"_s, u"کد بازیابی را وارد کنید"_s);
        validatePassword(validation, password);
        validation.throwIfAny();

        Database &db = context.db();
        const qint64 userId = db.scalar(u"SELECT id FROM users WHERE mobile = ?"_s, {mobile}).toLongLong();
        QSqlQuery q = db.exec(
            u"SELECT code_hash, expires_at, attempts FROM recovery_codes WHERE user_id = ?"_s, {userId});
        // An unknown number gives user id 0 and gets the same reply as a user without a pending
        // code. The query result must be moved to its first row by next() before the values below
        // can be read.
        if (userId <= 0 || !q.next())
            throw ApiError::badRequest(u"کد بازیابی نامعتبر است. دوباره درخواست کد کنید"_s);
        const QString codeHash = q.value(0).toString();
        const qint64 expiresAt = q.value(1).toLongLong();
        const int attempts = q.value(2).toInt();
        // Expiry is checked before the code is compared, so a late entry is not counted as a wrong
        // one. The code still works in the very second it expires.
        if (expiresAt < context.clock().nowSecs()) {
            db.exec(u"DELETE FROM recovery_codes WHERE user_id = ?"_s, {userId});
            throw ApiError::badRequest(u"کد بازیابی منقضی شده است. دوباره درخواست کد کنید"_s);
        }
        if (codeHash != credentials::codeDigest(code, userId)) {
            // The attempts value was read before this try, hence the + 1. With four wrong entries
            // stored, a fifth makes 5 and deletes the row; the correct code would still have been
            // accepted at that point.
            if (attempts + 1 >= kCodeAttempts) {
                db.exec(u"DELETE FROM recovery_codes WHERE user_id = ?"_s, {userId});
                throw ApiError::badRequest(u"تعداد تلاش ها بیش از حد مجاز بود. دوباره درخواست کد کنید"_s);
            }
            db.exec(u"UPDATE recovery_codes SET attempts = attempts + 1 WHERE user_id = ?"_s, {userId});
            throw ApiError::badRequest(u"کد بازیابی اشتباه است"_s);
        }
        // The new password, the removal of the used code and the removal of the tokens succeed or
        // fail together. Otherwise a code could be used twice, or old sign-ins could outlast the
        // password change.
        db.transaction([&]() {
            db.exec(u"UPDATE users SET password_hash = ? WHERE id = ?"_s,
                    {credentials::hashPassword(password), userId});
            db.exec(u"DELETE FROM recovery_codes WHERE user_id = ?"_s, {userId});
            db.exec(u"DELETE FROM tokens WHERE user_id = ?"_s, {userId}); // sign out everywhere
        });
        return Response::json(
            QJsonObject{{u"status"_s, true}, {u"message"_s, u"رمز عبور با موفقیت تغییر کرد"_s}});
    });

    // The packages a user owns, grouped by category, with the lessons the current plan
    // includes ticked.
    server.route("GET", u"api/auth/products"_s, [&context](const Request &request) {
        const qint64 userId = context.requireUser(request);
        Viewer viewer(context, userId);
        QSet<int> excluded;
        // A user without a plan gives an empty string, which parses to an empty array: nothing is
        // excluded and every lesson is ticked.
        const QString excludes =
            context.db().scalar(u"SELECT excludes FROM plans WHERE user_id = ?"_s, {userId}).toString();
        for (const QJsonValue &id : QJsonDocument::fromJson(excludes.toUtf8()).array())
            excluded.insert(id.toInt());
        const Catalogue &catalogue = context.catalogue();
        QJsonArray packages;
        for (const CategoryRow &category : catalogue.categories) {
            QJsonArray lessons;
            int checkedCount = 0;
            // The whole product order is walked again for each category, so lessons keep the
            // catalogue's order inside their package. Each id in that order must exist in the
            // catalogue, since the result of the lookup is dereferenced.
            for (int id : catalogue.productOrder) {
                const ProductRow &product = *catalogue.product(id);
                // Leaves out products of other categories, collections, products without tests and
                // those the user does not own.
                if (product.categoryId != category.id || product.isCollection() || product.tests == 0 ||
                    !viewer.owns(id))
                    continue;
                QJsonObject lesson = productJson(context, product, viewer);
                const bool checked = !excluded.contains(id);
                checkedCount += checked ? 1 : 0;
                lesson.insert(u"checked"_s, checked);
                lessons.append(lesson);
            }
            // A category with nothing to list is skipped, so it does not appear as an empty
            // package.
            if (lessons.isEmpty())
                continue;
            // The list is still empty when the first package is built, so that one alone starts
            // expanded. Its checked value has three states: 0 for no lesson ticked, 1 for all of
            // them and 2 for some, so two ticked out of three give 2.
            packages.append(QJsonObject{
                {u"id"_s, category.id},
                {u"title"_s, category.title},
                {u"initiallyExpanded"_s, packages.isEmpty()},
                {u"checked"_s, checkedCount == 0                ? 0
                               : checkedCount == lessons.size() ? 1
                                                                : 2},
                {u"products"_s, lessons},
            });
        }
        return Response::json(QJsonObject{{u"data"_s, packages}});
    });
}

} // namespace service
