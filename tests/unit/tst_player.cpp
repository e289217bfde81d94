/*
 * Drives a PlayerProvider without a real player and checks what it asks of its back end, what
 * state it shows and which signals it sends. Tests that need a provider build a Rig, whose factory
 * hands the provider ScriptedBackend objects. Control runs both ways: calls on the provider end up
 * as text in the back end's call list, and the test emits the back end's own signals to act as a
 * running player. The Rig also holds the temporary folder that kept files must lie in, so a test
 * writes a file there before adding its path.
 */
#include "modules/player/audio_item.h"
#include "modules/player/player_provider.h"
#include "services/app_exception.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the back-end player: records every call and lets the test speak for it.
class ScriptedBackend : public AudioBackend
{
    Q_OBJECT

public:
    using AudioBackend::AudioBackend;

    // The two arg() calls run one after the other, the source filling the first place and the
    // volume the second, so a source that itself holds a percent sign and a digit could upset the
    // text. Numbers take their shortest form: 0.5 is written "0.5", but 1.0 is written "1" and 0.0
    // is written "0". Expected strings have to follow that.
    void play(const QString &source, double volume) override
    {
        calls << u"play %1 %2"_s.arg(source).arg(volume);
    }
    void pause() override { calls << u"pause"_s; }
    void resume() override { calls << u"resume"_s; }
    void seek(qint64 ms) override { calls << u"seek %1"_s.arg(ms); }
    void setVolume(double volume) override { calls << u"volume %1"_s.arg(volume); }
    void setRate(double rate) override { calls << u"rate %1"_s.arg(rate); }
    // The mode is stored as well as logged, because releaseMode() has to answer with the last one
    // set; the repeat toggle test reads it back.
    void setReleaseMode(ReleaseMode mode) override
    {
        m_mode = mode;
        calls << u"mode %1"_s.arg(int(mode));
    }
    ReleaseMode releaseMode() const override { return m_mode; }
    void release() override { calls << u"release"_s; }
    // The call is logged before the throw, so a test can still see that dispose was reached when
    // it fails.
    void dispose() override
    {
        calls << u"dispose"_s;
        if (failDispose)
            throw std::runtime_error("dispose failed");
    }

    // In the order the calls came. Tests compare the whole list where nothing else may have been
    // called, and only its first or last entries where earlier calls don't matter.
    QStringList calls;
    bool failDispose = false;

private:
    ReleaseMode m_mode = ReleaseMode::Stop;
};

// A provider whose back ends are scripted; keeps every back end it made, newest last.
struct Rig
{
    // Members are destroyed from last to first, so the provider goes before the flag, the list and
    // the folder that its factory and its files rely on. Keep the provider as the last member.
    QTemporaryDir folder;
    // A QPointer turns null when its back end is deleted, so a test can see one being let go,
    // while the size of the list still counts all that were made.
    QList<QPointer<ScriptedBackend>> made;
    bool missing = false;
    // The factory keeps a pointer to this Rig, so the Rig must stay where it was built.
    PlayerProvider provider{[this]() -> AudioBackend * {
        if (missing)
            return nullptr;
        // Created without a parent: the list here only watches it, and letting go of it is left to
        // the provider.
        auto *backend = new ScriptedBackend;
        made.append(backend);
        return backend;
    }};

    Rig() { provider.setAllowedFolders({folder.path()}); }

