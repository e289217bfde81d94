#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace service {

// Produces the files the service hands out: PDF documents with Persian text, short WAV
// recordings and cover images. Results are cached on disk under the data directory.
class MediaGenerator
{
public:
    explicit MediaGenerator(QString cacheDir);

    QByteArray pdf(const QString &name, const QString &title, const QStringList &paragraphs);
    QByteArray wav(const QString &name, double seconds, int seed);
    QByteArray coverPng(const QString &name, const QString &title, const QString &subtitle, int seed);
    // A document of exactly `pages` pages, for viewers and benchmarks.
    QByteArray longPdf(const QString &name, const QString &title, int pages);

    void clearCache();
    QString fontFamily() const { return m_fontFamily; }

private:
    QByteArray cached(const QString &name) const;
    void store(const QString &name, const QByteArray &data) const;

    QString m_cacheDir;
    QString m_fontFamily;
};

// Raw generators, without caching (used by the tests of the generated formats too).
QByteArray renderPdf(const QString &title, const QStringList &paragraphs, const QString &fontFamily);
QByteArray renderWav(double seconds, int seed, int sampleRate = 11025);
QByteArray renderLongPdf(const QString &title, int pages, const QString &fontFamily);
QByteArray renderCoverPng(const QString &title, const QString &subtitle, int seed, const QString &fontFamily);

} // namespace service
