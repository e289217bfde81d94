/*
 * Runs PlayerProvider and MpvBackend against a real mpv process and reads mpv's own properties
 * back over its socket to check that settings arrived. Each test gets a fresh provider whose
 * factory records the backends it makes, so the tests can reach the current one for its socket
 * path and process id. The silent wrapper has to be in place before the first backend is made,
 * which the one-time setup sees to along with writing the shared tone. Started with "--hold-mpv",
 * the same program is instead the child process that one test kills.
 */
#include "modules/player/mpv_backend.h"
#include "modules/player/player_provider.h"
#include "mpv_probe.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

#include <csignal>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Upper limit in milliseconds. The QTRY macros return as soon as their condition holds, so the
// full time is spent only on a failure.
constexpr int kWait = 20000;

// A mono 16-bit PCM WAV of a quiet tone.
void writeWav(const QString &path, int seconds)
{
    constexpr quint32 rate = 8000;
    const quint32 samples = rate * quint32(seconds);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    // QDataStream writes big-endian by default, while WAV fields are little-endian.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 is 36, plus two
    // bytes per sample. Three seconds give 24000 samples, 48000 data bytes and a size of 48036.
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << rate << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    // The sign flips every 10 samples, so a full wave takes 20: a 400 Hz square wave at 8000
    // samples a second.
    for (quint32 i = 0; i < samples; ++i)
        out << qint16((i / 10) % 2 ? 800 : -800);
}

} // namespace

class TstMpv : public QObject
{
    Q_OBJECT

    QTemporaryDir m_bin;
    QTemporaryDir m_media;
    QString m_wav;
    std::unique_ptr<PlayerProvider> m_provider;
    // Weak pointers: an entry turns null when its backend is deleted, but still counts in the
    // size, which tells how many players a test has caused.
    QList<QPointer<MpvBackend>> m_made;

    MpvBackend *last() const { return m_made.isEmpty() ? nullptr : m_made.last().data(); }

private slots:
    void initTestCase()
    {
        // An empty path means there is no mpv; skipping here, in the one-time setup, skips all the
        // tests.
        const QString wrapper = mpv_probe::installSilentWrapper(m_bin);
        if (wrapper.isEmpty())
            QSKIP("mpv is not installed (./dev setup installs it)");
        QCOMPARE(MpvBackend::executable(), wrapper);
        m_wav = m_media.filePath(u"tone.wav"_s);
        writeWav(m_wav, 3);
    }

    void init()
    {
        m_made.clear();
        m_provider = std::make_unique<PlayerProvider>([this]() -> AudioBackend * {
            auto *backend = new MpvBackend;
            m_made.append(backend);
            return backend;
        });
        m_provider->setAllowedFolders({m_media.path()});
    }

    void cleanup() { m_provider.reset(); }

