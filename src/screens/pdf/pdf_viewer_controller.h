#pragma once

#include <QColor>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The in-app PDF viewer's side in C++: which document to open (a kept file, or a web link fetched
// first through the download manager, since the viewer reads local files only), the status-bar
// colour while it is shown, and what a loaded or failed document reports.
class PdfViewerController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString link READ link WRITE setLink NOTIFY linkChanged)
    Q_PROPERTY(QUrl source READ source NOTIFY sourceChanged)
    Q_PROPERTY(bool fetching READ fetching NOTIFY sourceChanged)

public:
    static constexpr QRgb kBarColor = 0xFF11191D;

    explicit PdfViewerController(QObject *parent = nullptr);
    ~PdfViewerController() override;

    const QString &link() const { return m_link; }
    void setLink(const QString &link);
    const QUrl &source() const { return m_source; }
    bool fetching() const { return m_fetching; }

    Q_INVOKABLE void onDocumentLoaded(int pageCount);
    Q_INVOKABLE void onDocumentLoadFailed(const QString &error, const QString &description);

signals:
    void linkChanged();
    void sourceChanged();

private:
    QCoro::Task<> fetch(QString link);

    QString m_link;
    QUrl m_source;
    bool m_fetching = false;
};
