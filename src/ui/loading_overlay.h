#pragma once

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// A busy cover that its owner (a controller or a view) shows and hides. It is a switch, not a
// counter: show() while shown and hide() while hidden do nothing. The cover stays up while any
// overlay is shown; destroying a shown overlay hides it.
class LoadingOverlay : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged)

public:
    explicit LoadingOverlay(QObject *parent = nullptr);
    ~LoadingOverlay() override;

    Q_INVOKABLE void show();
    Q_INVOKABLE void hide();
    bool isShown() const { return m_shown; }

signals:
    void shownChanged();

private:
    bool m_shown = false;
};

// The one full-window cover that OverlayHost draws while any LoadingOverlay is shown.
class LoadingCover : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    Q_PROPERTY(QString message READ message CONSTANT)

public:
    static LoadingCover &instance();
    static LoadingCover *create(QQmlEngine *, QJSEngine *);

    bool active() const { return !m_shown.isEmpty(); }
    static QString message();
    // The user stops waiting: every request to the service still under way ends (each fails as
    // cancelled, and its owner hides its overlay as after any failure).
    Q_INVOKABLE static void cancel();

signals:
    void activeChanged();

private:
    friend class LoadingOverlay;
    explicit LoadingCover(QObject *parent = nullptr) : QObject(parent) {}
    void add(const LoadingOverlay *overlay);
    void remove(const LoadingOverlay *overlay);

    QList<const LoadingOverlay *> m_shown;
};