    void playsMovesReadsBackSpeedAndEndsWithTheApp()
    {
        m_provider->add(m_wav, 1, {}, u"آزمون"_s);
        QVERIFY(last());
        QTRY_VERIFY_WITH_TIMEOUT(m_provider->hasDuration(), kWait);
        QVERIFY(qAbs(m_provider->durationMs() - 3000) < 50);
        QCOMPARE(m_provider->durationText(), u"0:00:03"_s);
        QTRY_VERIFY_WITH_TIMEOUT(m_provider->positionMs() > 0, kWait);

        m_provider->setRate(1.5);
        QTRY_COMPARE_WITH_TIMEOUT(mpv_probe::readProperty(last()->socketPath(), u"speed"_s).toDouble(), 1.5,
                                  kWait);
        // The provider's volume runs on a scale where 0.25 is 25 on mpv's percent scale.
        m_provider->setVolume(0.25);
        QTRY_COMPARE_WITH_TIMEOUT(mpv_probe::readProperty(last()->socketPath(), u"volume"_s).toDouble(), 25.0,
                                  kWait);
        m_provider->toggleRepeat();
        QTRY_COMPARE_WITH_TIMEOUT(mpv_probe::readProperty(last()->socketPath(), u"loop-file"_s).toString(),
                                  u"inf"_s, kWait);
        m_provider->toggleRepeat();
        // Repeat off reads back as a boolean false, repeat on as the string "inf". The default of
        // true makes a failed read or a leftover "inf" count as still repeating, so only a real
        // false passes.
        QTRY_COMPARE_WITH_TIMEOUT(mpv_probe::readProperty(last()->socketPath(), u"loop-file"_s).toBool(true),
                                  false, kWait);

        m_provider->pause();
        QTRY_COMPARE_WITH_TIMEOUT(mpv_probe::readProperty(last()->socketPath(), u"pause"_s).toBool(), true,
                                  kWait);

        // Taken now because the backend can no longer be asked once the provider is reset.
        const qint64 pid = last()->processId();
        QVERIFY(pid > 0);
        // The socket sits in a folder of our own, and the source never reached mpv's command line.
        QCOMPARE(QFileInfo(QFileInfo(last()->socketPath()).path()).permissions() & 0x0777,
                 QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        QFile cmdline(u"/proc/%1/cmdline"_s.arg(pid));
        QVERIFY(cmdline.open(QIODevice::ReadOnly));
        const QByteArray arguments = cmdline.readAll();
        // Finding a known option also proves that the read was not empty, without which the next
        // check would pass on nothing.
        QVERIFY(arguments.contains("--no-config"));
        QVERIFY(!arguments.contains(m_wav.toUtf8()));
        m_provider.reset();
        QTRY_VERIFY_WITH_TIMEOUT(mpv_probe::processGone(pid), kWait);
    }

    void theEndOfTheRecordingStopsAndPlayLoadsItAgain()
    {
        // At four times the speed the three-second tone ends after about 0.75 seconds.
        m_provider->setRate(4.0);
        m_provider->add(m_wav, 1, {}, u"t"_s);
        MpvBackend *backend = last();
        QSignalSpy completed(backend, &AudioBackend::completed);
        QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, kWait);
        QVERIFY(!m_provider->playing());
        // With the position back at zero, a positive one after play() can only come from the
        // second run.
        QCOMPARE(m_provider->positionMs(), 0.0);

        m_provider->play();
        QCOMPARE(last(), backend); // the same player, loading the file again
        QTRY_VERIFY_WITH_TIMEOUT(m_provider->positionMs() > 0, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 2, kWait);
    }

