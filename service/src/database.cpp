/*
 * Wraps one named SQLite connection so that a failing statement turns into an exception.
 * Statements pass through prepare, which looks the connection up by name; exec, scalar and insert
 * build on it for single statements, while run reuses a prepared one for bulk writes. A new
 * database needs open and then createSchema before its tables can be used. The depth counter
 * behind begin, commit and rollback lets transactions nest while SQLite sees only the outermost.
 */
#include "database.h"

#include <QFile>
#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace service {

namespace {

// IF NOT EXISTS lets the list run again on a filled database without changing it. It also means
// that a column added here does not reach a table that already exists. No foreign keys are
// declared, so the code that writes related rows must keep them consistent.
const char *const schema[] = {
    R"(CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT))",
    R"(CREATE TABLE IF NOT EXISTS users (
        id INTEGER PRIMARY KEY, mobile TEXT NOT NULL UNIQUE, name TEXT NOT NULL,
        last_name TEXT NOT NULL, email TEXT, national_code TEXT, avatar TEXT,
        password_hash TEXT NOT NULL, settings TEXT, is_demo INTEGER NOT NULL DEFAULT 0,
        created_at INTEGER NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS tokens (
        token_hash TEXT PRIMARY KEY, user_id INTEGER NOT NULL, created_at INTEGER NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS recovery_codes (
        user_id INTEGER PRIMARY KEY, code_hash TEXT NOT NULL, expires_at INTEGER NOT NULL,
        attempts INTEGER NOT NULL DEFAULT 0))",
    R"(CREATE TABLE IF NOT EXISTS categories (
        id INTEGER PRIMARY KEY, parent INTEGER, title TEXT NOT NULL, slug TEXT NOT NULL UNIQUE,
        position INTEGER NOT NULL DEFAULT 0))",
    R"(CREATE TABLE IF NOT EXISTS products (
        id INTEGER PRIMARY KEY, slug TEXT NOT NULL UNIQUE, category_id INTEGER, type TEXT NOT NULL,
        parent_id INTEGER, featured INTEGER NOT NULL DEFAULT 0, title TEXT NOT NULL,
        description TEXT NOT NULL, regular_price INTEGER NOT NULL, price INTEGER NOT NULL,
        time INTEGER, sku TEXT, created_at INTEGER NOT NULL, position INTEGER NOT NULL DEFAULT 0))",
    R"(CREATE TABLE IF NOT EXISTS topics (
        id INTEGER PRIMARY KEY, title TEXT NOT NULL, category_id INTEGER NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS contents (
        id INTEGER PRIMARY KEY, product_id INTEGER NOT NULL, category TEXT NOT NULL,
        type TEXT NOT NULL, title TEXT, description TEXT, file_kind TEXT, position INTEGER NOT NULL DEFAULT 0))",
    R"(CREATE TABLE IF NOT EXISTS questions (
        id INTEGER PRIMARY KEY, product_id INTEGER NOT NULL, topic_id INTEGER NOT NULL,
        title TEXT NOT NULL, options TEXT NOT NULL, answer_id INTEGER NOT NULL, summary_id INTEGER,
        position INTEGER NOT NULL DEFAULT 0))",
    R"(CREATE TABLE IF NOT EXISTS question_laws (
        question_id INTEGER NOT NULL, content_id INTEGER NOT NULL, PRIMARY KEY (question_id, content_id)))",
    R"(CREATE TABLE IF NOT EXISTS owned (
        user_id INTEGER NOT NULL, product_id INTEGER NOT NULL, PRIMARY KEY (user_id, product_id)))",
    R"(CREATE TABLE IF NOT EXISTS boxes (
        user_id INTEGER NOT NULL, question_id INTEGER NOT NULL, group_id INTEGER NOT NULL,
        due_at INTEGER NOT NULL, finished INTEGER NOT NULL DEFAULT 0, removed INTEGER NOT NULL DEFAULT 0,
        PRIMARY KEY (user_id, question_id)))",
    R"(CREATE TABLE IF NOT EXISTS answers (
        id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, question_id INTEGER NOT NULL,
        correct INTEGER NOT NULL, state TEXT NOT NULL, day TEXT NOT NULL, answered_at INTEGER NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS test_favorites (
        user_id INTEGER NOT NULL, question_id INTEGER NOT NULL, PRIMARY KEY (user_id, question_id)))",
    R"(CREATE TABLE IF NOT EXISTS content_favorites (
        user_id INTEGER NOT NULL, content_id INTEGER NOT NULL, created_at INTEGER NOT NULL,
        PRIMARY KEY (user_id, content_id)))",
    R"(CREATE TABLE IF NOT EXISTS notes (
        user_id INTEGER NOT NULL, content_id INTEGER NOT NULL, note TEXT NOT NULL,
        PRIMARY KEY (user_id, content_id)))",
    R"(CREATE TABLE IF NOT EXISTS plans (
        user_id INTEGER PRIMARY KEY, start_day TEXT NOT NULL, end_day TEXT NOT NULL,
        weekends TEXT NOT NULL, excludes TEXT NOT NULL, groups INTEGER NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS plan_days (
        user_id INTEGER NOT NULL, day TEXT NOT NULL, product_id INTEGER NOT NULL,
        repetition INTEGER NOT NULL, PRIMARY KEY (user_id, day, product_id)))",
    R"(CREATE TABLE IF NOT EXISTS cart (
        user_id INTEGER NOT NULL, product_id INTEGER NOT NULL, added_at INTEGER NOT NULL,
        PRIMARY KEY (user_id, product_id)))",
    R"(CREATE TABLE IF NOT EXISTS orders (
        id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, status TEXT NOT NULL, pay_key TEXT NOT NULL,
        total INTEGER NOT NULL, total_regular INTEGER NOT NULL, fee INTEGER NOT NULL,
        transaction_id TEXT, reference_id TEXT, created_at INTEGER NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS order_items (
        order_id INTEGER NOT NULL, product_id INTEGER NOT NULL, price INTEGER NOT NULL,
        PRIMARY KEY (order_id, product_id)))",
    R"(CREATE TABLE IF NOT EXISTS tickets (
        id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, subject TEXT NOT NULL, status TEXT NOT NULL,
        product_id INTEGER, question_id INTEGER, created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS ticket_messages (
        id INTEGER PRIMARY KEY, ticket_id INTEGER NOT NULL, from_support INTEGER NOT NULL,
        type TEXT NOT NULL, message TEXT NOT NULL, created_at INTEGER NOT NULL))",
    R"(CREATE TABLE IF NOT EXISTS booklets (
        id INTEGER PRIMARY KEY, title TEXT NOT NULL, type TEXT NOT NULL, chunked INTEGER NOT NULL DEFAULT 0,
        body TEXT NOT NULL, position INTEGER NOT NULL DEFAULT 0))",
    R"(CREATE TABLE IF NOT EXISTS pages (
        slug TEXT PRIMARY KEY, title TEXT NOT NULL, description TEXT, position INTEGER NOT NULL DEFAULT 0))",
    R"(CREATE TABLE IF NOT EXISTS intro_slides (
        id INTEGER PRIMARY KEY, image_path TEXT NOT NULL, title TEXT NOT NULL, subtitle TEXT NOT NULL))",
    "CREATE INDEX IF NOT EXISTS questions_product ON questions (product_id, position)",
    "CREATE INDEX IF NOT EXISTS questions_topic ON questions (topic_id)",
    "CREATE INDEX IF NOT EXISTS contents_product ON contents (product_id, category, position)",
    "CREATE INDEX IF NOT EXISTS answers_day ON answers (day, correct, user_id)",
    "CREATE INDEX IF NOT EXISTS boxes_due ON boxes (user_id, due_at)",
    "CREATE INDEX IF NOT EXISTS products_parent ON products (parent_id)",
    "CREATE INDEX IF NOT EXISTS tickets_user ON tickets (user_id, status, updated_at)",
    "CREATE INDEX IF NOT EXISTS messages_ticket ON ticket_messages (ticket_id, id)",
    "CREATE INDEX IF NOT EXISTS plan_days_day ON plan_days (user_id, day)",
};

