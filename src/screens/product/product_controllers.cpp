/*
 * Backs the product page, the content page, the contents list and the content card. Slug pages
 * share one path: a new slug or a retry starts request(), whose load() fills the record that the
 * getters read. The contents list holds back its requests until start(), then reloads on each
 * query change. The card hands bookmark and note changes to the shared TestOutbox first and calls
 * the service itself when the outbox does not take them; a refused change is rolled back on the
 * card.
 */
#include "screens/product/product_controllers.h"

#include "helpers/common_helper.h"
#include "modules/download/download_manager_helper.h"
#include "modules/favorite/content_favorites.h"
#include "modules/note/note_repository.h"
#include "modules/outbox/test_outbox.h"
#include "modules/shop/shop_repository.h"
#include "routing/router.h"
#include "services/app_exception.h"
#include "services/detached_task.h"
#include "ui/toasts.h"

#include <QPointer>
#include <QTextDocumentFragment>

using namespace Qt::StringLiterals;

QString plainTextOf(const QString &html)
{
    // simplified() turns the line breaks between blocks into single spaces, so "<p>A</p><p>B</p>"
    // gives "A B" on one line.
    return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}

// SlugPageController

void SlugPageController::setSlug(const QString &slug)
{
    if (slug == m_slug)
        return;
    m_slug = slug;
    emit slugChanged();
    retry();
}

void SlugPageController::retry()
{
    // A load already running is not cancelled. The new one raises the generation in load(), and
    // the older answer is dropped when it arrives.
    startDetached(request(), "page load");
}

// ProductBuyController

QCoro::Task<> ProductBuyController::request()
{
    // m_product goes in by reference and belongs to this object, so load() writes it only after
    // checking that the controller still exists.
    return load(shop_repository::getProductBySlug(slug()), m_product);
}

QVariant ProductBuyController::product() const
{
    return m_product ? QVariant::fromValue(*m_product) : QVariant();
}

bool ProductBuyController::isCollection() const
{
    return m_product && m_product->type == ProductType::collection;
}

QString ProductBuyController::testsText() const
{
    if (!m_product || m_product->tests <= 0)
        return {};
    return common_helper::formatCurrency(m_product->tests) + u" تست"_s;
}

QString ProductBuyController::regularPriceText() const
{
    // The same test as in discountText(), so the old price and the percentage appear and vanish
    // together.
    if (!m_product || m_product->discountPercent() <= 0)
        return {};
    return common_helper::formatCurrency(m_product->regularPrice) + u"تومان"_s;
}

QString ProductBuyController::priceText() const
{
    return m_product ? common_helper::formatCurrency(m_product->price) + u" تومان"_s : QString();
}

QString ProductBuyController::discountText() const
{
    if (!m_product || m_product->discountPercent() <= 0)
        return {};
    return u"%"_s + QString::number(m_product->discountPercent()) + u" تخفیف"_s;
}

void ProductBuyController::openCart()
{
    Router::instance().push(u"/shop/cart"_s);
}

void ProductBuyController::showIncluded()
{
    toast::showToastFail(u"شما قبلا این محصول یا محتوا مجموعه را به سبد خرید اضافه کرده اید"_s);
}

// ProductContentsModel

ProductContentsModel::ProductContentsModel(QObject *parent) : PagedList<Contents>(parent)
{
    // The title can come from the last loaded page, so a page change has to announce it too.
    connect(this, &PagedListModel::pageChanged, this, &ProductContentsModel::titleChanged);
}

void ProductContentsModel::setSlug(const QString &slug)
{
    if (slug == m_slug)
        return;
    m_slug = slug;
    changed();
}

void ProductContentsModel::setContent(const QString &content)
{
    if (content == m_content)
        return;
    m_content = content;
    changed();
}

void ProductContentsModel::setCategory(const QString &category)
{
    if (category == m_category)
        return;
    m_category = category;
    changed();
}

