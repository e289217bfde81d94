#pragma once

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The signed-in frame: which of the four tabs is shown, where the rail and the bar lead, the
// cart button and the cart's failure toasts.
class HomeController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY slugChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY slugChanged)
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY themeChanged)
    Q_PROPERTY(QColor railColor READ railColor NOTIFY railColorChanged)
    Q_PROPERTY(bool cartVisible READ cartVisible NOTIFY cartChanged)
    Q_PROPERTY(QString cartLabel READ cartLabel NOTIFY cartChanged)

public:
    static const QStringList &tabLocations();

    explicit HomeController(QObject *parent = nullptr);

    const QString &slug() const { return m_slug; }
    void setSlug(const QString &slug);
    // The shown tab; -1 for a home location without a tab of its own ("summaries").
    int currentIndex() const;
    // For each tab: location, label, icon (a Material icon name) and colour in the bar.
    QVariantList tabs() const;
    QColor railColor() const;
    bool cartVisible() const;
    QString cartLabel() const;

    Q_INVOKABLE void selectTab(int index);
    Q_INVOKABLE void openLeaderboard();
    Q_INVOKABLE void openSupport();
    Q_INVOKABLE void openCart();
    // Back on the shell: leave the application only after the user confirms.
    Q_INVOKABLE void requestExit();

signals:
    void slugChanged();
    void themeChanged();
    void railColorChanged();
    void cartChanged();
    void exitRequested(); // the user confirmed leaving the application

private:
    void onCartState();

    QString m_slug = QStringLiteral("dashboard");
    bool m_asking = false;
};
