/*
 * Keeps each signed-in user's answers in a SQLite file of their own and reads totals back from it.
 * A non-empty m_connection means the file is open with its tables in place; reads and writes
 * return early without it. Answers are inserted into one table, and a trigger adds them to the day
 * and package totals, which are what the readers query. A change of user closes the old connection
 * before the new file is opened.
 */
#include "modules/progress/practice_history.h"

#include "modules/account/user_bloc.h"
#include "services/local_store.h"
#include "services/logging.h"
#include "services/user_digest.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QSqlDatabase database(const QString &connection)
{
    // The false keeps this from opening a connection as a side effect; it only looks the name up.
    return QSqlDatabase::database(connection, false);
}

QList<DayTotals> readDays(QSqlQuery &query)
{
    QList<DayTotals> days;
    while (query.next())
        days.append({QDate::fromJulianDay(query.value(0).toLongLong()), query.value(1).toInt(),
                     query.value(2).toInt(), query.value(3).toLongLong()});
    return days;
}

} // namespace

PracticeHistory &PracticeHistory::instance()
{
    // Lives as long as the process, like the store whose folder it shares.
    static PracticeHistory *history = [] {
        auto *created = new PracticeHistory;
        created->followSignedInUser();
        return created;
    }();
    return *history;
}

void PracticeHistory::followSignedInUser()
{
    connect(&UserBloc::instance(), &UserBloc::stateChanged, this,
            [this](const UserState &state) { setUser(state.user.username); });
    // The signal tells only of later changes, so a user already signed in is taken up here.
    setUser(UserBloc::instance().state().user.username);
}

QString PracticeHistory::fileFor(const QString &username) const
{
    return QDir(LocalStore::instance().directory())
        .filePath(userFileName(u"history-"_s, username) + u".db"_s);
}