    void stoppingIsNotTheEnd()
    {
        const QString other = m_media.filePath(u"other.wav"_s);
        // Two seconds against the first file's three, so the reported duration tells which file is
        // loaded.
        writeWav(other, 2);
        m_provider->add(m_wav, 1, {}, u"a"_s);
        QTRY_VERIFY_WITH_TIMEOUT(m_provider->hasDuration(), kWait);
        // Replacing the file ends the first one with "stop"; that is no completion.
        QSignalSpy completed(last(), &AudioBackend::completed);
        QSignalSpy failed(last(), &AudioBackend::failed);
        m_provider->setRate(1.0);
        last()->play(other, 0.5);
        // The new file's duration comes after the old file's end on the same socket.
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(m_provider->durationMs() - 2000) < 50, kWait);
        QVERIFY(m_provider->playing());
        QCOMPARE(completed.size(), 0);
        QCOMPARE(failed.size(), 0);
    }

    void anUnplayableFileIsAFailureNotAnEnd()
    {
        // It starts like an MP3 (so it is handed to mpv) but holds no audio.
        const QString text = m_media.filePath(u"notes.mp3"_s);
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The first ten bytes form an ID3 tag header with a declared size of zero, so the 4096
        // letters stand where the audio frames would begin.
        file.write(QByteArray("ID3\x04", 4) + QByteArray(6, 0) + QByteArray(4096, 'x'));
        file.close();
        QSignalSpy failures(m_provider.get(), &PlayerProvider::failure);
        m_provider->add(text, 1, {}, u"t"_s);
        QSignalSpy completed(last(), &AudioBackend::completed);
        QTRY_COMPARE_WITH_TIMEOUT(failures.size(), 1, kWait);
        QCOMPARE(completed.size(), 0);
        QVERIFY(m_provider->loaded());
        QVERIFY(!m_provider->playing());
    }

    // mpv opens what it is given and nothing that file names: a playlist that names a recording
    // (here one it could play) plays nothing.
    void referencesInAFileAreNotFollowed()
    {
        const QString list = m_media.filePath(u"list.m3u"_s);
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#EXTM3U\n" + m_wav.toUtf8() + '\n');
        file.close();
        // Uses a backend directly, so the list reaches mpv without passing through the provider.
        auto backend = std::make_unique<MpvBackend>();
        QSignalSpy failed(backend.get(), &AudioBackend::failed);
        // Had mpv followed the entry, the tone's duration would have been reported here.
        QSignalSpy durations(backend.get(), &AudioBackend::durationChanged);
        backend->play(list, 0.5);
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, kWait);
        QCOMPARE(mpv_probe::readProperty(backend->socketPath(), u"access-references"_s).toBool(true), false);
        QCOMPARE(durations.size(), 0);
        backend->dispose();
    }

    void mpvDiesWithAKilledApp()
    {
        QProcess app;
        app.start(QCoreApplication::applicationFilePath(), {u"--hold-mpv"_s});
        QVERIFY(app.waitForStarted(kWait));
        // Also ends when the child exits early; the line read is then empty, converts to 0 and
        // fails the check below.
        QTRY_VERIFY_WITH_TIMEOUT(app.canReadLine() || app.state() == QProcess::NotRunning, kWait);
        const qint64 mpv = app.readLine().trimmed().toLongLong();
        QVERIFY(mpv > 0);
        // mpv must be seen alive first, or its absence after the kill would prove nothing.
        QVERIFY(!mpv_probe::processGone(mpv));
        app.kill(); // SIGKILL: nothing of ours runs on the way out
        QVERIFY(app.waitForFinished(kWait));
        QTRY_VERIFY_WITH_TIMEOUT(mpv_probe::processGone(mpv), kWait);
    }

    void aPlayerThatExitsIsReportedAndCanStartAgain()
    {
        m_provider->add(m_wav, 1, {}, u"t"_s);
        QTRY_VERIFY_WITH_TIMEOUT(m_provider->hasDuration(), kWait);
        QSignalSpy failures(m_provider.get(), &PlayerProvider::failure);
        const qint64 pid = last()->processId();
        ::kill(pid_t(pid), SIGKILL);
        QTRY_COMPARE_WITH_TIMEOUT(failures.size(), 1, kWait);
        QVERIFY(m_provider->loaded());
        QVERIFY(!m_provider->hasPlayer());
        QVERIFY(!m_provider->playing());

        m_provider->play();
        // A dead player is replaced by a second backend from the factory, unlike a replay after a
        // normal end, which reuses the first.
        QCOMPARE(m_made.size(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(m_provider->positionMs() > 0, kWait);
    }
};

// With "--hold-mpv" this program only starts one mpv, prints its process id and waits to be
// killed: the test of what happens to mpv when the app dies without cleaning up.
int main(int argc, char *argv[])
{
    // Tested before QTest sees the arguments, since it would reject an option it does not know.
    if (argc == 2 && qstrcmp(argv[1], "--hold-mpv") == 0) {
        QCoreApplication app(argc, argv);
        MpvBackend backend;
        QTimer poll;
        // The process id may not be known right after construction, so it is polled every 10 ms;
        // stopping the timer keeps the output to one line.
        QObject::connect(&poll, &QTimer::timeout, &app, [&] {
            if (backend.processId() > 0) {
                poll.stop();
                printf("%lld\n", backend.processId());
                // Into a pipe stdout is block-buffered, so without the flush the parent would wait
                // for a line that stays in this process.
                fflush(stdout);
            }
        });
        poll.start(10);
        return app.exec();
    }
    QCoreApplication app(argc, argv);
    TstMpv test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mpv.moc"
