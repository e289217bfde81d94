/*
 * Copies the configured slides into a list once, at construction, and then answers questions about
 * an index the view passes in. No current position is kept here, so the view must store what
 * next() returns and treat -1 as having left.
 */
#include "screens/intro/intro_controller.h"

#include "modules/config/app_config.h"
#include "routing/router.h"
#include "services/database_service.h"

using namespace Qt::StringLiterals;

IntroController::IntroController(QObject *parent) : QObject(parent)
{
    for (const IntroSlide &slide : app_config::app().intro)
        m_slides.append(QVariant::fromValue(slide));
}

void IntroController::shown()
{
    database_service::addAppOpenCount();
}

QString IntroController::buttonLabel(int index) const
{
    return isLast(index) ? u"بزن بریم"_s : u"بعدی"_s;
}

int IntroController::next(int index)
{
    if (count() == 0)
        return index;
    if (isLast(index)) {
        skip();
        return -1;
    }
    return index + 1;
}

void IntroController::skip()
{
    Router::instance().go(u"/login"_s);
}
