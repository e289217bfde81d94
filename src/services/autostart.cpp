/*
 * Manages the desktop entry that starts the program at login. The file itself is the only record
 * of the setting: enable() writes it, disable() removes it and isEnabled() looks for it, all
 * through entryPath(). entryText() builds the content and signals an unusable program path with an
 * empty string, which enable() checks before touching the disk.
 */
#include "services/autostart.h"

#include "services/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace autostart {
namespace {
// The id names the entry file, so the desktop file name has to be set before the first call and
// stay the same; otherwise isEnabled() and disable() look for a different file.
QString appId()
{
    const QString id = QGuiApplication::desktopFileName();
#ifdef TAVIREL_APP_ID
    return id.isEmpty() ? QStringLiteral(TAVIREL_APP_ID) : id;
#else
    return id.isEmpty() ? u"app.tavirel.Tavirel"_s : id;
#endif
}

// One argument of an Exec key: quoted when it holds a reserved character, with the characters that
// stay special inside quotes escaped; "%" doubled, as field codes start with it.
std::optional<QString> execArgument(const QString &argument)
{
    for (const QChar c : argument) {
        if (c.category() == QChar::Other_Control)
            return std::nullopt;
    }
    QString escaped = argument;
    escaped.replace(u'%', u"%%"_s);
    static const QString reserved = uR"( 	"'\><~|&;$*?#()`)"_s;
    const bool quote =
        std::any_of(escaped.begin(), escaped.end(), [](QChar c) { return reserved.contains(c); });
    if (!quote)
        return escaped;
    // Escaping happens twice: /opt/my app/a$b first becomes /opt/my app/a\$b, then a\\$b in the
    // file. A backslash in the path ends up as four.
    QString quoted;
    for (const QChar c : escaped) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // In the file the whole key is itself a string value, whose own escape is a doubled backslash.
    quoted.replace(u'\\', u"\\\\"_s);
    return u'"' + quoted + u'"';
}
} // namespace

QString entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/autostart/"_s +
           appId() + u".desktop"_s;
}

QString entryText(const QString &program)
{
    const std::optional<QString> exec = execArgument(program);
    // An empty program passes execArgument() unchanged, so it is checked separately; Exec would
    // otherwise hold the option alone.
    if (!exec || program.isEmpty())
        return {};
    return u"[Desktop Entry]\n"
           u"Type=Application\n"
           u"Name=Tavirel\n"
           u"Name[fa]=تاویرل\n"
           u"Comment=Starts in the tray to remind you of today's questions\n"
           u"Comment[fa]=در سینی سیستم اجرا می شود تا تست های امروز را یادآوری کند\n"
           u"Icon="_s +
           appId() + u"\nExec="_s + *exec + u' ' + QString(kBackgroundOption) +
           u"\n"
           u"Terminal=false\n"
           u"X-GNOME-Autostart-enabled=true\n"_s;
}

bool isEnabled()
{
    return QFileInfo::exists(entryPath());
}

bool enable(const QString &program)
{
    const QString text = entryText(program);
    if (text.isEmpty())
        return false;
    const QString path = entryPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // The new text replaces the entry only at commit(), so a failed open or write leaves an
    // existing entry as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        qCDebug(lcTavirel) << "autostart entry not written:" << file.errorString();
        return false;
    }
    return true;
}

bool disable()
{
    const QString path = entryPath();
    return !QFileInfo::exists(path) || QFile::remove(path);
}

} // namespace autostart