    // A kept file in the app's folder; by default bytes that read as the recording its name says.
    QString file(const QString &name, std::optional<QByteArray> bytes = std::nullopt)
    {
        // The optional keeps "no bytes given" apart from "an empty file": passing QByteArray()
        // writes zero bytes, while leaving the argument out writes a default recording. The file
        // closes when this method returns, so its content is on disk before the path is used.
        const QString path = folder.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        if (!bytes) {
            // The length is given because the text holds zero bytes, which would end a plain C
            // string early. These 16 bytes plus 28 zeros make 44, and the size field holds 0x24,
            // or 36: the bytes that follow the first eight.
            QByteArray wav("RIFF\x24\x00\x00\x00WAVEfmt ", 16);
            wav.append(QByteArray(28, 0));
            bytes = name.endsWith(u".wav"_s) ? wav : QByteArray("ID3\x04", 4) + QByteArray(16, 0);
        }
        f.write(*bytes);
        return path;
    }
    // Null when no back end was made yet, and also when the newest one has already been deleted.
    ScriptedBackend *last() const { return made.isEmpty() ? nullptr : made.last().data(); }
    void addAll(const QStringList &urls)
    {
        // The id is 1 for every entry, so it can't be what tells two entries apart in the
        // playlist.
        for (const QString &url : urls)
            provider.add(url, 1, url, url);
    }
};

} // namespace