// Before start() this only emits, so setting slug, content and category one after another costs no
// request. Afterwards each setter that really changes its value causes one refresh.
void ProductContentsModel::changed()
{
    emit queryChanged();
    emit titleChanged();
    // A list of another kind is another list, so a change of the kind alone loads it too.
    if (m_started)
        refresh();
}

void ProductContentsModel::start()
{
    if (std::exchange(m_started, true))
        return;
    refresh();
}

QString ProductContentsModel::title() const
{
    // Decided by the category alone, so this title is there before any page has loaded; the other
    // titles wait for a page with a product.
    if (m_category == u"law"_s)
        return u"قوانین"_s;
    if (lastPage() && lastPage()->product)
        return plainTextOf(lastPage()->product->title);
    return {};
}

QCoro::Task<Contents> ProductContentsModel::fetch(int page)
{
    const auto optional = [](const QString &text) {
        // An unset filter is an empty string here but has to reach the repository as no value. The
        // slug is passed as it is.
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    };
    co_return co_await shop_repository::getProductContent(optional(m_category), optional(m_content), m_slug,
                                                          page);
}

// ContentDetailsController

QCoro::Task<> ContentDetailsController::request()
{
    return load(shop_repository::getContent(slug()), m_content);
}

QVariant ContentDetailsController::content() const
{
    return m_content ? QVariant::fromValue(*m_content) : QVariant();
}

QString ContentDetailsController::title() const
{
    return m_content && m_content->title ? plainTextOf(*m_content->title) : QString();
}

// ContentCardController

ContentCardController::ContentCardController(QObject *parent) : QObject(parent)
{
    // A bookmark or note the service refused: the card goes back to what the service has.
    connect(&TestOutbox::instance(), &TestOutbox::refused, this, [this](const OutboxEntry &entry) {
        // The outbox is shared, so every card hears each refusal and picks out its own by the
        // content id, which toggleFavorite() and saveNote() store in testId.
        if (entry.testId != m_content.id)
            return;
        if (entry.action == OutboxEntry::Action::contentFavorite) {
            m_content.favorite = entry.favoriteBefore;
            emit contentChanged();
            emit favoriteToggled(entry.favoriteBefore);
        } else if (entry.action == OutboxEntry::Action::note) {
            // The card shows the last note known to be saved, while the refused text becomes the
            // draft that the editor opens with.
            m_content.note = m_savedNote;
            m_draft = entry.note;
            emit contentChanged();
        }
    });
    // An accepted note becomes the new fallback: if "B" is sent and a later "C" is refused, the
    // card returns to "B" and keeps "C" as the draft.
    connect(&TestOutbox::instance(), &TestOutbox::sent, this, [this](const OutboxEntry &entry) {
        if (entry.action == OutboxEntry::Action::note && entry.testId == m_content.id)
            m_savedNote = entry.note;
    });
}

QVariant ContentCardController::content() const
{
    return QVariant::fromValue(m_content);
}

void ContentCardController::setContent(const QVariant &content)
{
    if (!content.canConvert<Content>())
        return;
    Content next = content.value<Content>();
    // m_set lets the first item in even if its id equals that of the default-constructed copy.
    if (m_set && next.id == m_content.id)
        return;
    m_set = true;
    m_content = std::move(next);
    // A draft belongs to the item it was typed for and must not show up in the editor of the next
    // one.
    m_draft.reset();
    emit contentChanged();
}

bool ContentCardController::isAnswer() const
{
    return m_content.category == ContentType::answer;
}

bool ContentCardController::isLaw() const
{
    return m_content.category == ContentType::law;
}

QString ContentCardController::kindIcon() const
{
    if (m_content.type == FileType::text)
        return u"article"_s;
    // A PDF without a link falls through to the play icon, as does every type other than text.
    if (m_content.type == FileType::pdf && m_content.link)
        return u"picture_as_pdf"_s;
    return u"play_circle"_s;
}

