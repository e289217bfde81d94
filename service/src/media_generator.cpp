/*
 * Draws PDFs, cover images and WAV melodies in memory and keeps the results as files, so that a
 * name is normally generated once. The render functions are free functions that return the
 * finished bytes and know nothing of the cache. The MediaGenerator methods look a name up on disk
 * first, call the matching render function on a miss and store what it returns. The font family
 * found at construction is shared by the PDF and cover methods. Font loading and painting need a
 * running QGuiApplication, so the generator must be created after it.
 */
#include "media_generator.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QLinearGradient>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextOption>

#include <cmath>

using namespace Qt::StringLiterals;

namespace service {

namespace {

// Registers both font files with the application, so that bold text finds its own face, and
// returns the family of the first one that loads. A missing or unreadable file is skipped.
QString loadFonts()
{
    QString family;
    for (const QString &file : {u":/fonts/Vazirmatn-Regular.ttf"_s, u":/fonts/Vazirmatn-Bold.ttf"_s}) {
        if (!QFile::exists(file))
            continue;
        const int id = QFontDatabase::addApplicationFont(file);
        if (id >= 0 && family.isEmpty())
            family = QFontDatabase::applicationFontFamilies(id).value(0);
    }
    // DejaVu Sans also covers the Arabic script; it is the fallback without the npm fonts.
    return family.isEmpty() ? u"DejaVu Sans"_s : family;
}

// Titles and paragraphs are placed inside HTML, where a raw "<" or "&" would be parsed as markup.
QString escape(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

QByteArray renderPdf(const QString &title, const QStringList &paragraphs, const QString &fontFamily)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(u"Tavirel local demo service"_s);
        writer.setPageSize(QPageSize(QPageSize::A5));
        writer.setResolution(150);
        writer.setPageMargins(QMarginsF(12, 14, 12, 14), QPageLayout::Millimeter);

        QTextDocument document;
        QFont font(fontFamily);
        font.setPointSizeF(11);
        document.setDefaultFont(font);
        QTextOption option = document.defaultTextOption();
        option.setTextDirection(Qt::RightToLeft);
        option.setAlignment(Qt::AlignRight);
        document.setDefaultTextOption(option);

        // Qt's rich text aligns by block, so every block says it is right-to-left.
        QString html = u"<h2 dir=\"rtl\" align=\"right\">"_s + escape(title) + u"</h2>"_s;
        html +=
            u"<p dir=\"rtl\" align=\"right\" style=\"color: #8a5a00\">این فایل را سرویس محلی نمایشی تاویرل ساخته است و محتوای آن نمونه است.</p>"_s;
        for (const QString &paragraph : paragraphs)
            html += u"<p dir=\"rtl\" align=\"right\" style=\"line-height: 160%\">"_s + escape(paragraph) +
                    u"</p>"_s;
        document.setHtml(html);
        // Width and height are the area inside the margins in dots at the chosen resolution, so
        // they are read after the page size, resolution and margins are set.
        document.setPageSize(QSizeF(writer.width(), writer.height()));
        document.print(&writer);
    }
    buffer.close();
    return bytes;
}

QByteArray renderLongPdf(const QString &title, int pages, const QString &fontFamily)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(u"Tavirel local demo service"_s);
        writer.setPageSize(QPageSize(QPageSize::A5));
        writer.setResolution(150);
        writer.setPageMargins(QMarginsF(12, 14, 12, 14), QPageLayout::Millimeter);
        // Declared after the writer, the painter is destroyed first at the end of this block. That
        // completes the document while the writer and the open buffer still exist; the bytes are
        // not whole before then.
        QPainter painter(&writer);
        QFont font(fontFamily);
        font.setPointSizeF(11);
        painter.setFont(font);
        const QRect area(0, 0, writer.width(), writer.height());
        const QString line = u"متن نمونه سرویس محلی نمایشی تاویرل برای آزمودن نمایشگر PDF با سند بلند."_s;
        for (int page = 1; page <= pages; ++page) {
            // The writer starts on its first page, so three pages need two calls of newPage().
            if (page > 1)
                writer.newPage();
            QString text = title + u" — صفحه "_s + QString::number(page) + u"\n\n"_s;
            for (int i = 0; i < 12; ++i)
                text += line + u'\n';
            QTextOption option(Qt::AlignRight | Qt::AlignTop);
            option.setTextDirection(Qt::RightToLeft);
            option.setWrapMode(QTextOption::WordWrap);
            painter.drawText(area, text, option);
        }
    }
    buffer.close();
    return bytes;
}

