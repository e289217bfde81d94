#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQmlEngine;
class QJSEngine;

// What the downloader dialog shows and does: it starts the download once it is on screen, shows
// the progress (indeterminate until a length is known) and closes with success, or with no result
// when the user cancelled or the download failed.
class DownloadJob : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by LinkOpener")
    Q_PROPERTY(QString link READ link CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool hasFraction READ hasFraction NOTIFY progressChanged)
    Q_PROPERTY(double fraction READ fraction NOTIFY progressChanged)
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY progressChanged)
    Q_PROPERTY(bool isClosed READ isClosed NOTIFY closed)

public:
    // The pause after the last byte, so the full bar is seen before the dialog goes.
    static constexpr int kSettleMs = 500;

    DownloadJob(QString link, QString title, QObject *parent = nullptr);

    const QString &link() const { return m_link; }
    const QString &title() const { return m_title; }
    bool hasFraction() const { return m_total > 0; }
    double fraction() const { return m_total > 0 ? double(m_received) / double(m_total) : 0.0; }
    qint64 received() const { return m_received; }
    qint64 total() const { return m_total; }
    // "received از total", both readable sizes; empty until a length is known.
    QString sizeText() const;
    // The same line for any two sizes. Each size is isolated left to right, so that in the
    // right-to-left dialog it reads "1.3 MB از 4.0 MB" and not with its parts mixed.
    static QString sizeLine(qint64 received, qint64 total);
    bool isClosed() const { return m_closed; }

    // Starts the download; later calls do nothing.
    Q_INVOKABLE void start();
    // "لغو": closes at once with no result; no toast follows.
    Q_INVOKABLE void cancel();

signals:
    void progressChanged();
    void closed(bool success);

private:
    QCoro::Task<> run();
    void close(bool success);

    QString m_link;
    QString m_title;
    qint64 m_received = 0;
    qint64 m_total = 0;
    bool m_started = false;
    bool m_closed = false;
};

// Opens the file of a link: a PDF through the desktop's viewer on Linux (or, when that fails and
// elsewhere, downloaded and shown in the in-app viewer), audio downloaded and handed to the player.
class LinkOpener : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Hands an http(s) link to the desktop; true when the desktop took it.
    using DesktopOpen = std::function<QCoro::Task<bool>(QUrl)>;

    static LinkOpener &instance();
    static LinkOpener *create(QQmlEngine *, QJSEngine *);

    // openLinkFile of the content cards and booklets; never fails.
    Q_INVOKABLE void openLinkFile(const QString &link, qint64 id, const QString &title);
    QCoro::Task<> open(QString link, qint64 id, QString title);

    // Tests stand in for the desktop opener ("xdg-open" by default).
    void setDesktopOpen(DesktopOpen open) { m_desktopOpen = std::move(open); }

signals:
    // The downloader dialog must show this job; its host starts it once on screen.
    void downloadRequested(DownloadJob *job);
    // The in-app PDF viewer must open this file or link.
    void pdfRequested(const QString &link, const QString &title);
    // A PDF went to the desktop's own viewer; nothing opens in the app.
    void openedOnDesktop(const QString &title);
    // One open ended (whatever happened), so cards can look at their file again.
    void openFinished(const QString &link);

private:
    explicit LinkOpener(QObject *parent = nullptr);
    DesktopOpen m_desktopOpen;
};

// Runs "xdg-open" with the link as its one argument; true when it ended with status 0, or is
// still busy handing it over after a while.
QCoro::Task<bool> openWithXdgOpen(QUrl url);
