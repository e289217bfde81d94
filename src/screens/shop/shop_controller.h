#pragma once

#include "modules/shop/product.h"
#include "ui/paged_list.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

// The shop's product grid: the catalogue page by page, or the single lessons of one collection.
// Loads its first page when first shown (start()), then on retry or refresh only.
class ProductListModel : public PagedList<Products>
{
    Q_OBJECT
    QML_ELEMENT
    // A collection's id to list only its lessons; 0 for the whole catalogue.
    Q_PROPERTY(qint64 parentId READ parentId WRITE setParentId NOTIFY parentIdChanged)

public:
    explicit ProductListModel(QObject *parent = nullptr);

    qint64 parentId() const { return m_parentId; }
    void setParentId(qint64 id);
    Q_INVOKABLE void start();

signals:
    void parentIdChanged();

protected:
    QCoro::Task<Products> fetch(int page) override;

private:
    qint64 m_parentId = 0;
    bool m_started = false;
};

// The featured products of the carousel: loaded once, when first shown. A failed load only hides
// the carousel.
class FeaturedProducts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList products READ products NOTIFY stateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    // Whether the collapsing area has height: loaded, not loading, at least one product.
    Q_PROPERTY(bool expanded READ expanded NOTIFY stateChanged)
    // Whether the placeholder shows: no list yet, or loading (and no failure).
    Q_PROPERTY(bool showsPlaceholder READ showsPlaceholder NOTIFY stateChanged)

public:
    explicit FeaturedProducts(QObject *parent = nullptr);

    QVariantList products() const;
    bool loading() const { return m_loading; }
    const QString &errorText() const { return m_errorText; }
    bool expanded() const;
    bool showsPlaceholder() const;

    Q_INVOKABLE void start();

signals:
    void stateChanged();

private:
    QCoro::Task<> load();

    std::optional<Products> m_products;
    bool m_loading = false;
    bool m_started = false;
    QString m_errorText;
};

// The carousel's clock: one step every 3 seconds, only while the carousel is shown (its tab is
// the visible one), its window is on screen (neither minimised nor hidden) and it has more than
// one card.
class CarouselTicker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY changed)
    // The window's QWindow::Visibility (Window.visibility in QML).
    Q_PROPERTY(int windowVisibility READ windowVisibility WRITE setWindowVisibility NOTIFY changed)
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(int slideDuration READ slideDuration CONSTANT)

public:
    static constexpr int kIntervalMs = 3000;
    // The slide from one card to the next.
    static constexpr int kSlideMs = 800;

    explicit CarouselTicker(QObject *parent = nullptr);

    bool shown() const { return m_shown; }
    void setShown(bool shown);
    int windowVisibility() const { return m_windowVisibility; }
    void setWindowVisibility(int visibility);
    int count() const { return m_count; }
    void setCount(int count);
    bool running() const { return m_timer.isActive(); }
    static int slideDuration() { return kSlideMs; }
    const QTimer &timer() const { return m_timer; }
    // A full interval again from now (after the user has moved the carousel by hand).
    Q_INVOKABLE void restart();

signals:
    void changed();
    void advance();

private:
    void update();

    QTimer m_timer;
    bool m_shown = false;
    int m_windowVisibility = QWindow::Hidden;
    int m_count = 0;
};

// What a card leads to, and the cart button on it.
class ShopActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ShopActions(QObject *parent = nullptr) : QObject(parent) {}

    // "/product/:slug" for a product not owned; for an owned one its questions ("/test/:slug") or
    // else its media ("/content/:slug"); empty when an owned product has neither.
    Q_INVOKABLE static QString cardLocation(const Product &product);
    Q_INVOKABLE static void openProduct(const Product &product);
    Q_INVOKABLE static QString priceText(qint64 price);
    Q_INVOKABLE static QString testsText(qint64 tests);
    Q_INVOKABLE static QString discountText(int percent);
    Q_INVOKABLE static void openCart();
    Q_INVOKABLE static void openSupport();
};