void ContentCardController::open()
{
    if (!m_content.isMedia())
        return;
    LinkOpener::instance().openLinkFile(m_content.link.value_or(QString()), m_content.id,
                                        plainTextOf(m_content.displayTitle()));
}

void ContentCardController::toggleFavorite()
{
    // Answers cannot be bookmarked. The busy flag is raised only by toggle(), so it blocks taps
    // during a direct request and not after a queued change.
    if (m_favoriteBusy || isAnswer())
        return;
    // Kept in the signed-in user's outbox until the service has it, exactly once.
    const bool before = favorite();
    OutboxEntry entry;
    entry.action = OutboxEntry::Action::contentFavorite;
    entry.testId = m_content.id;
    entry.favoriteBefore = before;
    // Once queued, the change shows at once, and the refused handler undoes it with
    // favoriteBefore. Otherwise toggle() asks the service and the card changes only on its answer.
    if (TestOutbox::instance().add(entry)) {
        m_content.favorite = !before;
        emit contentChanged();
        emit favoriteToggled(!before);
        return;
    }
    startDetached(toggle(), "bookmark");
}

QCoro::Task<> ContentCardController::toggle()
{
    QPointer<ContentCardController> self(this);
    // Raised before the first suspension, so a second tap cannot start another request in between.
    m_favoriteBusy = true;
    emit favoriteBusyChanged();
    bool now = false;
    QString failure;
    // The service flips what the student saw; without a flag in its answer, that is the result.
    Content shown = m_content;
    shown.favorite = favorite();
    try {
        now = co_await favorite_repository::toggleFavorite(shown);
    } catch (...) {
        failure = ::errorText(std::current_exception());
    }
    // Shown before the check on self, so the user learns of the failure even when the card is
    // already gone.
    if (!failure.isEmpty())
        toast::showToastFail(failure);
    if (!self)
        co_return;
    // Cleared on failure as well, before the return below; otherwise the bookmark would stay
    // blocked after one error.
    self->m_favoriteBusy = false;
    emit self->favoriteBusyChanged();
    if (!failure.isEmpty())
        co_return;
    self->m_content.favorite = now;
    emit self->contentChanged();
    emit self->favoriteToggled(now);
}

void ContentCardController::saveNote(const QString &text)
{
    // A missing note differs from an empty text, so saving "" on an item without a note still goes
    // out.
    if (m_content.note == text)
        return; // nothing new to tell the service
    OutboxEntry entry;
    entry.action = OutboxEntry::Action::note;
    entry.testId = m_content.id;
    entry.note = text;
    const std::optional<QString> before = m_content.note;
    if (TestOutbox::instance().add(entry)) {
        // Only the first queued edit records the note before it. With "A" shown, queuing "B" and
        // then "C" while neither is sent leaves "A" as the fallback, because the service never
        // confirmed "B".
        if (!m_notePending)
            m_savedNote = before;
        m_notePending = true;
        m_draft.reset();
        m_content.note = text;
        emit contentChanged();
        return;
    }
    startDetached(save(text), "note");
}

// The text is taken by value because the coroutine outlives the call in saveNote(), whose
// reference may be gone after the first suspension.
QCoro::Task<> ContentCardController::save(QString text)
{
    QPointer<ContentCardController> self(this);
    // Copied before the note is overwritten: the repository gets the item with its old note, and a
    // failure restores the note from here.
    const Content before = m_content;
    m_draft.reset();
    m_content.note = text;
    emit contentChanged();
    QString failure;
    try {
        co_await note_repository::updateContentNote(before, text);
    } catch (...) {
        failure = ::errorText(std::current_exception());
    }
    if (failure.isEmpty())
        co_return;
    toast::showToastFail(failure);
    if (!self)
        co_return;
    // The service did not keep it: the card shows what is saved, and the editor keeps the text.
    self->m_content.note = before.note;
    self->m_draft = text;
    emit self->contentChanged();
}
