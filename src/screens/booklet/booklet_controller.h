#pragma once

#include "modules/booklet/booklet.h"
#include "ui/paged_list.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The booklets tab: ten booklets a page, loaded when the tab is first shown.
class BookletListModel : public PagedList<Booklets>
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit BookletListModel(QObject *parent = nullptr);

    // Starts the first load once; later calls do nothing (the tab keeps its data).
    Q_INVOKABLE void start();

protected:
    QCoro::Task<Booklets> fetch(int page) override;

private:
    bool m_started = false;
};

// One booklet card's file: whether it is on disk (undefined until first looked up), and opening it.
class BookletCardState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString link READ link WRITE setLink NOTIFY linkChanged)
    Q_PROPERTY(QVariant downloaded READ downloaded NOTIFY downloadedChanged)

public:
    explicit BookletCardState(QObject *parent = nullptr);

    const QString &link() const { return m_link; }
    void setLink(const QString &link);
    QVariant downloaded() const { return m_downloaded; }

    // Opens the booklet's file, then looks at the disk again.
    Q_INVOKABLE void openFile(qint64 id, const QString &title);
    QCoro::Task<> open(qint64 id, QString title);

signals:
    void linkChanged();
    void downloadedChanged();

private:
    QCoro::Task<> check();

    QString m_link;
    QVariant m_downloaded;
};
