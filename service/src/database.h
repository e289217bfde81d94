#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace service {

// Thin helper over one SQLite connection: every failed statement throws, so handlers
// never continue on a half-applied change.
class Database
{
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void open(const QString &filePath);
    void close();
    QString filePath() const { return m_path; }

    void createSchema();
    void dropAll();
    bool isEmpty();

    QSqlQuery exec(const QString &sql, const QVariantList &binds = {});
    QVariant scalar(const QString &sql, const QVariantList &binds = {});
    qint64 insert(const QString &sql, const QVariantList &binds = {});

    // For bulk writes: prepare a statement once, then run it with fresh values as often as needed.
    QSqlQuery prepare(const QString &sql);
    static qint64 run(QSqlQuery &statement, const QVariantList &binds);

    // Runs fn inside a transaction; any exception rolls back and passes on.
    template <typename Fn> auto transaction(Fn &&fn)
    {
        begin();
        try {
            if constexpr (std::is_void_v<decltype(fn())>) {
                fn();
                commit();
            } else {
                auto result = fn();
                commit();
                return result;
            }
        } catch (...) {
            rollback();
            throw;
        }
    }

private:
    void begin();
    void commit();
    void rollback();

    QString m_connection;
    QString m_path;
    int m_depth = 0;
};

} // namespace service