// Qt Test runs the private slots one by one in the order they are declared, and calls a slot once
// for each row of the _data slot of the same name. Nothing carries over between tests here, as
// every provider lives in a Rig local to its test.
class TstPlayer : public QObject
{
    Q_OBJECT

private slots:
    void timeTexts_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << u"0:00:00"_s;
        // 187,999 ms is 187 whole seconds, or 3 minutes and 7 seconds; the remaining 999 ms are
        // cut off, not rounded up to 0:03:08.
        QTest::newRow("fraction dropped") << qint64(187'999) << u"0:03:07"_s;
        QTest::newRow("hour") << qint64(3'600'000) << u"1:00:00"_s;
        // 10 hours, 59 minutes and 59 seconds. Hours are not padded, so the text grows by a digit
        // here, while minutes and seconds keep two.
        QTest::newRow("long") << qint64(36'000'000 + 59 * 60'000 + 59'000) << u"10:59:59"_s;
    }
    void timeTexts()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(player_format::timeText(ms), text);
    }

    // Unknown is not zero: a missing value gives an empty text, where 0 ms gives 0:00:00.
    void noValueHasNoText() { QCOMPARE(player_format::timeText(std::nullopt), QString()); }

    void recordsRoundTripAndFailOnWrongTypes()
    {
        const AudioItem item{u"/a.mp3"_s, u"عنوان"_s, 7, u"http://h/a.mp3"_s};
        QCOMPARE(AudioItem::fromJson(item.toJson()), item);
        QCOMPARE(item.toJson().keys().size(), 4);
        QJsonObject wrong = item.toJson();
        // An id of the wrong type must throw and not be converted, even though the text "7" could
        // be read as a number. The same object then loses the key altogether, which must throw
        // too.
        wrong[u"id"_s] = u"7"_s;
        QVERIFY_THROWS_EXCEPTION(TypeError, AudioItem::fromJson(wrong));
        wrong.remove(u"id"_s);
        QVERIFY_THROWS_EXCEPTION(TypeError, AudioItem::fromJson(wrong));

        const PlayerOptions defaults;
        QCOMPARE(defaults.volume, 0.5);
        QCOMPARE(defaults.rate, 1.0);
        QCOMPARE(defaults.releaseMode(), ReleaseMode::Stop);
        // Each value differs from its default (0.5, 1.0 and Stop), so a field lost on the way
        // through JSON would show in the comparison.
        PlayerOptions changed{0.25, 1.5, 1};
        QCOMPARE(PlayerOptions::fromJson(changed.toJson()), changed);
    }

    void sourcesOutsideTheSafeFormsAreRefused_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << u"https://example.com/a.mp3"_s << true;
        QTest::newRow("http") << u"http://127.0.0.1:8787/media/a.mp3?x=1"_s << true;
        // Values starting with @ are markers. The rows are built before a Rig and its folder
        // exist, so the test swaps each marker for a real path later.
        QTest::newRow("kept file") << u"@kept"_s << true;
        QTest::newRow("option-like") << u"--script=/tmp/x.lua"_s << false;
        QTest::newRow("relative") << u"media/a.mp3"_s << false;
        QTest::newRow("file url") << u"file:///etc/passwd"_s << false;
        QTest::newRow("ftp") << u"ftp://example.com/a.mp3"_s << false;
        QTest::newRow("no host") << u"http:///a.mp3"_s << false;
        QTest::newRow("asset") << u"assets/a.mp3"_s << false;
        QTest::newRow("outside folder") << u"/etc/hostname"_s << false;
        QTest::newRow("dot-dot out") << u"@escape"_s << false;
        QTest::newRow("missing kept file") << u"@missing"_s << false;
        QTest::newRow("mpv protocol") << u"av://lavfi:sine"_s << false;
    }
    // A refused source must be stopped before a back end is made and must give exactly one failure
    // signal. An allowed one makes one back end, whose first call is play with the default volume
    // of 0.5.
    void sourcesOutsideTheSafeFormsAreRefused()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        Rig rig;
        if (url == u"@kept"_s)
            url = rig.file(u"a.mp3"_s);
        else if (url == u"@escape"_s)
            url =
                rig.folder.path() + u"/../"_s + QFileInfo(rig.file(u"b.mp3"_s)).dir().dirName() + u"/../x"_s;
        else if (url == u"@missing"_s)
            url = rig.folder.filePath(u"none.mp3"_s);
        QSignalSpy failures(&rig.provider, &PlayerProvider::failure);
        rig.provider.add(url, 1, url, u"t"_s);
        QCOMPARE(rig.provider.loaded(), allowed);
        QCOMPARE(rig.made.size(), allowed ? 1 : 0);
        QCOMPARE(failures.size(), allowed ? 0 : 1);
        if (allowed)
            QCOMPARE(rig.last()->calls.first(), u"play %1 0.5"_s.arg(url));
    }

    // A kept file whose bytes are not the recording its name says never reaches the player.
    void keptFilesThatAreNotRecordingsAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("playlist as mp3")
            << u"a.mp3"_s << QByteArray("#EXTM3U\nhttp://127.0.0.1:9/x.mp3\n") << false;
        QTest::newRow("page as wav") << u"a.wav"_s << QByteArray("<html><body>portal</body></html>") << false;
        QTest::newRow("empty wav") << u"a.wav"_s << QByteArray() << false;
        // The size field says 255 bytes follow the first eight, but the file has only eight more,
        // so it must be refused although its header reads as a WAV.
        QTest::newRow("wav cut short")
            << u"a.wav"_s << QByteArray("RIFF\xff\x00\x00\x00WAVEfmt ", 16) << false;
        // There is no ID3 tag here: a file that starts straight with an MPEG audio frame counts as
        // a recording too.
        QTest::newRow("mp3 frame") << u"a.mp3"_s << QByteArray("\xff\xfb\x90\x64\x00\x00", 6) << true;
        // The smallest accepted WAV in these rows: a size of 4 covers just the word WAVE, and 8 +
        // 4 gives the 12 bytes of the file.
        QTest::newRow("wav") << u"a.wav"_s << QByteArray("RIFF\x04\x00\x00\x00WAVE", 12) << true;
    }
    void keptFilesThatAreNotRecordingsAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, allowed);
        Rig rig;
        const QString path = rig.file(name, bytes);
        QSignalSpy failures(&rig.provider, &PlayerProvider::failure);
        rig.provider.add(path, 1, path, u"t"_s);
        QCOMPARE(rig.made.size(), allowed ? 1 : 0);
        QCOMPARE(failures.size(), allowed ? 0 : 1);
        QCOMPARE(rig.provider.loaded(), allowed);
    }

    // Options set while there is no player must be kept and handed to each new one. Adding a, b, a
    // gives three back ends but two playlist entries: the second a is played again without being
    // listed twice, and the order stays a, b.
    void addLoadsWithTheOptionsAndKeepsThePlaylistUnique()
    {
        Rig rig;
        const QString a = rig.file(u"a.mp3"_s);
        const QString b = rig.file(u"b.mp3"_s);
        rig.provider.setVolume(0.3);
        rig.provider.setRate(1.5);
        rig.provider.setReleaseMode(1);
        rig.addAll({a, b, a});
        QCOMPARE(rig.provider.playlistCount(), 2);
        QCOMPARE(rig.provider.playlist()[0].url, a);
        QCOMPARE(rig.provider.playlist()[1].url, b);
        QCOMPARE(rig.made.size(), 3);
        // Each new item lets go of the player before it.
        QVERIFY(rig.made[0]->calls.endsWith(u"release"_s) || rig.made[0].isNull());
        // The full list is compared, so the order counts: play carries the volume, then come the
        // rate and the mode, and nothing else is sent.
        QCOMPARE(rig.last()->calls, (QStringList{u"play %1 0.3"_s.arg(a), u"rate 1.5"_s, u"mode 1"_s}));
        QCOMPARE(rig.provider.currentUrl(), a);
        QVERIFY(rig.provider.playing());
        // The duration is known only once the back end reports it; until then both time texts are
        // empty.
        QVERIFY(!rig.provider.hasDuration());
        QCOMPARE(rig.provider.durationText(), QString());
        QCOMPARE(rig.provider.positionText(), QString());
    }

    // Indexes count from 0, so with three entries the last is 2: next from 2 goes to 0, and
    // previous from 0 goes to 2. With one entry both lead back to it.
    void nextAndPrevious_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("playing");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("expected");
        QTest::newRow("next in the middle") << 3 << 1 << true << 2;
        QTest::newRow("next on the last wraps") << 3 << 2 << true << 0;
        QTest::newRow("previous on the first wraps") << 3 << 0 << false << 2;
        QTest::newRow("previous in the middle") << 3 << 1 << false << 0;
        QTest::newRow("one entry, next replays") << 1 << 0 << true << 0;
        QTest::newRow("one entry, previous replays") << 1 << 0 << false << 0;
    }
    void nextAndPrevious()
    {
        QFETCH(int, entries);
        QFETCH(int, playing);
        QFETCH(bool, forward);
        QFETCH(int, expected);
        Rig rig;
        QStringList urls;
        for (int i = 0; i < entries; ++i)
            urls << rig.file(u"%1.mp3"_s.arg(i));
        rig.addAll(urls);
        // addAll leaves the last entry current, so the wanted starting entry is played again here.
        // The count of back ends is taken after this, so the step under test accounts for exactly
        // one more, even when it replays the same entry.
        rig.provider.addAudio(rig.provider.playlist()[playing]);
        const auto before = rig.made.size();
        forward ? rig.provider.next() : rig.provider.previous();
        QCOMPARE(rig.made.size(), before + 1);
        QCOMPARE(rig.provider.currentUrl(), urls[expected]);
        QVERIFY(rig.last()->calls.first().startsWith(u"play "_s + urls[expected]));
    }

    void nextWithEmptyPlaylistDoesNothing()
    {
        Rig rig;
        QSignalSpy changes(&rig.provider, &PlayerProvider::stateChanged);
        rig.provider.next();
        rig.provider.previous();
        QCOMPARE(rig.made.size(), 0);
        QCOMPARE(changes.size(), 0);
    }

    // The mode numbers are 0 for release, 1 for loop and 2 for stop. Moving on needs both a second
    // entry and a mode other than loop.
    void completion_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("advances");
        QTest::newRow("two entries, stop mode") << 2 << 2 << true;
        QTest::newRow("two entries, release mode") << 2 << 0 << true;
        QTest::newRow("two entries, loop mode") << 2 << 1 << false;
        QTest::newRow("one entry") << 1 << 2 << false;
    }
    void completion()
    {
        QFETCH(int, entries);
        QFETCH(int, mode);
        QFETCH(bool, advances);
        Rig rig;
        QStringList urls;
        for (int i = 0; i < entries; ++i)
            urls << rig.file(u"%1.mp3"_s.arg(i));
        rig.addAll(urls);
        rig.provider.setReleaseMode(mode);
        auto *backend = rig.last();
        emit backend->durationChanged(5000);
        emit backend->positionChanged(4900);
        const auto before = rig.made.size();
        // After addAll the last entry is current, so with two entries moving on wraps from index 1
        // to index 0, which is why urls[0] is expected below.
        emit backend->completed();
        if (advances) {
            QCOMPARE(rig.made.size(), before + 1);
            QCOMPARE(rig.provider.currentUrl(), urls[0]);
            QVERIFY(rig.provider.playing());
        } else {
            QCOMPARE(rig.made.size(), before);
            QVERIFY(!rig.provider.playing());
            QCOMPARE(rig.provider.positionMs(), 0.0);
            // The position is a known zero here, not an unknown one, so the text is 0:00:00 and
            // not empty.
            QCOMPARE(rig.provider.positionText(), u"0:00:00"_s);
            // Play again: from the start, through the back end's resume.
            rig.provider.play();
            QCOMPARE(backend->calls.last(), u"resume"_s);
            QVERIFY(!backend->calls.contains(u"seek 0"_s));
        }
    }

    // A drag sets the position by hand, and reports that arrive before the drag ends must not pull
    // the bar back. Once dragging is off, the next report counts again.
    void positionsWaitWhileTheUserDrags()
    {
        Rig rig;
        rig.provider.add(rig.file(u"a.mp3"_s), 1, {}, u"t"_s);
        auto *backend = rig.last();
        QCOMPARE(rig.provider.progress(), 0.0);
        emit backend->durationChanged(200'000);
        emit backend->positionChanged(50'000);
        QCOMPARE(rig.provider.progress(), 0.25);
        QCOMPARE(rig.provider.positionText(), u"0:00:50"_s);
        QCOMPARE(rig.provider.durationText(), u"0:03:20"_s);

        rig.provider.setDragging(true);
        // 0.123456 of 200,000 ms is 24,691.2 ms, sent to the back end as the whole number 24691.
        rig.provider.seekToFraction(0.123456);
        QCOMPARE(backend->calls.last(), u"seek 24691"_s);
        emit backend->positionChanged(51'000); // a report from before the seek
        QCOMPARE(rig.provider.positionMs(), 24691.0);
        rig.provider.setDragging(false);
        emit backend->positionChanged(25'000);
        QCOMPARE(rig.provider.positionMs(), 25000.0);

        // Play after a pause seeks to the known position first.
        rig.provider.pause();
        QVERIFY(!rig.provider.playing());
        rig.provider.play();
        QCOMPARE(backend->calls.mid(backend->calls.size() - 2), (QStringList{u"seek 25000"_s, u"resume"_s}));
    }

    // Reports that change neither the shown second nor a step of the bar are kept without a
    // signal; the latest one is still where play resumes.
    void positionsSignalOnlyVisibleChanges()
    {
        Rig rig;
        rig.provider.add(rig.file(u"a.mp3"_s), 1, {}, u"t"_s);
        auto *backend = rig.last();
        emit backend->durationChanged(600'000); // a step of the bar is 300 ms
        emit backend->positionChanged(10'000);
        // The spy starts after the first report, so that position 10,000 is the one already
        // signalled and the later ones are measured against it.
        QSignalSpy changes(&rig.provider, &PlayerProvider::stateChanged);
        emit backend->positionChanged(10'100);
        emit backend->positionChanged(10'250);
        QCOMPARE(changes.size(), 0);
        QCOMPARE(rig.provider.positionMs(), 10250.0);
        // 10,300 is 300 ms from the last signalled position, a full step, though only 50 ms from
        // the last report. Small moves therefore add up until one signal is due. 11,040 below is
        // 40 ms past the signalled 11,000 and in the same second, so it stays silent.
        emit backend->positionChanged(10'300); // a step of the bar
        QCOMPARE(changes.size(), 1);
        emit backend->positionChanged(11'000); // the next second
        QCOMPARE(changes.size(), 2);
        emit backend->positionChanged(11'040);
        QCOMPARE(changes.size(), 2);

        rig.provider.pause();
        rig.provider.play();
        QCOMPARE(backend->calls.mid(backend->calls.size() - 2), (QStringList{u"seek 11040"_s, u"resume"_s}));
    }

    // Without a duration a fraction can't be turned into milliseconds, so the request is dropped
    // and the back end hears nothing.
    void seekNeedsADuration()
    {
        Rig rig;
        rig.provider.add(rig.file(u"a.mp3"_s), 1, {}, u"t"_s);
        const QStringList before = rig.last()->calls;
        rig.provider.seekToFraction(0.5);
        QCOMPARE(rig.last()->calls, before);
    }

    // The cycle is 1.0, 1.5, 2.0, 0.75, 0.5 and back to 1.0, so five steps come full circle. The
    // text keeps at least one decimal ("1.0x"), unlike the logged call ("rate 1").
    void speedChipCycles()
    {
        Rig rig;
        rig.provider.add(rig.file(u"a.mp3"_s), 1, {}, u"t"_s);
        QStringList texts{rig.provider.rateText()};
        for (int i = 0; i < 5; ++i) {
            rig.provider.stepRate();
            texts << rig.provider.rateText();
            QCOMPARE(rig.last()->calls.last(), u"rate %1"_s.arg(rig.provider.rate()));
        }
        QCOMPARE(texts, (QStringList{u"1.0x"_s, u"1.5x"_s, u"2.0x"_s, u"0.75x"_s, u"0.5x"_s, u"1.0x"_s}));

        // A rate outside the cycle is set again unchanged.
        rig.provider.setRate(1.25);
        rig.last()->calls.clear();
        rig.provider.stepRate();
        QCOMPARE(rig.provider.rateText(), u"1.25x"_s);
        QCOMPARE(rig.last()->calls, QStringList{u"rate 1.25"_s});
    }

    // The toggle asks only whether the mode is loop: loop becomes stop, and stop or release
    // becomes loop. It works before a player exists too, and the choice reaches the back end made
    // later.
    void repeatToggleReadsThePlayer()
    {
        Rig rig;
        rig.provider.toggleRepeat(); // no player: loop
        QVERIFY(rig.provider.looping());
        rig.provider.add(rig.file(u"a.mp3"_s), 1, {}, u"t"_s);
        QCOMPARE(rig.last()->releaseMode(), ReleaseMode::Loop);
        rig.provider.toggleRepeat();
        QCOMPARE(rig.provider.mode(), int(ReleaseMode::Stop));
        QCOMPARE(rig.last()->releaseMode(), ReleaseMode::Stop);
        rig.provider.setReleaseMode(0);
        rig.provider.toggleRepeat(); // release is not loop: becomes loop
        QVERIFY(rig.provider.looping());
    }

    void volumeIsKeptInRange()
    {
        Rig rig;
        rig.provider.add(rig.file(u"a.mp3"_s), 1, {}, u"t"_s);
        rig.provider.setVolume(1.7);
        QCOMPARE(rig.provider.volume(), 1.0);
        rig.provider.setVolume(0);
        QCOMPARE(rig.provider.volume(), 0.0);
        QCOMPARE(rig.last()->calls.last(), u"volume 0"_s);
        // NaN is neither below nor above a limit, so comparing with the limits alone does not
        // settle it. It must not come out as the volume; the result here is 0.0, the value set
        // just before.
        rig.provider.setVolume(qQNaN());
        QCOMPARE(rig.provider.volume(), 0.0);
    }

    // An error from the back end ends playing and is passed on once, but the item stays loaded,
    // unlike a source refused before it reaches a player.
    void aFailedSourceKeepsTheItem()
    {
        Rig rig;
        rig.provider.add(rig.file(u"a.mp3"_s), 1, {}, u"t"_s);
        QSignalSpy failures(&rig.provider, &PlayerProvider::failure);
        emit rig.last()->failed(u"unrecognized file format"_s);
        QCOMPARE(failures.size(), 1);
        QVERIFY(rig.provider.loaded());
        QVERIFY(!rig.provider.playing());
        QVERIFY(!rig.provider.hasDuration());
    }

    // Losing the player drops the back end and the times but keeps the item and its title, so play
    // can start again with a new back end.
    void aPlayerThatGoesAwayLeavesAUsableBar()
    {
        Rig rig;
        const QString a = rig.file(u"a.mp3"_s);
        rig.provider.add(a, 1, {}, u"title"_s);
        auto *backend = rig.last();
        emit backend->durationChanged(9000);
        emit backend->positionChanged(3000);
        QSignalSpy failures(&rig.provider, &PlayerProvider::failure);
        emit backend->lost(u"mpv exited"_s);
        QCOMPARE(failures.size(), 1);
        QVERIFY(rig.provider.loaded());
        QVERIFY(!rig.provider.hasPlayer());
        QVERIFY(!rig.provider.playing());
        QCOMPARE(rig.provider.title(), u"title"_s);
        QCOMPARE(rig.provider.positionText(), QString());
        // The back end is still sending its signal while the provider handles the loss, so it may
        // be deleted only later, from the event loop. QTRY_VERIFY runs that loop until the pointer
        // is null; the local backend pointer must not be used after this.
        QTRY_VERIFY(rig.made.first().isNull()); // let go of

        rig.provider.play(); // starts a new player for the same item
        QCOMPARE(rig.made.size(), 2);
        QCOMPARE(rig.last()->calls.first(), u"play %1 0.5"_s.arg(a));
        QVERIFY(rig.provider.playing());
    }

    void finishClearsAllButPlaylistAndOptions_data()
    {
        QTest::addColumn<bool>("disposeFails");
        QTest::newRow("dispose works") << false;
        QTest::newRow("dispose fails") << true;
    }
    // A throwing dispose must neither escape from finish nor stop the cleaning up, so both rows
    // expect the same state. The old back end is still read and made to signal after finish, to
    // show that it is no longer listened to. A second finish has nothing to clear and sends no
    // signal.
    void finishClearsAllButPlaylistAndOptions()
    {
        QFETCH(bool, disposeFails);
        Rig rig;
        rig.provider.setRate(2.0);
        rig.provider.add(rig.file(u"a.mp3"_s), 1, {}, u"t"_s);
        auto *backend = rig.last();
        backend->failDispose = disposeFails;
        emit backend->durationChanged(9000);
        rig.provider.finish();
        QCOMPARE(backend->calls.last(), u"dispose"_s);
        QVERIFY(!rig.provider.loaded());
        QVERIFY(!rig.provider.hasPlayer());
        QVERIFY(!rig.provider.hasDuration());
        QCOMPARE(rig.provider.playlistCount(), 1);
        QCOMPARE(rig.provider.rate(), 2.0);
        // The old player speaks no more into the state.
        emit backend->durationChanged(1000);
        QVERIFY(!rig.provider.hasDuration());
        QSignalSpy changes(&rig.provider, &PlayerProvider::stateChanged);
        rig.provider.finish();
        QCOMPARE(changes.size(), 0);
    }

    // A factory that returns null leads to playerMissing, sent once, and leaves nothing loaded.
    void withoutAPlayerProgramTheInstallDialogIsAskedFor()
    {
        Rig rig;
        rig.missing = true;
        QSignalSpy missing(&rig.provider, &PlayerProvider::playerMissing);
        rig.provider.add(rig.file(u"a.mp3"_s), 1, {}, u"t"_s);
        QCOMPARE(missing.size(), 1);
        QVERIFY(!rig.provider.loaded());
    }
};

// No GUI application is needed here, but an event loop is, for the checks that wait. The moc
// output is included after the classes because they are declared in a .cpp file.
QTEST_GUILESS_MAIN(TstPlayer)
#include "tst_player.moc"
