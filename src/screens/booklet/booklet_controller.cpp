/*
 * Loads the booklet list page by page and tracks, per card, whether its file is on disk. A new
 * link starts a disk check, and opening the file is followed by another, so downloaded is updated
 * after both. These coroutines can outlive the card, hence the guards after each wait.
 */
#include "screens/booklet/booklet_controller.h"

#include "modules/booklet/booklet_repository.h"
#include "modules/download/download_manager.h"
#include "modules/download/download_manager_helper.h"
#include "services/detached_task.h"

#include <QPointer>

BookletListModel::BookletListModel(QObject *parent) : PagedList<Booklets>(parent) {}

void BookletListModel::start()
{
    if (std::exchange(m_started, true))
        return;
    refresh();
}

QCoro::Task<Booklets> BookletListModel::fetch(int page)
{
    co_return co_await booklet_repository::getBooklets(page);
}

BookletCardState::BookletCardState(QObject *parent) : QObject(parent) {}

void BookletCardState::setLink(const QString &link)
{
    if (link == m_link)
        return;
    m_link = link;
    emit linkChanged();
    startDetached(check(), "booklet file");
}

QCoro::Task<> BookletCardState::check()
{
    QPointer<BookletCardState> self(this);
    const QString link = m_link;
    const bool exists = co_await DownloadManager::checkFileExists(link);
    // If the link went from A to B during the wait, A's answer is dropped here and B's own check
    // reports instead.
    if (!self || self->m_link != link)
        co_return;
    // An unset m_downloaded differs from QVariant(false), so a first answer of false is announced
    // too.
    if (self->m_downloaded != QVariant(exists)) {
        self->m_downloaded = exists;
        emit self->downloadedChanged();
    }
}

void BookletCardState::openFile(qint64 id, const QString &title)
{
    startDetached(open(id, title), "booklet open");
}

// The title is taken by value because the coroutine may outlive the caller's string.
QCoro::Task<> BookletCardState::open(qint64 id, QString title)
{
    QPointer<BookletCardState> self(this);
    co_await LinkOpener::instance().open(m_link, id, title);
    if (self)
        co_await self->check();
}