void PracticeHistory::close()
{
    if (m_connection.isEmpty())
        return;
    {
        // The handle has a scope of its own, because removeDatabase must find no QSqlDatabase copy
        // still using the connection.
        QSqlDatabase db = database(m_connection);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
}

void PracticeHistory::setUser(const QString &username)
{
    // Repeated states of the same user stop here, but a name whose file could not be opened has no
    // connection, so it is tried again.
    if (username == m_username && (!m_connection.isEmpty() || username.isEmpty()))
        return;
    close();
    m_username = username;
    if (!username.isEmpty() && !LocalStore::instance().directory().isEmpty()) {
        const QString path = fileFor(username);
        // Created owner-only before SQLite opens it; its journals take the same mode.
        const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        // The descriptor only served to create the file; without O_TRUNC an existing history keeps
        // its contents. Its number is tested once more below.
        if (fd >= 0)
            ::close(fd);
        const QString connection = u"history-"_s + QString::number(quintptr(this)) + u'-' + username;
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(path);
        QSqlQuery query(db);
        // Totals per day and per package are kept up to date by SQLite itself as answers come
        // in, so the screen reads a few hundred rows however long the history grows.
        const QStringList schema{
            u"PRAGMA journal_mode=WAL"_s,
            u"CREATE TABLE IF NOT EXISTS answers (at INTEGER NOT NULL, day INTEGER NOT NULL, test INTEGER "
            u"NOT NULL, "
            "package TEXT NOT NULL, title TEXT NOT NULL, correct INTEGER NOT NULL, spent INTEGER NOT NULL)"_s,
            u"CREATE TABLE IF NOT EXISTS days (day INTEGER PRIMARY KEY, answers INTEGER NOT NULL, "
            "correct INTEGER NOT NULL, spent INTEGER NOT NULL)"_s,
            u"CREATE TABLE IF NOT EXISTS packages (package TEXT PRIMARY KEY, title TEXT NOT NULL, "
            "answers INTEGER NOT NULL, correct INTEGER NOT NULL, last INTEGER NOT NULL)"_s,
            u"CREATE TRIGGER IF NOT EXISTS answer_totals AFTER INSERT ON answers BEGIN "
            "INSERT INTO days VALUES (new.day, 1, new.correct, new.spent) ON CONFLICT (day) DO UPDATE SET "
            "answers = answers + 1, correct = correct + new.correct, spent = spent + new.spent; "
            "INSERT INTO packages VALUES (new.package, new.title, 1, new.correct, new.at) ON CONFLICT "
            "(package) "
            "DO UPDATE SET answers = answers + 1, correct = correct + new.correct, "
            "title = CASE WHEN new.at >= last THEN new.title ELSE title END, last = MAX(last, new.at); END"_s};
        bool ready = fd >= 0 && db.open();
        for (const QString &statement : schema)
            ready = ready && query.exec(statement);
        if (ready) {
            m_connection = connection;
        } else {
            qCWarning(lcTavirel) << "history: cannot open" << query.lastError().text()
                                 << db.lastError().text();
            db = {};
            QSqlDatabase::removeDatabase(connection);
        }
    }
    // Also sent when nobody is signed in or the file did not open, so a view can drop the previous
    // user's figures.
    emit changed();
}

bool PracticeHistory::record(const PracticeAnswer &answer)
{
    return recordAll({answer});
}

bool PracticeHistory::recordAll(const QList<PracticeAnswer> &answers)
{
    if (m_connection.isEmpty())
        return false;
    QSqlDatabase db = database(m_connection);
    // All answers go in or none do: the totals the trigger writes belong to the same transaction,
    // so a rollback takes them back too.
    db.transaction();
    QSqlQuery query(db);
    query.prepare(
        u"INSERT INTO answers (at, day, test, package, title, correct, spent) VALUES (?, ?, ?, ?, ?, ?, ?)"_s);
    for (const PracticeAnswer &answer : answers) {
        query.addBindValue(answer.at.toMSecsSinceEpoch());
        // The day is stored beside the instant because it is the date in the answer's own time
        // zone, which milliseconds alone cannot give back.
        query.addBindValue(answer.at.date().toJulianDay());
        query.addBindValue(answer.testId);
        query.addBindValue(answer.package);
        query.addBindValue(answer.title);
        query.addBindValue(answer.correct ? 1 : 0);
        // A negative time counts as 0, so it cannot lower the day's total.
        query.addBindValue(std::max(0, answer.spentMs));
        // Each insert fires answer_totals: a day at 5 answers and 3 correct becomes 6 and 4 after
        // a correct one. An answer older than the package's last one raises the counts but leaves
        // the title.
        if (!query.exec()) {
            qCWarning(lcTavirel) << "history: cannot record an answer" << query.lastError().text();
            db.rollback();
            return false;
        }
    }
    const bool written = db.commit();
    if (written)
        emit changed();
    return written;
}

QList<DayTotals> PracticeHistory::days(QDate from, QDate to) const
{
    if (m_connection.isEmpty())
        return {};
    QSqlQuery query(database(m_connection));
    query.setForwardOnly(true);
    // Days without answers have no row, so the list has gaps, not zeros; a from later than to
    // gives an empty list.
    query.prepare(u"SELECT day, answers, correct, spent FROM days WHERE day BETWEEN ? AND ? ORDER BY day"_s);
    query.addBindValue(from.toJulianDay());
    query.addBindValue(to.toJulianDay());
    query.exec();
    return readDays(query);
}

QList<DayTotals> PracticeHistory::allDays() const
{
    if (m_connection.isEmpty())
        return {};
    QSqlQuery query(database(m_connection));
    query.setForwardOnly(true);
    query.exec(u"SELECT day, answers, correct, spent FROM days ORDER BY day"_s);
    return readDays(query);
}

QList<PackageTotals> PracticeHistory::packages() const
{
    QList<PackageTotals> packages;
    if (m_connection.isEmpty())
        return packages;
    QSqlQuery query(database(m_connection));
    query.setForwardOnly(true);
    // The title is the one shown last (a package may have been renamed).
    query.exec(u"SELECT package, title, answers, correct, last FROM packages ORDER BY last DESC"_s);
    while (query.next())
        packages.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toInt(),
                         query.value(3).toInt(),
                         QDateTime::fromMSecsSinceEpoch(query.value(4).toLongLong())});
    return packages;
}

bool PracticeHistory::clear()
{
    // With no open history there is nothing to forget, which counts as success here, while
    // recordAll returns false.
    if (m_connection.isEmpty())
        return true;
    QSqlQuery query(database(m_connection));
    // The trigger runs on inserts only, so deleting answers does not lower the totals; both totals
    // tables have to be emptied themselves.
    const bool cleared = query.exec(u"DELETE FROM answers"_s) && query.exec(u"DELETE FROM days"_s) &&
                         query.exec(u"DELETE FROM packages"_s);
    if (!cleared)
        qCWarning(lcTavirel) << "history: cannot clear" << query.lastError().text();
    emit changed();
    return cleared;
}
