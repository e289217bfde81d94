#include "modules/cart/cart_bloc.h"

#include <QQmlEngine>

CartBloc &CartBloc::instance()
{
    static CartBloc *bloc = new CartBloc;
    return *bloc;
}

CartBloc *CartBloc::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void CartBloc::publish(const CartState &state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged();
}
