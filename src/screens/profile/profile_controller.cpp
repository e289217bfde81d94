/*
 * Feeds the profile tab with values copied from UserBloc's state and carries out what its cards
 * ask for. The constructor takes the pages and the update notice once from the app configuration;
 * follow() then runs for the current state and again on stateChanged. Toggles go to UserBloc, so a
 * new value reaches the cards only through follow(). Cache clearing and sign-out are coroutines
 * that wait for dialogs, with flags that keep a second tap out.
 */
#include "screens/profile/profile_controller.h"

#include "app/app_info.h"
#include "modules/account/user_bloc.h"
#include "modules/cart/cart_bloc.h"
#include "modules/config/app_config.h"
#include "modules/download/download_manager.h"
#include "modules/outbox/test_outbox.h"
#include "modules/progress/practice_history.h"
#include "routing/router.h"
#include "screens/settings/display_settings.h"
#include "services/app_exception.h"
#include "services/desktop_opener.h"
#include "services/detached_task.h"
#include "services/version.h"
#include "ui/dialogs.h"
#include "ui/toasts.h"

#include <QPointer>

using namespace Qt::StringLiterals;

const QString ProfileController::kPlanRefused = u"ابتدا باید از بخش تنظیمات برنامه ریزی آن را فعال نمایید"_s;
const QString ProfileController::kClearQuestion = u"آیا می خواهید حافظه پنهان اپلیکیشن را پاک کنید؟"_s;
const QString ProfileController::kCleared = u"حافظه پنهان پاک شد"_s;

namespace {

// Sets a value and tells its own listeners, only when it changed.
template <typename T>
void assign(ProfileController *owner, T &field, const T &value, void (ProfileController::*changed)())
{
    if (field == value)
        return;
    field = value;
    // The field already holds the new value, so a binding that reads the getter during the signal
    // gets it. Fields that follow() assigns later are still old at that moment.
    emit(owner->*changed)();
}

} // namespace

ProfileController::ProfileController(QObject *parent) : QObject(parent)
{
    const AppConfig &config = app_config::app();
    for (const PageInfo &page : config.pages)
        m_pages.append(QVariant::fromValue(page));
    m_updateAvailable = app_config::isUpdateApp();
    if (m_updateAvailable) {
        // Version 2.1.0 with build number 45 reads 2.1.0+45 inside the brackets.
        m_updateText = u"نسخه جدید ("_s + config.version + u'+' + QString::number(config.buildNumber) +
                       u") برنامه در دسترسی می باشد"_s;
    }
    connect(&UserBloc::instance(), &UserBloc::stateChanged, this, &ProfileController::follow);
    // The connection reports later changes only, so the present state is taken over by hand; the
    // cards would otherwise stay blank until the next change.
    follow(UserBloc::instance().state());
}

void ProfileController::follow(const UserState &state)
{
    const User &user = state.user;
    assign(this, m_fullName, state.getFullName(), &ProfileController::fullNameChanged);
    assign(this, m_username, user.username, &ProfileController::usernameChanged);
    // A missing email becomes an empty string, so going from missing to empty raises no signal.
    assign(this, m_email, user.email.value_or(QString()), &ProfileController::emailChanged);
    assign(this, m_nationalCode, user.nationalCode.value_or(QString()),
           &ProfileController::nationalCodeChanged);
    assign(this, m_testRandom, state.getTestRandom(), &ProfileController::testRandomChanged);
    assign(this, m_planMode, state.isPlanMode(), &ProfileController::planModeChanged);
    assign(this, m_algorithmText, state.getAlgorithmTypeText(), &ProfileController::algorithmTextChanged);
    // The timer is read from the UserBloc singleton, not from the state passed in.
    assign(this, m_timerText, timerTextOf(UserBloc::instance().testTimer()),
           &ProfileController::timerTextChanged);
    assign(this, m_darkMode, state.isDarkMode(), &ProfileController::darkModeChanged);
}

QString ProfileController::runningVersion() const
{
    return getGlobalCurrentAppVersion();
}

QString ProfileController::timerTextOf(int milliseconds)
{
    // Integer division drops the remainder: 90500 ms gives 90, and 999 ms gives 0.
    return QString::number(milliseconds / 1000) + u" ثانیه"_s;
}

const QString ProfileController::kKeepHistoryQuestion =
    u"تاریخچه تمرین شما در این دستگاه برای ورود بعدی نگه داشته شود؟"_s;

QString ProfileController::logoutQuestion(int pendingAnswers)
{
    QString question = u"آیا می خواهید از حساب کاربری خود خارج شوید؟"_s;
    if (pendingAnswers > 0) {
        // Waiting work stays with this account and is sent only after it signs in again here.
        question += u"\n"_s + QString::number(pendingAnswers) +
                    u" پاسخ هنوز به سرور نرسیده است و با خروج، تا ورود دوباره به همین حساب ارسال نمی شود."_s;
    }
    return question;
}