// Builds 16-bit mono PCM behind a 44-byte header. One second at 11025 Hz is 11025 samples, so
// 22050 bytes of sound and a result of 22094 bytes.
QByteArray renderWav(double seconds, int seed, int sampleRate)
{
    const int samples = int(seconds * sampleRate);
    QByteArray pcm;
    pcm.resize(qsizetype(samples) * 2);
    // A short calm melody: a few notes of a pentatonic scale chosen by the seed, each with a
    // soft attack and decay, so that different files sound different.
    static const double scale[] = {261.63, 293.66, 329.63, 392.00, 440.00, 523.25};
    // A note lasts half a second, 5512 samples at 11025 Hz.
    const int noteLength = sampleRate / 2;
    for (int i = 0; i < samples; ++i) {
        const int note = i / noteLength;
        // The remainder keeps the index inside the six notes. With seed 1 the first note takes
        // index 3 (392.00), the next ones 4 and 5, and the fourth wraps to index 0 (261.63).
        const double frequency = scale[(note * 7 + seed * 3) % 6];
        const double t = double(i) / sampleRate;
        const double inNote = double(i % noteLength) / noteLength;
        // The volume climbs from 0 to its peak in the first twentieth of the note and then decays
        // to about 5% at its end, so a change of frequency starts from silence.
        const double envelope = std::min(1.0, inNote * 20.0) * std::exp(-3.0 * inNote);
        // The second sine is the octave above the note. The two gains add up to 0.43, which keeps
        // a sample within about 14090 and so inside the range of qint16.
        const double value = 0.35 * envelope * std::sin(2.0 * M_PI * frequency * t) +
                             0.08 * envelope * std::sin(4.0 * M_PI * frequency * t);
        const qint16 sample = qint16(std::lround(value * 32767.0));
        // WAV stores the low byte first; writing the bytes one by one gives that order on any
        // host.
        pcm[2 * i] = char(sample & 0xff);
        pcm[2 * i + 1] = char((sample >> 8) & 0xff);
    }

    auto le32 = [](quint32 v) {
        QByteArray b(4, 0);
        for (int k = 0; k < 4; ++k)
            b[k] = char((v >> (8 * k)) & 0xff);
        return b;
    };
    auto le16 = [](quint16 v) {
        QByteArray b(2, 0);
        b[0] = char(v & 0xff);
        b[1] = char((v >> 8) & 0xff);
        return b;
    };
    QByteArray wav;
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
    // the data chunk's header make 36, plus the samples.
    wav += "RIFF" + le32(quint32(36 + pcm.size())) + "WAVE";
    // In order: chunk length, PCM format, one channel, sample rate, bytes per second, bytes per
    // sample frame and bits per sample. The 2 and 16 must match the two bytes written per sample
    // above.
    wav += "fmt " + le32(16) + le16(1) + le16(1) + le32(quint32(sampleRate)) + le32(quint32(sampleRate * 2)) +
           le16(2) + le16(16);
    wav += "data" + le32(quint32(pcm.size())) + pcm;
    return wav;
}

QByteArray renderCoverPng(const QString &title, const QString &subtitle, int seed, const QString &fontFamily)
{
    QImage image(640, 400, QImage::Format_ARGB32_Premultiplied);
    // The hue wraps round the colour circle: seed 8 gives 376, so 16, and the gradient ends at hue
    // 56.
    const int hue = (seed * 47) % 360;
    QLinearGradient gradient(0, 0, 640, 400);
    gradient.setColorAt(0, QColor::fromHsv(hue, 150, 220));
    gradient.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 200, 140));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // A new QImage has undefined pixels; this opaque fill covers the whole area, so no separate
    // clearing is needed.
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QColor(255, 255, 255, 60));
    for (int i = 0; i < 6; ++i)
        painter.drawEllipse(QPointF(520 - i * 30, 90 + i * 12), 60 + i * 25, 60 + i * 25);
    painter.setPen(Qt::white);
    painter.setLayoutDirection(Qt::RightToLeft);
    QFont font(fontFamily);
    font.setPixelSize(40);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(30, 110, 580, 140), Qt::AlignCenter | Qt::TextWordWrap, title);
    font.setPixelSize(22);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRect(30, 270, 580, 80), Qt::AlignCenter | Qt::TextWordWrap, subtitle);
    // Painting is finished before the image is encoded below.
    painter.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

MediaGenerator::MediaGenerator(QString cacheDir) : m_cacheDir(std::move(cacheDir)), m_fontFamily(loadFonts())
{
    QDir().mkpath(m_cacheDir);
}

// An empty result means a miss to the callers, so a file that cannot be opened and one with no
// content both lead to generating the data again.
QByteArray MediaGenerator::cached(const QString &name) const
{
    QFile file(m_cacheDir + u'/' + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void MediaGenerator::store(const QString &name, const QByteArray &data) const
{
    // QSaveFile writes to a temporary file and puts it in place on commit, so an interrupted write
    // leaves no half file for cached() to return. A failure is not reported; the caller still has
    // the fresh bytes and the next call generates them again.
    QSaveFile file(m_cacheDir + u'/' + name);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(data);
        file.commit();
    }
}

// The name alone is the cache key. Title and paragraphs are used on a miss, so changed text needs
// another name or clearCache() to show up.
QByteArray MediaGenerator::pdf(const QString &name, const QString &title, const QStringList &paragraphs)
{
    QByteArray data = cached(name);
    if (data.isEmpty()) {
        data = renderPdf(title, paragraphs, m_fontFamily);
        store(name, data);
    }
    return data;
}

QByteArray MediaGenerator::longPdf(const QString &name, const QString &title, int pages)
{
    QByteArray data = cached(name);
    if (data.isEmpty()) {
        data = renderLongPdf(title, pages, m_fontFamily);
        store(name, data);
    }
    return data;
}

// For 2.5 seconds of "a.wav" the cached file is "2.5s-a.wav". The seed is not part of that name,
// so a different melody needs a different name.
QByteArray MediaGenerator::wav(const QString &name, double seconds, int seed)
{
    // The length is part of the cached name, so a file kept from another length is not served.
    const QString key = u"%1s-%2"_s.arg(seconds).arg(name);
    QByteArray data = cached(key);
    if (data.isEmpty()) {
        data = renderWav(seconds, seed);
        store(key, data);
    }
    return data;
}

QByteArray MediaGenerator::coverPng(const QString &name, const QString &title, const QString &subtitle,
                                    int seed)
{
    QByteArray data = cached(name);
    if (data.isEmpty()) {
        data = renderCoverPng(title, subtitle, seed, m_fontFamily);
        store(name, data);
    }
    return data;
}

void MediaGenerator::clearCache()
{
    QDir dir(m_cacheDir);
    dir.removeRecursively();
    // The directory is created again because QSaveFile does not create it, and store() would then
    // keep nothing.
    QDir().mkpath(m_cacheDir);
}

} // namespace service
