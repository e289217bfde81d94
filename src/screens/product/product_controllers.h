#pragma once

#include "modules/shop/content.h"
#include "modules/shop/product.h"
#include "services/app_exception.h"
#include "ui/paged_list.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// HTML made plain for places that show text as it is (a title bar): tags and entities resolved.
QString plainTextOf(const QString &html);

// A page of one record named by its slug: loads it again for a new slug or on retry, with its
// loading state and error text; an answer a newer load overtook (or a closed page) is dropped.
class SlugPageController : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY slugChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)

public:
    using QObject::QObject;

    const QString &slug() const { return m_slug; }
    void setSlug(const QString &slug);
    bool loading() const { return m_loading; }
    const QString &errorText() const { return m_errorText; }

    Q_INVOKABLE void retry();

signals:
    void slugChanged();
    void stateChanged();

protected:
    // Starts the request for the slug's record: a call of load() with it.
    virtual QCoro::Task<> request() = 0;

    // Awaits `answer` and keeps it in `kept` when this load is still the latest.
    template <typename Record> QCoro::Task<> load(QCoro::Task<Record> answer, std::optional<Record> &kept)
    {
        QPointer<SlugPageController> self(this);
        const quint64 started = ++m_generation;
        m_loading = true;
        m_errorText.clear();
        emit stateChanged();
        QString failure;
        Record record;
        try {
            record = co_await std::move(answer);
        } catch (...) {
            failure = ::errorText(std::current_exception());
        }
        if (!self || self->m_generation != started)
            co_return; // gone, or a newer load replaced this one
        self->m_loading = false;
        self->m_errorText = failure;
        if (failure.isEmpty())
            kept = std::move(record);
        emit self->stateChanged();
    }

private:
    QString m_slug;
    bool m_loading = false;
    QString m_errorText;
    quint64 m_generation = 0;
};

// The product page: loads the product of its slug and says what its price row shows.
class ProductBuyController : public SlugPageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant product READ product NOTIFY stateChanged)
    Q_PROPERTY(bool isCollection READ isCollection NOTIFY stateChanged)
    Q_PROPERTY(QString testsText READ testsText NOTIFY stateChanged)
    Q_PROPERTY(QString regularPriceText READ regularPriceText NOTIFY stateChanged)
    Q_PROPERTY(QString priceText READ priceText NOTIFY stateChanged)
    Q_PROPERTY(QString discountText READ discountText NOTIFY stateChanged)

public:
    using SlugPageController::SlugPageController;

    QVariant product() const;
    bool isCollection() const;
    // "1,200 تست", or "" when it has no questions.
    QString testsText() const;
    // "120,000تومان" struck through (no space on this page), or "" without a discount.
    QString regularPriceText() const;
    QString priceText() const;
    // "%20 تخفیف", or "" without a discount.
    QString discountText() const;

    Q_INVOKABLE void openCart();
    // The duplicate toast of a product the cart already covers.
    Q_INVOKABLE void showIncluded();

protected:
    QCoro::Task<> request() override;

private:
    std::optional<Product> m_product;
};

// A product's contents, ten a page: of one kind (`category`, e.g. "law") and optionally those
// matching `content`. Any of the three changing loads the list again.
class ProductContentsModel : public PagedList<Contents>
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY queryChanged)
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY queryChanged)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY queryChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(bool golden READ golden NOTIFY queryChanged)

public:
    explicit ProductContentsModel(QObject *parent = nullptr);

    const QString &slug() const { return m_slug; }
    void setSlug(const QString &slug);
    const QString &content() const { return m_content; }
    void setContent(const QString &content);
    const QString &category() const { return m_category; }
    void setCategory(const QString &category);
    // "قوانین" for laws, else the answer's product title as plain text, else "".
    QString title() const;
    bool golden() const { return m_category == QStringLiteral("summary"); }

    // Starts the first load once the screen is shown.
    Q_INVOKABLE void start();

signals:
    void queryChanged();
    void titleChanged();

protected:
    QCoro::Task<Contents> fetch(int page) override;

private:
    void changed();

    QString m_slug;
    QString m_content;
    QString m_category;
    bool m_started = false;
};

// The page of one content item.
class ContentDetailsController : public SlugPageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant content READ content NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)

public:
    using SlugPageController::SlugPageController;

    QVariant content() const;
    // The item's title as plain text (the bar never shows markup), or "".
    QString title() const;

protected:
    QCoro::Task<> request() override;

private:
    std::optional<Content> m_content;
};

// One content card's own copy of its item: the bookmark (taken from the service's answer, one
// request at a time), the note (saved on the service; a refused one keeps the user's text for the
// next edit), and opening its file.
class ContentCardController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(bool favorite READ favorite NOTIFY contentChanged)
    Q_PROPERTY(bool hasNote READ hasNote NOTIFY contentChanged)
    Q_PROPERTY(bool noteNonEmpty READ noteNonEmpty NOTIFY contentChanged)
    Q_PROPERTY(QString noteText READ noteText NOTIFY contentChanged)
    Q_PROPERTY(QString draftNote READ draftNote NOTIFY contentChanged)
    Q_PROPERTY(bool isAnswer READ isAnswer NOTIFY contentChanged)
    Q_PROPERTY(bool isLaw READ isLaw NOTIFY contentChanged)
    Q_PROPERTY(QString kindIcon READ kindIcon NOTIFY contentChanged)
    Q_PROPERTY(bool favoriteBusy READ favoriteBusy NOTIFY favoriteBusyChanged)

public:
    explicit ContentCardController(QObject *parent = nullptr);

    QVariant content() const;
    // Taken once per item: a later rebuild of the list with the same item changed does not replace
    // the copy (a note or bookmark just made stays); another item (a delegate given a new row after
    // a refresh) replaces it, so a card never shows one item with another's note or bookmark.
    void setContent(const QVariant &content);
    const Content &item() const { return m_content; }
    // An item without the flag counts as bookmarked (as the bookmark list sends them): a tap then
    // removes only a bookmark the student saw.
    bool favorite() const { return m_content.favorite.value_or(true); }
    bool hasNote() const { return m_content.note.has_value(); }
    bool noteNonEmpty() const { return m_content.note && !m_content.note->isEmpty(); }
    QString noteText() const { return m_content.note.value_or(QString()); }
    // What the note editor starts with: a refused text, else the note.
    QString draftNote() const { return m_draft.value_or(noteText()); }
    bool isAnswer() const;
    bool isLaw() const;
    QString kindIcon() const;
    bool favoriteBusy() const { return m_favoriteBusy; }

    // The card's tap: only media with a link open.
    Q_INVOKABLE void open();
    // The bookmark toggle; ignored while a toggle is on its way.
    Q_INVOKABLE void toggleFavorite();
    QCoro::Task<> toggle();
    // The note editor's save; the text shows at once.
    Q_INVOKABLE void saveNote(const QString &text);
    QCoro::Task<> save(QString text);

signals:
    void contentChanged();
    void favoriteBusyChanged();
    // The bookmark's new state, as the service answered it.
    void favoriteToggled(bool favorite);

private:
    Content m_content;
    bool m_set = false;
    bool m_favoriteBusy = false;
    std::optional<QString> m_draft;
    // The note the service last had, for going back when an edit is refused.
    std::optional<QString> m_savedNote;
    bool m_notePending = false;
};
