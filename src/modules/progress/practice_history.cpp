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
        QSqlDatabase db = database(m_connection);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
}

void PracticeHistory::setUser(const QString &username)
{
    if (username == m_username && (!m_connection.isEmpty() || username.isEmpty()))
        return;
    close();
    m_username = username;
    if (!username.isEmpty() && !LocalStore::instance().directory().isEmpty()) {
        const QString path = fileFor(username);
        // Created owner-only before SQLite opens it; its journals take the same mode.
        const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
        const QString connection = u"history-"_s + QString::number(quintptr(this)) + u'-' + username;
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(path);
        QSqlQuery query(db);
        const bool ready =
            fd >= 0 && db.open() && query.exec(u"PRAGMA journal_mode=WAL"_s) &&
            query.exec(u"CREATE TABLE IF NOT EXISTS answers (at INTEGER NOT NULL, day INTEGER NOT NULL, "
                       "test INTEGER NOT NULL, package TEXT NOT NULL, title TEXT NOT NULL, "
                       "correct INTEGER NOT NULL, spent INTEGER NOT NULL)"_s) &&
            query.exec(u"CREATE INDEX IF NOT EXISTS answers_day ON answers (day)"_s) &&
            query.exec(u"CREATE INDEX IF NOT EXISTS answers_package ON answers (package, at)"_s);
        if (ready) {
            m_connection = connection;
        } else {
            qCWarning(lcTavirel) << "history: cannot open" << query.lastError().text()
                                 << db.lastError().text();
            db = {};
            QSqlDatabase::removeDatabase(connection);
        }
    }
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
    db.transaction();
    QSqlQuery query(db);
    query.prepare(
        u"INSERT INTO answers (at, day, test, package, title, correct, spent) VALUES (?, ?, ?, ?, ?, ?, ?)"_s);
    for (const PracticeAnswer &answer : answers) {
        query.addBindValue(answer.at.toMSecsSinceEpoch());
        query.addBindValue(answer.at.date().toJulianDay());
        query.addBindValue(answer.testId);
        query.addBindValue(answer.package);
        query.addBindValue(answer.title);
        query.addBindValue(answer.correct ? 1 : 0);
        query.addBindValue(std::max(0, answer.spentMs));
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
    query.prepare(u"SELECT day, COUNT(*), SUM(correct), SUM(spent) FROM answers WHERE day BETWEEN ? AND ? "
                  "GROUP BY day ORDER BY day"_s);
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
    query.exec(u"SELECT day, COUNT(*), SUM(correct), SUM(spent) FROM answers GROUP BY day ORDER BY day"_s);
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
    query.exec(
        u"SELECT package, (SELECT title FROM answers AS t WHERE t.package = a.package ORDER BY at DESC "
        "LIMIT 1), COUNT(*), SUM(correct), MAX(at) AS last FROM answers AS a GROUP BY package "
        "ORDER BY last DESC"_s);
    while (query.next())
        packages.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toInt(),
                         query.value(3).toInt(),
                         QDateTime::fromMSecsSinceEpoch(query.value(4).toLongLong())});
    return packages;
}

bool PracticeHistory::clear()
{
    if (m_connection.isEmpty())
        return true;
    QSqlQuery query(database(m_connection));
    const bool cleared = query.exec(u"DELETE FROM answers"_s);
    if (!cleared)
        qCWarning(lcTavirel) << "history: cannot clear" << query.lastError().text();
    emit changed();
    return cleared;
}