// Must name each table of the schema, or dropAll would leave that table and its rows behind.
// Indexes need no entry: SQLite drops them with their table.
const char *const tables[] = {
    "meta",         "users",   "tokens",          "recovery_codes", "categories",
    "products",     "topics",  "contents",        "questions",      "question_laws",
    "owned",        "boxes",   "answers",         "test_favorites", "content_favorites",
    "notes",        "plans",   "plan_days",       "cart",           "orders",
    "order_items",  "tickets", "ticket_messages", "booklets",       "pages",
    "intro_slides",
};

[[noreturn]] void fail(const QString &what, const QSqlError &error)
{
    throw std::runtime_error(QString(what + u": "_s + error.text()).toStdString());
}

} // namespace

// Qt keeps connections in a global registry by name, and adding one under a name in use replaces
// the old one. The random part keeps two Database objects apart.
Database::Database() : m_connection(u"service-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

Database::~Database()
{
    close();
}

void Database::open(const QString &filePath)
{
    m_path = filePath;
    // Has to be read before the open, which creates a missing file. A file that was already there
    // keeps its permissions.
    const bool existed = QFile::exists(filePath);
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
    db.setDatabaseName(filePath);
    if (!db.open())
        fail(u"cannot open database"_s, db.lastError());
    if (!existed) // the database holds password hashes: keep it private to the user
        QFile::setPermissions(filePath, QFile::ReadOwner | QFile::WriteOwner);
    // Write-ahead logging lets readers go on during a write. With it, NORMAL syncs less often: a
    // power cut may lose the latest commits but does not corrupt the database.
    exec(u"PRAGMA journal_mode = WAL"_s);
    exec(u"PRAGMA synchronous = NORMAL"_s);
    exec(u"PRAGMA foreign_keys = OFF"_s);
}

void Database::close()
{
    // Makes a close without an open, or a second close, do nothing, so the destructor can call it
    // in either state.
    if (QSqlDatabase::contains(m_connection)) {
        {
            // This handle must be gone before removeDatabase, which otherwise warns that the
            // connection is still in use; hence the inner block. The false argument keeps the
            // lookup from opening a closed connection.
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
}

void Database::createSchema()
{
    for (const char *statement : schema)
        exec(QString::fromUtf8(statement));
}

void Database::dropAll()
{
    for (const char *table : tables)
        exec(u"DROP TABLE IF EXISTS "_s + QString::fromLatin1(table));
}

bool Database::isEmpty()
{
    // Looks at products alone, so users or orders may exist when this returns true. It throws when
    // the table is missing, so the schema has to be created first.
    return scalar(u"SELECT COUNT(*) FROM products"_s).toInt() == 0;
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &binds)
{
    QSqlQuery query = prepare(sql);
    for (const QVariant &value : binds)
        query.addBindValue(value);
    // The message quotes the first 80 characters of the SQL with its placeholders, so bound values
    // such as password hashes stay out of it.
    if (!query.exec())
        fail(u"statement failed ("_s + sql.left(80) + u")"_s, query.lastError());
    return query;
}

// Reads the first column of the first row. No row gives an invalid QVariant and a stored NULL a
// null one; both become 0 through toInt, so a caller that converts cannot tell them from a real 0.
QVariant Database::scalar(const QString &sql, const QVariantList &binds)
{
    QSqlQuery query = exec(sql, binds);
    return query.next() ? query.value(0) : QVariant();
}

// SQLite reports the last row id of the whole connection, so the result has a meaning only when
// the statement is an INSERT that added a row.
qint64 Database::insert(const QString &sql, const QVariantList &binds)
{
    return exec(sql, binds).lastInsertId().toLongLong();
}

QSqlQuery Database::prepare(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        fail(u"prepare failed ("_s + sql.left(80) + u")"_s, query.lastError());
    return query;
}

// Binding by index overwrites the values of the previous run, so the statement needs no new
// prepare. Pass a value for each placeholder: one left out would keep its old value.
qint64 Database::run(QSqlQuery &statement, const QVariantList &binds)
{
    for (qsizetype i = 0; i < binds.size(); ++i)
        statement.bindValue(int(i), binds.at(i));
    if (!statement.exec())
        fail(u"statement failed ("_s + statement.lastQuery().left(80) + u")"_s, statement.lastError());
    return statement.lastInsertId().toLongLong();
}

// SQLite refuses a BEGIN inside a transaction, so only the step from 0 to 1 sends it. Two nested
// levels count 1, 2 on the way in and 1, 0 on the way out, which gives one BEGIN and one COMMIT.
void Database::begin()
{
    if (m_depth++ == 0)
        exec(u"BEGIN"_s);
}

void Database::commit()
{
    if (--m_depth == 0)
        exec(u"COMMIT"_s);
}

// An inner rollback undoes nothing by itself. transaction() rethrows, and the exception has to
// reach the outermost level, whose ROLLBACK discards the work of the inner levels too.
void Database::rollback()
{
    if (--m_depth == 0)
        exec(u"ROLLBACK"_s);
}

} // namespace service