void ProfileController::openProfileEditor()
{
    Router::instance().push(u"/settings/profile"_s);
}

void ProfileController::toggleTestRandom()
{
    UserBloc::instance().toggleTestRandom();
}

void ProfileController::togglePlanMode()
{
    if (!UserBloc::instance().state().isPlanActivated()) {
        toast::showToastFail(kPlanRefused);
        return;
    }
    UserBloc::instance().toggleUserMode();
}

void ProfileController::openPlanning()
{
    Router::instance().push(u"/settings/planning"_s);
}

void ProfileController::openAnalysis()
{
    Router::instance().push(u"/profile/analysis"_s);
}

void ProfileController::openBookmarks()
{
    Router::instance().push(u"/bookmarks"_s);
}

void ProfileController::openMyTests()
{
    Router::instance().push(u"/bookmarks/test"_s);
}

void ProfileController::openAlgorithm()
{
    Router::instance().push(u"/settings/algorithm"_s);
}

void ProfileController::openTimer()
{
    DisplayDialogs::instance().showChangeTimerTest();
}

void ProfileController::openTextDisplay()
{
    Router::instance().push(u"/settings/display"_s);
}

void ProfileController::toggleDarkMode()
{
    UserBloc::instance().toggleDarkMode();
}

void ProfileController::clearCache()
{
    // The flags cover two phases: the open question, then the deletion. The coroutine runs at once
    // up to its first wait, so m_askingClear is set before this method returns.
    if (m_askingClear || m_clearing)
        return;
    startDetached(_clearCache(), "cache clearing");
}

QCoro::Task<> ProfileController::_clearCache()
{
    // The guard lives in the coroutine's frame, so it can still be read if the controller is
    // destroyed during a wait. Check it after each co_await before touching a member.
    QPointer<ProfileController> self(this);
    m_askingClear = true;
    const QString question = kClearQuestion;
    const std::optional<bool> answer = co_await dialog::showAppConfirmDialog(question);
    if (!self)
        co_return;
    m_askingClear = false;
    // An empty optional also differs from true, so a question left unanswered ends here too.
    if (answer != true)
        co_return;
    // No wait lies between dropping m_askingClear and raising m_clearing, so no tap can slip in
    // between.
    m_clearing = true;
    emit clearingChanged();
    QString failure;
    // An exception becomes text here, so the steps below also run after a failure and m_clearing
    // does not stay true, which would block later attempts.
    try {
        co_await DownloadManager::clear();
    } catch (...) {
        failure = ::errorText(std::current_exception());
    }
    if (!self)
        co_return; // the tab is gone: nothing left to tell
    if (failure.isEmpty())
        toast::showToastSuccess(kCleared);
    else
        toast::showToastFail(failure);
    m_clearing = false;
    emit clearingChanged();
}

void ProfileController::openSupport()
{
    Router::instance().push(u"/support"_s);
}

void ProfileController::openPage(const QString &slug)
{
    if (!slug.isEmpty())
        Router::instance().pushToPage(slug);
}

void ProfileController::openUpdate()
{
    if (m_updateAvailable)
        DesktopOpener::instance().openUrl(getAppLink());
}

void ProfileController::logout()
{
    if (m_askingLogout)
        return;
    startDetached(_logout(), "sign-out");
}

QCoro::Task<> ProfileController::_logout()
{
    QPointer<ProfileController> self(this);
    m_askingLogout = true;
    const QString question = logoutQuestion(TestOutbox::instance().pending());
    const std::optional<bool> answer = co_await dialog::showAppConfirmDialog(question);
    // No return here, unlike in _clearCache(): the steps below use only locals and singletons, so
    // they work without the controller.
    if (self)
        m_askingLogout = false;
    if (answer != true)
        co_return;
    // This device's practice history stays for the next sign-in unless the student lets it go;
    // closing the question keeps it.
    PracticeHistory &history = PracticeHistory::instance();
    if (!history.allDays().isEmpty()) {
        const std::optional<bool> keep =
            co_await dialog::showAppConfirmDialog(kKeepHistoryQuestion, u"نگه داشتن"_s, u"پاک کردن"_s);
        // An empty optional does not equal false, so only an explicit refusal clears the history.
        if (keep == false)
            history.clear();
    }
    // The choice was made: sign out even if the tab went meanwhile.
    // A signed-out student has no business in the signed-in shell: once the sign-out is done, the
    // sign-in screen (on the next turn, not inside the controller's own publishing).
    UserBloc &bloc = UserBloc::instance();
    // Connected before logout() is called, so a result reported from inside that call is not
    // missed. With the router as context, the connection outlives the controller. The first result
    // uses it up, even a failed one, so repeated attempts do not pile up handlers.
    QObject::connect(
        &bloc, &UserBloc::logoutFinished, &Router::instance(),
        [](bool signedOut) {
            if (signedOut)
                Router::instance().go(u"/login"_s);
        },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    bloc.logout();
    CartBloc::instance().clear();
}
